/*
 * Lets a holder stop or query a task through its shared record, where a null scheduler means there
 * is nothing left to cancel.
 */
#include "engine/tasks/TaskHandle.h"

#include "engine/tasks/Scheduler.h"

namespace engine {

void TaskHandle::Stop() {
    if (m_record && m_record->state == detail::TaskRecord::State::ACTIVE &&
        m_record->scheduler != nullptr) {
        m_record->scheduler->Cancel(m_record.get());
    }
}

void TaskHandle::SetBackground() noexcept {
    if (m_record) {
        m_record->background = true;
    }
}

bool TaskHandle::IsDone() const noexcept {
    // A cancelled task counts as done even before its frames are destroyed.
    return !m_record || m_record->state != detail::TaskRecord::State::ACTIVE;
}

}  // namespace engine
