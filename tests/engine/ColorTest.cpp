/*
 * Checks that colour text is parsed to exact byte values or refused, and that colours convert to
 * and from bytes. A table of texts with their expected results feeds one parameterised test, and a
 * separate test covers rounding, clamping and the default alpha.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/base/Color.h"

namespace {

using engine::Color;

// An empty expected value means that the text must be refused.
struct ColorCase {
    std::string text;
    std::optional<Color> expected;
};

class HtmlColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(HtmlColor, Parses) {
    const auto& param = GetParam();
    const auto parsed = engine::ParseHtmlColor(param.text);
    // Stops the case when only one side has a value, so the dereferences below are valid.
    ASSERT_EQ(parsed.has_value(), param.expected.has_value()) << param.text;
    if (parsed) {
        EXPECT_EQ(*parsed, *param.expected) << param.text;
    }
}

Color Bytes(int _r, int _g, int _b, int _a = 255) {
    return Color::FromBytes(static_cast<std::uint8_t>(_r), static_cast<std::uint8_t>(_g),
                            static_cast<std::uint8_t>(_b), static_cast<std::uint8_t>(_a));
}

// Short forms double each digit: #F80 is FF 88 00, so green is 136, not the 128 of #FF8000. Only
// 3, 4, 6 or 8 digits pass in these cases, names ignore case, and a leading space is not trimmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlColor,
    ::testing::Values(
        ColorCase{"#FF8000", Bytes(255, 128, 0)}, ColorCase{"#ff8000", Bytes(255, 128, 0)},
        ColorCase{"#12345678", Bytes(0x12, 0x34, 0x56, 0x78)},
        ColorCase{"#F80", Bytes(255, 136, 0)}, ColorCase{"#F808", Bytes(255, 136, 0, 136)},
        ColorCase{"#000000", Bytes(0, 0, 0)}, ColorCase{"red", Bytes(255, 0, 0)},
        ColorCase{"RED", Bytes(255, 0, 0)}, ColorCase{"DarkBlue", Bytes(0, 0, 139)},
        ColorCase{"lightblue", Bytes(173, 216, 230)}, ColorCase{"grey", Bytes(128, 128, 128)},
        ColorCase{"gray", Bytes(128, 128, 128)}, ColorCase{"orange", Bytes(255, 165, 0)},
        ColorCase{"magenta", Bytes(255, 0, 255)}, ColorCase{"olive", Bytes(128, 128, 0)},
        ColorCase{"#", std::nullopt}, ColorCase{"", std::nullopt}, ColorCase{"#12", std::nullopt},
        ColorCase{"#12345", std::nullopt}, ColorCase{"#1234567", std::nullopt},
        ColorCase{"#123456789", std::nullopt}, ColorCase{"#GG0000", std::nullopt},
        ColorCase{"FF0000", std::nullopt}, ColorCase{"#red", std::nullopt},
        ColorCase{"reddish", std::nullopt}, ColorCase{" red", std::nullopt},
        ColorCase{"pink", std::nullopt}));

TEST(Color, BytesRoundTripAndClamp) {
    const Color c = Bytes(1, 128, 254, 0);
    EXPECT_EQ(c.R8(), 1);
    EXPECT_EQ(c.G8(), 128);
    EXPECT_EQ(c.B8(), 254);
    EXPECT_EQ(c.A8(), 0);
    // Values outside 0 to 1 stop at the ends of the byte range instead of wrapping round.
    EXPECT_EQ(Color::ToByte(1.5f), 255);
    EXPECT_EQ(Color::ToByte(-0.5f), 0);
    EXPECT_FLOAT_EQ(Color{}.a, 1.0f);
}

}  // namespace
