/*
 * Passes control and failures between a child coroutine and the parent awaiting it. RunAsChild
 * runs the child directly; if it suspends, OnFinal later resumes the parent through the stored
 * continuation. A root has no continuation, so its end only marks the record finished.
 */
#include "engine/tasks/Task.h"

#include <string>

#include "engine/base/Log.h"

namespace engine::detail {

void TaskPromiseBase::unhandled_exception() noexcept {
    if (m_continuation) {
        m_error = std::current_exception();
        return;
    }
    // A root task: the failure stops here, so one broken sequence never takes the frame down.
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("Task ended by an exception: ") + error.what());
    } catch (...) {
        Log::Error("Task ended by an unknown exception");
    }
}

bool TaskPromiseBase::RunAsChild(std::coroutine_handle<> _self, const TaskPromiseBase& _parent,
                                 std::coroutine_handle<> _parentHandle) {
    // Sharing the record makes a wait deep in a chain of children suspend the one started task.
    m_record = _parent.m_record;
    m_continuation = _parentHandle;
    m_runningInline = true;
    _self.resume();
    m_runningInline = false;
    // False lets the parent go on without suspending.
    return !_self.done();
}

std::coroutine_handle<> TaskPromiseBase::OnFinal() noexcept {
    if (m_continuation) {
        if (m_runningInline) {
            return std::noop_coroutine();
        }
        return m_continuation;
    }
    if (m_record != nullptr) {
        m_record->finished = true;
    }
    return std::noop_coroutine();
}

}  // namespace engine::detail
