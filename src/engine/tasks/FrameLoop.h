#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/tasks/Scheduler.h"

namespace engine {

// The game's one clock and main loop. Each frame takes one time snapshot, resumes every due task
// once, then runs the end-of-frame work (deferred destructions, cancelled tasks). Game code reads
// time only from here.
//
// Real mode paces frames to the target rate by sleeping and measures the elapsed time; virtual
// mode (headless runs, tests) advances by exactly 1/rate per frame and never sleeps, so it plays
// the same frames, only faster.
class FrameLoop {
public:
    enum class Mode { REAL, VIRTUAL };

    // Where real mode reads the time and sleeps; tests pass their own.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual double Now() = 0;  // seconds from any fixed origin
        virtual void SleepUntil(double _time) = 0;
    };

    // A longer real frame (a stall, a debugger break) counts as this long, so waits do not all
    // end at once afterwards.
    static constexpr double kMaxDeltaTime = 1.0 / 3.0;

    explicit FrameLoop(Mode _mode = Mode::VIRTUAL, int _targetFrameRate = 60);
    // Real mode on the given clock, which must outlive the loop.
    explicit FrameLoop(Clock& _clock, int _targetFrameRate = 60);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
    ~FrameLoop();

    bool IsVirtual() const noexcept { return m_mode == Mode::VIRTUAL; }
    // Seconds of the current frame (0 before the first frame).
    double DeltaTime() const noexcept { return m_deltaTime; }
    // Frame time: the sum of the frames' delta times.
    double Time() const noexcept { return m_time; }
    std::int64_t FrameCount() const noexcept { return m_frameCount; }
    int TargetFrameRate() const noexcept { return m_targetFrameRate; }
    // The game offers 30 and 60; any positive rate works, anything else is refused with a log line.
    void SetTargetFrameRate(int _rate);
    // Virtual mode: every frame lasts _seconds instead of 1/rate; 0 goes back to 1/rate. A run
    // that nobody watches may take long frames, so that every timed wait and tween ends within a
    // frame or two. Real mode ignores it (its frames last what the clock says).
    void SetVirtualFrameTime(double _seconds);
    double VirtualFrameTime() const noexcept { return m_virtualFrameTime; }

    // Real mode, after a frame: how long a window may sleep (waiting for input) before the next
    // frame. Nothing while something wants every frame: a task waiting for the next frame or
    // resumed in this one, a busy scene (_sceneBusy), or input within the last kInputGrace
    // seconds (_input: input came in this frame). An ambient scene (idle loops only) is shown
    // at kAmbientFrameRate; a scene at rest wakes for the next timed wait, or after kRestWake.
    // Virtual mode never sleeps (nothing).
    std::optional<double> RestTime(bool _sceneBusy, bool _sceneAmbient, bool _input);
    static constexpr double kAmbientFrameRate = 3.0;
    static constexpr double kRestWake = 0.5;
    static constexpr double kInputGrace = 0.25;

    // Advances one frame.
    void RunFrame();
    // Runs frames until _pred holds (tested first, then after every frame) or _maxFrames have
    // passed; true when _pred came to hold.
    bool RunUntil(const std::function<bool()>& _pred, std::int64_t _maxFrames);
    // The game's main loop: frames until _shouldQuit (tested before every frame) says stop.
    void Run(const std::function<bool()>& _shouldQuit);

    template <class T>
    TaskHandle Start(TaskOwner& _owner, Task<T> _task) {
        return m_scheduler.Start(_owner, std::move(_task));
    }
    Scheduler& Tasks() noexcept { return m_scheduler; }

    // Runs _work at the end of the current frame (or of the next one, between frames), after
    // every task of the frame has run.
    void AtEndOfFrame(std::function<void()> _work);
    // Destroys _object at the end of the frame; code running in this frame still sees it.
    template <class T>
    void DestroyAtEndOfFrame(std::unique_ptr<T> _object) {
        std::shared_ptr<T> held(std::move(_object));
        AtEndOfFrame([held]() mutable { held.reset(); });
    }

private:
    double NextDeltaTime();
    void EndFrame();

    Mode m_mode;
    Clock* m_clock;
    int m_targetFrameRate;
    double m_deltaTime = 0.0;
    double m_time = 0.0;
    std::int64_t m_frameCount = 0;
    double m_lastStart = 0.0;         // real mode: clock time of the last frame's start
    double m_nextDue = 0.0;           // real mode: clock time the next frame may start
    double m_virtualFrameTime = 0.0;  // virtual mode: 0 for 1/rate
    bool m_inFrame = false;
    std::uint64_t m_seenResumes = 0;  // RestTime: the scheduler's count at its last call
    double m_lastInput = -1.0e9;      // RestTime: frame time of the last input
    std::vector<std::function<void()>> m_endOfFrame;
    std::vector<std::function<void()>> m_running;
    // Last, so tasks are destroyed first while the rest of the loop is still whole.
    Scheduler m_scheduler;
};

}  // namespace engine
