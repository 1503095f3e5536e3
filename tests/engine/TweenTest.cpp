/*
 * Runs tweens on a virtual clock and checks how many times apply is called, with which rates, and
 * how the tween reports its end. A small coroutine awaits the tween and passes its findings out
 * through pointers, while the test drives the loop until a result appears.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/Curve.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Tween.h"

namespace {

using engine::FrameLoop;
using engine::Task;
using engine::TaskOwner;

// The pointers must stay valid until the task ends. The result stays at the caller's -1 while the
// tween runs, then becomes 1 for a full run or 0 if apply stopped it. A _stopAt of -1 never
// matches a size.
Task<> RunTween(const FrameLoop* _loop, double _duration, const engine::Curve* _curve, int _stopAt,
                std::vector<double>* _rates, int* _result) {
    const auto apply = [_rates, _stopAt](double _rate) {
        _rates->push_back(_rate);
        return static_cast<int>(_rates->size()) != _stopAt;
    };
    const bool ended = co_await engine::Tween(_loop, _duration, apply, _curve);
    *_result = ended ? 1 : 0;
}

struct TweenCase {
    int rate;
    double duration;
    size_t frames;
};

class TweenFrames : public ::testing::TestWithParam<TweenCase> {};

TEST_P(TweenFrames, TakesTheFramesItsDurationHoldsAndEndsOnExactlyOne) {
    const TweenCase test = GetParam();
    FrameLoop loop(FrameLoop::Mode::VIRTUAL, test.rate);
    TaskOwner owner;
    std::vector<double> rates;
    int result = -1;
    loop.RunFrame();
    loop.Start(owner, RunTween(&loop, test.duration, nullptr, -1, &rates, &result));
    // The cap of 1000 rates keeps an endless tween from hanging the test.
    while (result < 0 && rates.size() < 1000) {
        loop.RunFrame();
    }
    EXPECT_EQ(result, 1);
    ASSERT_EQ(rates.size(), test.frames);
    if (!rates.empty()) {
        EXPECT_EQ(rates.back(), 1.0);
        EXPECT_GT(rates.front(), 0.0);
    }
}

// 60 * 0.4 is 24 frames, and 0.4f, slightly more than 0.4, must not add another. 60 * 0.025 is
// 1.5, which takes 2. Zero and negative durations end without calling apply.
INSTANTIATE_TEST_SUITE_P(VirtualClock, TweenFrames,
                         ::testing::Values(TweenCase{60, 0.4, 24}, TweenCase{60, 0.1, 6},
                                           TweenCase{30, 0.4, 12}, TweenCase{60, 0.4f, 24},
                                           TweenCase{60, 0.0, 0}, TweenCase{60, -1.0, 0},
                                           TweenCase{60, 0.025, 2}));

TEST(TweenTest, TheCurveShapesTheRateAndApplyCanStopIt) {
    FrameLoop loop(FrameLoop::Mode::VIRTUAL, 60);
    TaskOwner owner;
    loop.RunFrame();
    const engine::Curve half = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 0.5f);
    std::vector<double> rates;
    int result = -1;
    loop.Start(owner, RunTween(&loop, 0.1, &half, -1, &rates, &result));
    while (result < 0) {
        loop.RunFrame();
    }
    ASSERT_EQ(rates.size(), 6u);
    // The last rate is the curve's end value, not 1.
    EXPECT_FLOAT_EQ(static_cast<float>(rates.back()), 0.5f);

    rates.clear();
    result = -1;
    // Apply refuses on its third call, far short of the 60 frames one second holds.
    loop.Start(owner, RunTween(&loop, 1.0, nullptr, 3, &rates, &result));
    for (int frame = 0; frame < 5; ++frame) {
        loop.RunFrame();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rates.size(), 3u);
}

}  // namespace
