/*
 * Passes each pointer hook of the component on to the callback stored for it, with the event data
 * unchanged.
 */
#include "engine/scene/PointerHandler.h"

#include "engine/tasks/Invoke.h"

namespace engine {

// Each callback is copied before the call, so it may replace itself.
void PointerHandler::OnPointerDown(const PointerEventData& _data) {
    // Without the copy, a setter called from inside the callback would destroy the closure and its
    // captures while it is still running.
    const Callback callback = m_onDown;
    Invoke(callback, _data);
}

void PointerHandler::OnPointerUp(const PointerEventData& _data) {
    const Callback callback = m_onUp;
    Invoke(callback, _data);
}

void PointerHandler::OnBeginDrag(const PointerEventData& _data) {
    const Callback callback = m_onBeginDrag;
    Invoke(callback, _data);
}

void PointerHandler::OnDrag(const PointerEventData& _data) {
    const Callback callback = m_onDrag;
    Invoke(callback, _data);
}

void PointerHandler::OnEndDrag(const PointerEventData& _data) {
    const Callback callback = m_onEndDrag;
    Invoke(callback, _data);
}

}  // namespace engine
