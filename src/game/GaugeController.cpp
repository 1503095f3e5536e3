/*
 * Animates a gauge between two states with a task that redraws it through Gauge::Setup on each
 * step. Move ends any running animation, stores the new end callback and starts Run; Run shows the
 * start state, steps through Tween and finishes in EndMove. The handle and callback are shared
 * members, so the old move must be ended before the new callback is stored.
 */
#include "game/GaugeController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Tween.h"

namespace kw {

namespace {

// Frame times are sums of 1/60 or 1/30: within the slack the end is reached.
constexpr double kTimeSlack = 1e-6;

// The whole part of a step. The fraction comes from summed frame times, so half of 10 may
// be 4.9999999: a slack far below one display unit keeps exact steps exact.
int WholePart(double _amount) {
    constexpr double kSlack = 1e-4;
    // The slack takes the sign of the amount, so rising gauges, whose amounts are negative, round
    // like falling ones: -4.9999999 gives -5, and -2.5 gives -2.
    return static_cast<int>(std::trunc(_amount + std::copysign(kSlack, _amount)));
}

}  // namespace

engine::TaskHandle GaugeController::Move(float _time, int _frameBefore, int _valueBefore,
                                         int _valueBeforeMax, int _frameAfter, int _valueAfter,
                                         int _valueAfterMax, UpdateCallback _update,
                                         Callback _callback) {
    if (!m_move.IsDone()) {
        // Two moves on one gauge would fight over it every frame.
        m_move.Stop();
        // Must come before m_moveCallback is assigned below, or the new callback would run now and
        // the old one would be lost.
        EndMove();
    }
    const Step step{_time,       _frameBefore, _valueBefore,  _valueBeforeMax,
                    _frameAfter, _valueAfter,  _valueAfterMax};
    m_moveCallback = std::move(_callback);
    if (GetScene() == nullptr) {
        // No frame clock to move on: show where it ends.
        Setup(static_cast<float>(_frameAfter), static_cast<float>(_valueAfter),
              static_cast<float>(_valueAfterMax));
        // Here the callback runs before Move returns, _update is not called and the returned
        // handle is empty.
        EndMove();
        return {};
    }
    m_move =
        GetNode().StartTask(Run(engine::WeakRef<GaugeController>(this), step, std::move(_update)));
    return m_move;
}

// Both members are cleared before the callback is invoked, so a callback that starts another Move
// doesn't have its new handle and callback wiped afterwards.
void GaugeController::EndMove() {
    m_move = {};
    const Callback callback = std::exchange(m_moveCallback, {});
    engine::Invoke(callback);
}

engine::Task<> GaugeController::Run(engine::WeakRef<GaugeController> _self, Step _step,
                                    UpdateCallback _update) {
    GaugeController* first = _self.Get();
    if (first != nullptr) {
        first->Setup(static_cast<float>(_step.frameBefore), static_cast<float>(_step.valueBefore),
                     static_cast<float>(_step.valueBeforeMax));
    }
    const engine::Scene* scene = first != nullptr ? first->GetScene() : nullptr;
    if (scene == nullptr && _step.time > kTimeSlack) {
        co_return;
    }
    // Finds the gauge anew on each step, since it may be destroyed or leave its scene between
    // frames; false reports that there is nothing left to draw on.
    const auto apply = [&_self, &_step, &_update](double _rate) {
        GaugeController* self = _self.Get();
        if (self == nullptr || self->GetScene() == nullptr) {
            return false;
        }
        // Falling from 100 to 90 at rate 0.25 gives 100 - 2 = 98; rising from 90 to 100 gives 90 +
        // 2 = 92. Truncation keeps the number on the starting side in both directions.
        const int value =
            _step.valueBefore - WholePart(_rate * (_step.valueBefore - _step.valueAfter));
        const int max =
            _step.valueBeforeMax - WholePart(_rate * (_step.valueBeforeMax - _step.valueAfterMax));
        self->Setup(static_cast<float>(_step.frameAfter), static_cast<float>(value),
                    static_cast<float>(max));
        engine::Invoke(_update, value, max);
        return true;
    };
    const engine::FrameLoop* loop = scene != nullptr ? &scene->Loop() : nullptr;
    // An animation cut short leaves here, without the final state or the end callback.
    if (!co_await engine::Tween(loop, _step.time, apply)) {
        co_return;
    }
    if (GaugeController* self = _self.Get()) {
        // Sets the exact end numbers before EndMove, so the callback finds the gauge in its final
        // state.
        self->Setup(static_cast<float>(_step.frameAfter), static_cast<float>(_step.valueAfter),
                    static_cast<float>(_step.valueAfterMax));
        self->EndMove();
    }
}

void GaugeController::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("GaugeController",
                               [](engine::Node& _node, const engine::TemplateObject& _o) {
                                   ReadFields(_node.AddComponent<GaugeController>(), _o);
                               });
}

}  // namespace kw
