/*
 * Turns the JSON text of a sprite-animation document into a read-only object whose
 * cross-references are indices, or into an error string. The whole JSON tree is built first; a
 * reader then walks it and fills a fresh document, resolving part and cell names to positions in
 * its vectors. Sections are read in dependency order, because a name resolves only against what is
 * already stored. The first format fault throws an error carrying the path of the value, and the
 * parse step turns it into text prefixed with the file name, so a half-read document is never
 * handed out.
 */
#include "engine/spriteanim/SpriteAnimDocument.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

namespace engine {

namespace {

using Json = nlohmann::json;

// A type of its own lets Parse() catch format faults without swallowing unrelated exceptions:
// std::bad_alloc, for example, still reaches the caller.
struct ReadError : std::runtime_error {
    explicit ReadError(const std::string& _message) : std::runtime_error(_message) {}
};

std::string Describe(const Json& _value) {
    switch (_value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// Where a value sits in the document ("animations[1].tracks.Body.x[2].frame"), spelled out only
// when an error names it: building the text for every value read was a third of the reading.
// A path refers to its parent, so it lives no longer than the call that made the parent.
class Path {
public:
    Path() = default;  // the document itself
    // Keeps a view of the key, not a copy, so the key's text must outlive the path. Callers pass
    // string literals or keys held by the JSON tree.
    Path(const Path& _parent, std::string_view _key) : m_parent(&_parent), m_key(_key) {}
    Path(const Path& _parent, size_t _index)
        : m_parent(&_parent), m_index(_index), m_isIndex(true) {}

    // Recurses up to the document, whose text is empty, and appends on the way back: "parts" gets
    // no leading dot, index 2 makes "parts[2]", key "cell" makes "parts[2].cell".
    std::string Text() const {
        if (m_parent == nullptr) {
            return {};
        }
        std::string text = m_parent->Text();
        if (m_isIndex) {
            return text + "[" + std::to_string(m_index) + "]";
        }
        return text.empty() ? std::string(m_key) : text + "." + std::string(m_key);
    }

private:
    const Path* m_parent = nullptr;
    std::string_view m_key;
    size_t m_index = 0;
    bool m_isIndex = false;
};

// The document itself is named as such.
[[noreturn]] void Fail(const Path& _path, const std::string& _what) {
    const std::string text = _path.Text();
    throw ReadError((text.empty() ? "document" : text) + ": " + _what);
}

const Json& Object(const Json& _value, const Path& _path) {
    if (!_value.is_object()) {
        Fail(_path, "expected an object, found " + Describe(_value));
    }
    return _value;
}

const Json& Array(const Json& _value, const Path& _path) {
    if (!_value.is_array()) {
        Fail(_path, "expected an array, found " + Describe(_value));
    }
    return _value;
}

// Expects a value that has passed Object(). The library keeps object keys sorted, so with several
// unknown fields the first in sort order is reported, whatever their order in the file.
void CheckKeys(const Json& _object, const Path& _path,
               std::initializer_list<std::string_view> _known) {
    for (const auto& item : _object.items()) {
        if (std::find(_known.begin(), _known.end(), item.key()) == _known.end()) {
            Fail(Path(_path, item.key()), "unknown field");
        }
    }
}

// Null means the key is absent. A key present with JSON null still gives a pointer, so "parent":
// null fails in String() as "found null" instead of counting as left out.
const Json* Optional(const Json& _object, std::string_view _key) {
    auto found = _object.find(_key);
    return found == _object.end() ? nullptr : &*found;
}

const Json& Required(const Json& _object, const Path& _path, std::string_view _key) {
    const Json* value = Optional(_object, _key);
    if (value == nullptr) {
        Fail(Path(_path, _key), "missing field");
    }
    return *value;
}

std::string String(const Json& _value, const Path& _path) {
    if (!_value.is_string()) {
        Fail(_path, "expected a string, found " + Describe(_value));
    }
    return _value.get<std::string>();
}

// Takes integers as well as fractions, so "x": 3 reads as 3.0. The result stays double: fps keeps
// it, while pose and pivot values are narrowed to float by the caller.
double Number(const Json& _value, const Path& _path) {
    if (!_value.is_number()) {
        Fail(_path, "expected a number, found " + Describe(_value));
    }
    const double number = _value.get<double>();
    if (!std::isfinite(number)) {
        Fail(_path, "expected a finite number");
    }
    return number;
}

int Integer(const Json& _value, const Path& _path) {
    // Goes by how the number is written: 30 is an integer, while 30.0 is stored as floating point
    // and refused.
    if (!_value.is_number_integer()) {
        Fail(_path, "expected an integer, found " + Describe(_value));
    }
    const auto number = _value.get<long long>();
    if (number < -1000000000LL || number > 1000000000LL) {
        Fail(_path, "integer out of range");
    }
    return static_cast<int>(number);
}

bool Boolean(const Json& _value, const Path& _path) {
    if (!_value.is_boolean()) {
        Fail(_path, "expected a boolean, found " + Describe(_value));
    }
    return _value.get<bool>();
}

std::string Quote(std::string_view _text) {
    return "\"" + std::string(_text) + "\"";
}

}  // namespace

// Reads the document field by field; every error names the JSON path of the
// value at fault.
class SpriteAnimReader {
public:
    // Writes straight into the private fields of the document, which must outlive the reader. The
    // name sets fill up as it reads, so one reader serves one document.
    explicit SpriteAnimReader(SpriteAnimDocument& _document) : m_document(_document) {}

    // The order matters: the materials check needs the atlas name, rest poses look up cells, parts
    // check their slot against the material table, and tracks and user data look up parts. Moving
    // a section ahead of what it refers to would make valid references fail.
    void Read(const Json& _root) {
        const Path root;
        Object(_root, root);
        CheckKeys(_root, root, {"atlas", "materials", "cells", "parts", "animations"});
        m_document.m_atlas = String(Required(_root, root, "atlas"), Path(root, "atlas"));
        ReadMaterials(_root, Path(root, "materials"));
        const Path cells(root, "cells");
        ReadCells(Array(Required(_root, root, "cells"), cells), cells);
        const Path parts(root, "parts");
        ReadParts(Array(Required(_root, root, "parts"), parts), parts);
        const Path animations(root, "animations");
        ReadAnimations(Array(Required(_root, root, "animations"), animations), animations);
    }

private:
    // Called even when the field is absent, so the table ends up with at least one slot either way
    // and a part's default material 0 is valid.
    void ReadMaterials(const Json& _root, const Path& _path) {
        const Json* materials = Optional(_root, "materials");
        if (materials == nullptr) {
            m_document.m_materials = {m_document.m_atlas};
            return;
        }
        Array(*materials, _path);
        if (materials->empty()) {
            Fail(_path, "expected at least the atlas in slot 0");
        }
        for (size_t i = 0; i < materials->size(); ++i) {
            m_document.m_materials.push_back(String((*materials)[i], Path(_path, i)));
        }
        if (m_document.m_materials[0] != m_document.m_atlas) {
            Fail(Path(_path, size_t{0}), "slot 0 must be the atlas " + Quote(m_document.m_atlas) +
                                             ", found " + Quote(m_document.m_materials[0]));
        }
    }

    // A cell's place in this array becomes the index that poses and cell keys store, so the vector
    // must keep file order.
    void ReadCells(const Json& _cells, const Path& _path) {
        for (size_t i = 0; i < _cells.size(); ++i) {
            const Path path(_path, i);
            const Json& json = Object(_cells[i], path);
            CheckKeys(json, path, {"name", "x", "y", "w", "h", "pivot"});
            SpriteAnimCell cell;
            cell.name = UniqueName(json, path, m_cellNames, "cell");
            cell.x = Integer(Required(json, path, "x"), Path(path, "x"));
            cell.y = Integer(Required(json, path, "y"), Path(path, "y"));
            cell.w = Integer(Required(json, path, "w"), Path(path, "w"));
            cell.h = Integer(Required(json, path, "h"), Path(path, "h"));
            if (cell.x < 0 || cell.y < 0) {
                Fail(path, "a cell starts at x, y >= 0");
            }
            if (cell.w <= 0 || cell.h <= 0) {
                Fail(path, "a cell needs w and h above 0");
            }
            if (const Json* pivot = Optional(json, "pivot")) {
                const Path pivotPath(path, "pivot");
                if (!pivot->is_array() || pivot->size() != 2) {
                    Fail(pivotPath, "expected [x, y], found " + Describe(*pivot));
                }
                cell.pivotX = static_cast<float>(Number((*pivot)[0], Path(pivotPath, size_t{0})));
                cell.pivotY = static_cast<float>(Number((*pivot)[1], Path(pivotPath, size_t{1})));
            }
            m_document.m_cells.push_back(std::move(cell));
        }
    }

    // A part is appended after its fields have been read and checked, so a lookup made meanwhile
    // sees the earlier parts but not the part itself.
    void ReadParts(const Json& _parts, const Path& _path) {
        if (_parts.empty()) {
            Fail(_path, "expected at least one part");
        }
        for (size_t i = 0; i < _parts.size(); ++i) {
            const Path path(_path, i);
            const Json& json = Object(_parts[i], path);
            CheckKeys(json, path,
                      {"name", "parent", "cell", "material", "order", "x", "y", "scaleX", "scaleY",
                       "rotation", "alpha", "tint", "visible"});
            SpriteAnimPart part;
            part.name = UniqueName(json, path, m_partNames, "part");
            part.order = static_cast<int>(i);
            if (const Json* parent = Optional(json, "parent")) {
                const Path parentPath(path, "parent");
                const std::string name = String(*parent, parentPath);
                // Searching the parts stored so far makes a parent's index smaller than its
                // child's. That rules out cycles and self-parenting, and lets one forward pass
                // over the parts meet parents first.
                part.parent = m_document.FindPart(name);
                if (part.parent < 0) {
                    Fail(parentPath, "no part " + Quote(name) + " before this one");
                }
            }
            if (const Json* material = Optional(json, "material")) {
                const Path materialPath(path, "material");
                part.material = Integer(*material, materialPath);
                if (part.material < 0 ||
                    part.material >= static_cast<int>(m_document.m_materials.size())) {
                    Fail(materialPath, "no material slot " + std::to_string(part.material) + " (" +
                                           std::to_string(m_document.m_materials.size()) +
                                           " slots)");
                }
            }
            if (const Json* order = Optional(json, "order")) {
                part.order = Integer(*order, Path(path, "order"));
            }
            ReadRest(json, path, part.rest);
            m_document.m_parts.push_back(std::move(part));
        }
    }

    // Touches a field only when its key is present, so the defaults of SpriteAnimPose (scale 1,
    // alpha 1, no cell, visible) stand for whatever is left out.
    void ReadRest(const Json& _json, const Path& _path, SpriteAnimPose& _rest) {
        auto number = [&](std::string_view _key, float& _field) {
            if (const Json* value = Optional(_json, _key)) {
                _field = static_cast<float>(Number(*value, Path(_path, _key)));
            }
        };
        number("x", _rest.x);
        number("y", _rest.y);
        number("scaleX", _rest.scaleX);
        number("scaleY", _rest.scaleY);
        number("rotation", _rest.rotation);
        number("alpha", _rest.alpha);
        if (const Json* tint = Optional(_json, "tint")) {
            _rest.tint = ReadColor(*tint, Path(_path, "tint"));
        }
        if (const Json* cell = Optional(_json, "cell")) {
            _rest.cell = ReadCellName(*cell, Path(_path, "cell"));
        }
        if (const Json* visible = Optional(_json, "visible")) {
            _rest.visible = Boolean(*visible, Path(_path, "visible"));
        }
    }

    void ReadAnimations(const Json& _animations, const Path& _path) {
        if (_animations.empty()) {
            Fail(_path, "expected at least one animation");
        }
        std::unordered_set<std::string> names;
        for (size_t i = 0; i < _animations.size(); ++i) {
            const Path path(_path, i);
            const Json& json = Object(_animations[i], path);
            CheckKeys(json, path, {"name", "fps", "frames", "tracks", "userData"});
            SpriteAnimAnimation animation;
            animation.name = UniqueName(json, path, names, "animation");
            animation.fps = Number(Required(json, path, "fps"), Path(path, "fps"));
            // A rate above 0 keeps the division in Duration() defined: 60 frames at 30 fps give 2
            // seconds.
            if (animation.fps <= 0.0 || animation.fps > 1000.0) {
                Fail(Path(path, "fps"), "expected a rate above 0 and at most 1000");
            }
            animation.frameCount = Integer(Required(json, path, "frames"), Path(path, "frames"));
            if (animation.frameCount < 1) {
                Fail(Path(path, "frames"), "expected at least 1 frame");
            }
            // Sized before the tracks are read, because ReadTracks() writes into it by part index.
            // With parts root, Shadow, Body, part_1 and a track for Body alone it ends as {-1, -1,
            // 0, -1}.
            animation.partTracks.assign(m_document.m_parts.size(), -1);
            if (const Json* tracks = Optional(json, "tracks")) {
                ReadTracks(*tracks, Path(path, "tracks"), animation);
            }
            if (const Json* userData = Optional(json, "userData")) {
                ReadUserData(*userData, Path(path, "userData"), animation);
            }
            m_document.m_animations.push_back(std::move(animation));
        }
    }

    // Object keys are unique in the tree, so a part gets at most one track. They come out sorted
    // by name, so a track's index need not match file order or part order; partTracks is the way
    // from a part to its track.
    void ReadTracks(const Json& _tracks, const Path& _path, SpriteAnimAnimation& _animation) {
        Object(_tracks, _path);
        for (const auto& item : _tracks.items()) {
            const Path path(_path, item.key());
            const int part = m_document.FindPart(item.key());
            if (part < 0) {
                Fail(path, "no part " + Quote(item.key()));
            }
            const Json& json = Object(item.value(), path);
            CheckKeys(
                json, path,
                {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "tint", "cell", "visible"});
            SpriteAnimTrack track;
            track.part = part;
            const int frames = _animation.frameCount;
            auto number = [&](std::string_view _key, std::vector<SpriteAnimKey<float>>& _keys) {
                ReadKeys(json, path, _key, frames, true, _keys,
                         [](const Json& _value, const Path& _valuePath) {
                             return static_cast<float>(Number(_value, _valuePath));
                         });
            };
            number("x", track.x);
            number("y", track.y);
            number("scaleX", track.scaleX);
            number("scaleY", track.scaleY);
            number("rotation", track.rotation);
            number("alpha", track.alpha);
            ReadKeys(json, path, "tint", frames, true, track.tint, ReadColor);
            // A cell name has to be resolved against the document, hence the captured this;
            // ReadColor and Boolean need no state and are passed directly. Blending two cell
            // indices could give an unrelated cell, so cell keys step.
            ReadKeys(json, path, "cell", frames, false, track.cell,
                     [this](const Json& _value, const Path& _valuePath) {
                         return ReadCellName(_value, _valuePath);
                     });
            ReadKeys(json, path, "visible", frames, false, track.visible, Boolean);
            // Taken before the push_back, when the size is still the index the new track is about
            // to get.
            _animation.partTracks[static_cast<size_t>(part)] =
                static_cast<int>(_animation.tracks.size());
            _animation.tracks.push_back(std::move(track));
        }
    }

    // Reads the keys of one property into _keys, which must come in empty. A missing property
    // leaves it empty and an empty list is an error, so an empty vector afterwards means the track
    // does not animate that property. _readValue turns the "value" field into a T and reports
    // faults under the path it is given.
    template <class T, class ReadValue>
    void ReadKeys(const Json& _track, const Path& _trackPath, std::string_view _key, int _frames,
                  bool _interpolates, std::vector<SpriteAnimKey<T>>& _keys, ReadValue _readValue) {
        const Json* keys = Optional(_track, _key);
        if (keys == nullptr) {
            return;
        }
        const Path path(_trackPath, _key);
        Array(*keys, path);
        if (keys->empty()) {
            Fail(path, "expected at least one keyframe");
        }
        for (size_t i = 0; i < keys->size(); ++i) {
            const Path keyPath(path, i);
            const Json& json = Object((*keys)[i], keyPath);
            if (_interpolates) {
                CheckKeys(json, keyPath, {"frame", "value", "interp"});
            } else {
                CheckKeys(json, keyPath, {"frame", "value"});
            }
            SpriteAnimKey<T> key;
            key.frame = ReadFrame(json, keyPath, _frames);
            // Compares with the previous key, so equal frames fail too: 0, 30, 30 stops at the
            // third key. Without this, two values could claim the same frame.
            if (!_keys.empty() && key.frame <= _keys.back().frame) {
                Fail(Path(keyPath, "frame"), "keyframes must be in increasing frame order (frame " +
                                                 std::to_string(key.frame) + " after frame " +
                                                 std::to_string(_keys.back().frame) + ")");
            }
            key.value = _readValue(Required(json, keyPath, "value"), Path(keyPath, "value"));
            // Replaces the struct's default of LINEAR, so keys of "cell" and "visible" carry STEP.
            key.interp = SpriteAnimInterpolation::STEP;
            if (_interpolates) {
                key.interp = SpriteAnimInterpolation::LINEAR;
                if (const Json* interp = Optional(json, "interp")) {
                    const Path interpPath(keyPath, "interp");
                    const std::string text = String(*interp, interpPath);
                    if (text == "step") {
                        key.interp = SpriteAnimInterpolation::STEP;
                    } else if (text != "linear") {
                        Fail(interpPath, "expected \"linear\" or \"step\", found " + Quote(text));
                    }
                }
            }
            _keys.push_back(std::move(key));
        }
    }

    void ReadUserData(const Json& _userData, const Path& _path, SpriteAnimAnimation& _animation) {
        Array(_userData, _path);
        for (size_t i = 0; i < _userData.size(); ++i) {
            const Path path(_path, i);
            const Json& json = Object(_userData[i], path);
            CheckKeys(json, path, {"frame", "part", "text"});
            SpriteAnimUserData data;
            data.frame = ReadFrame(json, path, _animation.frameCount);
            const Path partPath(path, "part");
            const std::string partName = String(Required(json, path, "part"), partPath);
            data.part = m_document.FindPart(partName);
            if (data.part < 0) {
                Fail(partPath, "no part " + Quote(partName));
            }
            const Json& text = Required(json, path, "text");
            // A string is kept without its quotes, while another value becomes compact JSON:
            // {"id": 7} turns into {"id":7}, and null into the text null.
            data.text = text.is_string() ? text.get<std::string>() : text.dump();
            _animation.userData.push_back(std::move(data));
        }
        // The file may list entries in any frame order. A stable sort keeps file order within a
        // frame: frames 12, 3, 12 become 3, then the first 12, then the second.
        std::stable_sort(_animation.userData.begin(), _animation.userData.end(),
                         [](const SpriteAnimUserData& _a, const SpriteAnimUserData& _b) {
                             return _a.frame < _b.frame;
                         });
    }

    // Shared by keyframes and user data. With _frames at 60 the valid range is 0..59, as frames
    // count from 0.
    static int ReadFrame(const Json& _json, const Path& _path, int _frames) {
        const Path path(_path, "frame");
        const int frame = Integer(Required(_json, _path, "frame"), path);
        if (frame < 0 || frame >= _frames) {
            Fail(path, "frame " + std::to_string(frame) + " is outside the animation (0.." +
                           std::to_string(_frames - 1) + ")");
        }
        return frame;
    }

    static Color ReadColor(const Json& _value, const Path& _path) {
        const std::string text = String(_value, _path);
        std::optional<Color> color;
        // Text without a leading # never reaches ParseHtmlColor(), so the format does not depend
        // on what else that function may accept.
        if (!text.empty() && text[0] == '#') {
            color = ParseHtmlColor(text);
        }
        if (!color) {
            Fail(_path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " + Quote(text));
        }
        return *color;
    }

    // An empty name gives -1, the same as no cell, which lets a key take the picture away from a
    // part that has one at rest. It cannot clash with a real cell, as UniqueName() refuses empty
    // names.
    int ReadCellName(const Json& _value, const Path& _path) const {
        const std::string name = String(_value, _path);
        if (name.empty()) {
            return -1;
        }
        const int cell = m_document.FindCell(name);
        if (cell < 0) {
            Fail(_path, "no cell " + Quote(name));
        }
        return cell;
    }

    // Each kind of item has its own set, so a cell and a part may share a name but two parts may
    // not. Unique names are what lets the Find functions stop at the first match.
    static std::string UniqueName(const Json& _json, const Path& _path,
                                  std::unordered_set<std::string>& _names, const char* _what) {
        const Path path(_path, "name");
        std::string name = String(Required(_json, _path, "name"), path);
        if (name.empty()) {
            Fail(path, std::string("a ") + _what + " needs a name");
        }
        if (!_names.insert(name).second) {
            Fail(path, std::string("a second ") + _what + " named " + Quote(name));
        }
        return name;
    }

    SpriteAnimDocument& m_document;
    std::unordered_set<std::string> m_cellNames;
    std::unordered_set<std::string> m_partNames;
};

// Works in two stages, so text that is not JSON is told apart from valid JSON that breaks the
// format. Both kinds of fault come back in error with document left null, not as exceptions.
SpriteAnimParseResult SpriteAnimDocument::Parse(std::string_view _text,
                                                const std::string& _fileName) {
    SpriteAnimParseResult result;
    Json root;
    try {
        root = Json::parse(_text.begin(), _text.end());
    } catch (const Json::exception& error) {
        result.error = _fileName + ": not JSON (" + error.what() + ")";
        return result;
    }
    // Filled through a non-const pointer and handed out as const at the end. On an early return
    // this is the last owner, so the half-read document is freed.
    auto document = std::make_shared<SpriteAnimDocument>();
    document->m_fileName = _fileName;
    try {
        SpriteAnimReader(*document).Read(root);
    } catch (const ReadError& error) {
        result.error = _fileName + ": " + error.what();
        return result;
    } catch (const Json::exception& error) {
        // Errors raised by the JSON library itself while values are read; they do not derive from
        // ReadError and carry no document path of ours.
        result.error = _fileName + ": " + error.what();
        return result;
    }
    result.document = std::move(document);
    return result;
}

// A linear search, also used while parts are still being read, when it sees just the ones stored
// so far; ReadParts() relies on that.
int SpriteAnimDocument::FindPart(std::string_view _name) const {
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].name == _name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SpriteAnimDocument::FindCell(std::string_view _name) const {
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].name == _name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index is the animation's place in file order, since ReadAnimations() appends them one by
// one.
int SpriteAnimDocument::FindAnimation(std::string_view _name) const {
    for (size_t i = 0; i < m_animations.size(); ++i) {
        if (m_animations[i].name == _name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace engine
