#include "engine/scene/ButtonLongPress.h"

#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"

namespace engine {

namespace {

// Frame times are sums of 1/60 or 1/30; without the slack a 0.5 s hold could
// fire a frame late.
constexpr double kTimeSlack = 1e-6;

}  // namespace

ButtonLongPress::ButtonLongPress() {
    SetWantsUpdate(true);
}

void ButtonLongPress::Awake() {
    if (!m_canvasGroupSet) {
        if (CanvasGroup* own = GetNode().GetComponent<CanvasGroup>()) {
            m_canvasGroup = WeakRef<CanvasGroup>(own);
        }
    }
}

void ButtonLongPress::SetCanvasGroup(CanvasGroup* _group) {
    m_canvasGroupSet = true;
    m_canvasGroup = _group != nullptr ? WeakRef<CanvasGroup>(_group) : WeakRef<CanvasGroup>();
}

void ButtonLongPress::OnPointerDown(const PointerEventData& _data) {
    (void)_data;
    m_isPressing = true;
    m_pressTime = 0.0;
}

void ButtonLongPress::Update(double _deltaTime) {
    if (!m_isPressing) {
        return;
    }
    m_pressTime += _deltaTime;
    if (m_pressTime + kTimeSlack < m_eventTime) {
        return;
    }
    const Callback callback = m_pointerDownEvent;
    Invoke(callback);
    // Checked after the event: a listener that hid the widget or released it has already
    // freed the group, and blocking it now would leave it deaf to touches.
    if (!m_isRepeat && m_isPressing && IsLive()) {
        m_isPressing = false;
        if (CanvasGroup* group = m_canvasGroup.Get()) {
            group->SetBlocksRaycasts(false);
            m_blockedGroup = true;
        }
    }
}

void ButtonLongPress::Release() {
    m_isPressing = false;
    m_pressTime = 0.0;
    m_blockedGroup = false;
    if (CanvasGroup* group = m_canvasGroup.Get()) {
        group->SetBlocksRaycasts(true);
    }
}

void ButtonLongPress::OnPointerUp(const PointerEventData& _data) {
    (void)_data;
    Release();
    const Callback callback = m_pointerUpEvent;
    Invoke(callback);
}

void ButtonLongPress::OnDisable() {
    // A hidden widget never hears its release: forget the press so it does not
    // fire later, and give its group the touches back.
    if (m_isPressing || m_blockedGroup) {
        Release();
    }
}

}  // namespace engine
