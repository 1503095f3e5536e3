#pragma once

#include <functional>

#include "engine/Task.h"

namespace engine {

class Curve;
class FrameLoop;

// A timed movement: once per frame the elapsed frame time grows by the frame's delta time and
// _apply gets the rate min(elapsed / _duration, 1), passed through _curve when one is given; the
// tween waits for the next frame after each call and ends after the call that reached the end.
// Frame times summed in floating point fall a hair short of a duration (0.4 s is 24 frames of
// 1/60 s): within a slack of a microsecond the end counts as reached and the rate is exactly 1, so
// a movement takes exactly as many frames as its duration holds. A duration of 0 or less calls
// nothing and ends at once. _apply returns false to stop early; the tween then gives false.
//
// Directly co_await it: _loop and _curve must outlive the call.
Task<bool> Tween(const FrameLoop* _loop, double _duration, std::function<bool(double _rate)> _apply,
                 const Curve* _curve = nullptr);

}  // namespace engine
