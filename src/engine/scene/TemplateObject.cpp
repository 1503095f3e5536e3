/*
 * Turns one JSON object of a template into typed values for the code that builds a node. The typed
 * getters go through Field, which notes the key as read and hands back a pointer to the value, or
 * null when it is absent, in which case the default applies. A value of the wrong shape ends in
 * Fail, which throws a TemplateError with the file and JSON path, so a getter either returns a
 * usable value or does not return. CheckUnknown compares the noted keys with those present and
 * therefore has to run after the reading is done. The node root and the queue of postponed work
 * belong to the shared TemplateBuild.
 */
#include "engine/scene/TemplateObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateBuild.h"
#include "engine/scene/TemplateError.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The header passes JSON as const void* and so needs no JSON include. The cast is valid only for
// pointers to this same ordered_json type; plain nlohmann::json is a different type.
const Json& AsJson(const void* _json) {
    return *static_cast<const Json*>(_json);
}

// Integers and fractions are both called "number" here, so Int given 2.5 reports "expected an
// integer, found number".
std::string TypeName(const Json& _value) {
    return _value.type_name();
}

}  // namespace

// Only the path is owned. The JSON value, the build and the node are borrowed and must outlive
// this object.
TemplateObject::TemplateObject(const void* _json, std::string _path, TemplateBuild& _build,
                               Node* _node)
    : m_json(_json), m_path(std::move(_path)), m_build(_build), m_node(_node) {}

const std::string& TemplateObject::FileName() const noexcept {
    return m_build.fileName;
}

// With file "Dialog.json", path "/children/2" and key "layer" the text starts "Dialog.json:
// /children/2/layer: ". An empty key names the object itself, and the template root, whose path is
// empty, is shown as "/".
std::string TemplateObject::ErrorText(std::string_view _key, const std::string& _message) const {
    std::string path = m_path;
    if (!_key.empty()) {
        path += "/";
        path += _key;
    }
    if (path.empty()) {
        path = "/";
    }
    return m_build.fileName + ": " + path + ": " + _message;
}

void TemplateObject::Fail(std::string_view _key, const std::string& _message) const {
    throw TemplateError(ErrorText(_key, _message));
}

// The key is noted even when the field is absent, and only once however often it is asked for. The
// returned pointer refers into the JSON document, so it is good only while that document lives
// unchanged.
const void* TemplateObject::Field(std::string_view _key) const {
    if (std::find(m_read.begin(), m_read.end(), _key) == m_read.end()) {
        m_read.emplace_back(_key);
    }
    const Json& object = AsJson(m_json);
    const auto found = object.find(_key);
    return found == object.end() ? nullptr : &*found;
}

bool TemplateObject::Has(std::string_view _key) const {
    return Field(_key) != nullptr;
}

std::string TemplateObject::String(std::string_view _key, std::string _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    // An explicit null in the JSON counts as present, so it fails here instead of giving the
    // default.
    if (!field->is_string()) {
        Fail(_key, "expected a string, found " + TypeName(*field));
    }
    return field->get<std::string>();
}

// Absence is tested first because String would quietly return its empty default. A field that is
// present but holds "" passes.
std::string TemplateObject::RequireString(std::string_view _key) const {
    if (Field(_key) == nullptr) {
        Fail(_key, "missing field");
    }
    return String(_key);
}

float TemplateObject::Float(std::string_view _key, float _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    if (!field->is_number()) {
        Fail(_key, "expected a number, found " + TypeName(*field));
    }
    return field->get<float>();
}

int TemplateObject::Int(std::string_view _key, int _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    // Stricter than Float: 2 is accepted, but 2.0 is stored as a floating-point number and fails.
    if (!field->is_number_integer()) {
        Fail(_key, "expected an integer, found " + TypeName(*field));
    }
    return field->get<int>();
}

bool TemplateObject::Bool(std::string_view _key, bool _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    if (!field->is_boolean()) {
        Fail(_key, "expected true or false, found " + TypeName(*field));
    }
    return field->get<bool>();
}

Vector2 TemplateObject::Vec2(std::string_view _key, Vector2 _default, bool _scalar) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    // With _scalar set, 1.5 becomes {1.5, 1.5}; without it a lone number falls through to the
    // array check and fails.
    if (_scalar && field->is_number()) {
        const float value = field->get<float>();
        return {value, value};
    }
    // The size is tested before the elements are indexed, since operator[] on a const JSON array
    // does no bounds check.
    if (!field->is_array() || field->size() != 2 || !(*field)[0].is_number() ||
        !(*field)[1].is_number()) {
        Fail(_key, _scalar ? "expected a number or [x, y]" : "expected [x, y]");
    }
    return {(*field)[0].get<float>(), (*field)[1].get<float>()};
}

Vector3 TemplateObject::Vec3(std::string_view _key, Vector3 _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    const bool ok = field->is_array() && (field->size() == 2 || field->size() == 3) &&
                    std::all_of(field->begin(), field->end(),
                                [](const Json& _value) { return _value.is_number(); });
    if (!ok) {
        Fail(_key, "expected [x, y] or [x, y, z]");
    }
    // With a default of {0, 0, 5}, [10, 20] gives {10, 20, 5}: x and y are replaced and z is kept.
    return {(*field)[0].get<float>(), (*field)[1].get<float>(),
            field->size() == 3 ? (*field)[2].get<float>() : _default.z};
}

Color TemplateObject::ColorValue(std::string_view _key, Color _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    if (field->is_string()) {
        const auto parsed = ParseHtmlColor(field->get<std::string>());
        if (!parsed) {
            Fail(_key, "not a colour: \"" + field->get<std::string>() + "\"");
        }
        return *parsed;
    }
    const bool ok = field->is_array() && (field->size() == 3 || field->size() == 4) &&
                    std::all_of(field->begin(), field->end(),
                                [](const Json& _value) { return _value.is_number(); });
    if (!ok) {
        Fail(_key, "expected \"#rrggbb\", a colour name or [r, g, b(, a)]");
    }
    // A missing fourth channel means opaque, not the alpha of _default, unlike z in Vec3.
    return {(*field)[0].get<float>(), (*field)[1].get<float>(), (*field)[2].get<float>(),
            field->size() == 4 ? (*field)[3].get<float>() : 1.0f};
}

Curve TemplateObject::CurveValue(std::string_view _key, const Curve& _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    if (field->is_string()) {
        const std::string name = field->get<std::string>();
        if (name == "linear") {
            return Curve::Linear();
        }
        if (name == "easeInOut") {
            return Curve::EaseInOut();
        }
        if (name == "easeIn") {
            // Key values are time, value, in tangent, out tangent: this one leaves 0 flat and
            // reaches 1 with slope 2. "easeOut" below mirrors it, starting with slope 2 and
            // arriving flat.
            return Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
        }
        if (name == "easeOut") {
            return Curve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
        }
        Fail(_key, "unknown curve \"" + name + "\"");
    }
    // An empty array is refused, so a curve read from keys has at least one.
    if (!field->is_array() || field->empty()) {
        Fail(_key, "expected a curve name or keys [[time, value(, in, out)], ...]");
    }
    std::vector<Curve::Key> keys;
    for (std::size_t i = 0; i < field->size(); ++i) {
        const Json& key = (*field)[i];
        const bool ok = key.is_array() && (key.size() == 2 || key.size() == 4) &&
                        std::all_of(key.begin(), key.end(),
                                    [](const Json& _value) { return _value.is_number(); });
        if (!ok) {
            // The index is joined to the key, so a bad second entry of "curve" is reported at
            // ".../curve/1".
            Fail(std::string(_key) + "/" + std::to_string(i),
                 "expected [time, value] or [time, value, in, out]");
        }
        // Tangents come as a pair or not at all: [0.5, 1] gets zero for both, and three numbers
        // are refused above.
        Curve::Key made{key[0].get<float>(), key[1].get<float>(), 0.0f, 0.0f};
        if (key.size() == 4) {
            made.inTangent = key[2].get<float>();
            made.outTangent = key[3].get<float>();
        }
        keys.push_back(made);
    }
    return Curve(std::move(keys));
}

int TemplateObject::Layer(std::string_view _key, int _default) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    if (field == nullptr) {
        return _default;
    }
    if (field->is_string()) {
        const auto layer = Layers::NameToLayer(field->get<std::string>());
        if (!layer) {
            Fail(_key, "unknown layer \"" + field->get<std::string>() + "\"");
        }
        return *layer;
    }
    if (field->is_number_integer()) {
        const int layer = field->get<int>();
        // The bound comes from Layers::kCount but the message spells out 0..31, so the two must
        // change together.
        if (layer < 0 || layer >= Layers::kCount) {
            Fail(_key, "layer " + std::to_string(layer) + " is outside 0..31");
        }
        return layer;
    }
    // Values such as 2.5 or true end here. No return follows because Fail is [[noreturn]].
    Fail(_key, "expected a layer name or number, found " + TypeName(*field));
}

// An absent field and an empty array both give an empty list, so callers that must tell them apart
// need Has.
std::vector<std::string> TemplateObject::Strings(std::string_view _key) const {
    const auto* field = static_cast<const Json*>(Field(_key));
    std::vector<std::string> values;
    if (field == nullptr) {
        return values;
    }
    if (!field->is_array()) {
        Fail(_key, "expected an array of strings, found " + TypeName(*field));
    }
    for (std::size_t i = 0; i < field->size(); ++i) {
        if (!(*field)[i].is_string()) {
            Fail(std::string(_key) + "/" + std::to_string(i), "expected a string");
        }
        values.push_back((*field)[i].get<std::string>());
    }
    return values;
}

Node* TemplateObject::NodeAt(std::string_view _key) const {
    if (!Has(_key)) {
        return nullptr;
    }
    const std::string path = String(_key);
    // The search starts at the root of the build, not at this object's own node. A build without a
    // root is reported like a path that finds nothing.
    Node* node = m_build.root != nullptr ? m_build.root->Find(path) : nullptr;
    if (node == nullptr) {
        Fail(_key, "no node \"" + path + "\" in the template");
    }
    return node;
}

void TemplateObject::Later(std::function<void()> _work) const {
    // An empty function is dropped, because calling one would throw std::bad_function_call when
    // the queue is run.
    if (_work) {
        m_build.later.push_back(std::move(_work));
    }
}

void TemplateObject::AcceptAllFields() const {
    const Json& object = AsJson(m_json);
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Keys already noted may be added twice, which does no harm as CheckUnknown only looks for
        // presence.
        m_read.push_back(it.key());
    }
}

// Looks at this object's own keys, not inside nested values, and stops at the first unread one in
// document order. A factory that reads a field in just one branch makes that field an error
// whenever the other branch is taken.
void TemplateObject::CheckUnknown() const {
    const Json& object = AsJson(m_json);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(m_read.begin(), m_read.end(), it.key()) == m_read.end()) {
            Fail(it.key(), "unknown field \"" + it.key() + "\"");
        }
    }
}

}  // namespace engine
