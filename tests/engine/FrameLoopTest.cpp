#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Seconds.h"

namespace {

using engine::FrameLoop;
using engine::NextFrame;
using engine::Task;
using engine::TaskOwner;

// Real-mode time under the test's control: sleeping jumps straight to the wake-up time.
class ManualClock final : public FrameLoop::Clock {
public:
    double Now() override { return m_now; }
    void SleepUntil(double _time) override {
        m_sleeps.push_back(_time - m_now);
        if (_time > m_now) {
            m_now = _time;
        }
    }

    double m_now = 100.0;
    std::vector<double> m_sleeps;
};

TEST(FrameLoop, VirtualFramesStepByTheTargetRate) {
    FrameLoop loop;
    EXPECT_TRUE(loop.IsVirtual());
    EXPECT_EQ(loop.DeltaTime(), 0.0);
    for (int frame = 0; frame < 60; ++frame) {
        loop.RunFrame();
    }
    EXPECT_EQ(loop.FrameCount(), 60);
    EXPECT_DOUBLE_EQ(loop.DeltaTime(), 1.0 / 60.0);
    EXPECT_NEAR(loop.Time(), 1.0, 1e-9);

    loop.SetTargetFrameRate(30);
    loop.RunFrame();
    EXPECT_EQ(loop.TargetFrameRate(), 30);
    EXPECT_DOUBLE_EQ(loop.DeltaTime(), 1.0 / 30.0);

    engine::LogCapture capture;
    loop.SetTargetFrameRate(0);
    EXPECT_EQ(loop.TargetFrameRate(), 30);
    EXPECT_EQ(capture.Count("Target frame rate must be positive: 0"), 1);
}

Task<> WaitThenMark(double _seconds, int* _done) {
    co_await engine::Seconds{_seconds};
    ++*_done;
}

TEST(FrameLoop, ALongVirtualFrameEndsEveryShorterWaitInOneFrame) {
    FrameLoop loop;
    loop.SetVirtualFrameTime(10.0);
    TaskOwner owner;
    int done = 0;
    loop.Start(owner, WaitThenMark(0.5, &done));
    loop.Start(owner, WaitThenMark(2.0, &done));
    EXPECT_EQ(done, 0);
    loop.RunFrame();
    EXPECT_DOUBLE_EQ(loop.DeltaTime(), 10.0);
    EXPECT_EQ(done, 2);

    // Back to the rate's step; a negative time is refused and changes nothing.
    loop.SetVirtualFrameTime(0.0);
    engine::LogCapture capture;
    loop.SetVirtualFrameTime(-1.0);
    EXPECT_EQ(capture.Count("Virtual frame time cannot be negative: -1.000000"), 1);
    loop.RunFrame();
    EXPECT_DOUBLE_EQ(loop.DeltaTime(), 1.0 / 60.0);
}

Task<> BusyFor(ManualClock* _clock, std::vector<double> _frameCosts) {
    for (double cost : _frameCosts) {
        _clock->m_now += cost;
        co_await NextFrame{};
    }
}

TEST(FrameLoop, RealFramesSleepToTheRateAndMeasureWhatPassed) {
    ManualClock clock;
    FrameLoop loop(clock, 60);
    EXPECT_FALSE(loop.IsVirtual());
    TaskOwner owner;
    const double step = 1.0 / 60.0;
    // Frame work costs: short (sleeps the rest), long (no sleep, longer delta), very long
    // (delta capped), then short again on a fresh grid.
    loop.Start(owner, BusyFor(&clock, {0.005, 0.005, 0.030, 2.0, 0.004}));
    loop.RunFrame();  // the start-up work took 5 ms of the first frame's 16.7
    EXPECT_NEAR(loop.DeltaTime(), step, 1e-9);
    EXPECT_NEAR(clock.m_sleeps.back(), step - 0.005, 1e-9);
    loop.RunFrame();
    EXPECT_NEAR(loop.DeltaTime(), step, 1e-9);
    const std::size_t sleeps = clock.m_sleeps.size();
    loop.RunFrame();  // the previous frame took 30 ms: no sleep, the delta says so
    EXPECT_EQ(clock.m_sleeps.size(), sleeps);
    EXPECT_NEAR(loop.DeltaTime(), 0.030, 1e-9);
    loop.RunFrame();
    EXPECT_DOUBLE_EQ(loop.DeltaTime(), FrameLoop::kMaxDeltaTime);
    loop.RunFrame();
    EXPECT_NEAR(loop.DeltaTime(), step, 1e-9);
    EXPECT_NEAR(clock.m_sleeps.back(), step - 0.004, 1e-9);
}

TEST(FrameLoop, RunUntilStopsAtTheFrameThePredicateHolds) {
    FrameLoop loop;
    EXPECT_TRUE(loop.RunUntil([] { return true; }, 10));
    EXPECT_EQ(loop.FrameCount(), 0);
    EXPECT_TRUE(loop.RunUntil([&] { return loop.FrameCount() == 7; }, 10));
    EXPECT_EQ(loop.FrameCount(), 7);
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 5));
    EXPECT_EQ(loop.FrameCount(), 12);

    int frames = 0;
    loop.Run([&] { return ++frames > 3; });
    EXPECT_EQ(loop.FrameCount(), 15);
}

struct Node {
    explicit Node(std::vector<std::string>* _events) : m_events(_events) {}
    ~Node() { m_events->push_back("node destroyed"); }
    std::vector<std::string>* m_events;
};

Task<> Reports(std::vector<std::string>* _events, std::string _name, int _frames) {
    for (int frame = 0; frame < _frames; ++frame) {
        co_await NextFrame{};
        _events->push_back(_name);
    }
}

TEST(FrameLoop, EndOfFrameWorkRunsAfterEveryTaskOfTheFrame) {
    std::vector<std::string> events;
    FrameLoop loop;
    TaskOwner owner;
    loop.Start(owner, Reports(&events, "task", 2));
    auto node = std::make_unique<Node>(&events);
    Node* seen = node.get();
    loop.DestroyAtEndOfFrame(std::move(node));
    loop.AtEndOfFrame([&] {
        events.push_back("work");
        // Queued by end-of-frame work: still this frame.
        loop.AtEndOfFrame([&] { events.push_back("more work"); });
    });
    EXPECT_EQ(seen->m_events, &events);
    loop.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"task", "node destroyed", "work", "more work"}));
    events.clear();
    loop.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"task"}));
}

Task<> RunsAFrame(FrameLoop* _loop) {
    _loop->RunFrame();
    co_return;
}

TEST(FrameLoop, RefusesToRunAFrameFromInsideAFrame) {
    engine::LogCapture capture;
    FrameLoop loop;
    TaskOwner owner;
    loop.Start(owner, RunsAFrame(&loop));
    EXPECT_EQ(loop.FrameCount(), 0);
    EXPECT_TRUE(capture.Contains("RunFrame called from inside a frame"));
}

}  // namespace

namespace {

Task<> WaitFrames(int _frames) {
    for (int i = 0; i < _frames; ++i) {
        co_await NextFrame{};
    }
}

Task<> WaitSeconds(double _seconds) {
    co_await engine::Seconds{_seconds};
}

}  // namespace

// A window sleeps only when nothing wants the next frame: a task stepping every frame, a busy
// scene and fresh input keep frames coming; an ambient scene is shown at the low rate; a timed
// wait wakes the window when it ends; headless runs never sleep.
TEST(FrameLoop, RestTimeIsGivenOnlyWhenNothingWantsTheNextFrame) {
    ManualClock clock;
    FrameLoop loop(clock, 60);
    TaskOwner owner;
    loop.RunFrame();
    EXPECT_EQ(loop.RestTime(false, false, false), FrameLoop::kRestWake);
    EXPECT_EQ(loop.RestTime(true, false, false), std::nullopt);
    EXPECT_EQ(loop.RestTime(false, true, false), 1.0 / FrameLoop::kAmbientFrameRate);

    loop.Start(owner, WaitFrames(2));
    EXPECT_EQ(loop.RestTime(false, false, false), std::nullopt);  // it waits for the next frame
    loop.RunFrame();
    loop.RunFrame();  // the task ends in this frame: it ran
    EXPECT_EQ(loop.RestTime(false, false, false), std::nullopt);
    loop.RunFrame();
    EXPECT_EQ(loop.RestTime(false, false, false), FrameLoop::kRestWake);

    loop.Start(owner, WaitSeconds(0.2));
    loop.RunFrame();
    loop.RestTime(false, false, false);  // its start counted as a run
    loop.RunFrame();
    const auto untilTheWait = loop.RestTime(false, false, false);
    ASSERT_TRUE(untilTheWait);
    EXPECT_LT(*untilTheWait, 0.2);
    EXPECT_GT(*untilTheWait, 0.1);

    loop.RunFrame();
    EXPECT_EQ(loop.RestTime(false, false, true), std::nullopt);  // input came in
    loop.RunFrame();
    EXPECT_EQ(loop.RestTime(false, false, false), std::nullopt);  // still within the grace

    FrameLoop headless(FrameLoop::Mode::VIRTUAL);
    headless.RunFrame();
    EXPECT_EQ(headless.RestTime(false, false, false), std::nullopt);
}
