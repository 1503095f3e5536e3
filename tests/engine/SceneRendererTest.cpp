#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"
#include "engine/text/TextLabel.h"
#include "support/TempDir.h"

namespace {

using engine::Camera;
using engine::Color;
using engine::Image;
using engine::Layers;
using engine::Node;
using engine::Renderer;
using engine::SceneRenderer;

const Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

std::array<int, 3> Rgb(const Color& _c) {
    return {_c.R8(), _c.G8(), _c.B8()};
}

// PNG bytes of a 2x2 picture of one colour, as the content build writes pictures.
std::string SolidPng(std::uint8_t _r, std::uint8_t _g, std::uint8_t _b) {
    std::uint8_t pixels[16];
    for (int i = 0; i < 16; i += 4) {
        pixels[i] = _r;
        pixels[i + 1] = _g;
        pixels[i + 2] = _b;
        pixels[i + 3] = 255;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, 2, 2, 32, 8, SDL_PIXELFORMAT_RGBA32);
    std::string png(4096, '\0');
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    IMG_SavePNG_RW(surface, out, 0);
    png.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return png;
}

// A 100x80 picture with a camera of one scene unit per pixel centred on the origin (y up): scene
// point (x, y) lands on pixel (50 + x, 40 - y).
class SceneRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts = new engine::FontChain(); }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    void SetUp() override {
        renderer = Renderer::CreateOffscreen(100, 80);
        ASSERT_NE(renderer, nullptr);
        drawer = std::make_unique<SceneRenderer>(*renderer, *fonts);
        camera = &scene.CreateNode("Camera").AddComponent<Camera>();
        camera->SetOrthographicSize(40.0f);
        camera->SetBackgroundColor(kBlack);
    }

    Image& AddImage(const char* _name, float _x, float _y, float _z, Color _color,
                    float _size = 20.0f, Node* _parent = nullptr) {
        Node& node = scene.CreateNode(_name, _parent);
        node.SetLocalPosition(_x, _y, _z);
        Image& image = node.AddComponent<Image>();
        image.SetSize({_size, _size});
        image.SetColor(_color);
        return image;
    }

    Renderer::PixelBuffer Frame() {
        drawer->Draw(scene);
        return renderer->ReadPixels();
    }

    static engine::FontChain* fonts;
    engine::FrameLoop loop;
    engine::Scene scene{loop, 100, 80};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneRenderer> drawer;
    Camera* camera = nullptr;
};

engine::FontChain* SceneRendererTest::fonts = nullptr;

TEST_F(SceneRendererTest, ImagesLandWhereTheCameraSeesThemInDepthThenTreeOrder) {
    AddImage("Red", 20.0f, 10.0f, 0.0f, kRed);
    // Overlapping pairs: a farther image (larger z) is drawn first even when it comes later in
    // the tree; at equal z the later sibling is on top.
    AddImage("NearRed", -30.0f, 0.0f, 0.0f, kRed);
    AddImage("FarBlue", -25.0f, 0.0f, 5.0f, kBlue);
    AddImage("FirstRed", 0.0f, -25.0f, 1.0f, kRed);
    AddImage("ThenBlue", 5.0f, -25.0f, 1.0f, kBlue);
    const auto pixels = Frame();
    EXPECT_EQ(Rgb(pixels.At(70, 30)), Rgb(kRed));    // the red image's centre
    EXPECT_EQ(Rgb(pixels.At(61, 21)), Rgb(kRed));    // its top-left corner (60, 20)
    EXPECT_EQ(Rgb(pixels.At(58, 30)), Rgb(kBlack));  // just left of it
    EXPECT_EQ(Rgb(pixels.At(22, 40)), Rgb(kRed));    // the near red over the far blue
    EXPECT_EQ(Rgb(pixels.At(33, 40)), Rgb(kBlue));   // the far blue where it is alone
    EXPECT_EQ(Rgb(pixels.At(52, 65)), Rgb(kBlue));   // equal z: the later sibling on top
    EXPECT_EQ(drawer->LastStats().nodesDrawn, 5);
}

TEST_F(SceneRendererTest, LayerMasksInactiveNodesAndTheViewCullWhatNoCameraSees) {
    camera->SetCullingMask(Layers::Mask(Layers::MAIN_CENTER));
    Image& board = AddImage("Board", 0.0f, 0.0f, 0.0f, kRed);
    board.GetNode().SetLayer(Layers::MAIN_CENTER);
    Image& ui = AddImage("Ui", -30.0f, 0.0f, 0.0f, kBlue);
    ui.GetNode().SetLayer(Layers::UI);
    Image& hidden = AddImage("Hidden", 30.0f, 0.0f, 0.0f, kBlue);
    hidden.GetNode().SetLayer(Layers::MAIN_CENTER);
    hidden.GetNode().SetActive(false);
    Image& far = AddImage("Far", 500.0f, 0.0f, 0.0f, kBlue);
    far.GetNode().SetLayer(Layers::MAIN_CENTER);

    auto pixels = Frame();
    EXPECT_EQ(Rgb(pixels.At(50, 40)), Rgb(kRed));
    EXPECT_EQ(Rgb(pixels.At(20, 40)), Rgb(kBlack));  // UI layer: not this camera's
    EXPECT_EQ(Rgb(pixels.At(80, 40)), Rgb(kBlack));  // inactive
    EXPECT_EQ(drawer->LastStats().nodesDrawn, 1);
    EXPECT_EQ(drawer->LastStats().culled, 1);  // the far one, outside the view

    // A second camera for the UI layer, drawn after the first by its depth, without clearing.
    Camera& overlay = scene.CreateNode("UiCamera").AddComponent<Camera>();
    overlay.SetOrthographicSize(40.0f);
    overlay.SetCullingMask(Layers::Mask(Layers::UI));
    overlay.SetDepth(1.0f);
    overlay.SetClearsBackground(false);
    pixels = Frame();
    EXPECT_EQ(Rgb(pixels.At(20, 40)), Rgb(kBlue));
    EXPECT_EQ(Rgb(pixels.At(50, 40)), Rgb(kRed));
    EXPECT_EQ(drawer->LastStats().passes, 2);
}

TEST_F(SceneRendererTest, AlphaOfImagesAndCanvasGroupsMultipliesDown) {
    Node& group = scene.CreateNode("Group");
    group.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    AddImage("Half", 0.0f, 0.0f, 0.0f, Color{1.0f, 1.0f, 1.0f, 0.5f}, 20.0f, &group);
    Node& inner = *group.CreateChild("Inner");
    inner.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    AddImage("Quarter", -30.0f, 0.0f, 0.0f, kWhite, 20.0f, &inner);
    const auto pixels = Frame();
    EXPECT_NEAR(pixels.At(50, 40).R8(), 64, 2);
    EXPECT_NEAR(pixels.At(20, 40).R8(), 64, 2);
}

// A gauge bar is a plain colour filled to its value: a small fill must still show.
TEST_F(SceneRendererTest, APlainColourFillShowsItsFilledPartAtAnyAmount) {
    struct Case {
        Image::FillMethod method;
        float amount;
        int inX, inY;    // a pixel inside the filled part
        int outX, outY;  // a pixel of the image outside it
    };
    // A 40-unit image centred on the origin covers pixels 30..69 and 20..59.
    for (const Case c : {Case{Image::FillMethod::HORIZONTAL, 0.1f, 31, 40, 40, 40},
                         Case{Image::FillMethod::HORIZONTAL, 0.6f, 50, 40, 60, 40},
                         Case{Image::FillMethod::VERTICAL, 0.1f, 50, 58, 50, 40}}) {
        Image& bar = AddImage("Bar", 0.0f, 0.0f, 0.0f, kRed, 40.0f);
        bar.SetFillMethod(c.method);
        bar.SetFillAmount(c.amount);
        const auto pixels = Frame();
        EXPECT_EQ(Rgb(pixels.At(c.inX, c.inY)), Rgb(kRed)) << c.amount;
        EXPECT_EQ(Rgb(pixels.At(c.outX, c.outY)), Rgb(kBlack)) << c.amount;
        bar.GetNode().SetActive(false);
    }
}

TEST_F(SceneRendererTest, ScreenCanvasScalesFromTheReferenceAndDrawsOverTheCameras) {
    renderer = Renderer::CreateOffscreen(108, 192);
    drawer = std::make_unique<SceneRenderer>(*renderer, *fonts);
    AddImage("Backdrop", 0.0f, 0.0f, 0.0f, kWhite, 1000.0f);
    Node& canvasNode = scene.CreateNode("Canvas");
    canvasNode.SetLayer(Layers::UI);
    canvasNode.AddComponent<engine::CanvasScaler>();
    canvasNode.AddComponent<engine::Canvas>();
    // 200 reference units are 20 pixels at a tenth of the reference size.
    AddImage("Panel", 0.0f, 0.0f, 0.0f, kBlue, 200.0f, &canvasNode);
    Node& label = *canvasNode.CreateChild("Label");
    label.SetLocalPosition(0.0f, -500.0f);
    label.SetSize(1000.0f, 200.0f);
    auto& text = label.AddComponent<engine::TextLabel>();
    text.SetText("\u2588");
    text.SetFontSize(100.0f);
    text.SetColor(kRed);

    const auto pixels = Frame();
    EXPECT_EQ(scene.ScreenWidth(), 108);  // the scene follows the picture's size
    EXPECT_EQ(Rgb(pixels.At(54, 96)), Rgb(kBlue));
    EXPECT_EQ(Rgb(pixels.At(45, 87)), Rgb(kBlue));
    EXPECT_EQ(Rgb(pixels.At(42, 96)), Rgb(kWhite));
    if (fonts->HasFace(engine::FontChain::Face::LATIN)) {
        EXPECT_EQ(Rgb(pixels.At(54, 146)), Rgb(kRed));
        EXPECT_EQ(Rgb(pixels.At(54, 160)), Rgb(kWhite));
        EXPECT_EQ(drawer->CachedLayoutCount(), 1u);
    }
    // The label leaves the scene: its layout goes with it.
    label.SetActive(false);
    Frame();
    EXPECT_EQ(drawer->CachedLayoutCount(), 0u);
}

constexpr const char* kHero = R"({
  "atlas": "hero",
  "cells": [{"name": "body", "x": 0, "y": 0, "w": 8, "h": 8},
            {"name": "head", "x": 8, "y": 0, "w": 8, "h": 8, "pivot": [0.5, 1.0]}],
  "parts": [{"name": "root"},
            {"name": "Body", "parent": "root", "cell": "body"},
            {"name": "Head", "parent": "Body", "cell": "head", "y": 4, "alpha": 0.5},
            {"name": "Light", "parent": "root"}],
  "animations": [{"name": "wait", "fps": 30, "frames": 1}]
})";

TEST_F(SceneRendererTest, SpriteAnimationPartsAndTheirLightsInTheDarkness) {
    // Left half green, right half yellow.
    std::vector<std::uint8_t> pixels(16 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &pixels[(y * 16 + x) * 4];
            p[0] = x < 8 ? 0 : 255;
            p[1] = 255;
            p[2] = 0;
            p[3] = 255;
        }
    }
    renderer->CacheTexture(renderer->CreateTextureFromPixels(pixels.data(), 16, 8, "hero"));
    auto parsed = engine::SpriteAnimDocument::Parse(kHero, "hero.json");
    ASSERT_TRUE(parsed.document) << parsed.error;

    camera->SetCullingMask(Layers::Mask(Layers::MAIN_CENTER));
    AddImage("Floor", 0.0f, 0.0f, 10.0f, kWhite, 1000.0f).GetNode().SetLayer(Layers::MAIN_CENTER);
    Node& hero = scene.CreateNode("Hero");
    hero.SetLayer(Layers::MAIN_CENTER);
    hero.SetLocalPosition(-20.0f, 0.0f);
    hero.SetLocalScale(2.0f);
    hero.AddComponent<engine::SpriteAnimPlayer>(parsed.document);

    auto frame = Frame();
    // Body: 8 texels of 2 pixels each way around (30, 40). Head: its bottom centre 8 pixels
    // above that (y 4 times the scale), reaching up 16 pixels; half transparent yellow over
    // white.
    EXPECT_EQ(Rgb(frame.At(30, 40)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Rgb(frame.At(23, 40)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Rgb(frame.At(21, 40)), Rgb(kWhite));
    EXPECT_NEAR(frame.At(30, 30).B8(), 128, 2);
    EXPECT_NEAR(frame.At(30, 17).B8(), 128, 2);
    EXPECT_EQ(Rgb(frame.At(30, 14)), Rgb(kWhite));
    EXPECT_EQ(drawer->LastStats().lights, 0);  // no darkness asked for

    SceneRenderer::LightSettings dark;
    dark.ambient = Color{0.2f, 0.2f, 0.2f, 1.0f};
    dark.defaultRadius = 15.0f;  // 30 pixels at the hero's scale
    drawer->SetLightMask(dark);
    frame = Frame();
    EXPECT_EQ(drawer->LastStats().lights, 1);
    EXPECT_GT(frame.At(30, 55).R8(), 140);      // inside the light, 15 pixels off
    EXPECT_NEAR(frame.At(90, 10).R8(), 51, 3);  // darkness: the ambient's share
    EXPECT_EQ(frame.At(30, 40).G8(), 255);      // the hero itself, fully lit
    EXPECT_EQ(Rgb(frame.At(75, 40)), (std::array<int, 3>{51, 51, 51}));

    // A hidden light casts nothing.
    auto& instance = hero.GetComponent<engine::SpriteAnimPlayer>()->Instance();
    instance.SetPartVisible(instance.PartId("Light"), false, false);
    instance.Update(0.0);
    Frame();
    EXPECT_EQ(drawer->LastStats().lights, 0);
}

TEST_F(SceneRendererTest, AtlasCellsAndMissingPicturesAreLoggedOnce) {
    std::vector<std::uint8_t> pixels(4 * 2 * 4, 255);
    pixels[0] = pixels[1] = 0;  // pixel (0,0) blue, the rest white
    renderer->CacheTexture(renderer->CreateTextureFromPixels(pixels.data(), 4, 2, "icons"));
    engine::SpriteAtlas atlas("icons");
    atlas.SetCell("first", Renderer::PixelRect{0, 0, 1, 1});
    drawer->SetAtlas("ui", atlas);
    AddImage("Icon", 0.0f, 0.0f, 0.0f, kWhite).SetSprite("ui", "first");
    AddImage("Lost", 30.0f, 0.0f, 0.0f, kWhite).SetSprite("ui", "missing");
    AddImage("NoTexture", -30.0f, 0.0f, 0.0f, kWhite).SetTexture("nowhere");
    engine::LogCapture log;
    auto frame = Frame();
    Frame();
    EXPECT_EQ(Rgb(frame.At(50, 40)), Rgb(kBlue));
    EXPECT_EQ(Rgb(frame.At(80, 40)), Rgb(kBlack));
    EXPECT_EQ(log.Count("SceneRenderer: no cell \"missing\" in atlas \"ui\" (Lost)"), 1);
    EXPECT_EQ(log.Count("SceneRenderer: no texture \"nowhere\" (NoTexture)"), 1);

    kwtest::TempDir dir;
    const auto path = dir.Path() / "scene.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// An image keeps what its names led to from frame to frame; every change that could make them
// lead elsewhere shows in the next frame.
TEST_F(SceneRendererTest, AnImagesPictureFollowsItsNamesTheAtlasesAndTheTextures) {
    // Four pixels in a row: red, blue, white, black.
    auto sheet = [&](std::uint8_t _firstRed) {
        std::vector<std::uint8_t> pixels = {_firstRed, 0,   0,   255, 0, 0, 255, 255,
                                            255,       255, 255, 255, 0, 0, 0,   255};
        return renderer->CreateTextureFromPixels(pixels.data(), 4, 1, "sheet");
    };
    renderer->CacheTexture(sheet(255));
    engine::SpriteAtlas atlas("sheet");
    atlas.SetCell("a", Renderer::PixelRect{0, 0, 1, 1});
    atlas.SetCell("b", Renderer::PixelRect{1, 0, 1, 1});
    drawer->SetAtlas("ui", atlas);
    Image& image = AddImage("Icon", 0.0f, 0.0f, 0.0f, kWhite);
    image.SetSprite("ui", "a");
    auto centre = [&] { return Rgb(Frame().At(50, 40)); };
    EXPECT_EQ(centre(), Rgb(kRed));
    EXPECT_EQ(centre(), Rgb(kRed));  // kept

    image.SetSprite("ui", "b");  // the image's own names
    EXPECT_EQ(centre(), Rgb(kBlue));
    atlas.SetCell("b", Renderer::PixelRect{2, 0, 1, 1});  // the atlas the cell is read from
    drawer->SetAtlas("ui", atlas);
    EXPECT_EQ(centre(), Rgb(kWhite));
    image.SetSprite("ui", "a");
    EXPECT_EQ(centre(), Rgb(kRed));
    renderer->CacheTexture(sheet(0));  // another texture under the atlas's texture name
    EXPECT_EQ(centre(), Rgb(kBlack));
    renderer->ReleaseTexture("sheet");  // gone: nothing drawn, and said once
    engine::LogCapture log;
    EXPECT_EQ(centre(), Rgb(kBlack));
    EXPECT_EQ(log.Count("SceneRenderer: no cell \"a\" in atlas \"ui\" (Icon)"), 1);
    renderer->CacheTexture(sheet(255));  // back
    EXPECT_EQ(centre(), Rgb(kRed));
}

// The pictures a frame shows for the first time are decoded together before it draws (on
// several threads); pictures no node shows stay undecoded, and a broken one is said once.
TEST_F(SceneRendererTest, NewPicturesOfAFrameAreDecodedTogetherAndOnlyThoseShown) {
    const std::string red = SolidPng(255, 0, 0);
    const std::string blue = SolidPng(0, 0, 255);
    const std::string green = SolidPng(0, 255, 0);
    std::string broken = SolidPng(255, 255, 255);
    broken[broken.find("IDAT") + 6] ^= 0x55;  // the header still reads, the pixels do not
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, const std::string*>>{
             {"red", &red}, {"blue", &blue}, {"green", &green}, {"broken", &broken}}) {
        ASSERT_TRUE(renderer->RegisterPng(name, [bytes] { return std::string_view(*bytes); }));
    }
    engine::SpriteAtlas atlas("blue");
    atlas.SetCell("all", Renderer::PixelRect{0, 0, 2, 2});
    drawer->SetAtlas("sheet", atlas);
    AddImage("Red", -25.0f, 0.0f, 0.0f, kWhite).SetTexture("red");
    AddImage("Blue", 25.0f, 0.0f, 0.0f, kWhite).SetSprite("sheet", "all");
    AddImage("Broken", 0.0f, 25.0f, 0.0f, kWhite).SetTexture("broken");
    Image& hidden = AddImage("Hidden", 0.0f, -25.0f, 0.0f, kWhite);
    hidden.SetTexture("green");
    hidden.GetNode().SetActive(false);

    engine::LogCapture log;
    const auto frame = Frame();
    EXPECT_EQ(Rgb(frame.At(25, 40)), Rgb(kRed));
    EXPECT_EQ(Rgb(frame.At(75, 40)), Rgb(kBlue));
    EXPECT_EQ(Rgb(frame.At(50, 15)), Rgb(kBlack));
    EXPECT_EQ(renderer->PendingTextureCount(), 1u);
    EXPECT_TRUE(renderer->IsTexturePending("green"));
    Frame();
    EXPECT_EQ(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [](const auto& _line) { return _line.text.starts_with("Texture broken: "); }),
        1);
}

}  // namespace
