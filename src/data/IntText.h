#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kw {

// The one reader of decimal integers written by people: sheet cells, named settings, script
// and command parameters. An optional sign, then digits; white space around is allowed.
// False (or nothing) for any other text and for values outside [_min, _max].
bool ParseInt(std::string_view _text, int64_t _min, int64_t _max, int64_t& _value);
std::optional<int32_t> ParseInt32(std::string_view _text);
// For readers that fill a field in place.
bool ParseInt32(std::string_view _text, int32_t& _value);

}  // namespace kw
