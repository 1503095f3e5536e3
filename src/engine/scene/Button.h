#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// A tap target: a pointer that goes down and comes up again over it clicks it.
// While it (or a canvas group above it) is not interactable it still catches
// touches but does nothing.
class Button final : public Component {
public:
    using Callback = std::function<void()>;

    Button() = default;

    bool Interactable() const noexcept { return m_interactable; }
    void SetInteractable(bool _interactable);
    // Its own flag, live, and every canvas group above allowing interaction.
    bool IsInteractable() const;

    // Click listeners, called in the order they were added.
    void AddOnClick(Callback _callback);
    void ClearOnClick() { m_onClick.clear(); }
    // Clicks it as a tap would (nothing when it is not interactable).
    void Click();
    // A pointer is down on it.
    bool IsPressed() const noexcept { return m_pressed; }

    bool IsRaycastTarget() const override { return true; }
    std::uint32_t PointerEvents() const override {
        return POINTER_DOWN | POINTER_UP | POINTER_CLICK;
    }
    void OnPointerDown(const PointerEventData& _data) override;
    void OnPointerUp(const PointerEventData& _data) override;
    void OnPointerClick(const PointerEventData& _data) override;

protected:
    void OnDisable() override { m_pressed = false; }

private:
    std::vector<Callback> m_onClick;
    bool m_interactable = true;
    bool m_pressed = false;
};

}  // namespace engine
