#pragma once

#include "engine/tasks/TaskRecord.h"

namespace engine {

// Whoever starts a task names its owner: a scene node or a service holds a TaskOwner as a member
// (best declared last, so its tasks go before the rest of the object) or derives from it.
// Destroying the owner cancels its tasks: a cancelled task never runs again and its coroutine
// frames are destroyed, so RAII guards inside them run. When the owner dies between frames
// this happens at once; when it dies while a task is running (even one of its own tasks) the
// frames are destroyed at the end of that frame, never in the middle of a resume.
class TaskOwner {
public:
    TaskOwner() noexcept = default;
    TaskOwner(const TaskOwner&) = delete;
    TaskOwner& operator=(const TaskOwner&) = delete;
    ~TaskOwner();

    bool HasTasks() const noexcept { return m_first != nullptr; }

private:
    friend class Scheduler;

    void Link(detail::TaskRecord* _record) noexcept;
    static void Unlink(detail::TaskRecord* _record) noexcept;

    detail::TaskRecord* m_first = nullptr;
};

}  // namespace engine
