/*
 * Builds a SoundObject from a JSON template, checking the document as it walks it. Instantiate
 * reads the name, then goes through the children in order and asks the audio system for a source
 * where a SoundSource widget names a cue sheet; Child and SourceNames read the list this leaves. A
 * fault returns null, and the partly built object goes away together with the sources it already
 * had. Shapes are tested before they are used, so the only exception caught is the parser's.
 */
#include "engine/audio/SoundObject.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kSourceType = "SoundSource";

// The string member _key of _object; "" when absent, _error set when not a non-empty string.
bool ReadName(const Json& _object, const std::string& _path, const char* _key, bool _required,
              std::string& _value, std::string& _error) {
    const auto found = _object.find(_key);
    if (found == _object.end()) {
        if (_required) {
            // The root is passed as an empty path and shown as "/" in this message; elsewhere the
            // key is appended to the path.
            _error = (_path.empty() ? std::string("/") : _path) + ": missing \"" + _key + "\"";
        }
        // An absent member counts as success only when it is optional, and _value is then left
        // untouched.
        return !_required;
    }
    if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
        _error = _path + "/" + _key + ": expected a non-empty string, found " + found->dump();
        return false;
    }
    _value = found->get<std::string>();
    return true;
}

}  // namespace

std::unique_ptr<SoundObject> SoundObject::Instantiate(AudioSystem& _audio, std::string_view _json,
                                                      const std::string& _label,
                                                      std::string& _error) {
    Json document;
    try {
        document = Json::parse(_json);
    } catch (const nlohmann::json::parse_error& error) {
        _error = _label + ": not valid JSON (byte " + std::to_string(error.byte) + ")";
        return nullptr;
    }
    // ReadName's messages start at the JSON path; the label is put in front by the code that
    // returns them.
    std::string error;
    if (!document.is_object()) {
        _error = _label + ": /: expected an object, found " + document.type_name();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SoundObject> object(new SoundObject());
    if (!ReadName(document, "", "name", true, object->m_name, error)) {
        _error = _label + ": " + error;
        return nullptr;
    }
    const auto children = document.find("children");
    // A template without children is valid and gives an object with no sources.
    if (children == document.end()) {
        return object;
    }
    if (!children->is_array()) {
        _error = _label + ": /children: expected an array, found " + children->type_name();
        return nullptr;
    }
    for (size_t i = 0; i < children->size(); ++i) {
        const std::string path = "/children/" + std::to_string(i);
        const Json& child = (*children)[i];
        if (!child.is_object()) {
            _error = _label + ": " + path + ": expected an object, found " + child.type_name();
            return nullptr;
        }
        std::string name;
        if (!ReadName(child, path, "name", true, name, error)) {
            _error = _label + ": " + error;
            return nullptr;
        }
        const auto widgets = child.find("widgets");
        if (widgets == child.end()) {
            continue;
        }
        if (!widgets->is_array()) {
            _error =
                _label + ": " + path + "/widgets: expected an array, found " + widgets->type_name();
            return nullptr;
        }
        std::string sheet;
        // Stops at the first SoundSource widget. A filled sheet can serve as the stop signal
        // because ReadName refuses empty strings. With widgets [Image, SoundSource, 5] the loop
        // ends after index 1, so the 5 is not reported.
        for (size_t w = 0; w < widgets->size() && sheet.empty(); ++w) {
            const std::string widgetPath = path + "/widgets/" + std::to_string(w);
            const Json& widget = (*widgets)[w];
            std::string type;
            if (!widget.is_object()) {
                _error = _label + ": " + widgetPath + ": expected an object, found " +
                         widget.type_name();
                return nullptr;
            }
            if (!ReadName(widget, widgetPath, "type", true, type, error)) {
                _error = _label + ": " + error;
                return nullptr;
            }
            // The type test comes first, so cueSheet is demanded of SoundSource widgets only.
            if (type == kSourceType &&
                !ReadName(widget, widgetPath, "cueSheet", true, sheet, error)) {
                _error = _label + ": " + error;
                return nullptr;
            }
        }
        if (sheet.empty()) {
            continue;
        }
        // Child returns the first match, so a second source of the same name could not be reached.
        // Children without a source have been skipped by now and may repeat a name.
        if (object->Child(name) != nullptr) {
            _error = _label + ": " + path + "/name: a second child named \"" + name + "\"";
            return nullptr;
        }
        object->m_children.emplace_back(name, _audio.CreateSource(sheet));
    }
    return object;
}

// The object keeps ownership: the pointer is good only as long as the object lives.
SoundSource* SoundObject::Child(const std::string& _name) const {
    for (const auto& [name, source] : m_children) {
        if (name == _name) {
            return source.get();
        }
    }
    return nullptr;
}

std::vector<std::string> SoundObject::SourceNames() const {
    std::vector<std::string> names;
    for (const auto& child : m_children) {
        names.push_back(child.first);
    }
    return names;
}

}  // namespace engine
