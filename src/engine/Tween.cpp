/*
 * Drives a timed movement as a coroutine: each pass adds the frame's delta time, hands the
 * resulting rate to the callback and waits a frame.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/Curve.h"
#include "engine/FrameLoop.h"

namespace engine {

namespace {

constexpr double kTimeSlack = 1e-6;

}  // namespace

Task<bool> Tween(const FrameLoop* _loop, double _duration, TweenApply _apply, const Curve* _curve) {
    double time = 0.0;
    while (time + kTimeSlack < _duration) {
        time += _loop->DeltaTime();
        if (time + kTimeSlack >= _duration) {
            time = std::max(time, _duration);
        }
        // A long frame can overshoot: 0.45 s of 0.4 would give 1.125, so the cap holds it at 1.
        double rate = std::min(time / _duration, 1.0);
        if (_curve != nullptr) {
            rate = _curve->Evaluate(static_cast<float>(rate));
        }
        if (!_apply(rate)) {
            co_return false;
        }
        co_await NextFrame{};
    }
    co_return true;
}

}  // namespace engine
