#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// The markup of label texts: <color=#rrggbb> or <color=name> ... </color>, <b> ... </b>,
// <size=N> ... </size>. Tags nest; each kind closes its own latest opening. A tag that is not one
// of these, a colour or size that does not parse and a closing tag with nothing open stay in the
// text as written, so a typo shows on screen instead of swallowing words.
class RichText {
public:
    struct Style {
        std::optional<Color> color;  // the label's colour when absent
        bool bold = false;
        std::optional<float> size;  // the label's size when absent
        bool operator==(const Style&) const = default;
    };

    struct Span {
        std::string text;
        Style style;
        bool operator==(const Span&) const = default;
    };

    // Runs of text of one style, in order; neighbours of the same style are merged.
    static std::vector<Span> Parse(std::string_view _text);
    // The text without its tags, as Parse would show it.
    static std::string PlainText(std::string_view _text);
};

}  // namespace engine
