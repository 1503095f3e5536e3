/*
 * Quotes text through nlohmann::json's serialiser, whose replace handler keeps invalid UTF-8 from
 * throwing.
 */
#include "engine/files/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string JsonQuote(std::string_view _text) {
    return nlohmann::json(std::string(_text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
