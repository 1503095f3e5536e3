#pragma once

#include <coroutine>
#include <exception>

#include "engine/tasks/TaskRecord.h"

namespace engine::detail {

// What every task coroutine shares whatever its result type: the record of the started task
// it runs in, the coroutine awaiting it (none for the root), and a failure to hand upwards.
class TaskPromiseBase {
public:
    class FinalAwaiter {
    public:
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> _self) noexcept {
            return _self.promise().OnFinal();
        }
        void await_resume() const noexcept {}
    };

    // Tasks are lazy: nothing runs until the task is started or awaited.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    // A child hands its failure to the awaiting parent; a root logs it and ends.
    void unhandled_exception() noexcept;

    TaskRecord* Record() const noexcept { return m_record; }
    void AttachRoot(TaskRecord* _record) noexcept { m_record = _record; }

    // Runs this coroutine (_self) inside _parent's task until its first suspension; true when it
    // suspended, so the parent suspends too and is resumed when this coroutine ends.
    bool RunAsChild(std::coroutine_handle<> _self, const TaskPromiseBase& _parent,
                    std::coroutine_handle<> _parentHandle);

    std::coroutine_handle<> OnFinal() noexcept;

protected:
    void RethrowIfFailed() const {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }

private:
    TaskRecord* m_record = nullptr;
    std::coroutine_handle<> m_continuation;
    std::exception_ptr m_error;
    // True while the parent's co_await runs this child directly; the child's end then returns
    // to that call instead of resuming the parent a second time (and the stack never grows
    // with a loop of children that end at once).
    bool m_runningInline = false;
};

}  // namespace engine::detail
