#pragma once

#include <coroutine>
#include <memory>
#include <type_traits>

#include "engine/tasks/TaskRecord.h"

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

// `co_await engine::Tween(loop, duration, apply, curve)`: a timed movement. Once per frame (the
// first time at once) the elapsed frame time grows by the frame's delta time and _apply gets the
// rate min(elapsed / _duration, 1), passed through _curve when one is given; the frame after the
// call that reached the end, the awaiting sequence goes on. Frame times summed in floating point
// fall a hair short of a duration (0.4 s is 24 frames of 1/60 s): within a slack of a microsecond
// the end counts as reached and the rate is exactly 1, so a movement takes exactly as many frames
// as its duration holds. A duration of 0 or less calls nothing and goes on at once. _apply returns
// false to stop early; the co_await then gives false, else true.
//
// The steps run where the scheduler tests a wait, so a tween allocates nothing and resumes its
// sequence only once, at the end. _loop, _apply and _curve must outlive the co_await.
class Tween {
public:
    Tween(const FrameLoop* _loop, double _duration, TweenApply _apply,
          const Curve* _curve = nullptr) noexcept
        : m_loop(_loop), m_duration(_duration), m_apply(_apply), m_curve(_curve) {}

    bool await_ready() { return Step(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> _self) {
        _self.promise().Record()->WaitUntil(_self, &Tween::Test, this);
    }
    bool await_resume() const noexcept { return !m_isStopped; }

private:
    static bool Test(void* _self) { return static_cast<Tween*>(_self)->Step(); }
    // One frame's step; true once the tween is over (or stopped).
    bool Step();

    const FrameLoop* m_loop;
    double m_duration;
    TweenApply m_apply;
    const Curve* m_curve;
    double m_time = 0.0;
    bool m_isStopped = false;
};

}  // namespace engine
