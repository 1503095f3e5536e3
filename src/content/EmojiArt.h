#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "content/ArtCanvas.h"

namespace engine {
class GlyphRasterizer;
}

namespace kw {

// Characters, items and icons drawn from the colour emoji font: the glyph is rendered at the
// font's native size, then scaled, outlined and shaded into the game's look.
class EmojiArt {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    static constexpr int kNativeSize = 109;  // the font's bitmap strike

    EmojiArt();
    ~EmojiArt();
    EmojiArt(const EmojiArt&) = delete;
    EmojiArt& operator=(const EmojiArt&) = delete;

    // Throws ContentError when the font does not open.
    void Open(const std::string& _fontPath = kDefaultFont);

    // The glyph at native size, cropped; throws ContentError naming _where when the font lacks
    // it. Glyphs are cached.
    const ArtCanvas& Glyph(std::uint32_t _codepoint, const std::string& _where);
    bool HasGlyph(std::uint32_t _codepoint) const;

    // A board sprite: the glyph scaled to _height pixels, tinted, with a dark outline and a
    // soft light from the upper left; transparent border around it.
    static ArtCanvas Sprite(const ArtCanvas& _glyph, int _height, const ArtColor& _tint);
    // An icon of _size pixels: the glyph on a round badge (frame "good", "bad", "plain") or
    // on nothing ("none"), with a drop shadow.
    static ArtCanvas Icon(const ArtCanvas& _glyph, int _size, const std::string& _frame,
                          const ArtColor& _tint);

    // "1F9D9" to 0x1F9D9; throws ContentError naming _where on bad text.
    static std::uint32_t ParseCodepoint(const std::string& _text, const std::string& _where);

private:
    std::unique_ptr<engine::GlyphRasterizer> m_rasterizer;
    std::map<std::uint32_t, ArtCanvas> m_glyphs;
};

}  // namespace kw
