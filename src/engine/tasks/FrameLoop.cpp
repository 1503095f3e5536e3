/*
 * Drives frames: each RunFrame gets a delta time, adds it to m_time, ticks the scheduler with the
 * new time and then drains the end-of-frame work. With a clock, the delta is measured and frames
 * are paced by sleeping; without one, each frame takes a fixed step and never waits. RestTime
 * works out how long the loop could idle when no scene, task or input needs the next frame.
 */
#include "engine/tasks/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Log.h"

namespace engine {

namespace {

class SteadyClock final : public FrameLoop::Clock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepUntil(double _time) override {
        const double wait = _time - Now();
        if (wait > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
};

SteadyClock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace

// A null m_clock is what marks virtual time in the other methods. A rate of zero or less falls
// back to 60, which keeps the divisions by it valid.
FrameLoop::FrameLoop(Mode _mode, int _targetFrameRate)
    : m_mode(_mode),
      m_clock(_mode == Mode::REAL ? &SystemClock() : nullptr),
      m_targetFrameRate(_targetFrameRate > 0 ? _targetFrameRate : 60) {
    if (m_clock != nullptr) {
        m_lastStart = m_clock->Now();
        m_nextDue = m_lastStart + 1.0 / m_targetFrameRate;
    }
}

FrameLoop::FrameLoop(Clock& _clock, int _targetFrameRate)
    : m_mode(Mode::REAL),
      m_clock(&_clock),
      m_targetFrameRate(_targetFrameRate > 0 ? _targetFrameRate : 60) {
    m_lastStart = m_clock->Now();
    m_nextDue = m_lastStart + 1.0 / m_targetFrameRate;
}

FrameLoop::~FrameLoop() = default;

void FrameLoop::SetTargetFrameRate(int _rate) {
    if (_rate <= 0) {
        Log::Warn("Target frame rate must be positive: " + std::to_string(_rate));
        return;
    }
    m_targetFrameRate = _rate;
    // Measured again from the last frame's start, so the new rate applies to the very next frame.
    m_nextDue = m_lastStart + 1.0 / m_targetFrameRate;
}

void FrameLoop::SetVirtualFrameTime(double _seconds) {
    // Written as a negated test so that NaN is refused too. Zero is accepted and makes
    // NextDeltaTime use the target rate's step.
    if (!(_seconds >= 0.0)) {
        Log::Warn("Virtual frame time cannot be negative: " + std::to_string(_seconds));
        return;
    }
    m_virtualFrameTime = _seconds;
}

double FrameLoop::NextDeltaTime() {
    const double step = 1.0 / m_targetFrameRate;
    if (m_clock == nullptr) {
        return m_virtualFrameTime > 0.0 ? m_virtualFrameTime : step;
    }
    const double due = m_nextDue;
    double now = m_clock->Now();
    if (now < due) {
        m_clock->SleepUntil(due);
        now = m_clock->Now();
    }
    // Keep to the rate's grid while on time; after a late frame start a fresh grid instead of
    // rushing frames to catch up.
    m_nextDue = now - due > step ? now + step : due + step;
    // The cap makes a long stall slow the game's time down instead of passing it on as one huge
    // step.
    const double delta = std::clamp(now - m_lastStart, 0.0, kMaxDeltaTime);
    m_lastStart = now;
    return delta;
}

// An empty result means the next frame should not be delayed. Each call also records the resume
// count and the time of input, so tasks count as having run only if they resumed since the
// previous call.
std::optional<double> FrameLoop::RestTime(bool _sceneBusy, bool _sceneAmbient, bool _input) {
    const std::uint64_t resumes = m_scheduler.ForegroundResumes();
    const bool tasksRan = resumes != m_seenResumes;
    m_seenResumes = resumes;
    if (_input) {
        m_lastInput = m_time;
    }
    if (m_clock == nullptr || _sceneBusy || tasksRan || m_time - m_lastInput < kInputGrace) {
        return std::nullopt;
    }
    const Scheduler::Demand demand = m_scheduler.NextDemand();
    if (demand.everyFrame) {
        return std::nullopt;
    }
    double wait = _sceneAmbient ? 1.0 / kAmbientFrameRate : kRestWake;
    if (demand.wakeAt) {
        // A wake time already past makes the wait negative, which the check below turns into no
        // rest.
        wait = std::min(wait, *demand.wakeAt - m_time);
    }
    // Not worth a sleep of its own: the frame's pacing sleeps anyway.
    if (wait <= 1.0 / m_targetFrameRate) {
        return std::nullopt;
    }
    return wait;
}

void FrameLoop::RunFrame() {
    // Tasks and end-of-frame work both run inside a frame; a nested one would advance time and
    // drain the queues under them.
    if (m_inFrame || m_scheduler.InResume()) {
        Log::Error("FrameLoop::RunFrame called from inside a frame");
        return;
    }
    m_inFrame = true;
    m_deltaTime = NextDeltaTime();
    m_time += m_deltaTime;
    ++m_frameCount;
    m_scheduler.Tick(m_time);
    EndFrame();
    m_inFrame = false;
}

// Repeats until both queues are empty, because work may cancel tasks and destroying those may
// queue more work. Compact waits until that has settled.
void FrameLoop::EndFrame() {
    do {
        while (!m_endOfFrame.empty()) {
            // Swap so work queued by this work runs in the same pass; both buffers keep their
            // capacity, so a quiet frame allocates nothing.
            std::swap(m_endOfFrame, m_running);
            for (auto& work : m_running) {
                // Caught for each item, so one failure does not keep the rest from running.
                try {
                    work();
                } catch (const std::exception& error) {
                    Log::Error(std::string("End-of-frame work failed: ") + error.what());
                } catch (...) {
                    Log::Error("End-of-frame work failed with an unknown exception");
                }
            }
            m_running.clear();
        }
        m_scheduler.DestroyCancelled();
    } while (!m_endOfFrame.empty() || m_scheduler.HasCancelled());
    m_scheduler.Compact();
}

// The condition is tested before the first frame, so one that already holds runs none.
bool FrameLoop::RunUntil(const std::function<bool()>& _pred, std::int64_t _maxFrames) {
    if (_pred()) {
        return true;
    }
    for (std::int64_t frame = 0; frame < _maxFrames; ++frame) {
        RunFrame();
        if (_pred()) {
            return true;
        }
    }
    return false;
}

void FrameLoop::Run(const std::function<bool()>& _shouldQuit) {
    while (!_shouldQuit()) {
        RunFrame();
    }
}

void FrameLoop::AtEndOfFrame(std::function<void()> _work) {
    // An empty function is dropped here, as calling it later would throw.
    if (_work) {
        m_endOfFrame.push_back(std::move(_work));
    }
}

}  // namespace engine
