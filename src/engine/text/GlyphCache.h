#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "engine/render/Texture.h"
#include "engine/text/FontChain.h"

namespace engine {

class Renderer;

// Glyph pictures as textures, made once per face, pixel size, weight and character. Glyphs are
// white (emoji in their own colours) and take the text colour as a tint when drawn.
class GlyphCache {
public:
    struct Entry {
        std::shared_ptr<Texture> texture;
        // Where the picture sits: top-left at (pen x + offsetX, baseline - ascent), in the
        // picture's pixels. Emoji pictures are at the emoji font's native size; the text
        // renderer scales them by pixel size / FontChain::kEmojiNativeSize.
        float offsetX = 0.0f;
        float ascent = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

    GlyphCache(Renderer& _renderer, FontChain& _fonts);

    // Null for a character the face does not have or that has no picture (a space).
    const Entry* Get(FontChain::Face _face, char32_t _codepoint, int _pixelSize, bool _bold);

    std::size_t Size() const { return m_entries.size(); }
    int Hits() const { return m_hits; }
    int Misses() const { return m_misses; }
    void Clear();

private:
    Renderer& m_renderer;
    FontChain& m_fonts;
    // Emoji are keyed by their native size: one picture serves every text size.
    std::map<std::tuple<int, int, bool, char32_t>, std::unique_ptr<Entry>> m_entries;
    int m_hits = 0;
    int m_misses = 0;
};

}  // namespace engine
