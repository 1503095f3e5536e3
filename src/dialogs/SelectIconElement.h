#pragma once

#include "data/SpriteRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Image;
}

namespace kw {

// One slot of the status carousel: the entry's icon, and an overlay over it when the entry
// cannot be chosen.
class SelectIconElement final : public engine::Component {
public:
    SelectIconElement() = default;

    void SetParts(engine::Image* _icon, engine::Node* _disable);

    // Shows _iconSprite; the overlay is visible when _isDisable.
    void Setup(const SpriteRef& _iconSprite, bool _isDisable);

    bool IsDisableShown() const;
    const SpriteRef& ShownSprite() const { return m_shownSprite; }

private:
    engine::WeakRef<engine::Image> m_icon;
    engine::NodeRef m_disable;
    SpriteRef m_shownSprite;
};

}  // namespace kw
