/*
 * Reads the sound configuration from JSON text and writes it back. Parse walks the document top
 * down through small typed readers that throw an Error with the JSON path when a value does not
 * fit, then turns that Error into false and a message. ToJson writes the same keys, so its output
 * parses again as long as the values keep the limits checked here.
 */
#include "engine/AudioConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// A reading error with the JSON path of the offending value ("/cues/2/volume").
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns the library's parse exception into Error, the one type Parse catches, keeping only its
// byte position.
Json ParseDocument(std::string_view _text) {
    try {
        return Json::parse(_text);
    } catch (const nlohmann::json::parse_error& error) {
        throw Error(std::string("not valid JSON (byte ") + std::to_string(error.byte) + ")");
    }
}

const char* TypeName(const Json& _value) {
    return _value.type_name();
}

// The reference points into _object and lives no longer than the document does.
const Json& Member(const Json& _object, const std::string& _path, const char* _key) {
    const auto found = _object.find(_key);
    if (found == _object.end()) {
        throw Error((_path.empty() ? std::string("/") : _path) + ": missing \"" + _key + "\"");
    }
    return *found;
}

void ExpectObject(const Json& _value, const std::string& _path) {
    if (!_value.is_object()) {
        throw Error((_path.empty() ? std::string("/") : _path) + ": expected an object, found " +
                    TypeName(_value));
    }
}

const Json& Array(const Json& _object, const std::string& _path, const char* _key) {
    const auto& value = Member(_object, _path, _key);
    if (!value.is_array()) {
        throw Error(_path + "/" + _key + ": expected an array, found " + TypeName(value));
    }
    return value;
}

// An empty string is refused like a wrong type, so the names and files Parse stores have at least
// one character.
std::string String(const Json& _object, const std::string& _path, const char* _key) {
    const auto& value = Member(_object, _path, _key);
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        throw Error(_path + "/" + _key + ": expected a non-empty string, found " +
                    (value.is_string() ? std::string("an empty string") : TypeName(value)));
    }
    return value.get<std::string>();
}

int Integer(const Json& _object, const std::string& _path, const char* _key, long long _min,
            long long _max) {
    const auto& value = Member(_object, _path, _key);
    // The type test comes first because get on a string would throw a library type error, which
    // Parse does not catch. The range is compared as long long, before the cast to int could cut
    // anything off.
    if (!value.is_number_integer() || value.get<long long>() < _min ||
        value.get<long long>() > _max) {
        throw Error(_path + "/" + _key + ": expected an integer from " + std::to_string(_min) +
                    " to " + std::to_string(_max) + ", found " + value.dump());
    }
    return static_cast<int>(value.get<long long>());
}

}  // namespace

bool AudioConfig::Parse(std::string_view _text, const std::string& _fileName, AudioConfig& _config,
                        std::string& _error) {
    try {
        const Json document = ParseDocument(_text);
        ExpectObject(document, "");
        // Filled aside and moved into _config at the end, so a failure halfway leaves the caller's
        // object as it was.
        AudioConfig config;
        config.name = String(document, "", "name");
        if (document.contains("voices")) {
            config.voices = Integer(document, "", "voices", 1, 256);
        }
        const Json& sheets = Array(document, "", "cueSheets");
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string path = "/cueSheets/" + std::to_string(i);
            ExpectObject(sheets[i], path);
            SheetFile sheet{String(sheets[i], path, "name"), String(sheets[i], path, "file")};
            // Only names must differ; two sheets may share a file. A repeat in the second entry is
            // reported at "/cueSheets/1/name".
            for (const SheetFile& earlier : config.cueSheets) {
                if (earlier.name == sheet.name) {
                    throw Error(path + "/name: cue sheet \"" + sheet.name + "\" is listed twice");
                }
            }
            config.cueSheets.push_back(std::move(sheet));
        }
        _config = std::move(config);
        return true;
    } catch (const Error& error) {
        _error = _fileName + ": " + error.what();
        return false;
    }
}

std::string AudioConfig::ToJson() const {
    // Starts as an array so that an empty list is written as [] and not null, which Array would
    // refuse on reading.
    Json sheets = Json::array();
    for (const SheetFile& sheet : cueSheets) {
        Json item;
        item["name"] = sheet.name;
        item["file"] = sheet.file;
        sheets.push_back(std::move(item));
    }
    Json document;
    document["name"] = name;
    document["voices"] = voices;
    document["cueSheets"] = std::move(sheets);
    return document.dump(2) + "\n";
}

}  // namespace engine
