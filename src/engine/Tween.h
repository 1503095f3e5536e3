#pragma once

#include <memory>
#include <type_traits>

#include "engine/Task.h"

namespace engine {

class Curve;
class FrameLoop;

// What a tween calls once per frame with the rate: a reference to the caller's callable, which
// lives in the awaiting frame (so a tween allocates nothing for it). Returns false to stop.
class TweenApply {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TweenApply>) TweenApply(F& _apply)
    noexcept
        : m_object(static_cast<const void*>(std::addressof(_apply))),
          m_call([](const void* _object, double _rate) -> bool {
              return (*static_cast<F*>(const_cast<void*>(_object)))(_rate);
          }) {}

    bool operator()(double _rate) const { return m_call(m_object, _rate); }

private:
    const void* m_object;
    bool (*m_call)(const void*, double);
};

// A timed movement: once per frame the elapsed frame time grows by the frame's delta time and
// _apply gets the rate min(elapsed / _duration, 1), passed through _curve when one is given; the
// tween waits for the next frame after each call and ends after the call that reached the end.
// Frame times summed in floating point fall a hair short of a duration (0.4 s is 24 frames of
// 1/60 s): within a slack of a microsecond the end counts as reached and the rate is exactly 1, so
// a movement takes exactly as many frames as its duration holds. A duration of 0 or less calls
// nothing and ends at once. _apply returns false to stop early; the tween then gives false.
//
// Directly co_await it, with a named callable: _loop, _apply and _curve must outlive the call.
Task<bool> Tween(const FrameLoop* _loop, double _duration, TweenApply _apply,
                 const Curve* _curve = nullptr);

}  // namespace engine
