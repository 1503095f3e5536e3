#pragma once

// Checked reading of the engine's own small JSON files (audio configuration, cue sheets): each
// reader names the JSON path of a value that is missing or of the wrong type. For engine
// implementation files only: it brings in the JSON library, which no other header exposes.

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::detail {

using Json = nlohmann::ordered_json;

// A reading error with the JSON path of the offending value ("/cues/2/volume").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline Json ParseDocument(std::string_view _text) {
    try {
        return Json::parse(_text);
    } catch (const nlohmann::json::parse_error& error) {
        throw Error(std::string("not valid JSON (byte ") + std::to_string(error.byte) + ")");
    }
}

inline const char* TypeName(const Json& _value) {
    return _value.type_name();
}

inline const Json& Member(const Json& _object, const std::string& _path, const char* _key) {
    const auto found = _object.find(_key);
    if (found == _object.end()) {
        throw Error((_path.empty() ? std::string("/") : _path) + ": missing \"" + _key + "\"");
    }
    return *found;
}

inline void ExpectObject(const Json& _value, const std::string& _path) {
    if (!_value.is_object()) {
        throw Error((_path.empty() ? std::string("/") : _path) + ": expected an object, found " +
                    TypeName(_value));
    }
}

inline const Json& Array(const Json& _object, const std::string& _path, const char* _key) {
    const auto& value = Member(_object, _path, _key);
    if (!value.is_array()) {
        throw Error(_path + "/" + _key + ": expected an array, found " + TypeName(value));
    }
    return value;
}

inline std::string String(const Json& _object, const std::string& _path, const char* _key) {
    const auto& value = Member(_object, _path, _key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        throw Error(_path + "/" + _key + ": expected a non-empty string, found " +
                    (value.is_string() ? std::string("an empty string") : TypeName(value)));
    }
    return value.get<std::string>();
}

inline int Integer(const Json& _object, const std::string& _path, const char* _key, long long _min,
                   long long _max) {
    const auto& value = Member(_object, _path, _key);
    if (!value.is_number_integer() || value.get<long long>() < _min ||
        value.get<long long>() > _max) {
        throw Error(_path + "/" + _key + ": expected an integer from " + std::to_string(_min) +
                    " to " + std::to_string(_max) + ", found " + value.dump());
    }
    return static_cast<int>(value.get<long long>());
}

}  // namespace engine::detail
