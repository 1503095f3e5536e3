#include "board/CommandParams.h"

#include <climits>
#include <exception>

#include "data/TableRow.h"

namespace kw::CommandParams {

bool ParseInt(const std::string& _text, int32_t& _value) {
    int64_t value = 0;
    if (!TableRow::ParseInt(_text, INT32_MIN, INT32_MAX, value)) {
        return false;
    }
    _value = static_cast<int32_t>(value);
    return true;
}

bool ParseFloat(const std::string& _text, float& _value) {
    try {
        size_t used = 0;
        const float value = std::stof(_text, &used);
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
