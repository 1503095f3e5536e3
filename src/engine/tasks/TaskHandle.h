#pragma once

#include <memory>

#include "engine/tasks/TaskRecord.h"

namespace engine {

// A stored reference to one started task: the only way to stop a task before its owner dies.
// Stays valid (and answers IsDone) after the task and even the scheduler are gone.
class TaskHandle {
public:
    TaskHandle() noexcept = default;

    // Cancels the task as its owner's destruction would; nothing happens once it is done.
    void Stop();
    // True when the task ended, was stopped or cancelled, or the handle is empty.
    bool IsDone() const noexcept;
    // Marks a task that waits for every frame only to run the frame's own work (the scene's
    // update pass): its waits do not keep a window at full frame rate.
    void SetBackground() noexcept;

private:
    friend class Scheduler;

    explicit TaskHandle(std::shared_ptr<detail::TaskRecord> _record) noexcept
        : m_record(std::move(_record)) {}

    std::shared_ptr<detail::TaskRecord> m_record;
};

}  // namespace engine
