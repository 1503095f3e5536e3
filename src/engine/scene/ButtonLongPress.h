#pragma once

#include <functional>

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

// Press and hold: once a pointer has been down on it for the event time (frame
// time, counted from the first frame after the touch), the down event fires.
// Without repeat it then stops and makes its canvas group ignore touches, so
// that the release does not also count as a tap on a button of the same node;
// with repeat it fires again every frame while held. The release stops it, lets
// the group take touches again and fires the up event.
class ButtonLongPress final : public Component {
public:
    using Callback = std::function<void()>;

    ButtonLongPress();

    void SetPointerDownEvent(Callback _callback) { m_pointerDownEvent = std::move(_callback); }
    void SetPointerUpEvent(Callback _callback) { m_pointerUpEvent = std::move(_callback); }
    double EventTime() const noexcept { return m_eventTime; }
    void SetEventTime(double _seconds) noexcept { m_eventTime = _seconds; }
    bool IsRepeat() const noexcept { return m_isRepeat; }
    void SetRepeat(bool _repeat) noexcept { m_isRepeat = _repeat; }
    // The group it blocks; the CanvasGroup of its own node unless set.
    CanvasGroup* GetCanvasGroup() const noexcept { return m_canvasGroup.Get(); }
    void SetCanvasGroup(CanvasGroup* _group);

    bool IsPressing() const noexcept { return m_isPressing; }
    double PressTime() const noexcept { return m_pressTime; }

    bool IsRaycastTarget() const override { return true; }
    std::uint32_t PointerEvents() const override { return POINTER_DOWN | POINTER_UP; }
    void OnPointerDown(const PointerEventData& _data) override;
    void OnPointerUp(const PointerEventData& _data) override;
    // Busy while held: the long press is timed in frames.
    Activity CurrentActivity() const override {
        return m_isPressing ? Activity::BUSY : Activity::REST;
    }

protected:
    void Awake() override;
    void OnDisable() override;
    void Update(double _deltaTime) override;

private:
    void Release();

    Callback m_pointerDownEvent;
    Callback m_pointerUpEvent;
    WeakRef<CanvasGroup> m_canvasGroup;
    bool m_canvasGroupSet = false;
    bool m_blockedGroup = false;
    bool m_isRepeat = false;
    double m_eventTime = 0.5;
    bool m_isPressing = false;
    double m_pressTime = 0.0;
};

}  // namespace engine
