/*
 * Puts an entry's sprite and its overlay on one carousel slot, skipping either part when its weak
 * reference no longer leads to a node or image.
 */
#include "dialogs/SelectIconElement.h"

#include "engine/render/Image.h"

namespace kw {

void SelectIconElement::SetParts(engine::Image* _icon, engine::Node* _disable) {
    m_icon = engine::WeakRef<engine::Image>(_icon);
    m_disable = engine::NodeRef(_disable);
}

void SelectIconElement::Setup(const SpriteRef& _iconSprite, bool _isDisable) {
    // Kept even when there is no image to draw on, so ShownSprite gives the last sprite asked for.
    m_shownSprite = _iconSprite;
    if (engine::Image* icon = m_icon.Get()) {
        _iconSprite.ApplyTo(*icon);
    }
    if (engine::Node* disable = m_disable.Get()) {
        disable->SetActive(_isDisable);
    }
}

bool SelectIconElement::IsDisableShown() const {
    const engine::Node* disable = m_disable.Get();
    return disable != nullptr && disable->ActiveSelf();
}

}  // namespace kw
