#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/AtlasPacker.h"

namespace kw {

// A sprite-animation document being put together by the art build, written out as the JSON
// the game's sprite-animation runtime reads (an atlas with cells, a part tree, numbered
// animations of keyframed part tracks with user-data texts). Output is byte-stable: members are
// written in a fixed order and numbers with a fixed format.
class ArtAnim {
public:
    struct Key {
        int frame = 0;
        std::string value;  // JSON text of the value: a number, "\"#ffffff\"", "true", ...
        bool step = false;
    };
    struct Track {
        std::string part;
        std::vector<std::pair<std::string, std::vector<Key>>> properties;  // in writing order

        // Keys of one property; created on first use.
        std::vector<Key>& Property(const std::string& _name);
    };
    struct UserData {
        int frame = 0;
        std::string part;
        std::string json;  // JSON text: a string literal or an object
    };
    struct Animation {
        std::string name;
        double fps = 30.0;
        int frames = 1;
        std::vector<Track> tracks;
        std::vector<UserData> userData;

        Track& PartTrack(const std::string& _part);
        // Convenience keys; frames beyond the last are clamped to it.
        void Number(const std::string& _part, const std::string& _property, int _frame,
                    double _value, bool _step = false);
        void Cell(const std::string& _part, int _frame, const std::string& _cell);
        void Visible(const std::string& _part, int _frame, bool _visible);
        void Tint(const std::string& _part, int _frame, const std::string& _hex);
        // The plain text "Action" (the hit moment of an attack).
        void ActionText(int _frame, const std::string& _part = "root");
        // A command list: {"m_commandList":[{"m_type":_type,"m_param":[..]}]}.
        void Command(int _frame, const std::string& _type,
                     const std::vector<std::string>& _params = {},
                     const std::string& _part = "root");
    };
    struct Part {
        std::string name;
        std::string parent;  // empty: top level
        std::string cell;    // empty: draws nothing
        int material = 0;
        int order = 0;
        std::vector<std::pair<std::string, double>> rest;  // rest values by property
        bool hidden = false;                               // rest "visible": false
    };

    std::string atlas;
    std::vector<std::string> materials;  // empty: just the atlas
    std::vector<AtlasPacker::Cell> cells;
    std::vector<Part> parts;
    std::vector<Animation> animations;

    Part& AddPart(const std::string& _name, const std::string& _parent, const std::string& _cell,
                  int _order);
    bool HasPart(const std::string& _name) const;
    Animation& AddAnimation(const std::string& _name, int _frames, double _fps = 30.0);

    std::string ToJson() const;

    // A number as the documents write it: integers plainly, others with at most four decimals.
    static std::string FormatNumber(double _value);
    static std::string Quote(const std::string& _text);
};

}  // namespace kw
