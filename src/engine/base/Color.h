#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A colour with float channels 0..1, as the renderer and the tweens use it.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static Color FromBytes(std::uint8_t _r, std::uint8_t _g, std::uint8_t _b,
                           std::uint8_t _a = 255) noexcept;
    // Channels as 0..255, rounded and clamped.
    std::uint8_t R8() const noexcept { return ToByte(r); }
    std::uint8_t G8() const noexcept { return ToByte(g); }
    std::uint8_t B8() const noexcept { return ToByte(b); }
    std::uint8_t A8() const noexcept { return ToByte(a); }

    static std::uint8_t ToByte(float _channel) noexcept;

    bool operator==(const Color&) const = default;
};

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) or a basic colour name
// ("red", "darkblue", "grey", ... in any case); nothing for anything else.
std::optional<Color> ParseHtmlColor(std::string_view _text);

}  // namespace engine
