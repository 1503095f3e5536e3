/*
 * Drives a long press on a UI slot through real pointer dispatch and a frame loop, and checks what
 * the press reports from touch to release. The callbacks and the button's click handler bump
 * counters in the fixture, which the tests read between sending events and running frames. Hold
 * time is counted in frames run, not in wall-clock time. The tests also watch the canvas group's
 * raycast blocking, which a completed single press switches off and a release or hiding the slot
 * must switch back on.
 */
#include <gtest/gtest.h>

#include "engine/scene/Button.h"
#include "engine/scene/ButtonLongPress.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"

namespace {

using engine::PointerEvent;

// An item slot: a group, a tap button and a long press (0.5 s, no repeat) on one node, at the
// centre of a 1080x1920 screen.
class ButtonLongPressTest : public ::testing::Test {
protected:
    ButtonLongPressTest() {
        m_slot.SetSize(100, 100);
        m_group = &m_slot.AddComponent<engine::CanvasGroup>();
        m_slot.AddComponent<engine::Button>().AddOnClick([this] { ++m_taps; });
        m_press = &m_slot.AddComponent<engine::ButtonLongPress>();
        m_press->SetPointerDownEvent([this] { ++m_longPresses; });
        m_press->SetPointerUpEvent([this] { ++m_releases; });
    }

    void Send(PointerEvent::Type _type) {
        m_scene.DispatchPointer(PointerEvent{_type, {540, 960}, 1});
    }
    void Frames(int _count) {
        for (int i = 0; i < _count; ++i) {
            m_loop.RunFrame();
        }
    }

    // Declaration order matters: the scene takes the loop, the canvas node comes from the scene
    // and the slot from the canvas, so each must be initialised after the one it uses.
    engine::FrameLoop m_loop;  // 60 frames a second
    engine::Scene m_scene{m_loop, 1080, 1920};
    engine::Node& m_canvas = m_scene.CreateNode("Canvas");
    engine::Canvas& m_canvasComponent = m_canvas.AddComponent<engine::Canvas>();
    engine::Node& m_slot = *m_canvas.CreateChild("Slot");
    engine::CanvasGroup* m_group = nullptr;
    engine::ButtonLongPress* m_press = nullptr;
    int m_taps = 0;
    int m_longPresses = 0;
    int m_releases = 0;
};

TEST_F(ButtonLongPressTest, FiresOnceAfterTheHoldAndTheReleaseIsNoTap) {
    EXPECT_EQ(m_press->GetCanvasGroup(), m_group);  // its own node's group by default
    Send(PointerEvent::Type::DOWN);
    Frames(29);
    EXPECT_EQ(m_longPresses, 0);
    EXPECT_TRUE(m_press->IsPressing());
    Frames(1);  // 30 frames of 1/60 s: 0.5 s held
    EXPECT_EQ(m_longPresses, 1);
    EXPECT_FALSE(m_press->IsPressing());
    EXPECT_FALSE(m_group->BlocksRaycasts());
    Frames(60);
    EXPECT_EQ(m_longPresses, 1);

    // The finger went down before the group stopped taking touches, so its release still arrives
    // here and gives the group back.
    Send(PointerEvent::Type::UP);
    EXPECT_EQ(m_releases, 1);
    EXPECT_EQ(m_taps, 0);
    EXPECT_TRUE(m_group->BlocksRaycasts());

    // A short press is a tap.
    Send(PointerEvent::Type::DOWN);
    Frames(10);
    Send(PointerEvent::Type::UP);
    // Runs well past 0.5 s after the finger lifts, so a hold timer left running would show as a
    // second long press.
    Frames(60);
    EXPECT_EQ(m_taps, 1);
    EXPECT_EQ(m_longPresses, 1);
    EXPECT_EQ(m_releases, 2);
}

TEST_F(ButtonLongPressTest, RepeatFiresEveryFrameWhileHeld) {
    m_press->SetRepeat(true);
    m_press->SetEventTime(0.0);
    // Even with an event time of zero the touch itself fires nothing; the three frames after it
    // give one event each.
    Send(PointerEvent::Type::DOWN);
    EXPECT_EQ(m_longPresses, 0);
    Frames(3);
    EXPECT_EQ(m_longPresses, 3);
    EXPECT_TRUE(m_group->BlocksRaycasts());
    Send(PointerEvent::Type::UP);
    Frames(3);
    EXPECT_EQ(m_longPresses, 3);
    EXPECT_EQ(m_releases, 1);
}

TEST_F(ButtonLongPressTest, HidingTheWidgetForgetsThePressAndFreesTheGroup) {
    Send(PointerEvent::Type::DOWN);
    Frames(30);
    EXPECT_FALSE(m_group->BlocksRaycasts());
    m_slot.SetActive(false);  // the release never reaches a hidden widget
    Send(PointerEvent::Type::UP);
    EXPECT_EQ(m_releases, 0);
    EXPECT_TRUE(m_group->BlocksRaycasts());

    // 10 frames held before hiding and 60 after would pass the 30 needed, so the count stays at 1
    // only if hiding drops the press.
    m_slot.SetActive(true);
    Send(PointerEvent::Type::DOWN);
    Frames(10);
    m_slot.SetActive(false);
    m_slot.SetActive(true);
    Frames(60);
    EXPECT_EQ(m_longPresses, 1);
}

TEST_F(ButtonLongPressTest, TheEventFiresBeforeTheGroupStopsTakingTouchesUntilTheRelease) {
    bool pressingInEvent = false;
    bool blockingInEvent = false;
    // This replaces the fixture's callback, so it has to bump the counter itself; the count also
    // proves that the two flags were really written.
    m_press->SetPointerDownEvent([this, &pressingInEvent, &blockingInEvent] {
        ++m_longPresses;
        pressingInEvent = m_press->IsPressing();
        blockingInEvent = m_group->BlocksRaycasts();
    });
    Send(PointerEvent::Type::DOWN);
    Frames(30);
    ASSERT_EQ(m_longPresses, 1);
    EXPECT_TRUE(pressingInEvent);
    EXPECT_TRUE(blockingInEvent);
    EXPECT_FALSE(m_group->BlocksRaycasts());

    // A second finger on the slot meanwhile goes through: no new press however long it stays.
    m_scene.DispatchPointer(PointerEvent{PointerEvent::Type::DOWN, {540, 960}, 2});
    Frames(60);
    EXPECT_FALSE(m_press->IsPressing());
    EXPECT_EQ(m_longPresses, 1);
    m_scene.DispatchPointer(PointerEvent{PointerEvent::Type::UP, {540, 960}, 2});
    EXPECT_EQ(m_releases, 0);

    Send(PointerEvent::Type::UP);
    EXPECT_EQ(m_releases, 1);
    EXPECT_TRUE(m_group->BlocksRaycasts());
    EXPECT_EQ(m_press->PressTime(), 0.0);
    Send(PointerEvent::Type::DOWN);
    Frames(30);
    EXPECT_EQ(m_longPresses, 2);
}

TEST_F(ButtonLongPressTest, AListenerThatHidesTheWidgetLeavesTheGroupTakingTouches) {
    // No release is sent in this test, so a group switched off after the callback returns would
    // stay off.
    m_press->SetPointerDownEvent([this] {
        ++m_longPresses;
        m_slot.SetActive(false);
    });
    Send(PointerEvent::Type::DOWN);
    Frames(30);
    EXPECT_EQ(m_longPresses, 1);
    EXPECT_TRUE(m_group->BlocksRaycasts());
    EXPECT_FALSE(m_press->IsPressing());
}

}  // namespace
