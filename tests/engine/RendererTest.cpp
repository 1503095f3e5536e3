/*
 * Checks the renderer by drawing simple shapes on a 64 by 48 offscreen surface and reading pixels
 * back. Every fixture test starts from opaque black, so a pixel nothing touched is known in
 * advance. Expected values sit just inside and just outside the edges of what was drawn, which
 * catches shapes that are off by one pixel. The later tests leave drawing for the texture cache,
 * the lifetime of textures and screenshots written as PNG files.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Renderer;

// Four bytes per pixel in the order red, green, blue, alpha, row after row without padding.
std::vector<std::uint8_t> Solid(int _w, int _h, std::uint8_t _r, std::uint8_t _g, std::uint8_t _b,
                                std::uint8_t _a = 255) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_w) * _h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = _r;
        pixels[i + 1] = _g;
        pixels[i + 2] = _b;
        pixels[i + 3] = _a;
    }
    return pixels;
}

// Channels as bytes, so a failure prints something readable.
std::array<int, 4> Bytes(const Color& _c) {
    return {_c.R8(), _c.G8(), _c.B8(), _c.A8()};
}

// Alpha is compared too, and a mismatch does not stop the loop, so one failure lists every wrong
// channel.
void ExpectNear(const Color& _actual, std::array<int, 4> _expected, int _tolerance = 3) {
    const auto actual = Bytes(_actual);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], _expected[i], _tolerance)
            << "channel " << i << " of (" << actual[0] << "," << actual[1] << "," << actual[2]
            << "," << actual[3] << ")";
    }
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::CreateOffscreen(64, 48);
        ASSERT_NE(renderer, nullptr);
        renderer->Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
    }
    std::shared_ptr<engine::Texture> SolidTexture(const char* _name, std::uint8_t _r,
                                                  std::uint8_t _g, std::uint8_t _b,
                                                  std::uint8_t _a = 255, int _w = 8, int _h = 8) {
        auto pixels = Solid(_w, _h, _r, _g, _b, _a);
        return renderer->CreateTextureFromPixels(pixels.data(), _w, _h, _name);
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, QuadLandsWithItsPivotOnThePositionAndTakesTintAndBlend) {
    auto white = SolidTexture("white", 255, 255, 255);
    Renderer::Quad quad;
    quad.x = 20.0f;
    quad.y = 10.0f;
    quad.width = 10.0f;
    quad.height = 6.0f;
    // A pivot of one half moves the quad back by half its size: 5 left and 3 up from (20, 10). It
    // covers x 15 to 24 and y 7 to 12, the limits checked below.
    quad.pivotX = 0.5f;
    quad.pivotY = 0.5f;
    quad.tint = Color{1.0f, 0.0f, 0.0f, 1.0f};
    renderer->DrawTexture(*white, quad);
    auto pixels = renderer->ReadPixels();
    ASSERT_EQ(pixels.width, 64);
    ExpectNear(pixels.At(15, 7), {255, 0, 0, 255});   // top-left corner inside
    ExpectNear(pixels.At(24, 12), {255, 0, 0, 255});  // bottom-right corner inside
    ExpectNear(pixels.At(14, 7), {0, 0, 0, 255});
    ExpectNear(pixels.At(25, 12), {0, 0, 0, 255});
    ExpectNear(pixels.At(20, 13), {0, 0, 0, 255});

    // Half alpha over black, then an additive blue on top of the red.
    quad.x = 40.0f;
    // The tint multiplies the white texture, so the quad is green at half alpha; over black that
    // leaves 128.
    quad.tint = Color{0.0f, 1.0f, 0.0f, 0.5f};
    renderer->DrawTexture(*white, quad);
    quad.x = 20.0f;
    quad.tint = Color{0.0f, 0.0f, 1.0f, 1.0f};
    // Adding blue keeps the red already there, giving (255, 0, 255). Ordinary blending at full
    // alpha would have replaced it with blue.
    quad.blend = Renderer::BlendMode::ADDITIVE;
    renderer->DrawTexture(*white, quad);
    pixels = renderer->ReadPixels();
    ExpectNear(pixels.At(40, 10), {0, 128, 0, 255});
    ExpectNear(pixels.At(20, 10), {255, 0, 255, 255});
    // One for each DrawTexture; the clear in SetUp and the read-backs do not count.
    EXPECT_EQ(renderer->DrawCallCount(), 3);
}

TEST_F(RendererTest, SourceRectRotationAndFlipPickTheRightTexels) {
    // Left half red, right half blue.
    std::vector<std::uint8_t> pixels = Solid(8, 4, 255, 0, 0);
    // Only red and blue are rewritten in columns 4 to 7; green is already 0 and alpha stays 255.
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 8; ++x) {
            std::uint8_t* p = &pixels[(y * 8 + x) * 4];
            p[0] = 0;
            p[2] = 255;
        }
    }
    auto halves = renderer->CreateTextureFromPixels(pixels.data(), 8, 4, "halves");
    Renderer::Quad quad;
    quad.source = Renderer::PixelRect{4, 0, 4, 4};  // blue half only
    quad.x = 0.0f;
    quad.y = 0.0f;
    quad.width = 8.0f;
    quad.height = 8.0f;
    renderer->DrawTexture(*halves, quad);
    // Whole texture turned a quarter clockwise about its centre: red ends on top.
    Renderer::Quad turned;
    turned.x = 40.0f;
    turned.y = 24.0f;
    turned.width = 16.0f;
    turned.height = 8.0f;
    turned.pivotX = 0.5f;
    turned.pivotY = 0.5f;
    // The quad of 16 by 8 centred on (40, 24) stands upright after the turn, covering x 36 to 43
    // and y 16 to 31. The left end goes up, so y 19 falls in red and y 29 in blue.
    turned.rotation = 90.0f;
    renderer->DrawTexture(*halves, turned);
    // Mirrored by a negative width.
    Renderer::Quad mirrored;
    mirrored.x = 8.0f;
    mirrored.y = 30.0f;
    // The quad runs from x 8 leftwards to -8. Its red half covers 0 to 7, and x 9 must stay black
    // because nothing extends to the right of the pivot.
    mirrored.width = -16.0f;
    mirrored.height = 8.0f;
    renderer->DrawTexture(*halves, mirrored);

    auto shot = renderer->ReadPixels();
    ExpectNear(shot.At(1, 1), {0, 0, 255, 255});
    ExpectNear(shot.At(6, 6), {0, 0, 255, 255});
    ExpectNear(shot.At(40, 19), {255, 0, 0, 255});
    ExpectNear(shot.At(40, 29), {0, 0, 255, 255});
    // Mirrored about its pivot (the top-left, at x 8): red, next to the pivot, now lies left of
    // it at 0..8, and blue went off-screen.
    ExpectNear(shot.At(2, 33), {255, 0, 0, 255});
    ExpectNear(shot.At(9, 33), {0, 0, 0, 255});
}

TEST_F(RendererTest, ClipRectAndRenderTargetWithModulatedLightMap) {
    renderer->Clear(Color{1.0f, 1.0f, 1.0f, 1.0f});
    // The clip ends before column 32, so a fill of the whole width must stop after column 31.
    renderer->SetClipRect(Renderer::PixelRect{0, 0, 32, 48});
    renderer->FillRect(Renderer::Rect{0, 0, 64, 48}, Color{0.0f, 1.0f, 0.0f, 1.0f});
    // The clip stays in force until lifted, and would otherwise cut the later drawing as well.
    renderer->SetClipRect(std::nullopt);
    auto shot = renderer->ReadPixels();
    ExpectNear(shot.At(31, 5), {0, 255, 0, 255});
    ExpectNear(shot.At(32, 5), {255, 255, 255, 255});

    // A light map: dark grey with a white hole, multiplied over the picture.
    auto mask = renderer->CreateRenderTarget(64, 48, "light");
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(renderer->SetRenderTarget(mask));
    renderer->Clear(Color{0.25f, 0.25f, 0.25f, 1.0f});
    // White added to the grey goes past full brightness and is held at 255, which makes the hole
    // exactly neutral when multiplied.
    renderer->FillRect(Renderer::Rect{40, 0, 10, 10}, Color{1.0f, 1.0f, 1.0f, 1.0f},
                       Renderer::BlendMode::ADDITIVE);
    // Reads the target that is set at the moment, so this must come before switching back to the
    // screen.
    auto maskPixels = renderer->ReadPixels();
    EXPECT_EQ(maskPixels.width, 64);
    ExpectNear(maskPixels.At(1, 1), {64, 64, 64, 255});
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    Renderer::Quad whole;
    whole.width = 64.0f;
    whole.height = 48.0f;
    // Multiplying gives green times a quarter, (0, 64, 0), on the left. On the right white stays
    // white under the hole and becomes 64 elsewhere.
    whole.blend = Renderer::BlendMode::MODULATE;
    renderer->DrawTexture(*mask, whole);
    shot = renderer->ReadPixels();
    ExpectNear(shot.At(5, 20), {0, 64, 0, 255});
    ExpectNear(shot.At(45, 5), {255, 255, 255, 255});
    ExpectNear(shot.At(45, 20), {64, 64, 64, 255});
}

TEST_F(RendererTest, TextureCacheLoadsPngBytesOnceAndTexturesOutliveTheRenderer) {
    // PNG bytes made with SDL_image, as the content build writes them.
    auto pixels = Solid(4, 2, 10, 200, 30);
    // The pitch of 16 is 4 pixels of 4 bytes. The surface uses the vector's memory without copying
    // it, so the vector must outlive the surface.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 4, 2, 32, 16, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // A stream over fixed memory cannot grow, so the buffer is made far larger than a picture of 4
    // by 2 needs and cut down afterwards.
    std::vector<char> png(4096);
    SDL_RWops* out = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The final 0 keeps the stream open after saving; its position then tells how many bytes were
    // written.
    ASSERT_EQ(IMG_SavePNG_RW(surface, out, 0), 0);
    png.resize(static_cast<std::size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    // The view owns nothing, so it is taken after the resize and the vector is left alone from
    // here on.
    const std::string_view bytes(png.data(), png.size());

    auto first = renderer->LoadTexture("tile", bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 4);
    EXPECT_EQ(first->Height(), 2);
    // These bytes are no image, so getting the same texture back shows that a cached name is
    // answered without decoding.
    EXPECT_EQ(renderer->LoadTexture("tile", "not looked at"), first);
    EXPECT_EQ(renderer->FindTexture("tile"), first);
    EXPECT_EQ(renderer->CachedTextureCount(), 1u);

    Renderer::Quad quad;
    quad.width = 8.0f;
    quad.height = 4.0f;
    renderer->DrawTexture(*first, quad);
    ExpectNear(renderer->ReadPixels().At(3, 1), {10, 200, 30, 255});

    {
        engine::LogCapture log;
        EXPECT_EQ(renderer->CreateTextureFromPng("garbage", "bad"), nullptr);
        EXPECT_TRUE(log.Contains("Texture bad: not a readable image"));
    }
    // Releasing drops the cache's entry only; the texture stays usable through the pointer held
    // here. Once the renderer is gone the object remains but reports itself invalid.
    renderer->ReleaseTexture("tile");
    EXPECT_EQ(renderer->FindTexture("tile"), nullptr);
    EXPECT_TRUE(first->IsValid());
    renderer.reset();
    EXPECT_FALSE(first->IsValid());
}

TEST_F(RendererTest, ScreenshotWritesAPngThatReadsBack) {
    renderer->FillRect(Renderer::Rect{0, 0, 10, 10}, Color{1.0f, 0.0f, 0.0f, 1.0f});
    kwtest::TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 64);
    EXPECT_EQ(loaded->h, 48);
    // Converting fixes the byte order as red, green, blue, alpha, whatever format the loader
    // chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    // The pitch counts bytes per row and may include padding, so rows are stepped by it and not by
    // the width. Pixel (20, 20) lies outside the red square.
    const auto* far = p + 20 * rgba->pitch + 20 * 4;
    EXPECT_EQ(far[0], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);

    // A requested screenshot waits for Present.
    const std::string later = (dir.Path() / "later.png").string();
    renderer->RequestScreenshot(later);
    EXPECT_FALSE(std::filesystem::exists(later));
    renderer->Present();
    EXPECT_TRUE(std::filesystem::exists(later));

    engine::LogCapture log;
    // The parent folders do not exist, so saving must return false and log the failure.
    EXPECT_FALSE(renderer->SaveScreenshot((dir.Path() / "no" / "such" / "x.png").string()));
    EXPECT_TRUE(log.Contains("Screenshot"));
}

}  // namespace
