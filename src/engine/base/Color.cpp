/*
 * Turns HTML colour text into float channels, and float channels into bytes. ParseHtmlColor sends
 * text that starts with "#" to ParseHex and looks up anything else in a table of names. Both ways
 * end in FromBytes, so a parsed channel is a step of 1/255 and ToByte gives the same byte back.
 */
#include "engine/base/Color.h"

#include <cmath>
#include <cstddef>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Names must be in lower case here, since SameLetters folds only the text it is given.
constexpr NamedColor kNamedColors[] = {
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},   {"blue", 0x0000FF},    {"darkblue", 0x00008B},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},  {"grey", 0x808080},
    {"gray", 0x808080},      {"black", 0x000000},  {"orange", 0xFFA500},  {"brown", 0xA52A2A},
    {"maroon", 0x800000},    {"green", 0x008000},  {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

// Gives -1 for a character that is not a hex digit, which ParseHex takes as failure.
int HexDigit(char _c) {
    if (_c >= '0' && _c <= '9') {
        return _c - '0';
    }
    if (_c >= 'a' && _c <= 'f') {
        return _c - 'a' + 10;
    }
    if (_c >= 'A' && _c <= 'F') {
        return _c - 'A' + 10;
    }
    return -1;
}

bool SameLetters(std::string_view _text, std::string_view _lowerName) {
    if (_text.size() != _lowerName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < _text.size(); ++i) {
        char c = _text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != _lowerName[i]) {
            return false;
        }
    }
    return true;
}

std::optional<Color> ParseHex(std::string_view _digits) {
    const std::size_t count = _digits.size();
    // The length alone picks the form: one digit per channel for 3 and 4, two for 6 and 8. A lone
    // "#" arrives as length 0 and is refused.
    if (count != 3 && count != 4 && count != 6 && count != 8) {
        return std::nullopt;
    }
    int values[8] = {};
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = HexDigit(_digits[i]);
        if (values[i] < 0) {
            return std::nullopt;
        }
    }
    // Alpha starts opaque and is overwritten only by the 4 and 8 digit forms.
    std::uint8_t channels[4] = {255, 255, 255, 255};
    const bool shortForm = count <= 4;
    // "FF880080" has 8 / 2 = 4 channels; the last is 8 * 16 + 0 = 128.
    const std::size_t channelCount = shortForm ? count : count / 2;
    for (std::size_t c = 0; c < channelCount; ++c) {
        // One digit stands for itself twice: "#F80" is "#FF8800".
        channels[c] = shortForm ? static_cast<std::uint8_t>(values[c] * 17)
                                : static_cast<std::uint8_t>(values[2 * c] * 16 + values[2 * c + 1]);
    }
    return Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace

Color Color::FromBytes(std::uint8_t _r, std::uint8_t _g, std::uint8_t _b,
                       std::uint8_t _a) noexcept {
    return Color{_r / 255.0f, _g / 255.0f, _b / 255.0f, _a / 255.0f};
}

std::uint8_t Color::ToByte(float _channel) noexcept {
    // Written as a negation so that NaN, for which the comparison is false, gives 0 as well.
    if (!(_channel > 0.0f)) {
        return 0;
    }
    if (_channel >= 1.0f) {
        return 255;
    }
    // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
    return static_cast<std::uint8_t>(std::lround(_channel * 255.0f));
}

std::optional<Color> ParseHtmlColor(std::string_view _text) {
    if (!_text.empty() && _text.front() == '#') {
        return ParseHex(_text.substr(1));
    }
    for (const auto& named : kNamedColors) {
        if (SameLetters(_text, named.name)) {
            // The casts keep the low eight bits: for orange, 0xFFA500, the shifts give FF, then
            // FFA5 cut to A5, then 00. Alpha takes its default of 255.
            return Color::FromBytes(static_cast<std::uint8_t>(named.rgb >> 16),
                                    static_cast<std::uint8_t>(named.rgb >> 8),
                                    static_cast<std::uint8_t>(named.rgb));
        }
    }
    return std::nullopt;
}

}  // namespace engine
