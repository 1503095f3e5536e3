// A renderer that redraws only what changed must give the pictures of one that draws everything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace {

using engine::Color;
using engine::Renderer;

// Pixels that vary from one to the next, so that a copy sampled a fraction of a pixel off (as a
// scaled copy cut by a clip can be) shows in the comparison.
std::vector<std::uint8_t> Noise(int _w, int _h, std::uint32_t _seed, bool _opaque) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_w) * _h * 4);
    std::uint32_t state = _seed;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        pixels[i] = static_cast<std::uint8_t>(state >> 24);
        if (i % 4 == 3 && _opaque) {
            pixels[i] = 255;
        }
    }
    return pixels;
}

// The same textures on each renderer.
struct Pictures {
    std::shared_ptr<engine::Texture> tiles;   // opaque, 4 cells of 24 px
    std::shared_ptr<engine::Texture> sprite;  // translucent, 16 px
    std::shared_ptr<engine::Texture> light;   // a render target drawn every frame
    std::shared_ptr<engine::Texture> glow;

    explicit Pictures(Renderer& _renderer) {
        const auto tilePixels = Noise(48, 48, 1, true);
        tiles = _renderer.CreateTextureFromPixels(tilePixels.data(), 48, 48, "tiles");
        const auto spritePixels = Noise(16, 16, 2, false);
        sprite = _renderer.CreateTextureFromPixels(spritePixels.data(), 16, 16, "sprite");
        const auto glowPixels = Noise(8, 8, 3, false);
        glow = _renderer.CreateTextureFromPixels(glowPixels.data(), 8, 8, "glow");
        light = _renderer.CreateRenderTarget(64, 64, "light");
    }
};

Renderer::Quad At(float _x, float _y, float _w, float _h) {
    Renderer::Quad quad;
    quad.x = _x;
    quad.y = _y;
    quad.width = _w;
    quad.height = _h;
    return quad;
}

// One frame of a small board: scaled tiles under a camera's clip, a sprite walking across them,
// one turning, one that comes and goes, a light map drawn into a target and laid over it, and a
// translucent band. Frames differ in a few of these at a time, as frames at rest do.
void DrawFrame(Renderer& _renderer, Pictures& _p, int _frame) {
    _renderer.Clear(Color{0.1f, 0.1f, 0.15f, 1.0f});
    _renderer.SetClipRect(Renderer::PixelRect{6, 10, 150, 200});
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            Renderer::Quad tile = At(static_cast<float>(column) * 37.0f,
                                     static_cast<float>(row) * 37.0f, 37.0f, 37.0f);
            tile.source = Renderer::PixelRect{((row + column) % 2) * 24, (row % 2) * 24, 24, 24};
            tile.reuseScaled = row % 2 == 0;  // half from kept scaled pictures, half scaled anew
            _renderer.DrawTexture(*_p.tiles, tile);
        }
    }
    _renderer.SetClipRect(std::nullopt);

    // Still, but in the walker's way: boxes around the walker cut into it.
    _renderer.DrawTexture(*_p.sprite, At(60.5f, 70.25f, 29.0f, 23.0f));
    Renderer::Quad walker = At(20.0f + static_cast<float>(_frame) * 9.3f,
                               40.0f + static_cast<float>(_frame) * 4.1f, 27.0f, 27.0f);
    walker.tint = Color{1.0f, 0.9f, 0.8f, 0.85f};
    _renderer.DrawTexture(*_p.sprite, walker);
    Renderer::Quad turning = At(120.0f, 160.0f, 30.0f, 20.0f);
    turning.pivotX = 0.5f;
    turning.pivotY = 0.5f;
    turning.rotation = static_cast<float>(_frame / 2) * 23.0f;
    _renderer.DrawTexture(*_p.sprite, turning);
    if (_frame % 4 < 2) {
        Renderer::Quad spark = At(140.0f, 30.0f, 12.0f, 12.0f);
        spark.blend = Renderer::BlendMode::ADDITIVE;
        _renderer.DrawTexture(*_p.glow, spark);
    }

    // The light map changes every third frame only.
    const std::shared_ptr<engine::Texture> screen = _renderer.RenderTarget();
    _renderer.SetRenderTarget(_p.light);
    const float dim = 0.5f + 0.1f * static_cast<float>(_frame / 3 % 3);
    _renderer.Clear(Color{dim, dim, dim, 1.0f});
    _renderer.DrawTexture(*_p.glow, At(10.0f, 10.0f, 40.0f, 40.0f));
    _renderer.SetRenderTarget(screen);
    Renderer::Quad cover = At(100.0f, 90.0f, 64.0f, 64.0f);
    cover.blend = Renderer::BlendMode::MODULATE;
    _renderer.DrawTexture(*_p.light, cover);

    if (_frame == 7) {
        // A target drawn again after the frame already drew from it: the earlier copy keeps
        // what it showed then.
        _renderer.SetRenderTarget(_p.light);
        _renderer.Clear(Color{1.0f, 0.2f, 0.2f, 1.0f});
        _renderer.SetRenderTarget(screen);
        cover.x = 10.0f;
        _renderer.DrawTexture(*_p.light, cover);
    }
    const float band = _frame >= 9 ? 0.4f : 0.25f;
    _renderer.FillRect(Renderer::Rect{0.0f, 215.0f, 170.0f, 12.5f}, Color{0.2f, 0.6f, 1.0f, band});
}

// Channel by channel, the first pixel that differs, for a readable failure.
std::string FirstDifference(const Renderer::PixelBuffer& _a, const Renderer::PixelBuffer& _b) {
    if (_a.width != _b.width || _a.height != _b.height) {
        return "sizes differ";
    }
    for (std::size_t i = 0; i < _a.rgba.size(); ++i) {
        if (_a.rgba[i] != _b.rgba[i]) {
            const std::size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % static_cast<std::size_t>(_a.width)) + ", " +
                   std::to_string(pixel / static_cast<std::size_t>(_a.width)) + ") channel " +
                   std::to_string(i % 4) + ": " + std::to_string(_a.rgba[i]) + " against " +
                   std::to_string(_b.rgba[i]);
        }
    }
    return {};
}

TEST(RedrawChangesTest, FramesDrawnInPartsArePixelForPixelTheFramesDrawnWhole) {
    auto whole = Renderer::CreateOffscreen(320, 320);
    auto parts = Renderer::CreateOffscreen(320, 320);
    ASSERT_TRUE(whole && parts);
    parts->SetRedrawChangesOnly(true);
    ASSERT_TRUE(parts->RedrawsChangesOnly());
    Pictures wholePictures(*whole);
    Pictures partPictures(*parts);
    int drawnInParts = 0;
    for (int frame = 0; frame < 12; ++frame) {
        DrawFrame(*whole, wholePictures, frame);
        DrawFrame(*parts, partPictures, frame);
        const Renderer::PixelBuffer expected = whole->ReadPixels();
        const Renderer::PixelBuffer actual = parts->ReadPixels();
        EXPECT_EQ(FirstDifference(expected, actual), "") << "frame " << frame;
        if (frame == 5) {
            // Drawn after a read-back in the same frame (a screenshot): over what was read.
            for (Renderer* renderer : {whole.get(), parts.get()}) {
                renderer->FillRect(Renderer::Rect{30.0f, 30.0f, 8.0f, 8.0f},
                                   Color{1.0f, 1.0f, 0.0f, 0.5f});
            }
            EXPECT_EQ(FirstDifference(whole->ReadPixels(), parts->ReadPixels()), "")
                << "frame 5, after the read-back";
        }
        whole->Present();
        parts->Present();
        drawnInParts += parts->LastRedraw().kind == Renderer::Redraw::PART ? 1 : 0;
    }
    // The comparison means something only if most frames were in fact drawn in parts.
    EXPECT_GE(drawnInParts, 8);
}

TEST(RedrawChangesTest, OnlyChangedPixelsAreDrawnAndAnUnchangedFrameNotAtAll) {
    auto renderer = Renderer::CreateOffscreen(200, 200);
    ASSERT_NE(renderer, nullptr);
    renderer->SetRedrawChangesOnly(true);
    Pictures pictures(*renderer);
    struct Frame {
        const char* what;
        float spriteX;
        bool extra;      // a small picture more in the corner (the list grows by one)
        bool clear;      // the frame starts by clearing the screen
        bool redrawAll;  // the window lost its picture
        Renderer::Redraw expected;
        std::int64_t maxPixels;
    };
    const Frame frames[] = {
        {"first", 50.0f, false, true, false, Renderer::Redraw::WHOLE, 40000},
        {"same again", 50.0f, false, true, false, Renderer::Redraw::NOTHING, 0},
        {"sprite moved", 53.0f, false, true, false, Renderer::Redraw::PART, 30 * 24},
        {"one more", 53.0f, true, true, false, Renderer::Redraw::PART, 14 * 14},
        {"one fewer", 53.0f, false, true, false, Renderer::Redraw::PART, 14 * 14},
        {"picture lost", 53.0f, false, true, true, Renderer::Redraw::WHOLE, 40000},
        {"no clear first", 53.0f, false, false, false, Renderer::Redraw::WHOLE, 40000},
    };
    for (const Frame& frame : frames) {
        if (frame.redrawAll) {
            renderer->RedrawAll();
        }
        if (frame.clear) {
            renderer->Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
        }
        // Unscaled pictures: every box cuts them exactly, so nothing widens the boxes.
        renderer->FillRect(Renderer::Rect{0.0f, 0.0f, 200.0f, 100.0f},
                           Color{0.3f, 0.5f, 0.3f, 1.0f});
        renderer->DrawTexture(*pictures.sprite, At(frame.spriteX, 60.0f, 16.0f, 16.0f));
        if (frame.extra) {
            renderer->DrawTexture(*pictures.glow, At(180.0f, 180.0f, 8.0f, 8.0f));
        }
        renderer->DrawTexture(*pictures.sprite, At(120.0f, 120.0f, 16.0f, 16.0f));
        renderer->Present();
        const Renderer::RedrawStats stats = renderer->LastRedraw();
        EXPECT_EQ(stats.kind, frame.expected) << frame.what;
        EXPECT_LE(stats.pixels, frame.maxPixels) << frame.what;
    }
}

TEST(RedrawChangesTest, APictureLetGoBeforeTheFrameIsShownIsStillDrawn) {
    auto renderer = Renderer::CreateOffscreen(32, 32);
    ASSERT_NE(renderer, nullptr);
    renderer->SetRedrawChangesOnly(true);
    renderer->Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
    {
        // A glyph's texture can leave its cache while the frame is still being drawn.
        const std::vector<std::uint8_t> red(8 * 8 * 4, 255);
        auto texture = renderer->CreateTextureFromPixels(red.data(), 8, 8, "gone");
        ASSERT_NE(texture, nullptr);
        renderer->DrawTexture(*texture, At(4.0f, 4.0f, 8.0f, 8.0f));
    }
    renderer->Present();
    const Renderer::PixelBuffer pixels = renderer->ReadPixels();
    EXPECT_EQ(pixels.At(6, 6).R8(), 255);
    EXPECT_EQ(pixels.At(20, 20).R8(), 0);
}

}  // namespace
