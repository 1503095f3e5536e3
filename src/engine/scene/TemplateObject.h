#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Curve.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"

namespace engine {

class Node;
struct TemplateBuild;

// One JSON object of a template as a component factory reads it. Absent fields
// give the default; a field of the wrong type fails with a TemplateError naming
// the template and the field's JSON path. Every field read (or tested with Has)
// counts as known: once the factory returns, any other field of the object is
// an error ("unknown field"), so typos never pass silently.
class TemplateObject {
public:
    TemplateObject(const TemplateObject&) = delete;
    TemplateObject& operator=(const TemplateObject&) = delete;

    // The node the object belongs to (the widget's node).
    Node& GetNode() const noexcept { return *m_node; }
    // "Dialog.json" and "/children/2/widgets/0".
    const std::string& FileName() const noexcept;
    const std::string& Path() const noexcept { return m_path; }

    bool Has(std::string_view _key) const;
    std::string String(std::string_view _key, std::string _default = {}) const;
    std::string RequireString(std::string_view _key) const;
    float Float(std::string_view _key, float _default) const;
    int Int(std::string_view _key, int _default) const;
    bool Bool(std::string_view _key, bool _default) const;
    // [x, y]; a single number stands for both when _scalar is set.
    Vector2 Vec2(std::string_view _key, Vector2 _default, bool _scalar = false) const;
    // [x, y] or [x, y, z] (z defaults to _default.z).
    Vector3 Vec3(std::string_view _key, Vector3 _default) const;
    // "#rrggbb", "#rrggbbaa", a colour name, or [r, g, b] / [r, g, b, a] with
    // channels 0..1.
    Color ColorValue(std::string_view _key, Color _default) const;
    // "linear", "easeIn", "easeOut", "easeInOut", or keys [[time, value], [time,
    // value, in, out]].
    Curve CurveValue(std::string_view _key, const Curve& _default) const;
    // A layer name ("UI") or number 0..31.
    int Layer(std::string_view _key, int _default) const;
    std::vector<std::string> Strings(std::string_view _key) const;
    // The node at the path in the field, from the template's root ("" is the
    // root); null when the field is absent, an error when the node is missing.
    Node* NodeAt(std::string_view _key) const;

    // Runs _work after every widget of the instance exists (for links to other
    // widgets).
    void Later(std::function<void()> _work) const;
    // Takes every field as read: for a stand-in factory that checks a widget's type but leaves
    // its fields to the real factory.
    void AcceptAllFields() const;
    // The message a TemplateError for the field carries.
    std::string ErrorText(std::string_view _key, const std::string& _message) const;
    [[noreturn]] void Fail(std::string_view _key, const std::string& _message) const;

private:
    friend struct TemplateReader;

    TemplateObject(const void* _json, std::string _path, TemplateBuild& _build, Node* _node);
    const void* Field(std::string_view _key) const;
    // Fails for every field that nothing read.
    void CheckUnknown() const;

    const void* m_json;
    std::string m_path;
    TemplateBuild& m_build;
    Node* m_node;
    mutable std::vector<std::string> m_read;
};

}  // namespace engine
