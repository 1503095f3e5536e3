#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Rasterises single glyphs of a font file into straight-alpha RGBA pixels, for tools that draw
// art from fonts (the content build draws characters and icons from the colour emoji font).
// Colour bitmap fonts render in their own colours; outline fonts render white.
class GlyphRasterizer {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom

        bool Empty() const { return width == 0 || height == 0; }
    };

    GlyphRasterizer();
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Opens a font at a point size (a bitmap-only font picks its nearest strike, so open the
    // colour emoji font at its native 109). False with "<path>: ..." in _error on failure.
    bool Open(const std::string& _path, int _pointSize, std::string& _error);
    bool IsOpen() const;

    // Whether the open font has a glyph for the code point.
    bool HasGlyph(std::uint32_t _codepoint) const;
    // The glyph at its native size, cropped to its inked pixels. False with a message when the
    // font lacks the glyph or cannot render it.
    bool Render(std::uint32_t _codepoint, Image& _image, std::string& _error) const;

private:
    struct Font;
    std::unique_ptr<Font> m_font;
    std::string m_path;
};

}  // namespace engine
