#include "engine/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/text/FontChain.h"

namespace {

using engine::FontChain;
using engine::TextLayout;
using Face = FontChain::Face;

// Opening the fonts reads some megabytes; one chain serves the whole suite.
class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts = new FontChain(FontChain::Paths::System()); }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }
    void SetUp() override {
        for (Face face : {Face::LATIN, Face::LATIN_BOLD, Face::CJK, Face::EMOJI}) {
            if (!fonts->HasFace(face)) {
                GTEST_SKIP() << "the Debian font packages are not installed";
            }
        }
    }

    static TextLayout::Result Lay(std::string_view _text, float _width = 0.0f) {
        TextLayout::Settings settings;
        settings.fontSize = 32.0f;
        settings.width = _width;
        return TextLayout::Layout(*fonts, _text, settings);
    }
    static float Width(std::string_view _text) { return Lay(_text).width; }
    static std::vector<std::string> Lines(const TextLayout::Result& _result) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < _result.lines.size(); ++i) {
            lines.push_back(_result.LineText(i));
        }
        return lines;
    }

    static FontChain* fonts;
};

FontChain* TextLayoutTest::fonts = nullptr;

using LineList = std::vector<std::string>;

TEST_F(TextLayoutTest, WrapsWordsCharactersOfCjkAndOverlongWords) {
    const float twoWords = Width("aaa bbb");
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", twoWords + 1.0f)), (LineList{"aaa bbb", "ccc"}));
    // Just too narrow for two words: each word alone, the breaking spaces dropped.
    EXPECT_EQ(Lines(Lay("aaa bbb   ccc", twoWords - 1.0f)), (LineList{"aaa", "bbb", "ccc"}));
    // A word longer than the box breaks between its letters.
    EXPECT_EQ(Lines(Lay("abcdefghij", Width("abcd") + 0.5f)), (LineList{"abcd", "efgh", "ij"}));
    // Japanese breaks between any two characters...
    const float kana = Width("あ");
    EXPECT_GT(kana, 0.0f);
    EXPECT_EQ(Lines(Lay("あいうえおかきくけこ", 4 * kana + 0.5f)),
              (LineList{"あいうえ", "おかきく", "けこ"}));
    // ...except before a closing mark, which stays with the character before it.
    EXPECT_EQ(Lines(Lay("あいう。えお", 3 * kana + 0.5f)), (LineList{"あい", "う。え", "お"}));
    // Latin inside Japanese keeps its words whole.
    EXPECT_EQ(Lines(Lay("あいHello", 2 * kana + Width("Hel"))), (LineList{"あい", "Hello"}));
    // Explicit breaks, an empty line among them, with no box at all.
    const auto broken = Lay("a\n\nb");
    EXPECT_EQ(Lines(broken), (LineList{"a", "", "b"}));
    EXPECT_GT(broken.lines[1].height, 0.0f);
    EXPECT_FLOAT_EQ(broken.lines[2].top, broken.lines[0].height + broken.lines[1].height);
    // Wrapping off: one line however narrow the box.
    TextLayout::Settings noWrap;
    noWrap.width = 10.0f;
    noWrap.wrap = false;
    EXPECT_EQ(TextLayout::Layout(*fonts, "aaa bbb", noWrap).lines.size(), 1u);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    TextLayout::Settings settings;
    settings.fontSize = 32.0f;
    settings.width = 300.0f;
    settings.height = 200.0f;
    const float w = Width("ab");
    struct Case {
        TextLayout::HorizontalAlign h;
        TextLayout::VerticalAlign v;
        float x;
        float top;
    };
    const auto full = Lay("ab");
    const float h = full.height;
    const Case cases[] = {
        {TextLayout::HorizontalAlign::LEFT, TextLayout::VerticalAlign::TOP, 0.0f, 0.0f},
        {TextLayout::HorizontalAlign::CENTER, TextLayout::VerticalAlign::MIDDLE, (300.0f - w) / 2,
         (200.0f - h) / 2},
        {TextLayout::HorizontalAlign::RIGHT, TextLayout::VerticalAlign::BOTTOM, 300.0f - w,
         200.0f - h},
    };
    for (const Case& c : cases) {
        settings.horizontal = c.h;
        settings.vertical = c.v;
        const auto result = TextLayout::Layout(*fonts, "ab", settings);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_NEAR(result.lines[0].x, c.x, 0.01f);
        EXPECT_NEAR(result.glyphs[0].x, c.x, 0.01f);
        EXPECT_NEAR(result.lines[0].top, c.top, 0.01f);
        EXPECT_NEAR(result.glyphs[0].baseline - result.lines[0].top, full.glyphs[0].baseline,
                    0.01f);
    }
    // Centred lines of different widths each centre on their own; a trailing space does not
    // push a line off centre.
    settings.horizontal = TextLayout::HorizontalAlign::CENTER;
    const auto two = TextLayout::Layout(*fonts, "abcd \nab", settings);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_NEAR(two.lines[0].x, (300.0f - Width("abcd")) / 2, 0.01f);
    EXPECT_NEAR(two.lines[1].x, (300.0f - w) / 2, 0.01f);
}

TEST_F(TextLayoutTest, StylesFromTheMarkupReachTheGlyphs) {
    TextLayout::Settings settings;
    settings.fontSize = 20.0f;
    settings.color = engine::Color{1.0f, 1.0f, 1.0f, 0.5f};
    const auto result = TextLayout::Layout(
        *fonts, "a<color=#ff0000>b</color><b>c</b>\n<size=60>D</size>", settings);
    ASSERT_EQ(result.glyphs.size(), 4u);
    EXPECT_EQ(result.glyphs[0].color, settings.color);
    // The markup's colour keeps the label's own fade.
    EXPECT_EQ(result.glyphs[1].color, (engine::Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(result.glyphs[2].face, Face::LATIN_BOLD);
    EXPECT_EQ(result.glyphs[3].pixelSize, 60);
    EXPECT_GT(result.lines[1].height, 2.5f * result.lines[0].height);
    // Rich text off: the tags are characters.
    settings.richText = false;
    EXPECT_EQ(TextLayout::Layout(*fonts, "<b>x</b>", settings).glyphs.size(), 8u);
}

TEST_F(TextLayoutTest, EachCharacterComesFromTheFirstFontOfTheChainThatHasIt) {
    const auto result = Lay("日本語 English 😀!");
    EXPECT_EQ(result.missingCount, 0);
    std::vector<Face> faces;
    for (const auto& glyph : result.glyphs) {
        faces.push_back(glyph.face);
        EXPECT_FALSE(glyph.missing);
        EXPECT_GT(glyph.advance, 0.0f);
    }
    const std::vector<Face> expected = {
        Face::CJK,   Face::CJK,   Face::CJK,   Face::LATIN, Face::LATIN, Face::LATIN, Face::LATIN,
        Face::LATIN, Face::LATIN, Face::LATIN, Face::LATIN, Face::LATIN, Face::EMOJI, Face::LATIN};
    EXPECT_EQ(faces, expected);
    // The emoji's advance follows the text size, not its font's one bitmap size.
    const float small = Lay("<size=16>😀</size>").glyphs[0].advance;
    const float large = Lay("<size=64>😀</size>").glyphs[0].advance;
    EXPECT_NEAR(large, 4.0f * small, 0.5f);
    // A selector shapes the character before it and takes no room of its own: U+2764 is a
    // plain heart from the Latin font, with U+FE0F the emoji font's picture.
    EXPECT_EQ(Lay("❤").glyphs[0].face, Face::LATIN);
    const auto heart = Lay("❤\xEF\xB8\x8F");
    ASSERT_EQ(heart.glyphs.size(), 1u);
    EXPECT_EQ(heart.glyphs[0].face, Face::EMOJI);
    // No font has an unassigned code point: it is counted, shown as the replacement mark.
    const auto missing = Lay("a\xCD\xB8");
    EXPECT_EQ(missing.missingCount, 1);
    ASSERT_EQ(missing.glyphs.size(), 2u);
    EXPECT_TRUE(missing.glyphs[1].missing);
    EXPECT_EQ(missing.glyphs[1].face, Face::LATIN);
    // Broken UTF-8 becomes replacement marks around which the rest still shows.
    EXPECT_EQ(Lay("a\xFF"
                  "b")
                  .glyphs.size(),
              3u);
}

TEST(FontChainTest, AMissingFontIsLoggedAndTheChainFallsBack) {
    engine::LogCapture log;
    FontChain::Paths paths = FontChain::Paths::System();
    paths.latin = "/nonexistent/Latin.ttf";
    FontChain fonts(paths);
    EXPECT_FALSE(fonts.HasFace(Face::LATIN));
    EXPECT_TRUE(log.Contains("(/nonexistent/Latin.ttf) does not open"));
    EXPECT_TRUE(log.Contains("falls back to the next font of the chain"));
    if (!fonts.HasFace(Face::CJK)) {
        GTEST_SKIP() << "the Debian font packages are not installed";
    }
    // The bold file stands in for the regular one; kana still come from the CJK font.
    EXPECT_EQ(fonts.FaceFor(U'A', false), Face::LATIN_BOLD);
    EXPECT_EQ(fonts.FaceFor(U'あ', false), Face::CJK);
    EXPECT_EQ(fonts.PrimaryFace(), Face::LATIN_BOLD);

    // With no fonts at all text still takes room, and every character counts as missing.
    FontChain none(FontChain::Paths{});
    const auto result = TextLayout::Layout(none, "ab", TextLayout::Settings{});
    EXPECT_EQ(result.missingCount, 2);
    EXPECT_GT(result.width, 0.0f);
    EXPECT_GT(result.height, 0.0f);
}

// Fonts open when text first needs them: a chain nobody sets text with opens none, Latin text
// opens the Latin face only, and the emoji font (the largest file) waits for an emoji.
TEST(FontChainTest, FacesOpenOnlyWhenACharacterReachesThem) {
    FontChain fonts;
    for (const Face face : {Face::LATIN, Face::LATIN_BOLD, Face::CJK, Face::EMOJI}) {
        EXPECT_FALSE(fonts.IsFaceOpened(face));
    }
    if (!fonts.HasFace(Face::LATIN) || !fonts.HasFace(Face::CJK)) {
        GTEST_SKIP() << "the Debian font packages are not installed";
    }
    TextLayout::Layout(fonts, "Hello, board", TextLayout::Settings{});
    EXPECT_FALSE(fonts.IsFaceOpened(Face::EMOJI));
    if (fonts.HasFace(Face::EMOJI)) {
        EXPECT_EQ(fonts.FaceFor(U'\U0001F9D9', false, true), Face::EMOJI);
    }
}

}  // namespace
