/*
 * Checks the arithmetic that links screen pixels to scene coordinates, first for a canvas with its
 * scaler and then for an orthographic camera. In both, pixel (0, 0) is the top-left corner with y
 * growing downwards, while scene y grows upwards from the centre of the view. The scaler turns a
 * screen size into a factor that sets the canvas size in units, and the camera does the like with
 * its orthographic size, position and optional bounds. Camera lookup by layer is covered as well.
 */
#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"

namespace {

using engine::CanvasScaler;
using engine::Vector2;

// The switch happens at a width of exactly twice the height: 2160x1080 gives 1, one pixel less
// gives 0. A height of zero also gives 0.
TEST(CanvasScaler, MatchesHeightOnlyOnScreensTwiceAsWideAsHigh) {
    struct Case {
        int width;
        int height;
        float match;
    };
    const Case cases[] = {
        {2400, 1080, 1.0f}, {1920, 1080, 0.0f}, {2160, 1080, 1.0f}, {2159, 1080, 0.0f},
        {1080, 1920, 0.0f}, {1080, 2400, 0.0f}, {100, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanvasScaler::MatchForScreen(c.width, c.height), c.match)
            << c.width << "x" << c.height;
    }
}

TEST(CanvasScaler, BlendsWidthAndHeightInLogSpace) {
    engine::FrameLoop loop;
    engine::Scene scene(loop, 540, 960);
    auto& scaler = scene.CreateNode("Canvas").AddComponent<CanvasScaler>();
    EXPECT_EQ(scaler.ReferenceResolution(), Vector2(1080, 1920));
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(540, 960), 0.5f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(1080, 2400), 1.0f);  // width matched
    scaler.SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactor(1080, 2400), 1.25f);
    scaler.SetMatchWidthOrHeight(0.5f);
    // Width is 2 times the reference and height 1 times, so halfway in log space is 2^0.5, about
    // 1.414; a plain average would give 1.5.
    EXPECT_NEAR(scaler.ScaleFactor(2160, 1920), std::sqrt(2.0f), 1e-5);
    // Values out of range are clamped, so 7 is stored as 1.
    scaler.SetMatchWidthOrHeight(7.0f);
    EXPECT_EQ(scaler.MatchWidthOrHeight(), 1.0f);
}

TEST(Canvas, MapsScreenPixelsToCanvasUnitsAndFollowsTheScreen) {
    engine::FrameLoop loop;
    engine::Scene scene(loop, 540, 960);
    engine::Node& node = scene.CreateNode("Canvas");
    node.AddComponent<CanvasScaler>();
    auto& canvas = node.AddComponent<engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    EXPECT_EQ(node.Rect().size, Vector2(1080, 1920));
    // ScreenToWorld on a canvas returns a value that must be dereferenced, unlike the camera's. At
    // a factor of 0.5, 270 pixels are 540 units, which puts the screen's middle at the origin.
    EXPECT_EQ(*canvas.ScreenToWorld({270, 480}), Vector2(0, 0));
    EXPECT_EQ(*canvas.ScreenToWorld({0, 0}), Vector2(-540, 960));
    EXPECT_EQ(canvas.WorldToScreen({540, -960}), Vector2(540, 960));

    // A wide screen with the height matched keeps 1920 units of height.
    scene.SetScreenSize(2400, 1080);
    node.GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(
        CanvasScaler::MatchForScreen(2400, 1080));
    // The factor is 1080 / 1920 = 0.5625, so the 2400 pixels of width become about 4266.7 units.
    EXPECT_NEAR(node.Rect().size.y, 1920.0f, 1e-3);
    EXPECT_NEAR(node.Rect().size.x, 2400.0f * 1920.0f / 1080.0f, 1e-2);
}

TEST(Camera, MapsScreenToWorldAndIsFoundByLayer) {
    engine::FrameLoop loop;
    engine::Scene scene(loop, 540, 960);
    engine::Node& boardCamera = scene.CreateNode("BoardCamera");
    boardCamera.SetLocalPosition(100.0f, 0.0f, -10.0f);
    auto& board = boardCamera.AddComponent<engine::Camera>();
    board.SetCullingMask(engine::Layers::Mask(engine::Layers::MAIN_CENTER) |
                         engine::Layers::Mask(engine::Layers::MAIN_MASK));
    // The size is half the view's height: 1920 units over 960 pixels. With the camera at x = 100,
    // the left edge is 100 - 270 * 2 = -440.
    board.SetOrthographicSize(960.0f);  // two scene units per pixel on this screen
    EXPECT_EQ(board.ScreenToWorld({270, 480}), Vector2(100, 0));
    EXPECT_EQ(board.ScreenToWorld({0, 0}), Vector2(-440, 960));
    EXPECT_EQ(board.WorldToScreen({-440, 960}), Vector2(0, 0));

    engine::Node& uiCamera = scene.CreateNode("UiCamera");
    uiCamera.SetActive(false);  // found all the same
    auto& ui = uiCamera.AddComponent<engine::Camera>();
    ui.SetCullingMask(engine::Layers::Mask(engine::Layers::UI) |
                      engine::Layers::Mask(engine::Layers::MAIN_MASK));
    EXPECT_EQ(scene.FindCameraForLayer(engine::Layers::UI), &ui);
    EXPECT_EQ(scene.FindCameraForLayer(engine::Layers::MAIN_MASK), &board);  // the first one
    EXPECT_EQ(scene.FindCameraForLayer(engine::Layers::DEFAULT), nullptr);
    EXPECT_EQ(*engine::Layers::NameToLayer("MainMaskLayer"), engine::Layers::MAIN_MASK_LAYER);

    // A frame is run before the list is read again. The second camera then answers for the shared
    // layer, though its node is still inactive.
    boardCamera.Destroy();
    loop.RunFrame();
    EXPECT_EQ(scene.Cameras().size(), 1u);
    EXPECT_EQ(scene.FindCameraForLayer(engine::Layers::MAIN_MASK), &ui);
}

// A view kept inside bounds moves its centre the least that keeps it in, and sits at the middle
// of an axis where the view is larger than the bounds.
TEST(Camera, AViewKeptInsideBoundsStopsAtTheirEdges) {
    engine::FrameLoop loop;
    engine::Scene scene(loop, 540, 960);
    engine::Node& node = scene.CreateNode("BoardCamera");
    auto& camera = node.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(960.0f);  // a view 1080 by 1920 scene units
    // The bounds read left, bottom, right, top. Half the view is 540 by 960, so the centre may lie
    // from 540 to 2460 in x and from -2040 to -960 in y.
    camera.SetViewBounds(engine::Camera::Bounds{0.0f, -3000.0f, 3000.0f, 0.0f});
    const struct {
        Vector2 at;
        Vector2 centre;
    } cases[] = {
        {{1500, -1500}, {1500, -1500}},  // well inside: unchanged
        {{0, 0}, {540, -960}},           // the top-left corner
        {{2900, -2990}, {2460, -2040}},  // the bottom-right corner
        {{-5000, -1500}, {540, -1500}},  // far outside on one axis
    };
    for (const auto& c : cases) {
        node.SetLocalPosition(c.at.x, c.at.y, 0.0f);
        EXPECT_EQ(camera.ViewCentre(540, 960), c.centre) << c.at.x << "," << c.at.y;
    }
    // The node sits at the origin but the view's centre is held at (540, -960), so both mappings
    // must use the held centre for the top-left pixel to land on (0, 0).
    node.SetLocalPosition(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(camera.ScreenToWorld({0, 0}), Vector2(0, 0));
    EXPECT_EQ(camera.WorldToScreen({0, 0}), Vector2(0, 0));
    // Bounds narrower than the view: centred on them.
    camera.SetViewBounds(engine::Camera::Bounds{0.0f, -3000.0f, 600.0f, 0.0f});
    // 600 units are less than the view's 1080, so x goes to the middle, 300, while y is still held
    // at its edge.
    EXPECT_EQ(camera.ViewCentre(540, 960), Vector2(300, -960));
    camera.SetViewBounds(std::nullopt);
    EXPECT_EQ(camera.ViewCentre(540, 960), Vector2(0, 0));
}

}  // namespace
