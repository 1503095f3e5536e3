#pragma once

#include <string>
#include <string_view>

namespace engine {

// Writing JSON by hand for one-line records (the analytics log): the text as a JSON string
// literal, quotes and escapes included. Invalid UTF-8 is replaced, never passed through.
std::string JsonQuote(std::string_view _text);

}  // namespace engine
