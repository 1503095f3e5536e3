/*
 * Runs small coroutines on a FrameLoop and checks when they resume, how they end and when their
 * frames are destroyed. Start runs a task up to its first wait and ties it to a TaskOwner;
 * RunFrame then resumes the tasks that are due, in start order. The coroutines write lines into a
 * shared Events list, and a Guard adds one when its coroutine frame goes, so a single ordered list
 * shows both progress and cleanup. Cancelling through an owner or a handle destroys the frames at
 * once, except during RunFrame, where it waits until the tasks of that frame have run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/tasks/FrameLoop.h"

namespace {

using engine::FrameLoop;
using engine::NextFrame;
using engine::Seconds;
using engine::Task;
using engine::TaskHandle;
using engine::TaskOwner;
using Events = std::vector<std::string>;

// Records its name when the frame holding it is destroyed.
class Guard {
public:
    // The list is borrowed and must outlive the guard, which in an unfinished task may last until
    // the owner or the loop is destroyed.
    Guard(Events* _events, std::string _name) : m_events(_events), m_name(std::move(_name)) {}
    // A copy would record the name again, and one destroyed frame would look like two.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { m_events->push_back(m_name); }

private:
    Events* m_events;
    std::string m_name;
};

// Start already writes step 0, so n steps take n frames to finish; the last frame only leaves the
// loop and destroys the guard. The name is taken by value because the coroutine outlives the call,
// and a reference to a temporary would dangle.
Task<> Ticker(Events* _events, std::string _name, int _steps) {
    Guard guard(_events, _name + " guard");
    for (int step = 0; step < _steps; ++step) {
        _events->push_back(_name + " " + std::to_string(step));
        co_await NextFrame{};
    }
}

Task<> WaitSeconds(const FrameLoop* _loop, double _seconds, std::int64_t* _resumedAt) {
    co_await Seconds{_seconds};
    *_resumedAt = _loop->FrameCount();
}

// The leading frames move the start of the timed wait, so a wait measured from the start of the
// loop would end too early.
Task<> WaitThenSeconds(const FrameLoop* _loop, int _framesFirst, double _seconds,
                       std::int64_t* _resumedAt) {
    for (int frame = 0; frame < _framesFirst; ++frame) {
        co_await NextFrame{};
    }
    co_await Seconds{_seconds};
    *_resumedAt = _loop->FrameCount();
}

class TaskTest : public ::testing::Test {
protected:
    Events m_events;  // first, so guards of tasks cancelled at teardown can still record
    // Members are destroyed in reverse order, so the owner cancels its tasks while the loop still
    // exists.
    FrameLoop m_loop;
    TaskOwner m_owner;
};

TEST_F(TaskTest, RunsAtOnceUntilTheFirstWaitThenOncePerFrame) {
    m_loop.Start(m_owner, Ticker(&m_events, "a", 3));
    EXPECT_EQ(m_events, (Events{"a 0"}));
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"a 0", "a 1"}));
    m_loop.RunFrame();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"a 0", "a 1", "a 2", "a guard"}));
    EXPECT_FALSE(m_owner.HasTasks());
}

TEST_F(TaskTest, ResumesInStartOrderAndATaskStartedInAFrameWaitsForTheNext) {
    m_loop.Start(m_owner, Ticker(&m_events, "a", 2));
    m_loop.Start(m_owner, Ticker(&m_events, "b", 2));
    // Drops "a 0" and "b 0", which were written during Start.
    m_events.clear();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"a 1", "b 1"}));
}

// resumedAt includes the leading frames: 5 frames and then 0.5 s at 60 per second give 5 + 30 =
// 35.
struct SecondsCase {
    int rate;
    int framesFirst;
    double seconds;
    std::int64_t resumedAt;
};

class SecondsWait : public ::testing::TestWithParam<SecondsCase> {};

// Waits count frame time from the frame they began in and end in the first frame at or past it.
TEST_P(SecondsWait, EndsInTheFirstFrameAtOrPastTheTime) {
    const auto& param = GetParam();
    FrameLoop loop(FrameLoop::Mode::VIRTUAL, param.rate);
    TaskOwner owner;
    std::int64_t resumedAt = -1;
    loop.Start(owner, WaitThenSeconds(&loop, param.framesFirst, param.seconds, &resumedAt));
    // Stops one frame short of the expected one, so an early end is reported with its frame
    // number; the single frame after the loop catches a late end.
    for (std::int64_t frame = 1; frame < param.resumedAt; ++frame) {
        loop.RunFrame();
        ASSERT_EQ(resumedAt, -1) << "ended early, at frame " << frame;
    }
    loop.RunFrame();
    EXPECT_EQ(resumedAt, param.resumedAt);
}

// 0.51 s at 60 per second is 30.6 frames and ends in frame 31. Zero and negative waits still take
// one frame. 100 s must end in frame 6000 exactly, so rounding over thousands of steps may not
// cost a frame.
INSTANTIATE_TEST_SUITE_P(VirtualClock, SecondsWait,
                         ::testing::Values(SecondsCase{60, 0, 0.5, 30}, SecondsCase{60, 0, 0.1, 6},
                                           SecondsCase{60, 0, 0.05, 3}, SecondsCase{60, 0, 0.0, 1},
                                           SecondsCase{60, 0, -1.0, 1},
                                           SecondsCase{60, 0, 0.51, 31},
                                           SecondsCase{60, 5, 0.5, 35}, SecondsCase{30, 0, 0.4, 12},
                                           SecondsCase{30, 2, 0.1, 5},
                                           SecondsCase{60, 0, 100.0, 6000}));

TEST_F(TaskTest, SecondsFollowTheFrameRateChosenMidWait) {
    std::int64_t resumedAt = -1;
    m_loop.Start(m_owner, WaitSeconds(&m_loop, 1.0, &resumedAt));
    for (int frame = 0; frame < 30; ++frame) {
        m_loop.RunFrame();
    }
    // The first 30 frames use up 0.5 s, and the other 0.5 s takes 15 frames at the new rate,
    // giving 45. A deadline fixed as a frame number at the start would give 60.
    m_loop.SetTargetFrameRate(30);
    EXPECT_TRUE(m_loop.RunUntil([&] { return resumedAt != -1; }, 100));
    EXPECT_EQ(resumedAt, 45);
}

// The predicate holds a pointer, so it sees changes made between frames. As a local of the
// coroutine it lives in the coroutine frame for the whole wait.
Task<> WaitUntil(const int* _value, int _target, Events* _events) {
    auto reached = [_value, _target] { return *_value >= _target; };
    co_await engine::Until(reached);
    _events->push_back("reached " + std::to_string(*_value));
}

TEST_F(TaskTest, UntilIsTestedAtOnceThenOncePerFrame) {
    int value = 5;
    // The condition already holds, so the task finishes inside Start without a frame being run.
    m_loop.Start(m_owner, WaitUntil(&value, 5, &m_events));
    EXPECT_EQ(m_events, (Events{"reached 5"}));

    int calls = 0;
    value = 0;
    auto counted = [&] {
        ++calls;
        return value >= 3;
    };
    // The lambda captures nothing and takes its data as parameters. Those are copied into the
    // coroutine frame, whereas captures would stay in the closure, a temporary that is gone after
    // this statement. The copied predicate still refers to calls and value, which must outlive the
    // wait.
    m_loop.Start(m_owner, [](decltype(counted) _pred, Events* _events) -> Task<> {
        co_await engine::Until(_pred);
        _events->push_back("counted");
    }(counted, &m_events));
    EXPECT_EQ(calls, 1);
    m_loop.RunFrame();
    m_loop.RunFrame();
    EXPECT_EQ(calls, 3);
    value = 3;
    m_loop.RunFrame();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(m_events.back(), "counted");
    // One more frame shows that a finished task's predicate is no longer called.
    m_loop.RunFrame();
    EXPECT_EQ(calls, 4);
}

Task<int> Doubled(int _value, Events* _events) {
    _events->push_back("child starts");
    co_await NextFrame{};
    _events->push_back("child ends");
    co_return _value * 2;
}

Task<int> AtOnce(int _value) {
    co_return _value + 1;
}

Task<> Parent(Events* _events, int* _result) {
    _events->push_back("parent starts");
    // The child's wait suspends the parent as well; in the next frame the child ends and its 21 *
    // 2 arrives here.
    const int twice = co_await Doubled(21, _events);
    _events->push_back("parent got " + std::to_string(twice));
    // A long run of children that end at once must not grow the stack.
    int sum = 0;
    for (int i = 0; i < 200000; ++i) {
        sum = co_await AtOnce(sum);
    }
    *_result = twice + sum;
}

TEST_F(TaskTest, AwaitingAChildRunsItInTheSameFrameAndGivesItsResult) {
    int result = 0;
    m_loop.Start(m_owner, Parent(&m_events, &result));
    EXPECT_EQ(m_events, (Events{"parent starts", "child starts"}));
    // The child's end and the 200000 children after it all fit in this one frame. Each of those
    // adds 1, hence 42 + 200000.
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"parent starts", "child starts", "child ends", "parent got 42"}));
    EXPECT_EQ(result, 42 + 200000);
}

Task<std::unique_ptr<int>> MakeBox(int _value) {
    co_await NextFrame{};
    co_return std::make_unique<int>(_value);
}

Task<> OpenBox(int* _out) {
    auto pending = MakeBox(9);
    // A unique_ptr cannot be copied, so the result has to be moved out of the child.
    auto box = co_await pending;
    *_out = *box;
    // The task was taken by the first co_await; awaiting it again is an error, not a crash.
    auto again = co_await pending;
    *_out = -1;
}

TEST_F(TaskTest, ANamedChildGivesAMoveOnlyResultOnce) {
    engine::LogCapture capture;
    int out = 0;
    m_loop.Start(m_owner, OpenBox(&out));
    m_loop.RunFrame();
    // 9 rather than -1 shows that the second co_await ended the task before its last line.
    EXPECT_EQ(out, 9);
    EXPECT_TRUE(capture.Contains("co_await of an empty engine::Task"));
}

Task<> Throws(Events* _events) {
    Guard guard(_events, "thrower guard");
    co_await NextFrame{};
    throw std::runtime_error("broken step");
}

Task<int> ThrowingChild() {
    co_await NextFrame{};
    throw std::runtime_error("child broke");
    co_return 0;
}

Task<> CatchesChild(Events* _events) {
    try {
        co_await ThrowingChild();
    } catch (const std::runtime_error& error) {
        _events->push_back(std::string("caught ") + error.what());
    }
    // This wait stands after the handler because C++ does not allow co_await inside a catch block.
    // It shows that a task goes on being scheduled after a caught failure.
    co_await NextFrame{};
    _events->push_back("went on");
}

Task<> LetsChildFail(Events* _events) {
    Guard guard(_events, "parent guard");
    // The child's exception comes out of this co_await; with no handler here it ends the parent
    // too.
    co_await ThrowingChild();
    _events->push_back("never");
}

TEST_F(TaskTest, AnExceptionEndsOnlyItsTaskWithALogLine) {
    engine::LogCapture capture;
    m_loop.Start(m_owner, Throws(&m_events));
    m_loop.Start(m_owner, CatchesChild(&m_events));
    m_loop.Start(m_owner, LetsChildFail(&m_events));
    m_loop.Start(m_owner, Ticker(&m_events, "bystander", 3));
    m_events.clear();
    m_loop.RunFrame();
    m_loop.RunFrame();
    // The first four events belong to the first frame, in start order, and the last two to the
    // second.
    EXPECT_EQ(m_events, (Events{"thrower guard", "caught child broke", "parent guard",
                                "bystander 1", "went on", "bystander 2"}));
    EXPECT_EQ(capture.Count("Task ended by an exception: broken step"), 1);
    // Two children throw this message, but the one whose parent catches it leaves no log line.
    EXPECT_EQ(capture.Count("Task ended by an exception: child broke"), 1);
}

TEST_F(TaskTest, AThrowingPredicateEndsItsTask) {
    engine::LogCapture capture;
    int calls = 0;
    auto failing = [&] {
        // The first test, inside Start, returns false so that the task begins to wait; the second,
        // in the frame, throws.
        if (++calls > 1) {
            throw std::runtime_error("predicate broke");
        }
        return false;
    };
    auto handle = m_loop.Start(m_owner, [](decltype(failing) _pred, Events* _events) -> Task<> {
        Guard guard(_events, "guard");
        co_await engine::Until(_pred);
        _events->push_back("never");
    }(failing, &m_events));
    m_loop.RunFrame();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(m_events, (Events{"guard"}));
    EXPECT_TRUE(capture.Contains("predicate broke"));
}

Task<> GuardedWait(Events* _events, std::string _name, double _seconds) {
    Guard guard(_events, _name + " guard");
    co_await Seconds{_seconds};
    _events->push_back(_name + " resumed");
}

Task<> AwaitsGuardedChild(Events* _events) {
    Guard guard(_events, "parent guard");
    co_await GuardedWait(_events, "child", 1.0);
    _events->push_back("parent resumed");
}

TEST_F(TaskTest, DestroyingTheOwnerDestroysTheWholeChainOfFrames) {
    auto owner = std::make_unique<TaskOwner>();
    auto handle = m_loop.Start(*owner, AwaitsGuardedChild(&m_events));
    m_loop.RunFrame();
    owner.reset();
    // The awaited child goes before its parent, and both are gone when reset returns, with no
    // frame needed.
    EXPECT_EQ(m_events, (Events{"child guard", "parent guard"}));
    EXPECT_TRUE(handle.IsDone());
    // 120 frames run well past the child's 1 s, so a timer left behind would show up as a resume.
    m_loop.RunUntil([] { return false; }, 120);
    EXPECT_EQ(m_events, (Events{"child guard", "parent guard"}));
}

// After the reset the body runs on to its next wait and still reads _events from its coroutine
// frame, so that frame must outlast the owner. The second wait is where it is left for good.
Task<> KillsOwner(std::unique_ptr<TaskOwner>* _owner, Events* _events) {
    Guard guard(_events, "killer guard");
    co_await NextFrame{};
    _owner->reset();
    _events->push_back("killer still running");
    co_await NextFrame{};
    _events->push_back("killer resumed");
}

TEST_F(TaskTest, AnOwnerDestroyedByItsOwnTaskCancelsAtTheEndOfTheFrame) {
    auto owner = std::make_unique<TaskOwner>();
    m_loop.Start(*owner, KillsOwner(&owner, &m_events));
    // A wait of 0 s is due in the next frame, the very one in which the owner goes.
    m_loop.Start(*owner, GuardedWait(&m_events, "sibling", 0.0));
    m_loop.Start(m_owner, Ticker(&m_events, "other", 3));
    m_events.clear();
    m_loop.RunFrame();
    // The sibling was due in the same frame but belongs to the dead owner: it never resumes.
    // Both frames go after every task of the frame has run.
    EXPECT_EQ(m_events,
              (Events{"killer still running", "other 1", "killer guard", "sibling guard"}));
    m_events.clear();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"other 2"}));
}

Task<> KillsOther(std::unique_ptr<TaskOwner>* _victimOwner, Events* _events) {
    co_await NextFrame{};
    _victimOwner->reset();
    _events->push_back("victim's owner gone");
}

TEST_F(TaskTest, AnOwnerDestroyedByAnotherTaskIsCancelledWithoutResumingInThatFrame) {
    auto victimOwner = std::make_unique<TaskOwner>();
    // Started first, so it runs before the other task, whose resume is still pending when its
    // owner goes.
    m_loop.Start(m_owner, KillsOther(&victimOwner, &m_events));
    m_loop.Start(*victimOwner, Ticker(&m_events, "victim", 5));
    m_events.clear();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"victim's owner gone", "victim guard"}));
}

Task<> SpawnsElsewhere(FrameLoop* _loop, TaskOwner* _otherOwner, Events* _events,
                       TaskHandle* _spawned) {
    *_spawned = _loop->Start(*_otherOwner, Ticker(_events, "spawned", 3));
    // Keeps the starter waiting for 10 s, so a test can end either task while the other is alive.
    co_await GuardedWait(_events, "spawner", 10.0);
}

TEST_F(TaskTest, ATaskStartedWithAnotherOwnerOutlivesItsStarter) {
    auto starterOwner = std::make_unique<TaskOwner>();
    TaskHandle spawned;
    auto starter =
        m_loop.Start(*starterOwner, SpawnsElsewhere(&m_loop, &m_owner, &m_events, &spawned));
    EXPECT_EQ(m_events, (Events{"spawned 0"}));
    starterOwner.reset();
    EXPECT_TRUE(starter.IsDone());
    EXPECT_FALSE(spawned.IsDone());
    // The spawned task wrote step 0 inside its starter's Start; three frames bring steps 1 and 2
    // and then its end.
    for (int frame = 0; frame < 3; ++frame) {
        m_loop.RunFrame();
    }
    EXPECT_EQ(m_events,
              (Events{"spawned 0", "spawner guard", "spawned 1", "spawned 2", "spawned guard"}));
    EXPECT_TRUE(spawned.IsDone());
}

TEST_F(TaskTest, AStartedTaskWhoseOwnerDiesLeavesItsStarterRunning) {
    auto spawnedOwner = std::make_unique<TaskOwner>();
    TaskHandle spawned;
    auto starter =
        m_loop.Start(m_owner, SpawnsElsewhere(&m_loop, spawnedOwner.get(), &m_events, &spawned));
    spawnedOwner.reset();
    EXPECT_TRUE(spawned.IsDone());
    EXPECT_FALSE(starter.IsDone());
    EXPECT_EQ(m_events, (Events{"spawned 0", "spawned guard"}));
    // 10 s at 60 frames per second are 600 frames, so the limit of 700 leaves room and still
    // bounds the run.
    EXPECT_TRUE(m_loop.RunUntil([&] { return starter.IsDone(); }, 700));
    EXPECT_EQ(m_events, (Events{"spawned 0", "spawned guard", "spawner resumed", "spawner guard"}));
}

Task<> StopsItself(TaskHandle* _self, Events* _events) {
    Guard guard(_events, "self guard");
    co_await NextFrame{};
    // Stopping the running task does not pull its frame away: the next line still runs, and the
    // task is destroyed instead of resuming from its next wait.
    _self->Stop();
    _events->push_back("stopped myself");
    co_await NextFrame{};
    _events->push_back("never");
}

TEST_F(TaskTest, AHandleStopsOneTask) {
    auto first = m_loop.Start(m_owner, Ticker(&m_events, "first", 5));
    auto second = m_loop.Start(m_owner, Ticker(&m_events, "second", 5));
    m_events.clear();
    // Outside a frame the stop is immediate, so the guard has recorded before Stop returns. The
    // second call further down must change nothing.
    first.Stop();
    EXPECT_EQ(m_events, (Events{"first guard"}));
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(second.IsDone());
    first.Stop();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"first guard", "second 1"}));

    // Declared ahead of Start because the task needs the address of the handle that Start has yet
    // to return. It reads the handle after its first wait, when the assignment is done.
    TaskHandle self;
    self = m_loop.Start(m_owner, StopsItself(&self, &m_events));
    m_events.clear();
    m_loop.RunFrame();
    EXPECT_EQ(m_events, (Events{"second 2", "stopped myself", "self guard"}));
    EXPECT_TRUE(self.IsDone());
    EXPECT_TRUE(TaskHandle().IsDone());
}

Task<> HoldsProbe(std::shared_ptr<int> _probe) {
    co_await NextFrame{};
    ++*_probe;
}

TEST(TaskLifetime, ADroppedTaskThatNeverStartedIsDestroyed) {
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> watch = probe;
    {
        // The pointer moves into the coroutine frame, so the weak pointer expires when that frame
        // is destroyed.
        auto task = HoldsProbe(std::move(probe));
        EXPECT_TRUE(task.IsValid());
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(TaskLifetime, DestroyingTheLoopEndsItsTasksAndLeavesHandlesUsable) {
    Events events;
    TaskOwner owner;
    TaskHandle handle;
    {
        // Here the loop goes before the owner and the handle, the reverse of the fixture, so its
        // destruction must also clear the owner's record of the task.
        FrameLoop loop;
        handle = loop.Start(owner, Ticker(&events, "t", 10));
        loop.RunFrame();
    }
    EXPECT_EQ(events, (Events{"t 0", "t 1", "t guard"}));
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(owner.HasTasks());
    handle.Stop();
}

TEST(TaskLifetime, StartingAnEmptyTaskIsRefused) {
    engine::LogCapture capture;
    FrameLoop loop;
    TaskOwner owner;
    // A default-constructed Task holds no coroutine. Start answers with a handle that already
    // counts as done and adds nothing to the owner.
    Task<> empty;
    auto handle = loop.Start(owner, std::move(empty));
    EXPECT_TRUE(handle.IsDone());
    EXPECT_FALSE(owner.HasTasks());
    EXPECT_TRUE(capture.Contains("the task is empty"));
}

}  // namespace
