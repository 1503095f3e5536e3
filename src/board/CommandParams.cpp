/*
 * Reads one cell as a number and joins cells into a line, with no state between calls.
 */
#include "board/CommandParams.h"

#include <exception>

namespace kw::CommandParams {

bool ParseFloat(const std::string& _text, float& _value) {
    try {
        size_t used = 0;
        const float value = std::stof(_text, &used);
        // stof stops at the first character it cannot use: "1.5x" gives used 3 against a size of
        // 4, so it is refused and _value stays unchanged.
        if (used != _text.size()) {
            return false;
        }
        _value = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string Join(const std::vector<std::string>& _params) {
    std::string text;
    for (const std::string& param : _params) {
        text += (text.empty() ? "" : " ") + param;
    }
    return text;
}

}  // namespace kw::CommandParams
