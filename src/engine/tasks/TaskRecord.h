#pragma once

#include <coroutine>
#include <cstdint>

namespace engine {

class Scheduler;
class TaskOwner;

namespace detail {

// The scheduler's book-keeping for one started task: what its innermost coroutine waits for and
// who owns it. Shared with the task's handles, which may outlive the task and the scheduler.
struct TaskRecord {
    // SIGNAL: not resumed by the frame's pass but by the call that sets the signal
    // (engine::Signal).
    enum class Wait : std::uint8_t { NONE, NEXT_FRAME, SECONDS, UNTIL, SIGNAL };
    // ACTIVE: may run again. CANCELLED: will never run again, its frames are destroyed at the
    // end of the frame. DONE: its frames are gone.
    enum class State : std::uint8_t { ACTIVE, CANCELLED, DONE };

    Scheduler* scheduler = nullptr;  // null once the scheduler has let go of the record
    const double* clock = nullptr;   // the scheduler's frame time
    std::coroutine_handle<> root;    // owned: the outermost coroutine of the task
    std::coroutine_handle<> leaf;    // the innermost suspended coroutine, resumed next
    Wait wait = Wait::NONE;
    State state = State::ACTIVE;
    bool finished = false;  // the root coroutine ran to its end
    // Runs every frame for the loop's own sake (the scene's update pass): not a sign that
    // anything on screen changes.
    bool background = false;
    double resumeAt = 0.0;
    bool (*test)(void*) = nullptr;
    void* testContext = nullptr;
    // The frame pass a signal woke the task in: the pass does not resume it a second time.
    std::uint64_t wokenInPass = 0;
    // How often the task went on after a wait (a frame's pass or a signal), the start included.
    std::uint64_t resumes = 0;
    TaskOwner* owner = nullptr;
    TaskRecord* ownerPrev = nullptr;
    TaskRecord* ownerNext = nullptr;

    void WaitNextFrame(std::coroutine_handle<> _leaf) noexcept {
        leaf = _leaf;
        wait = Wait::NEXT_FRAME;
    }
    void WaitSeconds(std::coroutine_handle<> _leaf, double _seconds) noexcept {
        leaf = _leaf;
        wait = Wait::SECONDS;
        resumeAt = *clock + _seconds;
    }
    void WaitSignal(std::coroutine_handle<> _leaf) noexcept {
        leaf = _leaf;
        wait = Wait::SIGNAL;
    }
    void WaitUntil(std::coroutine_handle<> _leaf, bool (*_test)(void*), void* _context) noexcept {
        leaf = _leaf;
        wait = Wait::UNTIL;
        test = _test;
        testContext = _context;
    }
};

}  // namespace detail
}  // namespace engine
