/*
 * Parses JSON text with nlohmann::ordered_json, then copies the result into a JsonValue tree, so
 * that code using the tree needs no parser header. Parse runs both stages and turns the exceptions
 * it expects from them into error text. JsonValueBuilder, a friend of JsonValue, fills the private
 * fields by recursion.
 */
#include "engine/files/JsonValue.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

class JsonValueBuilder {
public:
    using Json = nlohmann::ordered_json;

    // Deeper texts are refused rather than risking the stack on hostile input.
    static constexpr int kMaxDepth = 200;

    static void Build(const Json& _json, JsonValue& _value, int _depth) {
        // The root is depth 0, so a value at depth 200 still passes and one at 201 throws. Scalars
        // count too: 201 nested empty arrays pass, but a number inside the innermost is refused.
        if (_depth > kMaxDepth) {
            throw std::length_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        switch (_json.type()) {
            case Json::value_t::null:
            case Json::value_t::discarded:
                _value.m_type = JsonValue::Type::NUL;
                break;
            case Json::value_t::boolean:
                _value.m_type = JsonValue::Type::BOOLEAN;
                _value.m_boolean = _json.get<bool>();
                break;
            case Json::value_t::string:
                _value.m_type = JsonValue::Type::STRING;
                _value.m_string = _json.get<std::string>();
                break;
            case Json::value_t::array:
                _value.m_type = JsonValue::Type::ARRAY;
                // Sized before the loop, so the reference passed down to each child stays good
                // while it is filled.
                _value.m_items.resize(_json.size());
                for (size_t i = 0; i < _json.size(); ++i) {
                    Build(_json[i], _value.m_items[i], _depth + 1);
                }
                break;
            case Json::value_t::object:
                _value.m_type = JsonValue::Type::OBJECT;
                _value.m_members.reserve(_json.size());
                for (const auto& item : _json.items()) {
                    _value.m_members.push_back(JsonValue::Member{item.key(), JsonValue()});
                    // The member is built in place, before the next push_back, so back() still
                    // names it.
                    Build(item.value(), _value.m_members.back().value, _depth + 1);
                }
                break;
            case Json::value_t::binary:
                _value.m_type = JsonValue::Type::NUL;
                break;
            // Signed, unsigned and floating-point numbers all end up as double, so integers beyond
            // 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
            default:
                _value.m_type = JsonValue::Type::NUMBER;
                _value.m_number = _json.get<double>();
                break;
        }
    }
};

JsonParseResult JsonValue::Parse(std::string_view _text, const std::string& _name) {
    JsonParseResult result;
    JsonValueBuilder::Json json;
    try {
        json = JsonValueBuilder::Json::parse(_text.begin(), _text.end());
    } catch (const JsonValueBuilder::Json::exception& error) {
        result.error = _name + ": not JSON (" + error.what() + ")";
        return result;
    }
    auto value = std::make_shared<JsonValue>();
    try {
        JsonValueBuilder::Build(json, *value, 0);
    } catch (const std::length_error& error) {
        // The half-built tree is dropped here; result.value stays null and ok stays false.
        result.error = _name + ": " + error.what();
        return result;
    }
    result.ok = true;
    result.value = std::move(value);
    return result;
}

std::string JsonValue::Describe() const {
    switch (m_type) {
        case Type::NUL:
            return "null";
        case Type::BOOLEAN:
            return "a boolean";
        case Type::NUMBER:
            return "a number";
        case Type::STRING:
            return "a string";
        case Type::ARRAY:
            return "an array";
        case Type::OBJECT:
            return "an object";
    }
    return "a value";
}

// Searches linearly from the back. A value that is not an object has no members and so gives null.
// The pointer leads into this tree and must not outlive it.
const JsonValue* JsonValue::Find(std::string_view _key) const {
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->key == _key) {
            return &it->value;
        }
    }
    return nullptr;
}

}  // namespace engine
