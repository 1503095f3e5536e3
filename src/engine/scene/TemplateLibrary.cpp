/*
 * Turns JSON templates into node trees with their components, and reports bad content as text.
 * JSON is parsed into a document with its clips ready made, and each build walks that document
 * again. A build goes in passes: nodes, widgets through the registered factories, deferred work,
 * then animator binding, because later passes look up what earlier ones made. A node may name
 * another template, which is built whole before the outer node puts its own values on it. Faults
 * are thrown as TemplateError; Add and Build catch them, log them and keep the text as the last
 * error.
 */
#include "engine/scene/TemplateLibrary.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderMask.h"
#include "engine/scene/AnimationClip.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/ButtonLongPress.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerHandler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Slider.h"
#include "engine/scene/TemplateBuild.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateObject.h"
#include "engine/scene/TransitionEffect.h"
#include "engine/text/TextLabel.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

using ClipList = std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>;

}  // namespace

// The template reader's way into TemplateObject.
struct TemplateReader {
    // The object is given the address of _json, not a copy, so the document must outlive it. _node
    // is null for parts that belong to no node yet, such as clips, tracks and keys.
    static TemplateObject Make(const Json& _json, std::string _path, TemplateBuild& _build,
                               Node* _node) {
        return TemplateObject(&_json, std::move(_path), _build, _node);
    }
    // Gives the JSON behind a key, or null when the field is absent. Callers use it for fields
    // that may have several shapes. The cast relies on Make, which passes in a Json of this same
    // type.
    static const Json* Raw(const TemplateObject& _object, std::string_view _key) {
        return static_cast<const Json*>(_object.Field(_key));
    }
    // Called for a level once the fields it knows have been read, so that a misspelt field is
    // reported instead of being silently ignored.
    static void CheckUnknown(const TemplateObject& _object) { _object.CheckUnknown(); }
};

namespace {

// The document's root has an empty path, which would leave a gap in the message, so it is shown as
// "/".
std::string PathText(const std::string& _path) {
    return _path.empty() ? "/" : _path;
}

[[noreturn]] void FailAt(const TemplateBuild& _build, const std::string& _path,
                         const std::string& _message) {
    throw TemplateError(_build.fileName + ": " + PathText(_path) + ": " + _message);
}

// Runs before a TemplateObject is made over a value, so that field lookups start from a real JSON
// object.
void RequireObject(const Json& _json, const TemplateBuild& _build, const std::string& _path) {
    if (!_json.is_object()) {
        FailAt(_build, _path, std::string("expected an object, found ") + _json.type_name());
    }
}

// Fail throws, which is why the pointer can be used without another check after the null test. An
// empty array passes; callers that need an entry test for it themselves.
const Json& RequireArray(const TemplateObject& _object, std::string_view _key) {
    const Json* field = TemplateReader::Raw(_object, _key);
    if (field == nullptr) {
        _object.Fail(_key, "missing field");
    }
    if (!field->is_array()) {
        _object.Fail(_key, std::string("expected an array, found ") + field->type_name());
    }
    return *field;
}

// --- clips
// ------------------------------------------------------------------------------------

AnimationClip::Property ParseProperty(const TemplateObject& _track) {
    // The error text below repeats these names by hand, so a property added to the table has to be
    // added there too.
    static const std::pair<const char*, AnimationClip::Property> kNames[] = {
        {"opacity", AnimationClip::Property::OPACITY},
        {"position", AnimationClip::Property::POSITION},
        {"scale", AnimationClip::Property::SCALE},
        {"rotation", AnimationClip::Property::ROTATION},
        {"color", AnimationClip::Property::COLOR},
        {"active", AnimationClip::Property::ACTIVE},
    };
    const std::string name = _track.RequireString("property");
    for (const auto& [text, property] : kNames) {
        if (name == text) {
            return property;
        }
    }
    _track.Fail("property", "unknown property \"" + name +
                                "\" (opacity, position, scale, rotation, color, active)");
}

// An ease is absent (linear), an array (a curve) or a name. _curve is written only in the array
// case; for the others it stays as the caller made it, and the returned ease says whether it
// counts.
AnimationClip::Ease ParseEase(const TemplateObject& _key, Curve& _curve) {
    const Json* field = TemplateReader::Raw(_key, "ease");
    if (field == nullptr) {
        return AnimationClip::Ease::LINEAR;
    }
    if (field->is_array()) {
        _curve = _key.CurveValue("ease", Curve::Linear());
        return AnimationClip::Ease::CURVE;
    }
    const std::string name = _key.String("ease");
    static const std::pair<const char*, AnimationClip::Ease> kNames[] = {
        {"linear", AnimationClip::Ease::LINEAR},    {"easeIn", AnimationClip::Ease::EASE_IN},
        {"easeOut", AnimationClip::Ease::EASE_OUT}, {"easeInOut", AnimationClip::Ease::EASE_IN_OUT},
        {"step", AnimationClip::Ease::STEP},
    };
    for (const auto& [text, ease] : kNames) {
        if (name == text) {
            return ease;
        }
    }
    _key.Fail("ease", "unknown ease \"" + name + "\" (linear, easeIn, easeOut, easeInOut, step)");
}

// A key's value: a number, [numbers], or for colours a colour text; returns the
// count.
int ParseValue(const TemplateObject& _key, AnimationClip::Property _property,
               AnimationClip::Values& _out) {
    const Json* field = TemplateReader::Raw(_key, "value");
    if (field == nullptr) {
        _key.Fail("value", "missing field");
    }
    int count = 0;
    // A boolean counts as one component, 1 for true and 0 for false, so an "active" key can be
    // written either way.
    if (field->is_number() || field->is_boolean()) {
        _out[0] = field->is_boolean() ? (field->get<bool>() ? 1.0f : 0.0f) : field->get<float>();
        count = 1;
    } else if (field->is_string() && _property == AnimationClip::Property::COLOR) {
        const Color color = _key.ColorValue("value", {});
        _out = {color.r, color.g, color.b, color.a};
        const std::string text = field->get<std::string>();
        // "#rrggbbaa" and "#rgba" carry an alpha; names and "#rrggbb" leave it
        // alone.
        count = text.size() == 9 || text.size() == 5 ? 4 : 3;
    } else if (field->is_array() && !field->empty() && field->size() <= 4) {
        // The branch admits one to four numbers, so the index stays within the four components
        // that a colour fills above.
        for (std::size_t i = 0; i < field->size(); ++i) {
            if (!(*field)[i].is_number()) {
                _key.Fail("value/" + std::to_string(i), "expected a number");
            }
            _out[i] = (*field)[i].get<float>();
        }
        count = static_cast<int>(field->size());
    } else {
        _key.Fail("value", "expected a number or an array of numbers");
    }
    // Every accepted shape ends in this check against what the property takes. If the range were 1
    // to 2, three numbers would fail with "takes 1 to 2 values, found 3"; when both ends are
    // equal, only one number is printed.
    const auto range = AnimationClip::ComponentRange(_property);
    if (count < range[0] || count > range[1]) {
        _key.Fail("value", "this property takes " +
                               (range[0] == range[1] ? std::to_string(range[0])
                                                     : std::to_string(range[0]) + " to " +
                                                           std::to_string(range[1])) +
                               " values, found " + std::to_string(count));
    }
    return count;
}

// Reads clip, tracks and keys as nested levels and extends the JSON path at each, so a fault in
// the third key of the first track of clip "In" is reported under /clips/In/tracks/0/keys/2. The
// first fault throws and the half-made clip is dropped.
std::shared_ptr<const AnimationClip> ParseClip(const Json& _json, const std::string& _path,
                                               TemplateBuild& _build) {
    RequireObject(_json, _build, _path);
    const TemplateObject clipObject = TemplateReader::Make(_json, _path, _build, nullptr);
    auto clip = std::make_shared<AnimationClip>();
    // A length of 0 is still passed on; leaving the field out skips SetLength altogether.
    if (clipObject.Has("length")) {
        const float length = clipObject.Float("length", 0.0f);
        if (length < 0.0f) {
            clipObject.Fail("length", "must not be negative");
        }
        clip->SetLength(length);
    }
    const Json& tracks = RequireArray(clipObject, "tracks");
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::string trackPath = _path + "/tracks/" + std::to_string(t);
        RequireObject(tracks[t], _build, trackPath);
        const TemplateObject trackObject =
            TemplateReader::Make(tracks[t], trackPath, _build, nullptr);
        AnimationClip::Track track;
        track.path = trackObject.String("path");
        track.property = ParseProperty(trackObject);
        const Json& keys = RequireArray(trackObject, "keys");
        // The first key decides how many components the track has, so a track without keys would
        // leave that open.
        if (keys.empty()) {
            trackObject.Fail("keys", "a track needs at least one key");
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string keyPath = trackPath + "/keys/" + std::to_string(k);
            RequireObject(keys[k], _build, keyPath);
            const TemplateObject keyObject =
                TemplateReader::Make(keys[k], keyPath, _build, nullptr);
            AnimationClip::Key key;
            if (!keyObject.Has("time")) {
                keyObject.Fail("time", "missing field");
            }
            key.time = keyObject.Float("time", 0.0f);
            if (key.time < 0.0f) {
                keyObject.Fail("time", "must not be negative");
            }
            const int count = ParseValue(keyObject, track.property, key.value);
            // The first key fixes the count for the whole track. Keys [0, 0] and then [5, 5, 1]
            // count 2 and 3, so the second one fails even if the property accepts both counts.
            if (k == 0) {
                track.components = count;
            } else if (count != track.components) {
                keyObject.Fail("value", "every key of a track has the same number of values (" +
                                            std::to_string(track.components) + ")");
            }
            key.ease = ParseEase(keyObject, key.curve);
            TemplateReader::CheckUnknown(keyObject);
            track.keys.push_back(std::move(key));
        }
        TemplateReader::CheckUnknown(trackObject);
        clip->AddTrack(std::move(track));
    }
    TemplateReader::CheckUnknown(clipObject);
    return clip;
}

// Clips are optional, and a template without them gets an empty list. The ordered JSON type keeps
// them in the order they are written, which is also the order an animator without its own "clips"
// field receives them.
ClipList ParseClips(const Json& _root, TemplateBuild& _build) {
    ClipList clips;
    const auto found = _root.find("clips");
    if (found == _root.end()) {
        return clips;
    }
    RequireObject(*found, _build, "/clips");
    for (auto it = found->begin(); it != found->end(); ++it) {
        clips.emplace_back(it.key(), ParseClip(it.value(), "/clips/" + it.key(), _build));
    }
    return clips;
}

// --- instances
// -------------------------------------------------------------------------------

struct WidgetList {
    // Neither pointer is owned: one leads to a node of the tree being built, the other into the
    // document's JSON. Both must stay valid until Instance has run through the widgets.
    Node* node;
    const Json* widgets;
    std::string path;
};

// An animator waiting to be bound, with the JSON path of its widget for the message should binding
// fail.
struct AnimatorLink {
    AnimatorController* animator;
    std::string path;
};

// Makes the instance of another template that a node names with "template".
using NestedMaker = std::function<std::unique_ptr<Node>(const std::string&, const TemplateObject&)>;

// Builds one node and, by recursion, its children, but makes none of this template's widgets: it
// only collects their lists in _widgets. Widgets can then refer to any node of the finished tree.
// An exception on the way frees the part already built, since each node is held by a unique_ptr
// until its parent takes it.
std::unique_ptr<Node> BuildNode(const Json& _json, const std::string& _path, int _parentLayer,
                                bool _isRoot, const std::string& _templateName,
                                TemplateBuild& _build, std::vector<WidgetList>& _widgets,
                                const NestedMaker& _nested) {
    RequireObject(_json, _build, _path);
    const TemplateObject object = TemplateReader::Make(_json, _path, _build, nullptr);
    // A node made from another template keeps that template's values unless it sets its own.
    const bool nested = object.Has("template");
    // A nested instance comes back complete, with its widgets made and its animators bound, so
    // everything set below is laid over a finished tree.
    std::unique_ptr<Node> node =
        nested ? _nested(object.String("template"), object) : std::make_unique<Node>();
    // Set before any widget is made, because node paths in widget fields start from this root.
    if (_isRoot) {
        _build.root = node.get();
    }
    // A plain root is named after its template and other plain nodes "Node" unless they say
    // otherwise. A nested node without a name keeps the one its own template gave it.
    if (!nested || object.Has("name")) {
        node->SetName(object.String("name", _isRoot ? _templateName : "Node"));
    }
    if (!nested || object.Has("active")) {
        node->SetActive(object.Bool("active", true));
    }
    // The layer is inherited: a child without one takes its parent's, and this result is handed on
    // to the node's own children. If the parent is on layer 5 and neither child nor grandchild
    // names a layer, both are on 5.
    const int layer = object.Layer("layer", _parentLayer);
    // Unlike the other values, the layer is applied to a nested instance even when the node does
    // not set it, and to its whole subtree, so the layers chosen inside that template are
    // replaced.
    if (nested) {
        node->SetLayerRecursive(layer);
    } else {
        node->SetLayer(layer);
    }
    if (!nested || object.Has("position")) {
        node->SetLocalPosition(object.Vec3("position", {}));
    }
    if (!nested || object.Has("scale")) {
        node->SetLocalScale(object.Vec2("scale", {1.0f, 1.0f}, true));
    }
    if (!nested || object.Has("rotation")) {
        node->SetLocalRotation(object.Float("rotation", 0.0f));
    }
    // A rect replaces the old one whole. On a nested node, a rect with only a size also resets the
    // pivot to the centre instead of keeping the inner template's pivot.
    if (const Json* rect = TemplateReader::Raw(object, "rect")) {
        const std::string rectPath = _path + "/rect";
        RequireObject(*rect, _build, rectPath);
        const TemplateObject rectObject = TemplateReader::Make(*rect, rectPath, _build, node.get());
        UiRect made;
        made.size = rectObject.Vec2("size", {});
        made.pivot = rectObject.Vec2("pivot", {0.5f, 0.5f});
        TemplateReader::CheckUnknown(rectObject);
        node->SetRect(made);
    }
    if (TemplateReader::Raw(object, "widgets") != nullptr) {
        // Added before the children are visited, so a parent's widgets are made before those of
        // its descendants. The node's address stays the same when its unique_ptr is moved into the
        // parent.
        _widgets.push_back(
            WidgetList{node.get(), &RequireArray(object, "widgets"), _path + "/widgets"});
    }
    if (_isRoot) {
        // The result is dropped on purpose: asking for the field makes it a known one, so
        // CheckUnknown below does not complain about it on the root.
        object.Has("clips");  // read with the document
    }
    if (TemplateReader::Raw(object, "children") != nullptr) {
        const Json& children = RequireArray(object, "children");
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Children given on a nested node are added to the instance after those its own
            // template made.
            node->AddChild(BuildNode(children[i], _path + "/children/" + std::to_string(i), layer,
                                     false, _templateName, _build, _widgets, _nested));
        }
    }
    TemplateReader::CheckUnknown(object);
    return node;
}

}  // namespace

struct TemplateLibrary::Impl {
    struct Document {
        std::string fileName;
        Json json;
        ClipList clips;
    };
    // A template by name: its document once read, or the text still to read (deferred), or
    // why the deferred text could not be read.
    struct Entry {
        std::shared_ptr<const Document> document;
        std::string text;
        std::string fileName;
        std::string error;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;

    // The transparent std::less<> lets a string_view be looked up without making a string first.
    std::map<std::string, Factory, std::less<>> factories;
    // Map iterators and keys stay put while other entries are added or removed, which Build and
    // the nested lookups depend on when they pass found->first and the iterator on.
    Entries documents;
    std::string lastError;
    // The templates being instantiated, outermost first (a template may not contain itself).
    std::vector<std::string> building;

    // Parses and checks the document's shape and clips (not its widgets); throws TemplateError.
    static std::shared_ptr<const Document> Read(std::string_view _json,
                                                const std::string& _fileName);
    // The entry's document, read now when it was deferred; throws TemplateError when it cannot
    // be read (the entry then keeps the error).
    const Document& Resolve(Entries::iterator _entry);
    std::unique_ptr<Node> Instance(const std::string& _name, const Document& _document);
    void MakeAnimator(Node& _node, const TemplateObject& _object, const Document& _document,
                      std::vector<AnimatorLink>& _animators) const;
};

// Needs no other template and no factories, so a deferred text can be read at any time. The build
// made here carries only the file name for messages; no tree exists yet.
std::shared_ptr<const TemplateLibrary::Impl::Document> TemplateLibrary::Impl::Read(
    std::string_view _json, const std::string& _fileName) {
    auto document = std::make_shared<Document>();
    document->fileName = _fileName;
    try {
        document->json = Json::parse(_json.begin(), _json.end());
    } catch (const Json::parse_error& error) {
        std::string what = error.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        // without the tag.
        const std::size_t tagEnd = what.find("] ");
        if (what.rfind("[json.exception", 0) == 0 && tagEnd != std::string::npos) {
            what = what.substr(tagEnd + 2);
        }
        throw TemplateError(_fileName + ": " + what);
    }
    TemplateBuild build;
    build.fileName = _fileName;
    RequireObject(document->json, build, "");
    document->clips = ParseClips(document->json, build);
    return document;
}

// Reads a deferred text on first use and remembers the outcome either way, so a broken template
// costs one parse and then throws the same message again. Adding the name anew replaces the entry
// and with it the error. The returned reference lasts only as long as the entry holds the
// document.
const TemplateLibrary::Impl::Document& TemplateLibrary::Impl::Resolve(Entries::iterator _entry) {
    Entry& entry = _entry->second;
    if (entry.document) {
        return *entry.document;
    }
    if (!entry.error.empty()) {
        throw TemplateError(entry.error);
    }
    try {
        entry.document = Read(entry.text, entry.fileName);
    } catch (const TemplateError& error) {
        entry.error = error.what();
    } catch (const std::exception& error) {
        // Exceptions of other kinds carry no file name, so it is put in front here; the message of
        // a TemplateError already has it.
        entry.error = entry.fileName + ": " + error.what();
    }
    // Read once, well or not: the text is not needed again.
    entry.text.clear();
    // Clearing alone may keep the buffer; this asks for the memory back, which matters when many
    // long texts were deferred.
    entry.text.shrink_to_fit();
    if (!entry.document) {
        throw TemplateError(entry.error);
    }
    return *entry.document;
}

// Gives the node an animator with clips from this template's own document. "clips" may be an
// object of state names, a list of clip names, or absent. The clips are shared between instances
// as const data, not copied. Binding is left to Instance.
void TemplateLibrary::Impl::MakeAnimator(Node& _node, const TemplateObject& _object,
                                         const Document& _document,
                                         std::vector<AnimatorLink>& _animators) const {
    auto& animator = _node.AddComponent<AnimatorController>();
    const Json* states = TemplateReader::Raw(_object, "clips");
    if (states != nullptr && states->is_object()) {
        // {"In": "LetterBoxIn"}: state names that differ from the clip names, so that two
        // animators of one template can both have an "In" and an "Out".
        for (const auto& [state, clipName] : states->items()) {
            if (!clipName.is_string()) {
                _object.Fail("clips/" + state, "expected the name of a clip");
            }
            bool found = false;
            for (const auto& [name, clip] : _document.clips) {
                if (name == clipName.get<std::string>()) {
                    animator.AddClip(state, clip);
                    found = true;
                    break;
                }
            }
            if (!found) {
                _object.Fail("clips/" + state,
                             "no clip \"" + clipName.get<std::string>() + "\" in the template");
            }
        }
    } else if (_object.Has("clips")) {
        // Here each clip is added under its own name. ["LetterBoxIn"] makes a state called
        // "LetterBoxIn", while the object form above could call the same clip "In".
        const std::vector<std::string> names = _object.Strings("clips");
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool found = false;
            for (const auto& [name, clip] : _document.clips) {
                if (name == names[i]) {
                    animator.AddClip(name, clip);
                    found = true;
                    break;
                }
            }
            if (!found) {
                _object.Fail("clips/" + std::to_string(i),
                             "no clip \"" + names[i] + "\" in the template");
            }
        }
    } else {
        // Without the field the animator gets every clip of the template, and none at all if the
        // document has no clips; neither is an error.
        for (const auto& [name, clip] : _document.clips) {
            animator.AddClip(name, clip);
        }
    }
    // Recorded instead of bound now, since widgets that come later in the template have not been
    // made yet.
    _animators.push_back(AnimatorLink{&animator, _object.Path()});
}

// Makes one complete instance of a document, or throws and frees what it had built. It is used for
// real builds, for the trial build in Add and, through the nested maker, for templates inside
// templates. Each level has its own TemplateBuild, so node paths and deferred work of an inner
// template stay within that inner instance.
std::unique_ptr<Node> TemplateLibrary::Impl::Instance(const std::string& _name,
                                                      const Document& _document) {
    // Without this check a cycle would recurse without end. If A contains B and B contains A, the
    // stack is [A, B] when A is asked for again, and the build stops. Using B twice side by side
    // is fine, because its name is taken off after the first instance.
    if (std::find(building.begin(), building.end(), _name) != building.end()) {
        throw TemplateError(_document.fileName + ": /: the template contains itself");
    }
    building.push_back(_name);
    // Takes the name off on every way out, exceptions included. A name left behind by a failed
    // build would make each later build of that template look like a cycle.
    struct Pop {
        std::vector<std::string>& stack;
        ~Pop() { stack.pop_back(); }
    } pop{building};
    // Lets BuildNode, a free function, come back into this method for a nested template. Capturing
    // this is enough, since the function object does not outlive the call.
    const NestedMaker nested = [this](const std::string& _nestedName,
                                      const TemplateObject& _object) {
        const auto found = documents.find(_nestedName);
        if (found == documents.end()) {
            _object.Fail("template", "no template \"" + _nestedName + "\" (add it first)");
        }
        try {
            // Resolve may read a deferred text here, so the order in which deferred templates were
            // added does not matter.
            return Instance(found->first, Resolve(found));
        } catch (const TemplateError& error) {
            // Thrown again against the outer node's "template" field, with the inner message as
            // its text, so a fault deep inside shows which node pulled the bad template in.
            _object.Fail("template", error.what());
        }
    };
    TemplateBuild build;
    build.fileName = _document.fileName;
    std::vector<WidgetList> widgetLists;
    // The root has the empty path and starts from the default layer. Inside another template the
    // outer node then puts its own layer over the whole instance.
    std::unique_ptr<Node> root =
        BuildNode(_document.json, "", Layers::DEFAULT, true, _name, build, widgetLists, nested);
    std::vector<AnimatorLink> animators;
    // The node tree is complete from here on, so a factory may look up any node of it. Components
    // are another matter: those of later widgets do not exist yet, and work that needs them has to
    // be deferred.
    for (const WidgetList& list : widgetLists) {
        for (std::size_t i = 0; i < list.widgets->size(); ++i) {
            const Json& widget = (*list.widgets)[i];
            const std::string path = list.path + "/" + std::to_string(i);
            RequireObject(widget, build, path);
            const TemplateObject object = TemplateReader::Make(widget, path, build, list.node);
            const std::string type = object.RequireString("type");
            // Handled here and not by a factory, because an animator needs the document's clips
            // and the binding pass, neither of which a factory is given.
            if (type == "Animator") {
                MakeAnimator(*list.node, object, _document, animators);
            } else {
                const auto factory = factories.find(type);
                if (factory == factories.end()) {
                    object.Fail("type", "unknown widget \"" + type + "\"");
                }
                factory->second(*list.node, object);
            }
            TemplateReader::CheckUnknown(object);
        }
    }
    // Runs what factories deferred, in the order they asked. The loop goes by index and reads the
    // size each time, so work added by other work is run as well.
    for (std::size_t i = 0; i < build.later.size(); ++i) {
        // Copied out first: work that adds more may make the vector move its elements while this
        // one is running.
        const auto work = build.later[i];
        work();
    }
    // Last of all, when the nodes and components that the tracks may refer to are in place. Nested
    // templates have bound their own animators already.
    for (const AnimatorLink& link : animators) {
        if (const auto error = link.animator->Bind()) {
            FailAt(build,
                   "/clips/" + error->clip + "/tracks/" + std::to_string(error->track) +
                       (error->missingNode ? "/path" : ""),
                   error->message + " (animator at " + PathText(link.path) + ")");
        }
    }
    return root;
}

namespace {

// An absent field means "none", while an unknown name is an error and does not fall back to it.
// There is no return after Fail because it throws.
Image::FillMethod ParseFillMethod(const TemplateObject& _object) {
    const std::string name = _object.String("fillMethod", "none");
    if (name == "none") {
        return Image::FillMethod::NONE;
    }
    if (name == "horizontal") {
        return Image::FillMethod::HORIZONTAL;
    }
    if (name == "vertical") {
        return Image::FillMethod::VERTICAL;
    }
    _object.Fail("fillMethod", "unknown fill method \"" + name + "\" (none, horizontal, vertical)");
}

TextLabel::Alignment ParseAlignment(const TemplateObject& _object) {
    static const std::pair<const char*, TextLabel::Alignment> kNames[] = {
        {"upperLeft", TextLabel::Alignment::UPPER_LEFT},
        {"upperCenter", TextLabel::Alignment::UPPER_CENTER},
        {"upperRight", TextLabel::Alignment::UPPER_RIGHT},
        {"middleLeft", TextLabel::Alignment::MIDDLE_LEFT},
        {"middleCenter", TextLabel::Alignment::MIDDLE_CENTER},
        {"middleRight", TextLabel::Alignment::MIDDLE_RIGHT},
        {"lowerLeft", TextLabel::Alignment::LOWER_LEFT},
        {"lowerCenter", TextLabel::Alignment::LOWER_CENTER},
        {"lowerRight", TextLabel::Alignment::LOWER_RIGHT},
    };
    const std::string name = _object.String("alignment", "middleCenter");
    for (const auto& [text, alignment] : kNames) {
        if (name == text) {
            return alignment;
        }
    }
    _object.Fail("alignment", "unknown alignment \"" + name + "\"");
}

// Accepts "everything" or an array that may mix layer names and numbers. An absent field also
// means everything. A single layer has to be written as an array with one entry, since any other
// text is refused.
std::uint32_t ParseCullingMask(const TemplateObject& _object) {
    const Json* field = TemplateReader::Raw(_object, "cullingMask");
    if (field == nullptr) {
        return Layers::kEverything;
    }
    if (field->is_string() && field->get<std::string>() == "everything") {
        return Layers::kEverything;
    }
    if (!field->is_array()) {
        _object.Fail("cullingMask", "expected \"everything\" or an array of layers");
    }
    // Starts empty and gathers one layer after another, so naming a layer twice changes nothing,
    // and an empty array gives a mask of 0.
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < field->size(); ++i) {
        const Json& entry = (*field)[i];
        const std::string where = "cullingMask/" + std::to_string(i);
        if (entry.is_string()) {
            const auto layer = Layers::NameToLayer(entry.get<std::string>());
            if (!layer) {
                _object.Fail(where, "unknown layer \"" + entry.get<std::string>() + "\"");
            }
            mask |= Layers::Mask(*layer);
        } else if (entry.is_number_integer() && entry.get<int>() >= 0 &&
                   entry.get<int>() < Layers::kCount) {
            mask |= Layers::Mask(entry.get<int>());
        } else {
            _object.Fail(where, "expected a layer name or a number 0..31");
        }
    }
    return mask;
}

// Each factory adds its component to the node first and then sets it from the fields, with a
// default for what is left out. A factory must ask for every field it accepts, because Instance
// checks for unknown fields as soon as it returns. Throwing halfway is fine, as the whole instance
// is then dropped.
void RegisterBuiltins(std::map<std::string, TemplateLibrary::Factory, std::less<>>& _factories) {
    _factories["Image"] = [](Node& _node, const TemplateObject& _o) {
        auto& image = _node.AddComponent<Image>();
        const bool hasCell = _o.Has("cell");
        const bool hasTexture = _o.Has("texture");
        // "atlas" and "cell" belong together and exclude "texture". One half of the pair without
        // the other is an error, while an image with none of the three is accepted.
        if (hasCell && hasTexture) {
            _o.Fail("texture", "an image shows an atlas cell or a texture, not both");
        }
        if (hasCell) {
            if (!_o.Has("atlas")) {
                _o.Fail("atlas", "missing field (a cell needs its atlas)");
            }
            image.SetSprite(_o.String("atlas"), _o.String("cell"));
        } else if (_o.Has("atlas")) {
            _o.Fail("cell", "missing field (an atlas needs a cell)");
        }
        if (hasTexture) {
            image.SetTexture(_o.String("texture"));
        }
        Color color = _o.ColorValue("color", {1.0f, 1.0f, 1.0f, 1.0f});
        // A separate "alpha" wins over the alpha in the colour: "#ff000080" with an alpha of 0.25
        // ends at 0.25, and without the field it keeps the alpha it was written with.
        color.a = _o.Float("alpha", color.a);
        image.SetColor(color);
        image.SetSize(_o.Vec2("size", {}));
        image.SetFillMethod(ParseFillMethod(_o));
        image.SetFillAmount(_o.Float("fillAmount", 1.0f));
        if (_o.Has("border")) {
            const Json* border = TemplateReader::Raw(_o, "border");
            // All four entries are checked before being read, so a short array or a text entry
            // gives one clear message. The order is left, bottom, right, top.
            const bool ok = border->is_array() && border->size() == 4 &&
                            std::all_of(border->begin(), border->end(),
                                        [](const Json& _v) { return _v.is_number(); });
            if (!ok) {
                _o.Fail("border", "expected [left, bottom, right, top]");
            }
            image.SetBorder({(*border)[0].get<float>(), (*border)[1].get<float>(),
                             (*border)[2].get<float>(), (*border)[3].get<float>()});
        }
        // Images take pointer hits unless told not to; labels further down default to false, so
        // text over a button does not catch its touches.
        image.SetRaycastTarget(_o.Bool("raycastTarget", true));
    };
    _factories["TextLabel"] = [](Node& _node, const TemplateObject& _o) {
        auto& label = _node.AddComponent<TextLabel>();
        label.SetText(_o.String("text"));
        // The default is read from the new component, so an absent field leaves the size it was
        // made with. The same pattern serves its colour and some camera and effect values.
        label.SetFontSize(_o.Float("fontSize", label.FontSize()));
        Color color = _o.ColorValue("color", label.GetColor());
        color.a = _o.Float("alpha", color.a);
        label.SetColor(color);
        label.SetAlignment(ParseAlignment(_o));
        label.SetWrapWidth(_o.Float("wrapWidth", 0.0f));
        label.SetLineSpacing(_o.Float("lineSpacing", 1.0f));
        label.SetRaycastTarget(_o.Bool("raycastTarget", false));
    };
    _factories["Button"] = [](Node& _node, const TemplateObject& _o) {
        _node.AddComponent<Button>().SetInteractable(_o.Bool("interactable", true));
    };
    _factories["Slider"] = [](Node& _node, const TemplateObject& _o) {
        auto& slider = _node.AddComponent<Slider>();
        const float min = _o.Float("min", 0.0f);
        const float max = _o.Float("max", 1.0f);
        // SetRange would quietly swap the two, so a reversed range has to be caught here to be
        // reported.
        if (max < min) {
            _o.Fail("max", "is below min");
        }
        // The range goes first because the value is clamped to the range in force. A value of 15
        // set on a new slider would become 1, and a later range of 10 to 20 would then turn it
        // into 10.
        slider.SetRange(min, max);
        slider.SetWholeNumbers(_o.Bool("wholeNumbers", false));
        slider.SetValueWithoutNotify(_o.Float("value", min));
        slider.SetInteractable(_o.Bool("interactable", true));
    };
    _factories["PointerHandler"] = [](Node& _node, const TemplateObject&) {
        _node.AddComponent<PointerHandler>();
    };
    _factories["CanvasGroup"] = [](Node& _node, const TemplateObject& _o) {
        auto& group = _node.AddComponent<CanvasGroup>();
        group.SetAlpha(_o.Float("alpha", 1.0f));
        group.SetInteractable(_o.Bool("interactable", true));
        group.SetBlocksRaycasts(_o.Bool("blocksRaycasts", true));
    };
    _factories["Camera"] = [](Node& _node, const TemplateObject& _o) {
        auto& camera = _node.AddComponent<Camera>();
        camera.SetCullingMask(ParseCullingMask(_o));
        camera.SetDepth(_o.Float("depth", 0.0f));
        // The node has not joined a scene yet, so the default comes from the camera itself.
        camera.SetOrthographicSize(_o.Float("orthographicSize", camera.OrthographicSize()));
        if (_o.Has("viewport")) {
            const Json* viewport = TemplateReader::Raw(_o, "viewport");
            const bool ok = viewport->is_array() && viewport->size() == 4 &&
                            std::all_of(viewport->begin(), viewport->end(),
                                        [](const Json& _v) { return _v.is_number(); });
            if (!ok) {
                _o.Fail("viewport", "expected [x, y, width, height] (0..1)");
            }
            camera.SetViewport({(*viewport)[0].get<float>(), (*viewport)[1].get<float>(),
                                (*viewport)[2].get<float>(), (*viewport)[3].get<float>()});
        }
        camera.SetBackgroundColor(_o.ColorValue("backgroundColor", camera.BackgroundColor()));
        camera.SetClearsBackground(_o.Bool("clear", true));
        camera.SetTargetTexture(_o.String("targetTexture"));
    };
    _factories["Canvas"] = [](Node& _node, const TemplateObject& _o) {
        auto& canvas = _node.AddComponent<Canvas>();
        // An absent mode is the screen; any other text than the two names fails, so a misspelling
        // cannot pass for the default.
        const std::string mode = _o.String("renderMode", "screen");
        if (mode == "screen") {
            canvas.SetRenderMode(Canvas::RenderMode::SCREEN_SPACE);
        } else if (mode == "world") {
            canvas.SetRenderMode(Canvas::RenderMode::WORLD_SPACE);
        } else {
            _o.Fail("renderMode", "unknown render mode \"" + mode + "\" (screen, world)");
        }
        canvas.SetSortingOrder(_o.Int("sortingOrder", 0));
    };
    _factories["CanvasScaler"] = [](Node& _node, const TemplateObject& _o) {
        auto& scaler = _node.AddComponent<CanvasScaler>();
        const Vector2 resolution =
            _o.Vec2("referenceResolution", CanvasScaler::kReferenceResolution);
        // Both sides have to be above zero, so [1080, 0] is refused even though its width is fine.
        if (resolution.x <= 0.0f || resolution.y <= 0.0f) {
            _o.Fail("referenceResolution", "must be positive");
        }
        scaler.SetReferenceResolution(resolution);
        scaler.SetMatchWidthOrHeight(_o.Float("match", 0.0f));
    };
    _factories["ButtonLongPress"] = [](Node& _node, const TemplateObject& _o) {
        auto& press = _node.AddComponent<ButtonLongPress>();
        press.SetEventTime(_o.Float("eventTime", 0.5f));
        press.SetRepeat(_o.Bool("repeat", false));
        Node* groupNode = _o.NodeAt("canvasGroup");
        // The message is made now, while _o can still give the field's place; the object is gone
        // by the time the deferred work runs, which is why the text is captured and not _o.
        const std::string error = _o.ErrorText("canvasGroup", "the node has no CanvasGroup");
        WeakRef<ButtonLongPress> target(&press);
        // The group may be a later widget: link once all exist.
        _o.Later([target, groupNode, error, node = &_node] {
            // The widget is held through a weak reference, so the work does nothing if the
            // component has gone in the meantime.
            ButtonLongPress* widget = target.Get();
            if (widget == nullptr) {
                return;
            }
            // A node named in the template must have a group. Throwing here still counts as a
            // template error, because Instance runs this work inside the build.
            if (groupNode != nullptr) {
                CanvasGroup* group = groupNode->GetComponent<CanvasGroup>();
                if (group == nullptr) {
                    throw TemplateError(error);
                }
                widget->SetCanvasGroup(group);
            } else if (widget->GetCanvasGroup() == nullptr) {
                // With no node named, a group on the widget's own node is used if there is one;
                // having none is accepted, and a group that was set earlier is kept.
                if (CanvasGroup* own = node->GetComponent<CanvasGroup>()) {
                    widget->SetCanvasGroup(own);
                }
            }
        });
    };
    _factories["TransitionEffect"] = [](Node& _node, const TemplateObject& _o) {
        auto& effect = _node.AddComponent<TransitionEffect>();
        effect.SetColor(_o.ColorValue("color", effect.GetColor()));
        effect.SetTransitionTime(_o.Float("transitionTime", 1.0f));
        effect.SetTransitionCurve(_o.CurveValue("curve", Curve::Linear()));
        effect.SetupMaterialRange(_o.Float("range", 0.0f));
        // An absent texture skips the call, so the effect is not handed an empty name.
        if (_o.Has("ruleTexture")) {
            effect.SetupMaterialTexture(_o.String("ruleTexture"));
        }
    };
    _factories["RenderMask"] = [](Node& _node, const TemplateObject& _o) {
        auto& mask = _node.AddComponent<RenderMask>();
        mask.SetMaskLayerTexture(_o.String("maskLayerTexture"));
        mask.SetMaskTexture(_o.String("maskTexture"));
        mask.SetColor(_o.ColorValue("color", mask.GetColor()));
        // Comes last, once both textures and the colour have been set.
        mask.Refresh();
    };
}

}  // namespace

TemplateLibrary::TemplateLibrary() : m_impl(std::make_unique<Impl>()) {
    RegisterBuiltins(m_impl->factories);
}

// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
TemplateLibrary::~TemplateLibrary() = default;

// Registering a type again replaces its factory, built-in ones included. Factories are looked up
// during each build, so templates already added use the new one from their next build. A custom
// type must be registered before Add is called for a template that uses it, because Add makes a
// trial instance.
void TemplateLibrary::RegisterComponent(std::string _type, Factory _factory) {
    if (_type.empty() || !_factory) {
        Log::Error(
            "TemplateLibrary::RegisterComponent: a type needs a name and a "
            "factory");
        return;
    }
    // Instance takes this name itself before it looks for a factory, so one registered under it
    // would not be reached.
    if (_type == "Animator") {
        Log::Error(
            "TemplateLibrary::RegisterComponent: \"Animator\" is the "
            "library's own");
        return;
    }
    m_impl->factories[std::move(_type)] = std::move(_factory);
}

bool TemplateLibrary::HasComponentType(std::string_view _type) const {
    return _type == "Animator" || m_impl->factories.find(_type) != m_impl->factories.end();
}

// "Animator" has no factory and is put in by hand, at the front; the sort then moves it to its
// place among the names.
std::vector<std::string> TemplateLibrary::ComponentTypes() const {
    std::vector<std::string> types{"Animator"};
    for (const auto& [type, factory] : m_impl->factories) {
        if (type != "Animator") {
            types.push_back(type);
        }
    }
    std::sort(types.begin(), types.end());
    return types;
}

// Checks a template completely before keeping it. Templates it nests must already be present, at
// least deferred. When it fails, an earlier template of the same name stays in use, the text goes
// to the log and LastError, and _error is filled if given. On success _error is left untouched.
bool TemplateLibrary::Add(const std::string& _name, std::string_view _json, std::string* _error,
                          std::string _fileName) {
    if (_fileName.empty()) {
        _fileName = _name + ".json";
    }
    auto fail = [&](const std::string& _message) {
        m_impl->lastError = _message;
        Log::Error(_message);
        if (_error != nullptr) {
            *_error = _message;
        }
        return false;
    };
    try {
        std::shared_ptr<const Impl::Document> document = Impl::Read(_json, _fileName);
        // A throw-away instance checks every widget and clip binding now.
        m_impl->Instance(_name, *document);
        // Stored only after the trial has passed. The entry's text stays empty, since the document
        // is already read.
        m_impl->documents[_name] = Impl::Entry{std::move(document), {}, _fileName, {}};
    } catch (const TemplateError& error) {
        return fail(error.what());
    } catch (const std::exception& error) {
        return fail(_fileName + ": " + error.what());
    }
    m_impl->lastError.clear();
    return true;
}

// Only keeps the text, replacing any entry of that name. Nothing is parsed or checked until a
// build, CheckAll or another template's nesting needs it, so bad content goes unnoticed here and
// templates may be added in any order.
void TemplateLibrary::AddDeferred(const std::string& _name, std::string _json,
                                  std::string _fileName) {
    if (_fileName.empty()) {
        _fileName = _name + ".json";
    }
    m_impl->documents[_name] = Impl::Entry{nullptr, std::move(_json), std::move(_fileName), {}};
}

// Builds each template once and throws the result away, which also reads the deferred texts. It
// goes in name order and stops at the first failure, so later ones may still be unread. With no
// templates it succeeds.
bool TemplateLibrary::CheckAll(std::string* _error) {
    for (auto entry = m_impl->documents.begin(); entry != m_impl->documents.end(); ++entry) {
        if (!Build(entry->first, _error)) {
            return false;
        }
    }
    return true;
}

// Tells only that the name was added: a deferred template counts even if its text later proves
// unreadable.
bool TemplateLibrary::Has(std::string_view _name) const {
    return m_impl->documents.find(_name) != m_impl->documents.end();
}

// An unknown name is ignored. Nodes already built belong to their holders and stay, but a template
// that nests the removed one fails at its next build.
void TemplateLibrary::Remove(std::string_view _name) {
    const auto found = m_impl->documents.find(_name);
    if (found != m_impl->documents.end()) {
        m_impl->documents.erase(found);
    }
}

// Drops the templates only; registered factories and the last error remain.
void TemplateLibrary::Clear() {
    m_impl->documents.clear();
}

std::size_t TemplateLibrary::Count() const {
    return m_impl->documents.size();
}

// Gives the caller a tree that has no parent yet, or null with the reason in LastError, the log
// and _error if given. Success clears the last error but does not touch _error.
std::unique_ptr<Node> TemplateLibrary::Build(std::string_view _name, std::string* _error) {
    const auto found = m_impl->documents.find(_name);
    std::string message;
    if (found == m_impl->documents.end()) {
        message = "Not Found:template = " + std::string(_name);
    } else {
        try {
            auto root = m_impl->Instance(found->first, m_impl->Resolve(found));
            m_impl->lastError.clear();
            // Catching std::exception covers more than template faults, so an error thrown by a
            // custom factory also ends as null and a message.
            return root;
        } catch (const std::exception& error) {
            message = error.what();
        }
    }
    m_impl->lastError = message;
    Log::Error(message);
    if (_error != nullptr) {
        *_error = message;
    }
    return nullptr;
}

// The parent takes ownership, and the returned pointer only refers to the node. It is null when
// the build failed, in which case the parent is unchanged and LastError has the reason.
Node* TemplateLibrary::Instantiate(std::string_view _name, Node& _parent) {
    auto root = Build(_name);
    return root ? _parent.AddChild(std::move(root)) : nullptr;
}

// Adding under the hidden root makes the instance a top-level node of the scene.
Node* TemplateLibrary::Instantiate(std::string_view _name, Scene& _scene) {
    return Instantiate(_name, _scene.Root());
}

// Empty after an Add or Build that succeeded. The reference shows the current text, not a
// snapshot, so copy it to keep it past the next call.
const std::string& TemplateLibrary::LastError() const {
    return m_impl->lastError;
}

}  // namespace engine
