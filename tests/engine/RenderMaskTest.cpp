/*
 * Renders small scenes offscreen and compares pixels at fixed points with a blend worked out on
 * the CPU. The fixture sets up three cameras by depth: the first draws the board, the second draws
 * a layer into a named target, and the third draws the mask, which looks that target up by name
 * and lays it over the board. Tests change the mask's material, the layer or the mask texture,
 * draw with Frame, and compare through Expected and Near. The last test builds the same
 * arrangement from a JSON template instead of the fixture.
 */
#include "engine/render/RenderMask.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::Layers;
using engine::Node;
using engine::Renderer;
using engine::RenderMask;

const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The size ties several numbers together: three bands of 32 pixels fill the width, and the
// cameras' orthographic size is half the height. Changing it means changing kBandX and the sizes
// written in the template test.
constexpr int kWidth = 96;
constexpr int kHeight = 32;
// The mask texture has three bands, white, mid grey and black, stretched over the screen: these
// are the middles of the bands on screen and the mask value of each.
constexpr std::array<int, 3> kBandX = {16, 48, 80};
// The middle value is the byte 128 that SetUp puts in the mask texture, about 0.502, so it is not
// written as one half.
constexpr std::array<float, 3> kBandMask = {1.0f, 128.0f / 255.0f, 0.0f};

// What a pixel should be: the board where the mask is black, the tinted layer where it is white.
std::array<int, 3> Expected(const Color& _board, const Color& _layer, const Color& _color,
                            float _mask) {
    // The colour's alpha scales the mask, so both together set how much of the board is replaced.
    // With the grey band and alpha 0.5, w is about 0.251, and a red layer over the green board
    // gives (64, 191, 0).
    const float w = _mask * _color.a;
    const auto mix = [&](float _b, float _l, float _c) {
        // The tint multiplies the layer's share alone; the board's share stays untinted.
        return static_cast<int>(std::lround(255.0f * (_b * (1.0f - w) + _l * _c * w)));
    };
    return {mix(_board.r, _layer.r, _color.r), mix(_board.g, _layer.g, _color.g),
            mix(_board.b, _layer.b, _color.b)};
}

::testing::AssertionResult Near(const std::array<int, 3>& _want, const Color& _got) {
    const std::array<int, 3> got = {_got.R8(), _got.G8(), _got.B8()};
    for (int i = 0; i < 3; ++i) {
        // Three steps per channel leave room for rounding in the blend and in texture sampling.
        // Alpha is not compared.
        if (std::abs(got[i] - _want[i]) > 3) {
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                   << _want[0] << ", " << _want[1] << ", " << _want[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The board's three cameras at one scene unit per pixel: the board in green, the mask layer
// (drawn into the target "MaskLayer") in red, and the mask over both.
class RenderMaskTest : public ::testing::Test {
protected:
    // One font chain serves the whole suite. Each SceneRenderer is built on it, so it is deleted
    // only after the last test has finished.
    static void SetUpTestSuite() { fonts = new engine::FontChain(); }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }

    void SetUp() override {
        renderer = Renderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        drawer = std::make_unique<engine::SceneRenderer>(*renderer, *fonts);
        AddCamera("MainCenter", Layers::MAIN_CENTER, 0.0f);
        // Depth 1 puts this camera after the board's and before the mask's, so the layer's picture
        // is ready by the time the mask samples it.
        layerCamera = &AddCamera("MainMaskLayer", Layers::MAIN_MASK_LAYER, 1.0f);
        layerCamera->SetTargetTexture("MaskLayer");
        // The mask's camera comes last and draws to the same screen as the board's camera. If it
        // cleared first, the board would be gone where the mask is black.
        AddCamera("MainMask", Layers::MAIN_MASK, 2.0f).SetClearsBackground(false);
        AddPicture("Board", Layers::MAIN_CENTER, kGreen);
        layerPicture = &AddPicture("Layer", Layers::MAIN_MASK_LAYER, kRed);
        // The node's name matters: the warnings checked further down end with it in brackets.
        Node& node = scene.CreateNode("Mask");
        node.SetLayer(Layers::MAIN_MASK);
        mask = &node.AddComponent<RenderMask>();
        // Three bands make a texture 12 texels wide. Stretched over 96 pixels, each texel covers 8
        // pixels and each band 32, which puts the band middles at 16, 48 and 80.
        CacheMask("Bands", {255, 128, 0});
    }

    Camera& AddCamera(const char* _name, int _layer, float _depth) {
        Camera& camera = scene.CreateNode(_name).AddComponent<Camera>();
        camera.SetCullingMask(Layers::Mask(_layer));
        camera.SetDepth(_depth);
        // The orthographic size is half the visible height: 16 units up and 16 down over 32 pixels
        // gives one unit per pixel.
        camera.SetOrthographicSize(kHeight / 2.0f);
        return camera;
    }

    engine::Image& AddPicture(const char* _name, int _layer, const Color& _color) {
        Node& node = scene.CreateNode(_name);
        node.SetLayer(_layer);
        engine::Image& image = node.AddComponent<engine::Image>();
        // The picture is as large as the screen, so a sampled pixel shows its plain colour
        // wherever its layer is visible.
        image.SetSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        image.SetColor(_color);
        return image;
    }

    // An opaque greyscale texture of vertical bands, four pixels each.
    void CacheMask(const std::string& _name, const std::vector<std::uint8_t>& _bands) {
        // Four texels per band keep a band's middle two texels away from its edges, so smoothing
        // while stretching cannot mix in a neighbour's value there.
        const int width = static_cast<int>(_bands.size()) * 4;
        std::vector<std::uint8_t> pixels;
        for (int x = 0; x < width; ++x) {
            // Integer division picks the band: columns 0 to 3 take the first value, 4 to 7 the
            // second.
            const std::uint8_t v = _bands[static_cast<std::size_t>(x / 4)];
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
        // The mask finds its texture by this name. Calling again with the same name puts new
        // content behind it, which the test of changing textures relies on.
        renderer->CacheTexture(renderer->CreateTextureFromPixels(pixels.data(), width, 1, _name));
    }

    Renderer::PixelBuffer Frame() {
        drawer->Draw(scene);
        return renderer->ReadPixels();
    }

    static engine::FontChain* fonts;
    engine::FrameLoop loop;
    // The scene is built on the loop and the drawer on the renderer. Members are destroyed in
    // reverse order, so each goes before what it was built on; keep this declaration order.
    engine::Scene scene{loop, kWidth, kHeight};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<engine::SceneRenderer> drawer;
    // These three pointers own nothing. They point at components that live on the scene's nodes.
    Camera* layerCamera = nullptr;
    engine::Image* layerPicture = nullptr;
    RenderMask* mask = nullptr;
};

engine::FontChain* RenderMaskTest::fonts = nullptr;

TEST_F(RenderMaskTest, ShowsTheTintedLayerWhereTheMaskIsWhiteAndTheBoardWhereItIsBlack) {
    struct Case {
        const char* name;
        const char* layer;  // the mask-layer texture; empty: the colour alone
        Color color;
        Color expectedLayer;  // what the mask layer is, before the tint
    };
    // Where no layer is named, the expected layer is white, so the tint alone remains. For the
    // darkening case on the white band w is 0.75, which leaves a quarter of the board: (0, 64, 0).
    const Case cases[] = {
        {"plain", "MaskLayer", kWhite, kRed},
        {"tinted", "MaskLayer", Color{0.5f, 1.0f, 1.0f, 1.0f}, kRed},
        {"half strength", "MaskLayer", Color{1.0f, 1.0f, 1.0f, 0.5f}, kRed},
        {"colour alone darkens", "", Color{0.0f, 0.0f, 0.0f, 0.75f}, kWhite},
        {"colour alone tints", "", Color{0.2f, 0.4f, 1.0f, 1.0f}, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mask->SetMaskLayerTexture(c.layer);
        mask->SetMaskTexture("Bands");
        mask->SetColor(c.color);
        // The setters change only the inputs; without this call the mask would still draw with the
        // material of the previous case.
        mask->Refresh();
        // The second frame is the same: the layer is drawn afresh, not cut by the mask twice.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            const auto pixels = Frame();
            for (std::size_t band = 0; band < kBandX.size(); ++band) {
                EXPECT_TRUE(Near(Expected(kGreen, c.expectedLayer, c.color, kBandMask[band]),
                                 pixels.At(kBandX[band], kHeight / 2)))
                    << "band " << band;
            }
        }
    }
    // The red layer never reached the screen itself: its camera draws into one target, the same
    // one every frame.
    const auto target = drawer->CameraTarget("MaskLayer");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Width(), kWidth);
    Frame();
    // Compares pointers, so a target made anew for each frame would fail even if its picture were
    // right.
    EXPECT_EQ(drawer->CameraTarget("MaskLayer"), target);
}

TEST_F(RenderMaskTest, FollowsTheLayerTheMaskTextureAndCanvasGroupFades) {
    // SetMaterial writes the material directly, so no Refresh is needed before drawing.
    mask->SetMaterial("MaskLayer", "Bands", kWhite);
    // This frame is drawn before the layer changes colour, so a picture wrongly kept from it would
    // show up as red in the next check.
    Frame();
    layerPicture->SetColor(kBlue);
    EXPECT_TRUE(Near(Expected(kGreen, kBlue, kWhite, 1.0f), Frame().At(kBandX[0], 8)));

    // A new texture under the same name is read anew (here: black everywhere, the board shows).
    CacheMask("Bands", {0, 0, 0});
    EXPECT_TRUE(Near(Expected(kGreen, kBlue, kWhite, 0.0f), Frame().At(kBandX[0], 8)));

    // White everywhere makes the third band show the layer, where the earlier textures were black.
    // The group's alpha then acts as the weight: 0.25 gives (0, 191, 64).
    CacheMask("Bands", {255, 255, 255});
    mask->GetNode().AddComponent<engine::CanvasGroup>().SetAlpha(0.25f);
    EXPECT_TRUE(Near(Expected(kGreen, kBlue, Color{1.0f, 1.0f, 1.0f, 0.25f}, 1.0f),
                     Frame().At(kBandX[2], 8)));
}

// Each case breaks one input. The board must then show unchanged, even under the white band, and
// the warning must come once over two frames.
TEST_F(RenderMaskTest, DrawsNothingAndSaysSoOnceWithoutItsTextures) {
    struct Case {
        const char* name;
        const char* layer;
        const char* maskTexture;
        float layerDepth;
        const char* line;
    };
    const Case cases[] = {
        {"missing mask texture", "MaskLayer", "Nowhere", 1.0f,
         "SceneRenderer: no texture \"Nowhere\" (Mask)"},
        {"no mask texture named", "MaskLayer", "", 1.0f,
         "SceneRenderer: no mask texture for the render mask (Mask)"},
        {"unknown mask layer", "Elsewhere", "Bands", 1.0f,
         "SceneRenderer: no camera drew the mask layer \"Elsewhere\" before the render mask "
         "(Mask)"},
        {"mask layer drawn after the mask", "MaskLayer", "Bands", 3.0f,
         "SceneRenderer: no camera drew the mask layer \"MaskLayer\" before the render mask "
         "(Mask)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneRenderer fresh(*renderer, *fonts);  // its own once-only warnings
        // Set in every case, since the last one moves the camera to depth 3, behind the mask's
        // camera at 2. In its second frame the target may already hold the first frame's layer,
        // yet that must not count as drawn.
        layerCamera->SetDepth(c.layerDepth);
        mask->SetMaterial(c.layer, c.maskTexture, kWhite);
        // The capture spans both frames, so a warning repeated in the second would raise the count
        // to 2.
        engine::LogCapture log;
        for (int frame = 0; frame < 2; ++frame) {
            fresh.Draw(scene);
            const auto pixels = renderer->ReadPixels();
            for (const int x : kBandX) {
                // A mask value of 0 makes the expected pixel the plain board, whatever layer and
                // colour are passed.
                EXPECT_TRUE(Near(Expected(kGreen, kRed, kWhite, 0.0f), pixels.At(x, 8)));
            }
        }
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(fresh.LastStats().nodesDrawn, 2);  // the board and the layer, not the mask
    }
}

TEST_F(RenderMaskTest, MaterialTakesTheInputsOnlyOnRefresh) {
    // Gives the material values that differ from all the later inputs, so a setter that wrote
    // through to it would be noticed.
    mask->SetMaterial("A", "B", kRed);
    mask->SetMaskLayerTexture("Layer");
    mask->SetMaskTexture("Vignette");
    mask->SetColor(kBlue);
    EXPECT_EQ(mask->GetMaterial().maskLayerTexture, "A");
    EXPECT_EQ(mask->GetMaterial().maskTexture, "B");
    EXPECT_EQ(mask->GetMaterial().color, kRed);
    mask->Refresh();
    EXPECT_EQ(mask->GetMaterial().maskLayerTexture, "Layer");
    EXPECT_EQ(mask->GetMaterial().maskTexture, "Vignette");
    EXPECT_EQ(mask->GetMaterial().color, kBlue);
}

TEST(RenderMaskTemplateTest, TemplatesMakeTheCamerasAndTheMaskThatDrawTogether) {
    // Mirrors the fixture in JSON: depths 0 by default, 1 and 2, an orthographic size of 16 for 32
    // pixels of height, and a mask camera that does not clear. The target's name must match the
    // mask's layer texture exactly.
    constexpr const char* kBoard = R"({
      "children": [
        {"name": "Center", "widgets": [{"type": "Camera", "cullingMask": ["MainCenter"],
                                        "orthographicSize": 16}]},
        {"name": "MaskLayer", "widgets": [{"type": "Camera", "cullingMask": ["MainMaskLayer"],
                                           "depth": 1, "orthographicSize": 16,
                                           "targetTexture": "Backdrop mask layer"}]},
        {"name": "Mask", "widgets": [{"type": "Camera", "cullingMask": ["MainMask"], "depth": 2,
                                      "orthographicSize": 16, "clear": false}]},
        {"name": "Board", "layer": "MainCenter",
         "widgets": [{"type": "Image", "size": [96, 32], "color": "#00ff00"}]},
        {"name": "Fog", "layer": "MainMaskLayer",
         "widgets": [{"type": "Image", "size": [96, 32], "color": "#ff0000"}]},
        {"name": "RenderMask", "layer": "MainMask",
         "widgets": [{"type": "RenderMask", "maskLayerTexture": "Backdrop mask layer",
                      "maskTexture": "Half", "color": "#8080ffff"}]}
      ]
    })";
    engine::TemplateLibrary library;
    std::string error;
    ASSERT_TRUE(library.Add("Board", kBoard, &error)) << error;
    engine::FrameLoop loop;
    engine::Scene scene(loop, kWidth, kHeight);
    Node* board = library.Instantiate("Board", scene);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Find("MaskLayer")->GetComponent<Camera>()->TargetTexture(),
              "Backdrop mask layer");
    const RenderMask* mask = board->Find("RenderMask")->GetComponent<RenderMask>();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetMaterial().maskLayerTexture, "Backdrop mask layer");
    EXPECT_EQ(mask->GetMaterial().maskTexture, "Half");
    EXPECT_EQ(mask->GetMaterial().color.B8(), 255);

    auto renderer = Renderer::CreateOffscreen(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    // Two texels stretched over 96 pixels have their centres near x 24 and 72. The samples at 10
    // and 86 lie outside these, clear of any smoothing between white and black.
    const std::uint8_t half[8] = {255, 255, 255, 255, 0, 0, 0, 255};  // white left, black right
    renderer->CacheTexture(renderer->CreateTextureFromPixels(half, 2, 1, "Half"));
    engine::FontChain fonts;
    engine::SceneRenderer drawer(*renderer, fonts);
    drawer.Draw(scene);
    const auto pixels = renderer->ReadPixels();
    // The tint's red is hex 80, or 128, and its alpha is full, so none of the green board is left
    // here.
    EXPECT_TRUE(Near({128, 0, 0}, pixels.At(10, 16)));  // red tinted by the colour
    EXPECT_TRUE(Near({0, 255, 0}, pixels.At(86, 16)));  // the board
}

}  // namespace
