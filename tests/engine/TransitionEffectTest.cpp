/*
 * Steps a half-second transition frame by frame and checks its range, material and callback: out
 * rises to 1, in falls to 0. The curve is linear, so the expected values are plain thirtieths.
 * Each test runs one frame first, because starting a transition takes a step at once and needs
 * that frame's duration.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionEffect.h"
#include "engine/tasks/FrameLoop.h"

namespace {

class TransitionEffectTest : public ::testing::Test {
protected:
    TransitionEffectTest() {
        m_effect.SetTransitionTime(0.5);  // 30 frames
        m_effect.SetTransitionCurve(engine::Curve::Linear());
    }

    // Each member is built from the one before it, so this order must stay.
    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop};
    engine::Node& m_node = m_scene.CreateNode("Wipe");
    engine::TransitionEffect& m_effect = m_node.AddComponent<engine::TransitionEffect>();
};

TEST_F(TransitionEffectTest, OutRisesAlongTheCurveAndReportsAtTheEnd) {
    m_loop.RunFrame();  // so the frame has a duration when the transition starts
    int done = 0;
    m_effect.StartTransitionOut([&done] { ++done; });
    EXPECT_NEAR(m_effect.Range(), 1.0 / 30.0, 1e-6);  // the first step is taken at once
    EXPECT_EQ(m_effect.GetMaterial().range, m_effect.Range());
    // The step at the start and 14 here make 15 of 30, or 0.5; 14 more reach 29, one short of the
    // callback.
    for (int frame = 0; frame < 14; ++frame) {
        m_loop.RunFrame();
    }
    EXPECT_NEAR(m_effect.Range(), 0.5, 1e-5);
    for (int frame = 0; frame < 14; ++frame) {
        m_loop.RunFrame();
    }
    EXPECT_EQ(done, 0);
    m_loop.RunFrame();
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(m_effect.Range(), 1.0f);
}

TEST_F(TransitionEffectTest, InFallsAndTheMaterialTakesTextureAndColour) {
    m_loop.RunFrame();
    m_effect.SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    m_effect.SetupMaterialTexture("rule_circle");
    EXPECT_EQ(m_effect.RuleTexture(), "rule_circle");
    EXPECT_EQ(m_effect.GetMaterial().maskTexture, "rule_circle");
    EXPECT_EQ(m_effect.GetMaterial().color, m_effect.GetColor());

    int done = 0;
    m_effect.StartTransitionIn([&done] { ++done; });
    EXPECT_NEAR(m_effect.Range(), 29.0 / 30.0, 1e-6);
    // The start took one of the 30 steps, so 29 remain.
    for (int frame = 0; frame < 29; ++frame) {
        m_loop.RunFrame();
    }
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(m_effect.Range(), 0.0f);

    // Destroying the effect's node stops a running transition without its callback.
    m_effect.StartTransitionIn([&done] { ++done; });
    m_node.Destroy();
    // Twice the transition's length, so a late callback would show.
    for (int frame = 0; frame < 60; ++frame) {
        m_loop.RunFrame();
    }
    EXPECT_EQ(done, 1);
}

}  // namespace
