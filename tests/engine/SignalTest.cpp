#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FrameLoop.h"
#include "engine/Signal.h"

namespace {

using engine::FrameLoop;
using engine::NextFrame;
using engine::Signal;
using engine::Task;
using engine::TaskOwner;
using Events = std::vector<std::string>;

Task<> AwaitThenStep(Signal _signal, Events* _events, std::string _name) {
    co_await _signal;
    _events->push_back(_name + " woke");
    co_await NextFrame{};
    _events->push_back(_name + " stepped");
}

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
    awaited.Setter()();
    polled.Set();
    EXPECT_EQ(m_events, (Events{"a woke"}));
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"a woke", "a stepped", "polled"}));
}

TEST_F(SignalTest, ASignalSetAfterItsWaiterWasCancelledResumesNothing) {
    Signal signal;
    {
        TaskOwner owner;
        m_loop.Start(owner, AwaitThenStep(signal, &m_events, "a"));
    }
    signal.Set();
    m_loop.RunFrame();
    EXPECT_TRUE(m_events.empty());
}

}  // namespace
