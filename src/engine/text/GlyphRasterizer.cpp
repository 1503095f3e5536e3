/*
 * Opens one font through SDL_ttf and turns single characters into cropped RGBA pixels. Open has to
 * succeed before HasGlyph or Render can give anything. Render draws the glyph in white, converts
 * it to a fixed byte order, finds the box of pixels that are not fully transparent and copies that
 * box out. On failure it returns false with a message and leaves the image empty.
 */
#include "engine/text/GlyphRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

struct GlyphRasterizer::Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
        // Every Open holds one reference on the library; TTF_Quit drops it.
        TTF_Quit();
    }
};

GlyphRasterizer::GlyphRasterizer() = default;
// Defined here, where Font is complete, because unique_ptr needs the full type to delete it.
GlyphRasterizer::~GlyphRasterizer() = default;

bool GlyphRasterizer::Open(const std::string& _path, int _pointSize, std::string& _error) {
    // The old font goes first, so a failed Open leaves no font open.
    m_font.reset();
    if (TTF_Init() != 0) {
        _error = _path + ": font library does not start (" + TTF_GetError() + ")";
        return false;
    }
    // Created after TTF_Init has succeeded, since its destructor calls TTF_Quit; if the font then
    // fails to open, leaving the scope gives that reference back.
    auto font = std::make_unique<Font>();
    font->font = TTF_OpenFont(_path.c_str(), _pointSize);
    if (font->font == nullptr) {
        _error = _path + ": cannot open the font (" + TTF_GetError() + ")";
        return false;
    }
    m_font = std::move(font);
    m_path = _path;
    return true;
}

bool GlyphRasterizer::IsOpen() const {
    return m_font != nullptr;
}

bool GlyphRasterizer::HasGlyph(std::uint32_t _codepoint) const {
    return m_font != nullptr && TTF_GlyphIsProvided32(m_font->font, _codepoint) != 0;
}

bool GlyphRasterizer::Render(std::uint32_t _codepoint, Image& _image, std::string& _error) const {
    _image = Image{};
    char hex[16];
    SDL_snprintf(hex, sizeof(hex), "U+%04X", static_cast<unsigned>(_codepoint));
    if (m_font == nullptr) {
        _error = std::string("glyph ") + hex + ": no font is open";
        return false;
    }
    if (!HasGlyph(_codepoint)) {
        _error = m_path + ": has no glyph " + hex;
        return false;
    }
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(m_font->font, _codepoint, white);
    if (rendered == nullptr) {
        _error = m_path + ": cannot render glyph " + hex + " (" + TTF_GetError() + ")";
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, so offset 3 in the scan
    // below is alpha.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        _error = m_path + ": cannot convert glyph " + hex + " (" + SDL_GetError() + ")";
        return false;
    }
    // Crop to the inked pixels: the glyph box carries the font's line spacing around the art.
    int left = surface->w, top = surface->h, right = -1, bottom = -1;
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        const std::uint8_t* row = pixels + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // right is still -1 when no pixel has alpha, which leaves the image empty. Both edges are
    // inclusive: columns 3 to 7 give a width of 5.
    if (right >= left) {
        _image.width = right - left + 1;
        _image.height = bottom - top + 1;
        _image.rgba.resize(static_cast<size_t>(_image.width) * _image.height * 4);
        for (int y = 0; y < _image.height; ++y) {
            // Copied row by row because the surface's pitch may be larger than its width * 4,
            // while the output has no padding.
            const std::uint8_t* row = pixels + (top + y) * surface->pitch + left * 4;
            std::copy(row, row + _image.width * 4,
                      _image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * _image.width * 4);
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (_image.Empty()) {
        _error = m_path + ": glyph " + hex + " has no inked pixels";
        return false;
    }
    return true;
}

}  // namespace engine
