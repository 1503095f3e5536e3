#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerHandler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "engine/tasks/FrameLoop.h"

namespace {

using engine::Node;
using engine::PointerEvent;
using engine::Vector2;

// A 1080x1920 screen and a canvas without scaler: canvas point (x, y) is screen pixel
// (540 + x, 960 - y).
class PointerDispatcherTest : public ::testing::Test {
protected:
    Vector2 Screen(float _x, float _y) const { return {540.0f + _x, 960.0f - _y}; }
    void Send(PointerEvent::Type _type, Vector2 _canvas, int _id = 0) {
        m_scene.DispatchPointer(PointerEvent{_type, Screen(_canvas.x, _canvas.y), _id});
    }
    void Tap(Vector2 _canvas) {
        Send(PointerEvent::Type::DOWN, _canvas);
        Send(PointerEvent::Type::UP, _canvas);
    }
    // A button with a rect of _size centred at _position under _parent, counting its clicks.
    engine::Button& MakeButton(Node& _parent, const std::string& _name, Vector2 _position,
                               Vector2 _size, int* _clicks) {
        Node* node = _parent.CreateChild(_name);
        node->SetLocalPosition(_position.x, _position.y);
        node->SetSize(_size.x, _size.y);
        node->AddComponent<engine::Image>();
        auto& button = node->AddComponent<engine::Button>();
        button.AddOnClick([_clicks] { ++*_clicks; });
        return button;
    }

    engine::FrameLoop m_loop;
    engine::Scene m_scene{m_loop, 1080, 1920};
    Node& m_canvasNode = m_scene.CreateNode("Canvas");
    engine::Canvas& m_canvas = m_canvasNode.AddComponent<engine::Canvas>();
};

TEST_F(PointerDispatcherTest, TheTopNodeTakesTheTouchAndAClickNeedsTheSameNode) {
    int below = 0;
    int above = 0;
    MakeButton(m_canvasNode, "Below", {0, 0}, {200, 200}, &below);
    engine::Button& top = MakeButton(m_canvasNode, "Above", {150, 0}, {200, 200}, &above);
    Tap({100, 0});  // inside both: the later sibling draws on top
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Tap({-50, 0});
    EXPECT_EQ(below, 1);

    // Down on one, up over the other: no click anywhere, and the press is released.
    Send(PointerEvent::Type::DOWN, {200, 0});
    EXPECT_TRUE(top.IsPressed());
    Send(PointerEvent::Type::UP, {-50, 0});
    EXPECT_FALSE(top.IsPressed());
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);

    // Outside every rect, and on an inactive node: nothing.
    Tap({400, 400});
    m_canvasNode.Find("Above")->SetActive(false);
    Tap({200, 0});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(m_scene.Pointer().Raycast(Screen(200, 0)).node, nullptr);
}

TEST_F(PointerDispatcherTest, CanvasGroupsBlockOrLetTouchesThrough) {
    int clicks = 0;
    engine::Button& button = MakeButton(m_canvasNode, "Button", {0, 0}, {200, 200}, &clicks);
    // A full-screen panel above the button, in a group.
    Node* panel = m_canvasNode.CreateChild("Panel");
    panel->SetSize(1080, 1920);
    panel->AddComponent<engine::Image>();
    auto& group = panel->AddComponent<engine::CanvasGroup>();
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);  // the panel catches it

    group.SetBlocksRaycasts(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);

    // A button that is not interactable still catches the touch but does nothing.
    int underneath = 0;
    MakeButton(m_canvasNode, "Underneath", {0, 0}, {200, 200}, &underneath)
        .GetNode()
        .SetAsFirstSibling();
    button.SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(underneath, 0);
    button.SetInteractable(true);

    // So does one under a group that is not interactable.
    auto& outer = m_canvasNode.AddComponent<engine::CanvasGroup>();
    outer.SetInteractable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    outer.SetInteractable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerDispatcherTest, CanvasesAreVisitedFromTheTop) {
    int low = 0;
    int high = 0;
    int onCamera = 0;
    Node& cameraNode = m_scene.CreateNode("Camera");
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetDepth(5.0f);
    // This canvas joined later but is drawn by a camera: below the camera-less one.
    Node& cameraCanvas = m_scene.CreateNode("CameraCanvas");
    cameraCanvas.AddComponent<engine::Canvas>().SetWorldCamera(&camera);
    MakeButton(cameraCanvas, "B", {0, 0}, {100, 100}, &onCamera);
    MakeButton(m_canvasNode, "B", {0, 0}, {100, 100}, &low);
    Tap({0, 0});
    EXPECT_EQ(low, 1);
    EXPECT_EQ(onCamera, 0);

    Node& second = m_scene.CreateNode("Second");
    auto& secondCanvas = second.AddComponent<engine::Canvas>();
    MakeButton(second, "B", {0, 0}, {100, 100}, &high);
    Tap({0, 0});  // same depth and order: the later canvas is on top
    EXPECT_EQ(high, 1);
    secondCanvas.SetSortingOrder(-1);
    Tap({0, 0});
    EXPECT_EQ(low, 2);
    m_canvas.SetWorldCamera(&camera);
    secondCanvas.SetWorldCamera(&camera);
    camera.SetDepth(-1.0f);
    Node& topCameraNode = m_scene.CreateNode("TopCamera");
    auto& topCamera = topCameraNode.AddComponent<engine::Camera>();
    topCamera.SetDepth(3.0f);
    cameraCanvas.GetComponent<engine::Canvas>()->SetWorldCamera(&topCamera);
    Tap({0, 0});
    EXPECT_EQ(onCamera, 1);
}

TEST_F(PointerDispatcherTest, DragsStartBeyondTheThresholdAndReportLocalPositions) {
    Node* pad = m_canvasNode.CreateChild("Pad");
    pad->SetLocalPosition(100.0f, -200.0f);
    pad->SetSize(400, 400);
    auto& handler = pad->AddComponent<engine::PointerHandler>();
    std::vector<std::string> events;
    auto record = [&events](const char* _what) {
        return [&events, _what](const engine::PointerEventData& _data) {
            events.push_back(std::string(_what) + " " + std::to_string(int(_data.localPosition.x)) +
                             "," + std::to_string(int(_data.localPosition.y)));
        };
    };
    handler.SetOnPointerDown(record("down"));
    handler.SetOnBeginDrag(record("begin"));
    handler.SetOnDrag(record("drag"));
    handler.SetOnEndDrag(record("end"));
    handler.SetOnPointerUp(record("up"));

    Send(PointerEvent::Type::DOWN, {100, -200}, 3);
    Send(PointerEvent::Type::MOVE, {105, -200}, 3);  // 5 px: not yet a drag
    Send(PointerEvent::Type::MOVE, {150, -170}, 3);
    Send(PointerEvent::Type::MOVE, {700, -170}, 3);  // far outside: the drag goes on
    Send(PointerEvent::Type::UP, {700, -170}, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"down 0,0", "begin 50,30", "drag 50,30",
                                                "drag 600,30", "up 600,30", "end 600,30"}));
    EXPECT_FALSE(m_scene.Pointer().IsPressed(3));
}

TEST_F(PointerDispatcherTest, SlidersFollowThePointerAcrossTheirRect) {
    Node* node = m_canvasNode.CreateChild("Volume");
    node->SetSize(200, 40);
    auto& slider = node->AddComponent<engine::Slider>();
    slider.SetRange(0.0f, 10.0f);
    slider.SetWholeNumbers(true);
    std::vector<float> heard;
    slider.AddOnValueChanged([&heard](float _value) { heard.push_back(_value); });
    Send(PointerEvent::Type::DOWN, {-100, 0});  // the left edge
    Send(PointerEvent::Type::MOVE, {-20, 5});   // 40 % across
    Send(PointerEvent::Type::MOVE, {-19, 5});   // still 4 after rounding: no report
    Send(PointerEvent::Type::MOVE, {400, 0});   // beyond the right edge
    Send(PointerEvent::Type::UP, {400, 0});
    EXPECT_EQ(heard, (std::vector<float>{4.0f, 10.0f}));
    EXPECT_EQ(slider.Value(), 10.0f);
}

}  // namespace
