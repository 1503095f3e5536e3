#pragma once

#include <functional>

#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/WeakRef.h"
#include "game/Gauge.h"

namespace kw {

// A gauge that moves from one state to another over a time.
class GaugeController : public Gauge {
public:
    using UpdateCallback = std::function<void(int _value, int _valueMax)>;
    using Callback = std::function<void()>;

    GaugeController() = default;

    // Shows the before state at once; then each frame, while the clock t (from 0) was below
    // _time at the start of the frame: t grows by the frame time, p = min(t / _time, 1),
    // value = before - whole part of (p x (before - after)) and the same for the maximum, the
    // frame is the after frame, and _update gets (value, maximum). In the first frame in
    // which t has reached _time the after state is shown and _callback runs.
    // A new Move replaces a running one, whose callback then runs at once.
    engine::TaskHandle Move(float _time, int _frameBefore, int _valueBefore, int _valueBeforeMax,
                            int _frameAfter, int _valueAfter, int _valueAfterMax,
                            UpdateCallback _update, Callback _callback);
    bool IsMoving() const noexcept { return !m_move.IsDone(); }

    // Template widget "GaugeController": the fields of "Gauge".
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    struct Step {
        float time;
        int frameBefore, valueBefore, valueBeforeMax;
        int frameAfter, valueAfter, valueAfterMax;
    };
    static engine::Task<> Run(engine::WeakRef<GaugeController> _self, Step _step,
                              UpdateCallback _update);
    void EndMove();

    engine::TaskHandle m_move;
    Callback m_moveCallback;
};

}  // namespace kw
