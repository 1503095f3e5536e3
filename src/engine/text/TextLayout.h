#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/text/FontChain.h"

namespace engine {

// Lays a (rich) text out in a box: styles from the markup, a font of the chain for every
// character, word wrapping for spaced scripts and wrapping between any two characters of CJK text,
// alignment. Needs fonts but no renderer, so line breaks are tested without drawing.
class TextLayout {
public:
    enum class HorizontalAlign { LEFT, CENTER, RIGHT };
    enum class VerticalAlign { TOP, MIDDLE, BOTTOM };

    struct Settings {
        float fontSize = 32.0f;  // pixels
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        bool bold = false;
        // The box; a width of 0 never wraps, a height of 0 fits the lines.
        float width = 0.0f;
        float height = 0.0f;
        bool wrap = true;
        HorizontalAlign horizontal = HorizontalAlign::LEFT;
        VerticalAlign vertical = VerticalAlign::TOP;
        float lineSpacing = 1.0f;  // times the font's line height
        bool richText = true;      // false: tags are plain text
    };

    // One placed character. (x, baseline) is its pen position in the box (origin top-left, y
    // down). Spaces are kept (they have no picture); zero-width joiners and variation selectors
    // are dropped.
    struct Glyph {
        char32_t codepoint = 0;
        FontChain::Face face = FontChain::Face::NONE;
        int pixelSize = 0;
        bool bold = false;
        Color color;
        float x = 0.0f;
        float baseline = 0.0f;
        float advance = 0.0f;
        int line = 0;
        // The colour came from a <color> tag, not from the label's own colour.
        bool markupColor = false;
        // No font of the chain has it: drawn as U+FFFD where the Latin font has that.
        bool missing = false;
    };

    struct Line {
        float x = 0.0f;  // left of the first glyph after alignment
        float top = 0.0f;
        float width = 0.0f;  // trailing spaces left out
        float height = 0.0f;
        float baseline = 0.0f;
        std::size_t first = 0;  // index into glyphs
        std::size_t count = 0;
    };

    struct Result {
        std::vector<Glyph> glyphs;
        std::vector<Line> lines;
        float width = 0.0f;   // widest line
        float height = 0.0f;  // all lines
        int missingCount = 0;

        // A line's characters as UTF-8 (tests, the typing effect).
        std::string LineText(std::size_t _line) const;
    };

    static Result Layout(FontChain& _fonts, std::string_view _text, const Settings& _settings);
};

}  // namespace engine
