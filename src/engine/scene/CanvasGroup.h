#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Node;

// A fade and input group over a subtree: its alpha multiplies down the tree, a
// group that is not interactable disables the buttons and sliders below it, and
// a group that does not block raycasts lets touches through to whatever lies
// under its subtree.
class CanvasGroup final : public Component {
public:
    static constexpr Kind kKind = Kind::CANVAS_GROUP;

    CanvasGroup() = default;

    float Alpha() const noexcept { return m_alpha; }
    void SetAlpha(float _alpha) noexcept { m_alpha = _alpha; }
    bool Interactable() const noexcept { return m_interactable; }
    void SetInteractable(bool _interactable) noexcept { m_interactable = _interactable; }
    bool BlocksRaycasts() const noexcept { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool _blocks) noexcept { m_blocksRaycasts = _blocks; }

    // The product of the live groups' alphas from _node up.
    static float EffectiveAlpha(const Node& _node);
    // False when a live group from _node up is not interactable.
    static bool AllowsInteraction(const Node& _node);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace engine
