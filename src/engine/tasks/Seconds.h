#pragma once

#include <coroutine>

namespace engine {

// co_await engine::Seconds{t}: resume in the first frame whose frame time is at least t seconds
// after the frame the wait began in. The test happens at the start of each frame, so a wait
// always lasts at least one frame (also for t <= 0).
class Seconds {
public:
    explicit constexpr Seconds(double _seconds) noexcept : m_seconds(_seconds) {}

    double Value() const noexcept { return m_seconds; }

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> _self) const noexcept {
        _self.promise().Record()->WaitSeconds(_self, m_seconds);
    }
    void await_resume() const noexcept {}

private:
    double m_seconds;
};

}  // namespace engine
