#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/FormatArg.h"

namespace engine {

// Composite formatting for the game's texts: "{0}", "{1,5}" (right-aligned in 5), "{0:D5}"
// (integer, at least 5 digits, the sign before the zeros), "{0:F2}" / "{0:f2}" (2 decimals),
// "{0:N0}" (grouped thousands), "{0:#,0}" and "{0:00}" / "{0:0.0#}" (custom digit patterns),
// "{{" and "}}" for braces. Decimals round half away from zero on the number as written.
// A bad placeholder (unknown index, unclosed brace, a format the argument cannot take) stays
// in the text as written and the call logs one line.
std::string FormatList(std::string_view _format, std::span<const FormatArg> _args);

template <class... Args>
std::string Format(std::string_view _format, const Args&... _args) {
    const std::array<FormatArg, sizeof...(Args)> args{FormatArg(_args)...};
    return FormatList(_format, args);
}

}  // namespace engine
