/*
 * Parses tagged text into styled spans and compares them with a table of expected results, then
 * checks the same syntax with its tags stripped. Each table row pairs an input with the spans it
 * must give, and one loop runs every row through RichText::Parse. Text that only resembles a tag
 * has to survive both paths unchanged.
 */
#include "engine/text/RichText.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::RichText;

struct Expected {
    // The defaults describe unstyled text, so a row states only what differs: {"b", std::nullopt,
    // true} is bold with no colour or size set.
    Expected(std::string _text, std::optional<Color> _color = std::nullopt, bool _bold = false,
             std::optional<float> _size = std::nullopt)
        : text(std::move(_text)), color(_color), bold(_bold), size(_size) {}
    std::string text;
    std::optional<Color> color;
    bool bold;
    std::optional<float> size;
};

struct Case {
    const char* name;
    std::string input;
    std::vector<Expected> spans;
};

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Styles end by kind, not by strict nesting. In "<b><color=red>x</b>y</color>" the </b> ends bold
// while red carries on, so x is red and bold and y is only red.
TEST(RichTextTest, ParsesTagsNestingAndLeavesWhatIsNotATagAsText) {
    const std::vector<Case> cases = {
        {"plain", "Floor 3", {{"Floor 3"}}},
        {"bold", "a<b>b</b>c", {{"a"}, {"b", std::nullopt, true}, {"c"}}},
        {"hex colour with bold inside",
         "<color=#ff0000>red <b>bold</b></color>!",
         {{"red ", kRed}, {"bold", kRed, true}, {"!"}}},
        {"named and quoted colours",
         "<color=red>x</color><color=\"#0f0\">y</color>",
         {{"x", kRed}, {"y", kGreen}}},
        {"colours nest",
         "<color=red>a<color=#00ff00>b</color>c</color>",
         {{"a", kRed}, {"b", kGreen}, {"c", kRed}}},
        {"size", "<size=40>big</size> small", {{"big", std::nullopt, false, 40.0f}, {" small"}}},
        {"each kind closes its own",
         "<b><color=red>x</b>y</color>",
         {{"x", kRed, true}, {"y", kRed}}},
        {"unclosed runs to the end", "<b>x", {{"x", std::nullopt, true}}},
        {"unknown tags stay", "<i>x</i>", {{"<i>x</i>"}}},
        {"bad colour stays", "<color=nope>x</color>", {{"<color=nope>x</color>"}}},
        {"bad size stays", "<size=-3>x</size><size=abc>", {{"<size=-3>x</size><size=abc>"}}},
        {"stray closing tag stays", "</b>a", {{"</b>a"}}},
        {"lone angle brackets",
         "1 < 2 <b>x</b> > 0",
         {{"1 < 2 "}, {"x", std::nullopt, true}, {" > 0"}}},
        {"unterminated tag", "a <b", {{"a <b"}}},
        {"empty tags merge neighbours", "a<b></b>b", {{"ab"}}},
        {"line breaks are text", "a\n<b>b</b>", {{"a\n"}, {"b", std::nullopt, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spans = RichText::Parse(c.input);
        // A mismatch ends the test here, because the loop below uses one index for both vectors
        // and would run past the shorter one.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].text);
            EXPECT_EQ(spans[i].style.color, c.spans[i].color);
            EXPECT_EQ(spans[i].style.bold, c.spans[i].bold);
            EXPECT_EQ(spans[i].style.size, c.spans[i].size);
        }
    }
}

TEST(RichTextTest, PlainTextDropsOnlyRealTags) {
    // "<x>" is no known tag, so it stays in the result while the colour and bold tags go.
    EXPECT_EQ(RichText::PlainText("<color=#ffcc00>100</color> <b>Amber</b> <x>"), "100 Amber <x>");
    EXPECT_EQ(RichText::PlainText(""), "");
}

}  // namespace
