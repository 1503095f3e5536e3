#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kw {

// The cells of a staging command (a script row after its keyword, or the parameters of an
// animation's camera command) read like table cells.
namespace CommandParams {

// A decimal number with nothing after it; false for anything else.
bool ParseFloat(const std::string& _text, float& _value);
// A command as the log shows it: its cells joined by spaces.
std::string Join(const std::vector<std::string>& _params);

}  // namespace CommandParams

}  // namespace kw
