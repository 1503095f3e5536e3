#include "engine/spriteanim/SpriteAnimPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {

SpriteAnimPlayer::SpriteAnimPlayer(std::shared_ptr<const SpriteAnimDocument> _document)
    : m_instance(std::move(_document)), m_partNodes(m_instance.Document().Parts().size(), nullptr) {
    m_madeParts.reserve(m_partNodes.size());
}

void SpriteAnimPlayer::Awake() {
    SetWantsUpdate(true);
}

Component::Activity SpriteAnimPlayer::CurrentActivity() const {
    // The board's characters play endlessly, or restart a counted play at its end: motion that
    // a window at rest may show at its low rate. What a turn moves (steps, camera, waits) runs
    // in tasks, which keep every frame coming while they play.
    return m_instance.IsPlaying() ? Activity::AMBIENT : Activity::REST;
}

void SpriteAnimPlayer::Update(double _deltaTime) {
    Node& node = GetNode();
    if (node.IsDestroyPending()) {
        return;
    }
    m_instance.Update(_deltaTime);
    SyncPartNodes();
    if (m_instance.WantsDestroy() && !node.IsDestroyPending()) {
        node.Destroy();
    }
}

Node* SpriteAnimPlayer::PartNode(int _partId) {
    const auto& parts = m_instance.Document().Parts();
    const int index = _partId - 1;
    if (index < 0 || index >= static_cast<int>(parts.size())) {
        return nullptr;
    }
    if (Node* made = m_partNodes[static_cast<size_t>(index)]) {
        return made;
    }
    const int parent = parts[static_cast<size_t>(index)].parent;
    Node* parentNode = parent >= 0 ? PartNode(parent + 1) : &GetNode();
    Node* node = parentNode->CreateChild(parts[static_cast<size_t>(index)].name);
    node->SetLayer(GetNode().Layer());
    m_partNodes[static_cast<size_t>(index)] = node;
    // Kept in part order so that a parent is always placed before its children.
    m_madeParts.insert(std::upper_bound(m_madeParts.begin(), m_madeParts.end(), index), index);
    Place(*node, m_instance.PartStates()[static_cast<size_t>(index)].local);
    return node;
}

void SpriteAnimPlayer::SyncPartNodes() {
    if (m_madeParts.empty()) {
        return;  // nothing follows a part: the poses wait until something draws them
    }
    const auto& states = m_instance.PartStates();
    for (int index : m_madeParts) {
        Place(*m_partNodes[static_cast<size_t>(index)], states[static_cast<size_t>(index)].local);
    }
}

void SpriteAnimPlayer::Place(Node& _node, const SpriteAnimPose& _pose) {
    const Vector3& position = _node.LocalPosition();
    if (position.x != _pose.x || position.y != _pose.y) {
        _node.SetLocalPosition(_pose.x, _pose.y, position.z);
    }
    const Vector2& scale = _node.LocalScale();
    if (scale.x != _pose.scaleX || scale.y != _pose.scaleY) {
        _node.SetLocalScale(Vector2{_pose.scaleX, _pose.scaleY});
    }
    if (_node.LocalRotation() != _pose.rotation) {
        _node.SetLocalRotation(_pose.rotation);
    }
}

}  // namespace engine
