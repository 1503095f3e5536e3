#pragma once

#include <coroutine>
#include <cstdint>

namespace engine {

// `co_await engine::ResumeCount{}` gives how often the running task has gone on after a wait so
// far (a frame's pass or a signal), without waiting. The same count before and after awaiting a
// child task means the child ended within the call, never waiting on anything.
class ResumeCount {
public:
    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> _self) noexcept {
        m_count = _self.promise().Record()->resumes;
        return false;
    }
    std::uint64_t await_resume() const noexcept { return m_count; }

private:
    std::uint64_t m_count = 0;
};

}  // namespace engine
