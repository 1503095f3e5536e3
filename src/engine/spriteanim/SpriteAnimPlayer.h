#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/spriteanim/SpriteAnimInstance.h"

namespace engine {

class Node;

// A sprite-animation instance in the scene: the component of the node that stands for the
// instance. The scene updates it every frame while its node is active, so the animation runs
// on frame time; a renderer walking the tree finds it here and draws its parts (PartStates, in
// DrawOrder) placed by this node's world transform.
//
// When the instance asks to be destroyed (its play-end handler returned false) the player
// destroys its node, at the end of the frame like any node.
//
// Part nodes: PartNode gives a child node that follows one part (position, scale, rotation
// relative to its parent part), so that other nodes (an icon, a text) can be attached to a part.
// They are made on demand, with the nodes of the part's parents, and kept in step each frame.
class SpriteAnimPlayer final : public Component {
public:
    static constexpr Kind kKind = Kind::SPRITE_ANIM_PLAYER;

    explicit SpriteAnimPlayer(std::shared_ptr<const SpriteAnimDocument> _document);

    SpriteAnimInstance& Instance() noexcept { return m_instance; }
    const SpriteAnimInstance& Instance() const noexcept { return m_instance; }

    // The node of a part (id = part index + 1), or null for an id that names no part.
    Node* PartNode(int _partId);

    // Ambient while it plays (idle loops, plays restarted at their end), at rest when not.
    Activity CurrentActivity() const override;

protected:
    void Awake() override;
    void Update(double _deltaTime) override;

private:
    void SyncPartNodes();
    static void Place(Node& _node, const SpriteAnimPose& _pose);

    SpriteAnimInstance m_instance;
    // By part index; null until asked for.
    std::vector<Node*> m_partNodes;
    std::vector<int> m_madeParts;  // part indices with a node, parents before children
};

}  // namespace engine
