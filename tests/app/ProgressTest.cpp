#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/base/Curve.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "game/Progress.h"

namespace {

struct Update {
    std::int64_t frame;
    float value;
};

class ProgressTest : public ::testing::Test {
protected:
    explicit ProgressTest(int _rate = 60) : m_loop(engine::FrameLoop::Mode::VIRTUAL, _rate) {
        m_loop.RunFrame();  // a frame behind us, as in the game
    }

    // Runs a value animation started now and records every update and the callback's frame.
    void Run(float _before, float _after, float _time, std::optional<engine::Curve> _curve = {}) {
        m_start = m_loop.FrameCount();
        m_progress.StartSetupCoroutine(
            _before, _after, _time, std::move(_curve),
            [this](float _value) {
                m_updates.push_back({m_loop.FrameCount() - m_start, _value});
            },
            [this] {
                ++m_callbacks;
                m_callbackFrame = m_loop.FrameCount() - m_start;
            });
        m_loop.RunUntil([this] { return m_callbacks > 0; }, 600);
        m_loop.RunFrame();
    }

    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop};
    engine::Node& m_node = m_scene.CreateNode("Gauge");
    kw::Progress& m_progress = m_node.AddComponent<kw::Progress>();
    std::int64_t m_start = 0;
    std::vector<Update> m_updates;
    int m_callbacks = 0;
    std::int64_t m_callbackFrame = -1;
};

TEST_F(ProgressTest, UpdatesOncePerFrameFromTheFirstAndEndsTheFrameAfterTheTimeWasReached) {
    Run(0.0f, 1.0f, 0.5f);
    // 30 frames of 1/60 s: the first step at once in the start frame, the last reaching 1.
    ASSERT_EQ(m_updates.size(), 30u);
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        EXPECT_EQ(m_updates[i].frame, static_cast<std::int64_t>(i));
        EXPECT_NEAR(m_updates[i].value, static_cast<float>(i + 1) / 30.0f, 1e-5f);
    }
    EXPECT_EQ(m_updates.back().value, 1.0f);
    // The callback comes in the next frame, which has no update of its own.
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_callbackFrame, 30);
}

TEST_F(ProgressTest, TimesThatAreNoWholeNumberOfFramesClampTheLastUpdate) {
    Run(10.0f, 0.0f, 0.51f);
    ASSERT_EQ(m_updates.size(), 31u);  // 30 frames make 0.5 s, the 31st passes 0.51
    EXPECT_NEAR(m_updates[29].value, 10.0f - 10.0f * (0.5f / 0.51f), 1e-4f);
    EXPECT_EQ(m_updates.back().value, 0.0f);
    EXPECT_EQ(m_callbackFrame, 31);
}

TEST_F(ProgressTest, TheCurveShapesTheFraction) {
    Run(0.0f, 100.0f, 0.1f, engine::Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    ASSERT_EQ(m_updates.size(), 6u);
    EXPECT_NEAR(m_updates[0].value, 100.0f * (5.0f / 6.0f), 1e-3f);
    EXPECT_NEAR(m_updates.back().value, 0.0f, 1e-4f);
}

TEST_F(ProgressTest, AZeroTimeCallsBackAtOnceWithoutAnUpdate) {
    Run(0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(m_updates.empty());
    EXPECT_EQ(m_callbackFrame, 0);
}

class ProgressAt30Test : public ProgressTest {
protected:
    ProgressAt30Test() : ProgressTest(30) {}
};

TEST_F(ProgressAt30Test, CountsFrameTimeNotFrames) {
    Run(0.0f, 1.0f, 0.5f);
    EXPECT_EQ(m_updates.size(), 15u);
    EXPECT_EQ(m_callbackFrame, 15);
}

TEST_F(ProgressTest, DiesWithItsNode) {
    m_progress.StartSetupCoroutine(
        0.0f, 1.0f, 1.0f, std::nullopt,
        [this](float _value) {
            m_updates.push_back({0, _value});
        },
        [this] { ++m_callbacks; });
    m_node.Destroy();  // at the end of the next frame
    m_loop.RunUntil([] { return false; }, 90);
    EXPECT_EQ(m_updates.size(), 2u);
    EXPECT_EQ(m_callbacks, 0);
}

}  // namespace
