/*
 * Checks when tasks waiting on a Signal go on, relative to the call that sets it, the frame being
 * run and the life of their owner. Small coroutines append to a shared event list as they pass
 * each wait, so the order of the strings shows what ran inside what. Signals are passed by value,
 * yet setting one copy wakes a task that waits on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/ResumeCount.h"
#include "engine/tasks/Signal.h"

namespace {

using engine::FrameLoop;
using engine::NextFrame;
using engine::Signal;
using engine::Task;
using engine::TaskOwner;
using Events = std::vector<std::string>;

// The two events separate the wake by the signal from the frame wait that follows it, so a test
// can tell whether both happened in one frame.
Task<> AwaitThenStep(Signal _signal, Events* _events, std::string _name) {
    co_await _signal;
    _events->push_back(_name + " woke");
    co_await NextFrame{};
    _events->push_back(_name + " stepped");
}

// Whatever Set resumes before it returns lands between "setting" and "set". Starting the task uses
// up no frame: with _frames at 2, the signal is set during the second RunFrame.
Task<> SetInFrame(Signal _signal, Events* _events, int _frames) {
    for (int frame = 0; frame < _frames; ++frame) {
        co_await NextFrame{};
    }
    _events->push_back("setting");
    _signal.Set();
    _events->push_back("set");
}

Task<> PollSignal(Signal _signal, Events* _events) {
    co_await engine::Until(_signal);
    _events->push_back("polled");
}

Task<> MaybeWait(Signal _signal) {
    co_await _signal;
}

// Records whether each child ended within the call (the task's resume count unchanged).
Task<> CountResumes(Signal _first, Signal _second, std::vector<bool>* _withinCall) {
    const std::uint64_t before = co_await engine::ResumeCount{};
    co_await MaybeWait(_first);
    const std::uint64_t between = co_await engine::ResumeCount{};
    _withinCall->push_back(between == before);
    co_await MaybeWait(_second);
    _withinCall->push_back(co_await engine::ResumeCount{} == between);
}

// Members are destroyed in reverse order: the owner goes first and ends its tasks, then the loop,
// and last the event list those tasks point to.
class SignalTest : public ::testing::Test {
protected:
    Events m_events;
    FrameLoop m_loop;
    TaskOwner m_owner;
};

TEST_F(SignalTest, AnAlreadySetSignalGoesOnAtOnce) {
    Signal signal;
    signal.Set();
    m_loop.Start(m_owner, AwaitThenStep(signal, &m_events, "a"));
    EXPECT_EQ(m_events, (Events{"a woke"}));
}

TEST_F(SignalTest, TheWaiterGoesOnInsideTheSetterAndItsNextWaitLastsIntoTheNextFrame) {
    Signal signal;
    // The waiter runs before the setter in every frame; it still wakes in the setter's frame,
    // inside the call, and does not step a second time in that frame.
    m_loop.Start(m_owner, AwaitThenStep(signal, &m_events, "a"));
    m_loop.Start(m_owner, SetInFrame(signal, &m_events, 2));
    m_loop.RunFrame();
    EXPECT_TRUE(m_events.empty());
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"setting", "a woke", "set"}));
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"setting", "a woke", "set", "a stepped"}));
    EXPECT_FALSE(m_owner.HasTasks());
}

// The setter was started first, so the waiter's own turn comes after it has already been woken in
// this frame. That turn must not count as its NextFrame.
TEST_F(SignalTest, AWaiterLaterInTheFrameIsNotResumedTwice) {
    Signal signal;
    m_loop.Start(m_owner, SetInFrame(signal, &m_events, 1));
    m_loop.Start(m_owner, AwaitThenStep(signal, &m_events, "b"));
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"setting", "b woke", "set"}));
    m_loop.RunFrame();
    EXPECT_EQ(m_events.back(), "b stepped");
}

TEST_F(SignalTest, SetBetweenFramesWakesAtOnceAndUntilStillPollsOncePerFrame) {
    Signal awaited;
    Signal polled;
    m_loop.Start(m_owner, AwaitThenStep(awaited, &m_events, "a"));
    m_loop.Start(m_owner, PollSignal(polled, &m_events));
    // Setter gives a callable that sets the signal. The direct waiter runs inside that call, while
    // the task using Until notices its signal only when a frame runs.
    awaited.Setter()();
    polled.Set();
    EXPECT_EQ(m_events, (Events{"a woke"}));
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"a woke", "a stepped", "polled"}));
}

TEST_F(SignalTest, ASignalSetAfterItsWaiterWasCancelledResumesNothing) {
    Signal signal;
    {
        // The inner owner ends with this block and cancels the waiting task, while the signal
        // lives on and is set afterwards.
        TaskOwner owner;
        m_loop.Start(owner, AwaitThenStep(signal, &m_events, "a"));
    }
    signal.Set();
    m_loop.RunFrame();
    EXPECT_TRUE(m_events.empty());
}

TEST_F(SignalTest, TheResumeCountTellsAChildThatWaitedFromOneThatEndedWithinTheCall) {
    Signal set;
    set.Set();
    Signal later;
    std::vector<bool> withinCall;
    // The first child finds its signal set and never suspends, so true is recorded during Start.
    // The second suspends until later.Set(), which raises the resume count and records false
    // before returning.
    m_loop.Start(m_owner, CountResumes(set, later, &withinCall));
    EXPECT_EQ(withinCall, (std::vector<bool>{true}));
    later.Set();
    EXPECT_EQ(withinCall, (std::vector<bool>{true, false}));
}

}  // namespace
