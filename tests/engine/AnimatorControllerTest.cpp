/*
 * Drives an AnimatorController frame by frame and checks the pose it writes, the moment its
 * callbacks run and the waiting done by PlayToEnd. The fixture builds a node with a CanvasGroup
 * and a child named Body, adds two clips that move both, and binds them before a test plays
 * anything. Time passes only through Frames, at 60 frames a second, so clip lengths translate to
 * frame counts: "In" lasts 30 frames and "Out" 15.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/AnimationClip.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;

// The ease belongs to the segment that ends at this key, as the last samples in
// EasesShapeTheSegments show.
AnimationClip::Key Key(float _time, AnimationClip::Values _value,
                       AnimationClip::Ease _ease = AnimationClip::Ease::LINEAR) {
    AnimationClip::Key key;
    key.time = _time;
    key.value = _value;
    key.ease = _ease;
    return key;
}

// Opacity 0 -> 1 and x 0 -> 100 over _length seconds, linear.
std::shared_ptr<AnimationClip> Fade(float _length) {
    auto clip = std::make_shared<AnimationClip>();
    AnimationClip::Track opacity;
    // This track sets no path, so it acts on the animator's own node; the next one names the child
    // Body.
    opacity.property = AnimationClip::Property::OPACITY;
    opacity.keys = {Key(0.0f, {0.0f}), Key(_length, {1.0f})};
    clip->AddTrack(opacity);
    AnimationClip::Track position;
    position.path = "Body";
    position.property = AnimationClip::Property::POSITION;
    // Two components per key, x and y, matching the two numbers in each key below.
    position.components = 2;
    position.keys = {Key(0.0f, {0.0f, 0.0f}), Key(_length, {100.0f, 0.0f})};
    clip->AddTrack(position);
    return clip;
}

// The CanvasGroup and the child are in place before Bind, which must return no error for the
// clips' tracks.
class AnimatorControllerTest : public ::testing::Test {
protected:
    AnimatorControllerTest() {
        m_group = &m_node.AddComponent<engine::CanvasGroup>();
        m_body = m_node.CreateChild("Body");
        m_animator = &m_node.AddComponent<AnimatorController>();
        m_animator->AddClip("In", Fade(0.5f));
        m_animator->AddClip("Out", Fade(0.25f));
        EXPECT_FALSE(m_animator->Bind().has_value());
    }

    void Frames(int _count) {
        for (int i = 0; i < _count; ++i) {
            m_loop.RunFrame();
        }
    }

    // The order of these members matters: the scene is built from the loop and the node from the
    // scene, and destruction runs the other way, so the loop outlives both.
    engine::FrameLoop m_loop;  // 60 frames a second
    engine::Scene m_scene{m_loop};
    engine::Node& m_node = m_scene.CreateNode("Dialog");
    engine::CanvasGroup* m_group = nullptr;
    engine::Node* m_body = nullptr;
    AnimatorController* m_animator = nullptr;
};

TEST_F(AnimatorControllerTest, PlayReportsOnceOneFrameAfterTheEnd) {
    int reports = 0;
    m_animator->Play("In", [&reports] { ++reports; });
    // The first pose shows at once.
    EXPECT_EQ(m_group->Alpha(), 0.0f);
    EXPECT_EQ(m_animator->CurrentState(), "In");
    EXPECT_EQ(m_animator->NormalizedTime(), 0.0f);

    // 15 frames are 0.25 s, half of the 0.5 s clip, so opacity is 0.5 and x is 50.
    Frames(15);
    EXPECT_NEAR(m_animator->NormalizedTime(), 0.5f, 1e-5);
    EXPECT_NEAR(m_group->Alpha(), 0.5f, 1e-5);
    EXPECT_NEAR(m_body->LocalPosition().x, 50.0f, 1e-3);

    Frames(15);  // 0.5 s: the end is reached and the machine stops on it
    EXPECT_EQ(m_animator->NormalizedTime(), 1.0f);
    EXPECT_FALSE(m_animator->IsEnabled());
    EXPECT_EQ(m_group->Alpha(), 1.0f);
    EXPECT_EQ(reports, 0);
    // The callback runs in the frame after the one that reached the end, although the animator is
    // already disabled by then.
    Frames(1);
    EXPECT_EQ(reports, 1);
    Frames(60);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(m_body->LocalPosition().x, 100.0f);
    EXPECT_EQ(m_animator->PendingCount(), 0u);
}

TEST_F(AnimatorControllerTest, AMissingStateNeverReports) {
    int reports = 0;
    engine::LogCapture capture;
    m_animator->Play("Nope", [&reports] { ++reports; });
    Frames(120);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(capture.Contains("no state \"Nope\""));
    // The failed Play leaves the state name as it was, which is empty because nothing has played.
    EXPECT_EQ(m_animator->CurrentState(), "");
}

TEST_F(AnimatorControllerTest, AnInterruptedPlayWaitsUntilItsStateEndsAgain) {
    int in = 0;
    int out = 0;
    m_animator->Play("In", [&in] { ++in; });
    Frames(10);
    // "In" is cut off at frame 10 of 30. Its callback is neither run nor dropped; it stays pending
    // under its state's name.
    m_animator->Play("Out", [&out] { ++out; });
    EXPECT_EQ(m_group->Alpha(), 0.0f);  // restarted from its first pose
    Frames(16);                         // 15 frames to the end, one more to report
    EXPECT_EQ(out, 1);
    EXPECT_EQ(in, 0);
    // Playing "In" again to its end also ends the first wait (both report).
    int again = 0;
    m_animator->Play("In", [&again] { ++again; });
    // 30 frames to the end of "In" and one more to report.
    Frames(31);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(again, 1);
}

TEST_F(AnimatorControllerTest, PlayLoopRepeatsAndStopFreezes) {
    m_animator->PlayLoop("Out");  // 0.25 s
    Frames(20);                   // 1.25 passes
    EXPECT_TRUE(m_animator->IsLooping());
    // The normalized time goes on past 1 in a loop: 20 frames of a 15-frame clip give 1.333. The
    // pose uses the part after the last whole pass, 5 of 15 frames.
    EXPECT_NEAR(m_animator->NormalizedTime(), 20.0f / 15.0f, 1e-4);
    EXPECT_NEAR(m_group->Alpha(), 5.0f / 15.0f, 1e-4);
    EXPECT_TRUE(m_animator->IsEnabled());

    m_animator->Stop();
    const float frozen = m_group->Alpha();
    const double time = m_animator->StateTime();
    Frames(30);
    EXPECT_EQ(m_group->Alpha(), frozen);
    EXPECT_EQ(m_animator->StateTime(), time);

    // A Play frozen by Stop before its end does not report.
    int reports = 0;
    m_animator->Play("In", [&reports] { ++reports; });
    Frames(5);
    m_animator->Stop();
    Frames(60);
    EXPECT_EQ(reports, 0);
}

TEST_F(AnimatorControllerTest, EasesShapeTheSegments) {
    const engine::Curve none;
    // At t = 0.5, EASE_IN gives t * t = 0.25 and EASE_OUT gives 1 - 0.5 * 0.5 = 0.75. At t = 0.25,
    // EASE_IN_OUT gives 3t^2 - 2t^3 = 0.1875 - 0.03125 = 0.15625. STEP holds 0 until the segment
    // is over.
    EXPECT_FLOAT_EQ(AnimationClip::Blend(AnimationClip::Ease::EASE_IN, none, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(AnimationClip::Blend(AnimationClip::Ease::EASE_OUT, none, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(AnimationClip::Blend(AnimationClip::Ease::EASE_IN_OUT, none, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(AnimationClip::Blend(AnimationClip::Ease::STEP, none, 0.99f), 0.0f);

    AnimationClip::Track track;
    track.property = AnimationClip::Property::SCALE;
    track.keys = {Key(0.0f, {1.0f}), Key(1.0f, {2.0f}),
                  Key(2.0f, {3.0f}, AnimationClip::Ease::EASE_IN)};
    // Times outside the keys clamp to the first or last value. At 1.5 the segment ends at the
    // EASE_IN key, so the value is 2 + 0.5 * 0.5 = 2.25 instead of 2.5.
    EXPECT_FLOAT_EQ(AnimationClip::Sample(track, -1.0f)[0], 1.0f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(track, 0.5f)[0], 1.5f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(track, 1.5f)[0], 2.25f);
    EXPECT_FLOAT_EQ(AnimationClip::Sample(track, 9.0f)[0], 3.0f);
}

// The flag is written through a plain pointer, so the caller's bool must live as long as the task
// may run.
engine::Task<> WaitForOut(engine::WeakRef<AnimatorController> _animator, bool* _ended) {
    co_await engine::PlayToEnd(_animator, "Out");
    *_ended = true;
}

// A wait for the end of a state ends when the animator can no longer play: shown, it waits for
// the state's end; hidden (a window closed before it was first shown), it ends at once.
TEST_F(AnimatorControllerTest, PlayToEndWaitsForTheEndOnlyWhileTheAnimatorIsShown) {
    for (const bool hidden : {false, true}) {
        m_node.SetActive(!hidden);
        bool ended = false;
        // Declared after the flag, so it is destroyed before the flag the task points to.
        engine::TaskOwner owner;
        m_loop.Start(owner, WaitForOut(engine::WeakRef<AnimatorController>(m_animator), &ended));
        // Two frames are far short of the 15 that "Out" needs, so only the hidden pass may have
        // ended. The 20 that follow take the shown pass beyond its end.
        Frames(2);
        EXPECT_EQ(ended, hidden) << "hidden " << hidden;
        Frames(20);
        EXPECT_TRUE(ended) << "hidden " << hidden;
    }
}

}  // namespace
