/*
 * Parses decimal text: ParseInt trims white space, takes one sign, gathers digits and checks the
 * range, and both ParseInt32 forms go through it with the 32-bit limits. Output arguments are
 * written only on success, so a caller's default survives a bad text.
 */
#include "data/IntText.h"

#include <cctype>
#include <limits>

namespace kw {

bool ParseInt(std::string_view _text, int64_t _min, int64_t _max, int64_t& _value) {
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.front()))) {
        _text.remove_prefix(1);
    }
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.back()))) {
        _text.remove_suffix(1);
    }
    bool negative = false;
    if (!_text.empty() && (_text.front() == '-' || _text.front() == '+')) {
        negative = _text.front() == '-';
        _text.remove_prefix(1);
    }
    // Catches blank text and a lone sign, which would otherwise parse as 0.
    if (_text.empty()) {
        return false;
    }
    int64_t value = 0;
    for (char c : _text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        // Far beyond any limit a caller passes, and far from overflowing.
        if (value > (int64_t{1} << 40)) {
            return false;
        }
    }
    // The sign is applied before the range check, so -2147483648 passes the 32-bit limits although
    // 2147483648 does not.
    value = negative ? -value : value;
    if (value < _min || value > _max) {
        return false;
    }
    _value = value;
    return true;
}

std::optional<int32_t> ParseInt32(std::string_view _text) {
    int64_t value = 0;
    if (!ParseInt(_text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                  value)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

bool ParseInt32(std::string_view _text, int32_t& _value) {
    const std::optional<int32_t> value = ParseInt32(_text);
    if (value) {
        _value = *value;
    }
    return value.has_value();
}

}  // namespace kw
