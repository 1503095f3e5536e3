/*
 * Collects parts, animations and their keys in memory and writes them out as one JSON text.
 * Setting a key creates the track and the property it needs, so nothing has to be declared first.
 * Key values and user data are turned into finished JSON by FormatNumber and Quote when they are
 * added, and ToJson copies them unchanged. The keys of one property have to be added in rising
 * frame order.
 */
#include "content/ArtAnim.h"

#include <cmath>
#include <cstdio>

namespace kw {

std::string ArtAnim::FormatNumber(double _value) {
    // JSON has no form for NaN or infinity, so both are written as 0.
    if (!std::isfinite(_value)) {
        return "0";
    }
    // Four decimals are kept: 0.123456 becomes 1234.56, rounds to 1235 and ends as 0.1235.
    const double rounded = std::round(_value * 10000.0) / 10000.0;
    // Whole values are written without a point, and the limit keeps the cast within the range of
    // long long.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(rounded));
        return buffer;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.4f", rounded);
    std::string text = buffer;
    // 0.25 is printed as 0.2500 and cut back to 0.25.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (text == "-0") {
        return "0";
    }
    return text;
}

std::string ArtAnim::Quote(const std::string& _text) {
    std::string out = "\"";
    for (char c : _text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
                break;
        }
    }
    out += '"';
    return out;
}

// A new name goes to the end, so ToJson writes the properties in the order of their first use. The
// key setters use the returned reference at once, before another property can be added.
std::vector<ArtAnim::Key>& ArtAnim::Track::Property(const std::string& _name) {
    for (auto& [name, keys] : properties) {
        if (name == _name) {
            return keys;
        }
    }
    properties.push_back({_name, {}});
    return properties.back().second;
}

ArtAnim::Track& ArtAnim::Animation::PartTrack(const std::string& _part) {
    for (Track& track : tracks) {
        if (track.part == _part) {
            return track;
        }
    }
    tracks.push_back({_part, {}});
    return tracks.back();
}

namespace {

// Keys must rise strictly; a key on the frame of the previous one replaces it.
void PutKey(std::vector<ArtAnim::Key>& _keys, ArtAnim::Key _key) {
    // A key for an earlier frame also lands here: after a key on frame 10, one for frame 7
    // overwrites its value and stays on frame 10.
    if (!_keys.empty() && _keys.back().frame >= _key.frame) {
        _key.frame = _keys.back().frame;
        _keys.back() = _key;
        return;
    }
    _keys.push_back(std::move(_key));
}

}  // namespace

void ArtAnim::Animation::Number(const std::string& _part, const std::string& _property, int _frame,
                                double _value, bool _step) {
    // Frames outside the animation move to its nearest end. With 10 frames, keys for 12 and then
    // 15 both become frame 9, and PutKey leaves only the second.
    const int frame = std::max(0, std::min(_frame, frames - 1));
    PutKey(PartTrack(_part).Property(_property), {frame, FormatNumber(_value), _step});
}

void ArtAnim::Animation::Cell(const std::string& _part, int _frame, const std::string& _cell) {
    const int frame = std::max(0, std::min(_frame, frames - 1));
    // A cell name has no values in between, so the key is a step.
    PutKey(PartTrack(_part).Property("cell"), {frame, Quote(_cell), true});
}

void ArtAnim::Animation::Visible(const std::string& _part, int _frame, bool _visible) {
    const int frame = std::max(0, std::min(_frame, frames - 1));
    PutKey(PartTrack(_part).Property("visible"), {frame, _visible ? "true" : "false", true});
}

void ArtAnim::Animation::Tint(const std::string& _part, int _frame, const std::string& _hex) {
    const int frame = std::max(0, std::min(_frame, frames - 1));
    // Not a step key, so ToJson adds no interp entry to it.
    PutKey(PartTrack(_part).Property("tint"), {frame, Quote(_hex), false});
}

void ArtAnim::Animation::ActionText(int _frame, const std::string& _part) {
    // User data does not pass through PutKey: several entries may share a frame, and they stay in
    // the order of the calls.
    userData.push_back({std::max(0, std::min(_frame, frames - 1)), _part, Quote("Action")});
}

void ArtAnim::Animation::Command(int _frame, const std::string& _type,
                                 const std::vector<std::string>& _params,
                                 const std::string& _part) {
    std::string params;
    for (size_t i = 0; i < _params.size(); ++i) {
        // Each parameter is quoted here and once more with the whole text below, so a quote mark
        // inside one is escaped twice and comes back intact after both readings.
        params += (i > 0 ? "," : "") + Quote(_params[i]);
    }
    // Written as a JSON string so that the listener receives exactly this text.
    userData.push_back({std::max(0, std::min(_frame, frames - 1)), _part,
                        Quote("{\"m_commandList\":[{\"m_type\":" + Quote(_type) + ",\"m_param\":[" +
                              params + "]}]}")});
}

ArtAnim::Part& ArtAnim::AddPart(const std::string& _name, const std::string& _parent,
                                const std::string& _cell, int _order) {
    // A new part starts with material 0, no further properties and visible; the caller can change
    // that through the returned reference.
    parts.push_back({_name, _parent, _cell, 0, _order, {}, false});
    return parts.back();
}

bool ArtAnim::HasPart(const std::string& _name) const {
    for (const Part& part : parts) {
        if (part.name == _name) {
            return true;
        }
    }
    return false;
}

ArtAnim::Animation& ArtAnim::AddAnimation(const std::string& _name, int _frames, double _fps) {
    // At least one frame is kept, so frames - 1, the upper limit for every key, is never negative.
    animations.push_back({_name, _fps, std::max(1, _frames), {}, {}});
    return animations.back();
}

// Writes the sections in a fixed order and leaves out optional entries that are empty or at their
// default. Each list puts its commas between the entries only, because JSON allows none after the
// last.
std::string ArtAnim::ToJson() const {
    std::string out = "{\n  \"atlas\": " + Quote(atlas) + ",\n";
    if (!materials.empty()) {
        out += "  \"materials\": [";
        for (size_t i = 0; i < materials.size(); ++i) {
            out += (i > 0 ? ", " : "") + Quote(materials[i]);
        }
        out += "],\n";
    }
    out += "  \"cells\": [\n";
    for (size_t i = 0; i < cells.size(); ++i) {
        const AtlasPacker::Cell& c = cells[i];
        out += "    {\"name\": " + Quote(c.name) + ", \"x\": " + std::to_string(c.x) +
               ", \"y\": " + std::to_string(c.y) + ", \"w\": " + std::to_string(c.w) +
               ", \"h\": " + std::to_string(c.h) + ", \"pivot\": [" + FormatNumber(c.pivotX) +
               ", " + FormatNumber(c.pivotY) + "]}" + (i + 1 < cells.size() ? ",\n" : "\n");
    }
    out += "  ],\n  \"parts\": [\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        out += "    {\"name\": " + Quote(p.name);
        if (!p.parent.empty()) {
            out += ", \"parent\": " + Quote(p.parent);
        }
        if (!p.cell.empty()) {
            out += ", \"cell\": " + Quote(p.cell);
        }
        // Material 0 is the default and is not written.
        if (p.material != 0) {
            out += ", \"material\": " + std::to_string(p.material);
        }
        out += ", \"order\": " + std::to_string(p.order);
        for (const auto& [property, value] : p.rest) {
            out += ", " + Quote(property) + ": " + FormatNumber(value);
        }
        if (p.hidden) {
            out += ", \"visible\": false";
        }
        out += std::string("}") + (i + 1 < parts.size() ? ",\n" : "\n");
    }
    out += "  ],\n  \"animations\": [\n";
    for (size_t a = 0; a < animations.size(); ++a) {
        const Animation& anim = animations[a];
        out += "    {\"name\": " + Quote(anim.name) + ", \"fps\": " + FormatNumber(anim.fps) +
               ", \"frames\": " + std::to_string(anim.frames);
        if (!anim.tracks.empty()) {
            out += ",\n     \"tracks\": {";
            for (size_t t = 0; t < anim.tracks.size(); ++t) {
                const Track& track = anim.tracks[t];
                out += std::string(t > 0 ? ",\n" : "\n") + "       " + Quote(track.part) + ": {";
                for (size_t p = 0; p < track.properties.size(); ++p) {
                    const auto& [property, keys] = track.properties[p];
                    out += std::string(p > 0 ? ", " : "") + Quote(property) + ": [";
                    for (size_t k = 0; k < keys.size(); ++k) {
                        const Key& key = keys[k];
                        // These two properties get no interp entry even though their setters mark
                        // each key as a step; for other properties the mark is written.
                        const bool stepsAlways = property == "cell" || property == "visible";
                        out += std::string(k > 0 ? ", " : "") +
                               "{\"frame\": " + std::to_string(key.frame) +
                               ", \"value\": " + key.value;
                        if (key.step && !stepsAlways) {
                            out += ", \"interp\": \"step\"";
                        }
                        out += "}";
                    }
                    out += "]";
                }
                out += "}";
            }
            out += "}";
        }
        if (!anim.userData.empty()) {
            out += ",\n     \"userData\": [";
            for (size_t u = 0; u < anim.userData.size(); ++u) {
                const UserData& data = anim.userData[u];
                // data.json already carries its quotes and escapes; another Quote here would
                // change the text that the reader gets.
                out += std::string(u > 0 ? ", " : "") +
                       "{\"frame\": " + std::to_string(data.frame) +
                       ", \"part\": " + Quote(data.part) + ", \"text\": " + data.json + "}";
            }
            out += "]";
        }
        out += std::string("}") + (a + 1 < animations.size() ? ",\n" : "\n");
    }
    out += "  ]\n}\n";
    return out;
}

}  // namespace kw
