/*
 * Keeps an owner's tasks in a doubly linked list threaded through their records, so linking and
 * unlinking need no allocation or search. New records go in front, so the destructor cancels the
 * latest task first.
 */
#include "engine/tasks/TaskOwner.h"

#include "engine/tasks/Scheduler.h"

namespace engine {

TaskOwner::~TaskOwner() {
    // Cancelling may run guards that start or stop other tasks, so take one record at a time.
    while (m_first != nullptr) {
        detail::TaskRecord* record = m_first;
        record->scheduler->Cancel(record);
        // Cancel unlinks an active record itself; this keeps the loop moving if the record is
        // still first.
        if (m_first == record) {
            Unlink(record);
        }
    }
}

void TaskOwner::Link(detail::TaskRecord* _record) noexcept {
    _record->owner = this;
    _record->ownerPrev = nullptr;
    _record->ownerNext = m_first;
    if (m_first != nullptr) {
        m_first->ownerPrev = _record;
    }
    m_first = _record;
}

void TaskOwner::Unlink(detail::TaskRecord* _record) noexcept {
    TaskOwner* owner = _record->owner;
    if (owner == nullptr) {
        return;
    }
    if (_record->ownerPrev != nullptr) {
        _record->ownerPrev->ownerNext = _record->ownerNext;
    } else {
        owner->m_first = _record->ownerNext;
    }
    if (_record->ownerNext != nullptr) {
        _record->ownerNext->ownerPrev = _record->ownerPrev;
    }
    // With the owner cleared, a second Unlink returns early.
    _record->owner = nullptr;
    _record->ownerPrev = nullptr;
    _record->ownerNext = nullptr;
}

}  // namespace engine
