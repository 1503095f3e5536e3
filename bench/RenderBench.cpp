// Cost of drawing a frame of a board-like scene offscreen (software renderer): 1024 tiles from an
// atlas, 60 character-sized images (a quarter turning, a third faded), 40 labels in a screen
// canvas, at the reference size and at the default window size. Update (the scene's per-frame pass
// and moving the sprites) and draw are measured apart; the same frame with the board's full-screen
// render mask on top (its mask layer through a render target, a vignette mask) shows the mask's
// share. The renderer's own work on that scene (visiting, sorting, culling every node) is measured
// without the pixels. Also the layout of a 200-character Japanese message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderMask.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/spriteanim/SpriteAtlas.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"

namespace {

using engine::Color;
using engine::Layers;
using engine::Node;

constexpr int kBoardSize = 32;
constexpr float kCell = 96.0f;

engine::FontChain& Fonts() {
    static engine::FontChain fonts;
    return fonts;
}

// A checker of four tile cells, 96 pixels each, as the map's tile sheet would be.
std::shared_ptr<engine::Texture> TileSheet(engine::Renderer& _renderer) {
    const int size = 2 * static_cast<int>(kCell);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            const int cell = (x / 96) + 2 * (y / 96);
            p[0] = static_cast<std::uint8_t>(60 + 40 * cell + (x % 96));
            p[1] = static_cast<std::uint8_t>(90 + (y % 96));
            p[2] = static_cast<std::uint8_t>(40 + 30 * cell);
            p[3] = 255;
        }
    }
    return _renderer.CreateTextureFromPixels(pixels.data(), size, size, "tiles");
}

// A character-sized picture with transparent corners, as sprite cells have.
std::shared_ptr<engine::Texture> CharaSheet(engine::Renderer& _renderer) {
    const int size = static_cast<int>(kCell);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            const float dx = static_cast<float>(x) - 48.0f;
            const float dy = static_cast<float>(y) - 48.0f;
            const bool inside = dx * dx + dy * dy < 44.0f * 44.0f;
            p[0] = 255;
            p[1] = static_cast<std::uint8_t>(120 + y);
            p[2] = 80;
            p[3] = inside ? 255 : 0;
        }
    }
    return _renderer.CreateTextureFromPixels(pixels.data(), size, size, "chara");
}

struct BoardScene {
    explicit BoardScene(int _width, int _height)
        : renderer(engine::Renderer::CreateOffscreen(_width, _height)),
          scene(loop, _width, _height),
          drawer(*renderer, Fonts()) {
        renderer->CacheTexture(TileSheet(*renderer));
        renderer->CacheTexture(CharaSheet(*renderer));
        engine::SpriteAtlas atlas("tiles");
        for (int i = 0; i < 4; ++i) {
            atlas.SetCell("tile" + std::to_string(i),
                          engine::Renderer::PixelRect{(i % 2) * 96, (i / 2) * 96, 96, 96});
        }
        drawer.SetAtlas("tiles", atlas);

        // The board camera looks at the middle of the board; most of it lies outside the view,
        // as in play.
        Node& cameraNode = scene.CreateNode("MainCamera");
        cameraNode.SetLocalPosition(kBoardSize * kCell / 2, -kBoardSize * kCell / 2);
        auto& camera = cameraNode.AddComponent<engine::Camera>();
        camera.SetCullingMask(Layers::Mask(Layers::MAIN_CENTER));
        camera.SetOrthographicSize(960.0f);

        Node& board = scene.CreateNode("Board");
        board.SetLayerRecursive(Layers::MAIN_CENTER);
        for (int row = 0; row < kBoardSize; ++row) {
            for (int column = 0; column < kBoardSize; ++column) {
                Node& tile = scene.CreateNode("Tile", &board);
                tile.SetLayer(Layers::MAIN_CENTER);
                // Lower rows in front, as the board places them.
                tile.SetLocalPosition(column * kCell, -row * kCell, 1000.0f - 5.0f * row);
                auto& image = tile.AddComponent<engine::Image>();
                image.SetSprite("tiles", "tile" + std::to_string((row + column) % 4));
                image.SetSize({kCell, kCell});
            }
        }
        for (int i = 0; i < 60; ++i) {
            Node& sprite = scene.CreateNode("Chara", &board);
            sprite.SetLayer(Layers::MAIN_CENTER);
            auto& image = sprite.AddComponent<engine::Image>();
            image.SetTexture("chara");
            image.SetSize({kCell, kCell});
            image.SetColor(Color{1.0f, 0.6f + 0.005f * i, 0.4f, i % 3 == 0 ? 0.7f : 1.0f});
            sprites.push_back(&sprite);
        }
        PlaceSprites(0.0);

        Node& canvasNode = scene.CreateNode("Canvas");
        canvasNode.SetLayer(Layers::UI);
        canvasNode.AddComponent<engine::CanvasScaler>();
        canvasNode.AddComponent<engine::Canvas>();
        for (int i = 0; i < 40; ++i) {
            Node& labelNode = *canvasNode.CreateChild("Label");
            labelNode.SetLocalPosition(-300.0f + 600.0f * (i % 2), 900.0f - 45.0f * i);
            labelNode.SetSize(500.0f, 40.0f);
            auto& label = labelNode.AddComponent<engine::TextLabel>();
            label.SetFontSize(32.0f);
            label.SetText(i % 2 == 0 ? "HP <color=#ff4040>" + std::to_string(i) + "</color>/20"
                                     : "階層 " + std::to_string(i) + " 😀");
        }
    }

    void PlaceSprites(double _time) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const float phase = static_cast<float>(_time) + 0.3f * static_cast<float>(i);
            const float column = static_cast<float>(10 + i % 12);
            const float row = static_cast<float>(10 + i / 12);
            sprites[i]->SetLocalPosition(column * kCell + 8.0f * std::sin(phase),
                                         -row * kCell + 6.0f * std::cos(phase),
                                         995.0f - 5.0f * row);
            sprites[i]->SetLocalRotation(i % 4 == 0 ? 10.0f * std::sin(phase) : 0.0f);
        }
    }

    engine::FrameLoop loop;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Scene scene;
    engine::SceneRenderer drawer;
    std::vector<Node*> sprites;
};

void BM_BoardUpdate(benchmark::State& _state) {
    BoardScene board(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
    double time = 0.0;
    for (auto _ : _state) {
        time += 1.0 / 60.0;
        board.PlaceSprites(time);
        board.loop.RunFrame();
    }
}
BENCHMARK(BM_BoardUpdate)->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

// Draws a frame per iteration; moving the sprites between frames is not timed.
void DrawFrames(benchmark::State& _state, BoardScene& _board, bool _present) {
    double time = 0.0;
    for (auto _ : _state) {
        _state.PauseTiming();
        time += 1.0 / 60.0;
        _board.PlaceSprites(time);
        _state.ResumeTiming();
        _board.drawer.Draw(_board.scene);
        if (_present) {
            _board.renderer->Present();
        }
    }
}

void BM_BoardDraw(benchmark::State& _state) {
    BoardScene board(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
    board.drawer.Draw(board.scene);  // glyphs and layouts made once, as after the first frame
    DrawFrames(_state, board, true);
    _state.counters["drawn"] = board.drawer.LastStats().nodesDrawn;
    _state.counters["culled"] = board.drawer.LastStats().culled;
}
BENCHMARK(BM_BoardDraw)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

// What the game's own controllers add to a node: components the renderer has to look past.
class TileState final : public engine::Component {};
class CharaControl final : public engine::Component {};

// The same frame with the board camera looking away from the board and blank labels: every node
// is still visited, sorted and culled (or skipped by its empty text), but no pixel is drawn, not
// even the camera's clear. Tiles and characters carry a controller each, as in play.
void BM_BoardCollect(benchmark::State& _state) {
    BoardScene board(1080, 1920);
    Node& tiles = *board.scene.Find("Board");
    for (std::size_t i = 0; i < tiles.ChildCount(); ++i) {
        Node& child = *tiles.Child(i);
        if (child.Name() == "Tile") {
            child.AddComponent<TileState>();
        } else {
            child.AddComponent<CharaControl>();
        }
    }
    Node& cameraNode = *board.scene.Find("MainCamera");
    cameraNode.SetLocalPosition(-100.0f * kCell, 100.0f * kCell);
    cameraNode.GetComponent<engine::Camera>()->SetClearsBackground(false);
    Node& canvas = *board.scene.Find("Canvas");
    for (std::size_t i = 0; i < canvas.ChildCount(); ++i) {
        canvas.Child(i)->GetComponent<engine::TextLabel>()->SetText("");
    }
    board.drawer.Draw(board.scene);
    DrawFrames(_state, board, false);
    _state.counters["culled"] = board.drawer.LastStats().culled;
}
BENCHMARK(BM_BoardCollect)->Unit(benchmark::kMicrosecond);

// The board's mask: a plain fog on the mask layer (what it holds is the content's cost, not the
// mask's), seen through a radial vignette (clear in the
// middle, full fog at the rim), tinted dark.
void AddRenderMask(BoardScene& _board) {
    const int size = 256;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(std::lround(255.0f * r * r));
            p[3] = 255;
        }
    }
    _board.renderer->CacheTexture(
        _board.renderer->CreateTextureFromPixels(pixels.data(), size, size, "vignette"));

    const float half = kBoardSize * kCell / 2;
    Node& layerCameraNode = _board.scene.CreateNode("MainMaskLayerCamera");
    layerCameraNode.SetLocalPosition(half, -half);
    auto& layerCamera = layerCameraNode.AddComponent<engine::Camera>();
    layerCamera.SetCullingMask(Layers::Mask(Layers::MAIN_MASK_LAYER));
    layerCamera.SetDepth(1.0f);
    layerCamera.SetOrthographicSize(960.0f);
    layerCamera.SetTargetTexture("mask layer");
    Node& fog = _board.scene.CreateNode("Fog");
    fog.SetLayer(Layers::MAIN_MASK_LAYER);
    fog.SetLocalPosition(half, -half);
    auto& fogImage = fog.AddComponent<engine::Image>();
    fogImage.SetSize({2400.0f, 2400.0f});
    fogImage.SetColor(Color{0.3f, 0.3f, 0.5f, 1.0f});

    Node& maskCameraNode = _board.scene.CreateNode("MainMaskCamera");
    auto& maskCamera = maskCameraNode.AddComponent<engine::Camera>();
    maskCamera.SetCullingMask(Layers::Mask(Layers::MAIN_MASK));
    maskCamera.SetDepth(2.0f);
    maskCamera.SetClearsBackground(false);
    Node& maskNode = _board.scene.CreateNode("RenderMask");
    maskNode.SetLayer(Layers::MAIN_MASK);
    auto& mask = maskNode.AddComponent<engine::RenderMask>();
    mask.SetMaterial("mask layer", "vignette", Color{0.5f, 0.5f, 0.6f, 1.0f});
}

void BM_BoardDrawWithRenderMask(benchmark::State& _state) {
    BoardScene board(static_cast<int>(_state.range(0)), static_cast<int>(_state.range(1)));
    AddRenderMask(board);
    board.drawer.Draw(board.scene);  // the mask texture is read once, on its first frame
    DrawFrames(_state, board, true);
    _state.counters["drawn"] = board.drawer.LastStats().nodesDrawn;
}
BENCHMARK(BM_BoardDrawWithRenderMask)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond);

void BM_LayoutJapaneseMessage(benchmark::State& _state) {
    // 200 characters of kana, kanji and punctuation, wrapped in a dialog-wide box.
    const std::string sentence = "森の奥でふしぎな光を見つけた。近づくと、小さな声が聞こえる。";
    std::string message;
    std::size_t characters = 0;
    for (std::size_t i = 0; characters < 200; ++i) {
        const unsigned char byte = static_cast<unsigned char>(sentence[i % sentence.size()]);
        characters += (byte & 0xC0) != 0x80 ? 1 : 0;
        if (characters > 200) {
            break;
        }
        message += static_cast<char>(byte);
    }
    // Finish the last character's bytes.
    for (std::size_t i = message.size(); (sentence[i % sentence.size()] & 0xC0) == 0x80; ++i) {
        message += sentence[i % sentence.size()];
    }
    engine::TextLayout::Settings settings;
    settings.fontSize = 40.0f;
    settings.width = 900.0f;
    engine::TextLayout::Layout(Fonts(), message, settings);  // fonts opened, advances known
    for (auto _ : _state) {
        auto result = engine::TextLayout::Layout(Fonts(), message, settings);
        benchmark::DoNotOptimize(result);
    }
    _state.counters["glyphs"] =
        static_cast<double>(engine::TextLayout::Layout(Fonts(), message, settings).glyphs.size());
}
BENCHMARK(BM_LayoutJapaneseMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
