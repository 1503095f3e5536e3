/*
 * Turns pointer events into calls to click listeners. Pointer clicks and direct calls both go
 * through Click, which checks IsInteractable first; the pressed flag is tracked apart from that
 * and does not decide a click.
 */
#include "engine/scene/Button.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"

namespace engine {

void Button::SetInteractable(bool _interactable) {
    m_interactable = _interactable;
    if (!_interactable) {
        // A press in progress is dropped at once, without waiting for the release.
        m_pressed = false;
    }
}

bool Button::IsInteractable() const {
    return m_interactable && IsLive() && CanvasGroup::AllowsInteraction(GetNode());
}

void Button::AddOnClick(Callback _callback) {
    if (_callback) {
        m_onClick.push_back(std::move(_callback));
    }
}

void Button::Click() {
    if (!IsInteractable()) {
        return;
    }
    // A listener may add listeners; only those present at the click are called.
    const std::size_t count = m_onClick.size();
    // The size is checked again on each pass because a listener may clear the list.
    for (std::size_t i = 0; i < count && i < m_onClick.size(); ++i) {
        // Copied, since a listener that adds another can reallocate the vector during the call.
        const Callback callback = m_onClick[i];
        callback();
    }
}

void Button::OnPointerDown(const PointerEventData& _data) {
    (void)_data;
    if (IsInteractable()) {
        m_pressed = true;
    }
}

void Button::OnPointerUp(const PointerEventData& _data) {
    (void)_data;
    m_pressed = false;
}

void Button::OnPointerClick(const PointerEventData& _data) {
    (void)_data;
    Click();
}

}  // namespace engine
