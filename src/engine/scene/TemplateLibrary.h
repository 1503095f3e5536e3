#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;
class Scene;
class TemplateObject;

// The game's UI and object templates: JSON documents, each a node tree with
// widgets and named animation clips, instantiated by name.
//
//   { "name": "Dialog", "layer": "UI", "rect": {"size": [800, 600]},
//     "widgets": [{"type": "CanvasGroup"}, {"type": "Animator"}],
//     "children": [{"name": "Body", "position": [0, 40], "widgets": [{"type":
//     "Image", ...}]}], "clips": {"In": {"length": 0.25, "tracks": [{"path":
//     "", "property": "opacity",
//               "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1,
//               "ease": "easeOut"}]}]}}}
//
// Node fields: name (the root's defaults to the template name), active, layer (name or number;
// children inherit their parent's), position ([x, y] or [x, y, z]), scale (number or [x, y]),
// rotation (degrees), rect ({"size": [w, h], "pivot": [x, y]}), widgets, children; the root also
// has clips. Widgets are made by the factory registered for their "type"; "Animator" takes the
// clips listed in its "clips" (all of the template's when absent), their track paths counted
// from the animator's node.
// "clips" may also map state names to clip names ({"In": "LetterBoxIn"}).
//
// A node with "template": "ItemIcon" is an instance of that (already added) template: its own
// fields override the instance root's, its layer goes down the whole instance, and its widgets
// and children are added to it; paths of the outer template reach into the instance.
//
// Every error names the template file and the JSON path, and Add checks a
// document completely (it builds a throw-away instance), so a template that was
// added instantiates. AddDeferred leaves the reading and the check to the first build.
class TemplateLibrary {
public:
    // Makes the widget of one JSON object on _node (usually
    // _node.AddComponent<...>()).
    using Factory = std::function<void(Node& _node, const TemplateObject& _object)>;

    // With the engine's widgets registered: Image, TextLabel, Button, Slider,
    // PointerHandler, CanvasGroup, Camera, Canvas, CanvasScaler, ButtonLongPress,
    // Animator, TransitionEffect, RenderMask.
    TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;
    ~TemplateLibrary();

    // Registers (or replaces) a widget type; templates added before keep working
    // only if they still pass, so register before adding.
    void RegisterComponent(std::string _type, Factory _factory);
    bool HasComponentType(std::string_view _type) const;
    // Every widget type known, the engine's and the registered ones, sorted.
    std::vector<std::string> ComponentTypes() const;

    // Adds (or replaces) template _name from JSON text. _fileName is what
    // messages name (default: _name + ".json"). On failure the error text goes to
    // _error (when given) and to the log, the library keeps what it had, and the
    // result is false.
    bool Add(const std::string& _name, std::string_view _json, std::string* _error = nullptr,
             std::string _fileName = {});
    // Adds (or replaces) template _name whose text is read and checked only when it is first
    // built (a package brings a hundred templates and a screen builds a few). A text that fails
    // then fails every build of the template with the same message (file and JSON path), like
    // Add would have.
    void AddDeferred(const std::string& _name, std::string _json, std::string _fileName = {});
    // Reads and checks every template now, the deferred ones included, as Add does; false with
    // the first failure (in _error when given, and in the log).
    bool CheckAll(std::string* _error = nullptr);
    bool Has(std::string_view _name) const;
    void Remove(std::string_view _name);
    void Clear();
    std::size_t Count() const;

    // A new instance under _parent (or at the top level of _scene) as its last
    // child, or null with a log line ("Not Found:template = X" for an unknown
    // name).
    Node* Instantiate(std::string_view _name, Node& _parent);
    Node* Instantiate(std::string_view _name, Scene& _scene);
    // A new instance outside any scene (inactive until added to one), or null.
    std::unique_ptr<Node> Build(std::string_view _name, std::string* _error = nullptr);

    // The text of the last failure, empty after a success.
    const std::string& LastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
