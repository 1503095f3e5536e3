#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

namespace {

using engine::Color;
using engine::FontChain;
using engine::Renderer;
using engine::TextLayout;

class TextRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts = new FontChain(FontChain::Paths::System()); }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    void SetUp() override {
        if (!fonts->HasFace(FontChain::Face::LATIN) || !fonts->HasFace(FontChain::Face::EMOJI)) {
            GTEST_SKIP() << "the Debian font packages are not installed";
        }
        renderer = Renderer::CreateOffscreen(200, 80);
        ASSERT_NE(renderer, nullptr);
        renderer->Clear(Color{0.0f, 0.0f, 0.0f, 1.0f});
        text = std::make_unique<engine::TextRenderer>(*renderer, *fonts);
    }

    static FontChain* fonts;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<engine::TextRenderer> text;
};

FontChain* TextRendererTest::fonts = nullptr;

TEST_F(TextRendererTest, DrawsGlyphsInTheirColoursAndEmojiInTheirOwn) {
    TextLayout::Settings settings;
    settings.fontSize = 40.0f;
    // U+2588 fills its whole cell, so its middle shows the text colour exactly.
    const auto layout =
        TextLayout::Layout(*fonts, "<color=#ff0000>\u2588</color>\u2588😀", settings);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    text->Draw(layout, 10.0f, 10.0f);
    const auto pixels = renderer->ReadPixels();
    // Halfway across each glyph, three quarters of the size above the baseline.
    auto middle = [&](std::size_t _glyph) {
        const auto& g = layout.glyphs[_glyph];
        return pixels.At(static_cast<int>(10.0f + g.x + g.advance / 2),
                         static_cast<int>(10.0f + g.baseline - 30.0f));
    };
    EXPECT_EQ(middle(0), (Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(middle(1), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    // The smiley's forehead is yellow: much red and green, little blue; not the white tint.
    const Color face = middle(2);
    EXPECT_GT(face.r, 0.8f);
    EXPECT_GT(face.g, 0.5f);
    EXPECT_LT(face.b, 0.4f);
    // Nothing drawn left of the text's origin.
    EXPECT_EQ(pixels.At(5, 30), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(TextRendererTest, GlyphCacheMakesEachPictureOnce) {
    TextLayout::Settings settings;
    settings.fontSize = 24.0f;
    const auto layout = TextLayout::Layout(*fonts, "aab a", settings);
    text->Draw(layout, 0.0f, 0.0f);
    auto& cache = text->Cache();
    // 'a', 'b' and the space (which has no picture but is remembered as such).
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Misses(), 3);
    EXPECT_EQ(cache.Hits(), 2);
    const auto* a = cache.Get(FontChain::Face::LATIN, U'a', 24, false);
    ASSERT_NE(a, nullptr);
    const auto* texture = a->texture.get();
    text->Draw(layout, 0.0f, 30.0f);
    EXPECT_EQ(cache.Misses(), 3);
    EXPECT_EQ(cache.Get(FontChain::Face::LATIN, U'a', 24, false)->texture.get(), texture);
    // Another size or weight is another picture; an emoji has one picture for every size.
    EXPECT_NE(cache.Get(FontChain::Face::LATIN, U'a', 25, false), a);
    EXPECT_NE(cache.Get(FontChain::Face::LATIN, U'a', 24, true), a);
    const auto* small = cache.Get(FontChain::Face::EMOJI, U'😀', 12, false);
    EXPECT_EQ(cache.Get(FontChain::Face::EMOJI, U'😀', 90, false), small);
    EXPECT_EQ(cache.Get(FontChain::Face::LATIN, U' ', 24, false), nullptr);
}

}  // namespace
