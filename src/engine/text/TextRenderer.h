#pragma once

#include "engine/text/GlyphCache.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Renderer;

// Draws laid-out text with glyphs from its cache.
class TextRenderer {
public:
    TextRenderer(Renderer& _renderer, FontChain& _fonts);

    // Draws the layout with its box's top-left at (_x, _y) in target pixels. _scale multiplies
    // the layout's pixels (a layout made at the drawn size needs 1); _alpha multiplies every
    // glyph's colour.
    void Draw(const TextLayout::Result& _layout, float _x, float _y, float _alpha = 1.0f,
              float _scale = 1.0f);
    // The same in a label's current colour: glyphs without a <color> tag take _labelColor, and
    // its alpha fades every glyph. A colour change thus needs no new layout.
    void DrawInColor(const TextLayout::Result& _layout, float _x, float _y,
                     const Color& _labelColor, float _scale = 1.0f);

    GlyphCache& Cache() { return m_cache; }
    FontChain& Fonts() { return m_fonts; }

private:
    void DrawGlyphs(const TextLayout::Result& _layout, float _x, float _y, float _scale,
                    const Color* _labelColor, float _alpha);

    Renderer& m_renderer;
    FontChain& m_fonts;
    GlyphCache m_cache;
};

}  // namespace engine
