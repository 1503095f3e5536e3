#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// One argument of engine::Format: an integer, a real number or a text. Texts are viewed, not
// copied, so an argument lives only as long as the call.
class FormatArg {
public:
    enum class Kind : std::uint8_t { INTEGER, FLOAT, DOUBLE, TEXT };

    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) FormatArg(I _value)
    noexcept  // NOLINT: implicit on purpose, Format converts its arguments
        : m_kind(Kind::INTEGER),
          m_negative(_value < 0),
          m_magnitude(_value < 0 ? 0 - static_cast<std::uint64_t>(_value)
                                 : static_cast<std::uint64_t>(_value)) {}
    FormatArg(float _value) noexcept : m_kind(Kind::FLOAT), m_real(_value) {}
    FormatArg(double _value) noexcept : m_kind(Kind::DOUBLE), m_real(_value) {}
    FormatArg(std::string_view _text) noexcept : m_kind(Kind::TEXT), m_text(_text) {}
    FormatArg(const std::string& _text) noexcept : m_kind(Kind::TEXT), m_text(_text) {}
    FormatArg(const char* _text) noexcept : m_kind(Kind::TEXT), m_text(_text) {}
    // Neither is a number nor a text in the game's texts; convert explicitly.
    FormatArg(bool) = delete;
    FormatArg(char) = delete;

    Kind GetKind() const noexcept { return m_kind; }
    bool IsNegative() const noexcept { return m_negative; }
    std::uint64_t Magnitude() const noexcept { return m_magnitude; }
    double Real() const noexcept { return m_real; }
    std::string_view Text() const noexcept { return m_text; }

private:
    Kind m_kind;
    bool m_negative = false;
    std::uint64_t m_magnitude = 0;
    double m_real = 0.0;
    std::string_view m_text;
};

}  // namespace engine
