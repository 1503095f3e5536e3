#pragma once

#include <coroutine>

namespace engine {

// co_await engine::NextFrame{}: resume in the next frame.
class NextFrame {
public:
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> _self) const noexcept {
        _self.promise().Record()->WaitNextFrame(_self);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
