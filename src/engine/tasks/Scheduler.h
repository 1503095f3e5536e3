#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/TaskOwner.h"

namespace engine {

// Runs the started tasks of one frame loop. Each frame every task whose wait is over is resumed
// exactly once, in the order the tasks were started; a task started during a frame runs at once
// until its first suspension and is resumed from the next frame on. The frame loop drives it
// (Tick, then the end-of-frame calls); game code only starts tasks.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // Destroys the frames of every task still running.
    ~Scheduler();

    // Runs the task at once until its first suspension, then once per frame while it waits.
    template <class T>
    TaskHandle Start(TaskOwner& _owner, Task<T> _task) {
        auto handle = _task.Release();
        if (!handle) {
            return StartRoot(_owner, {}, nullptr);
        }
        return StartRoot(_owner, handle, &handle.promise());
    }

    // Frame time the waits measure against (seconds).
    double Now() const noexcept { return m_now; }
    // Tasks that may still run.
    std::size_t ActiveCount() const noexcept;
    // True while a task (or a wait's predicate) is running.
    bool InResume() const noexcept { return m_busy > 0; }

    // What the tasks (other than background ones) ask of the coming frames: a wait for the next
    // frame wants every frame; a timed wait wants a frame when it ends. A wait for a condition
    // asks for nothing of its own: what it tests changes through input, other tasks or the
    // scene, which keep frames coming themselves.
    struct Demand {
        bool everyFrame = false;
        std::optional<double> wakeAt;  // frame time of the earliest timed wait's end
    };
    Demand NextDemand() const;
    // Resumptions of tasks other than background ones so far: a change between two frames
    // means some task did something.
    std::uint64_t ForegroundResumes() const noexcept { return m_foregroundResumes; }

    // Sets the frame time and resumes every due task once.
    void Tick(double _now);
    // Resumes a task that waits on a signal at once, inside the call that set it (see
    // engine::Signal). Within a frame's pass the task is then not resumed again in that pass, so
    // its next wait lasts into the next frame, as for a task started in that call.
    void Wake(detail::TaskRecord* _record);
    // Destroys the frames of tasks cancelled during the frame; their guards may cancel or start
    // further tasks, so the loop calls this until HasCancelled() is false.
    void DestroyCancelled();
    bool HasCancelled() const noexcept { return m_cancelled > 0; }
    // Forgets the records of ended tasks (no user code runs here).
    void Compact();

private:
    friend class TaskOwner;
    friend class TaskHandle;

    TaskHandle StartRoot(TaskOwner& _owner, std::coroutine_handle<> _root,
                         detail::TaskPromiseBase* _promise);
    void Resume(detail::TaskRecord* _record);
    bool IsDue(detail::TaskRecord* _record);
    void Cancel(detail::TaskRecord* _record);
    void DestroyFrames(detail::TaskRecord* _record);
    std::vector<std::shared_ptr<detail::TaskRecord>> m_records;
    double m_now = 0.0;
    int m_busy = 0;
    std::uint64_t m_foregroundResumes = 0;
    int m_cancelled = 0;
    std::uint64_t m_pass = 0;
    bool m_inPass = false;
    bool m_closing = false;
};

}  // namespace engine
