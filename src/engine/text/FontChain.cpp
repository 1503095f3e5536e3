/*
 * Opens fonts through SDL_ttf on demand and tells which face draws a character, how far it
 * advances and what its pixels are. Choosing, measuring and drawing all lead to Open, which asks
 * HasFace first and then keeps one font per face, native size and stroke thickening. Chosen faces
 * and advances are cached as well, failures included. The library starts with the first font and
 * is shut down after the last one is closed.
 */
#include "engine/text/FontChain.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

// Owns the SDL_ttf font, so erasing its map entry closes it.
struct FontChain::Font {
    TTF_Font* font = nullptr;
    ~Font() {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
};

namespace {

const char* FaceName(FontChain::Face _face) {
    switch (_face) {
        case FontChain::Face::LATIN:
            return "Latin";
        case FontChain::Face::LATIN_BOLD:
            return "Latin bold";
        case FontChain::Face::CJK:
            return "CJK";
        case FontChain::Face::EMOJI:
            return "emoji";
        case FontChain::Face::NONE:
            break;
    }
    return "none";
}

}  // namespace

FontChain::Paths FontChain::Paths::System() {
    return Paths{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                 "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"};
}

FontChain::FontChain(Paths _paths) : m_paths(std::move(_paths)) {}

FontChain::~FontChain() {
    // Members are destroyed only after this body, and fonts must be closed before TTF_Quit, so
    // they go by hand here.
    m_fonts.clear();
    if (m_ttfStarted) {
        TTF_Quit();
    }
}

// Tries TTF_Init once: a failure is remembered, so the error is logged a single time and later
// calls return false.
bool FontChain::StartTtf() {
    if (!m_ttfStarted && !m_ttfFailed) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("Fonts: SDL_ttf does not start (") + SDL_GetError() +
                       "); text is left out");
            m_ttfFailed = true;
        } else {
            m_ttfStarted = true;
        }
    }
    return m_ttfStarted;
}

const std::string& FontChain::PathOf(Face _face) const {
    switch (_face) {
        case Face::LATIN:
            return m_paths.latin;
        case Face::LATIN_BOLD:
            return m_paths.latinBold;
        case Face::CJK:
            return m_paths.cjk;
        case Face::EMOJI:
        case Face::NONE:
            break;
    }
    return m_paths.emoji;
}

bool FontChain::HasFace(Face _face) {
    // NONE has the value 4, one past the last slot of m_probe.
    if (_face == Face::NONE) {
        return false;
    }
    Probe& probe = m_probe[static_cast<int>(_face)];
    if (probe == Probe::UNTRIED) {
        // Proves the file opens before the chain relies on it; the size is the one FaceFor asks
        // with, so the probe's font is the one kept.
        probe = Probe::PRESENT;
        // Open asks HasFace again. The PRESENT set above answers that nested call; with UNTRIED
        // still there the two would call each other without end.
        if (PathOf(_face).empty() || Open(_face, 16, false) == nullptr) {
            probe = Probe::MISSING;
        }
    }
    return probe == Probe::PRESENT;
}

bool FontChain::IsFaceOpened(Face _face) const {
    return _face != Face::NONE && m_probe[static_cast<int>(_face)] != Probe::UNTRIED;
}

FontChain::Face FontChain::PrimaryFace() {
    if (HasFace(Face::LATIN)) {
        return Face::LATIN;
    }
    if (HasFace(Face::LATIN_BOLD)) {
        return Face::LATIN_BOLD;
    }
    return HasFace(Face::CJK) ? Face::CJK : Face::NONE;
}

int FontChain::NativeSize(Face _face, int _pixelSize) {
    return _face == Face::EMOJI ? kEmojiNativeSize : std::max(1, _pixelSize);
}

// Other faces are opened at the wanted size and need no scaling; an emoji for 20 pixels is drawn
// at 109 and shrunk by 20 / 109, about 0.18.
float FontChain::Scale(Face _face, int _pixelSize) {
    return _face == Face::EMOJI ? static_cast<float>(_pixelSize) / kEmojiNativeSize : 1.0f;
}

FontChain::Font* FontChain::Open(Face _face, int _pixelSize, bool _bold) {
    if (!HasFace(_face)) {
        return nullptr;
    }
    const int native = NativeSize(_face, _pixelSize);
    // Bold comes from its own file where there is one; the other faces thicken their strokes.
    const bool synthetic = _bold && _face != Face::LATIN_BOLD && _face != Face::EMOJI;
    // The native size in the key lets all emoji sizes share one font, and bold text in the bold
    // Latin file reuses the font that regular requests opened.
    const auto key = std::make_tuple(static_cast<int>(_face), native, synthetic);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        return it->second.get();
    }
    if (!StartTtf()) {
        return nullptr;
    }
    // From the file: FreeType reads the parts it needs, so the font is never copied whole.
    TTF_Font* font = TTF_OpenFont(PathOf(_face).c_str(), native);
    if (font == nullptr) {
        Log::Error(std::string("Font ") + FaceName(_face) + " (" + PathOf(_face) +
                   ") does not open at size " + std::to_string(native) + " (" + SDL_GetError() +
                   "); its text falls back to the next font of the chain");
        return nullptr;
    }
    if (synthetic) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    auto entry = std::make_unique<Font>();
    entry->font = font;
    // Stays valid until the destructor, the only place that removes entries.
    Font* result = entry.get();
    m_fonts.emplace(key, std::move(entry));
    return result;
}

FontChain::Face FontChain::FaceFor(char32_t _codepoint, bool _bold, bool _emojiPresentation) {
    // Slots 0 to 3: bold adds 1 and emoji presentation adds 2, since both change the order of the
    // search.
    auto& known = m_faceOf[(_bold ? 1 : 0) + (_emojiPresentation ? 2 : 0)];
    auto it = known.find(_codepoint);
    if (it != known.end()) {
        return it->second;
    }
    // Each Latin file stands in for the other before the chain leaves Latin fonts.
    static constexpr Face kRegular[] = {Face::LATIN, Face::LATIN_BOLD, Face::CJK, Face::EMOJI};
    static constexpr Face kBold[] = {Face::LATIN_BOLD, Face::LATIN, Face::CJK, Face::EMOJI};
    auto provides = [&](Face _face) {
        // Which characters a font holds does not depend on size or thickening, so the font HasFace
        // opened at 16 serves every lookup.
        Font* font = Open(_face, 16, false);
        return font != nullptr && TTF_GlyphIsProvided32(font->font, _codepoint) != 0;
    };
    Face found = Face::NONE;
    if (_emojiPresentation && provides(Face::EMOJI)) {
        found = Face::EMOJI;
    } else {
        for (Face face : _bold ? kBold : kRegular) {
            if (provides(face)) {
                found = face;
                break;
            }
        }
    }
    // NONE is stored too, so a character that no font has is searched for once per slot.
    known.emplace(_codepoint, found);
    return found;
}

float FontChain::Advance(Face _face, char32_t _codepoint, int _pixelSize, bool _bold) {
    // Keyed by the wanted size rather than the native one, because emoji advances are scaled to
    // it.
    const auto key = std::make_tuple(static_cast<int>(_face), _pixelSize, _bold, _codepoint);
    auto it = m_advances.find(key);
    if (it != m_advances.end()) {
        return it->second;
    }
    float advance = 0.0f;
    if (Font* font = Open(_face, _pixelSize, _bold)) {
        int minX = 0;
        int maxX = 0;
        int minY = 0;
        int maxY = 0;
        int steps = 0;
        if (TTF_GlyphMetrics32(font->font, _codepoint, &minX, &maxX, &minY, &maxY, &steps) == 0) {
            advance = static_cast<float>(steps) * Scale(_face, _pixelSize);
        }
    }
    m_advances.emplace(key, advance);
    return advance;
}

FontChain::Metrics FontChain::FaceMetrics(Face _face, int _pixelSize, bool _bold) {
    Metrics metrics;
    if (Font* font = Open(_face, _pixelSize, _bold)) {
        metrics.ascent = static_cast<float>(TTF_FontAscent(font->font)) * Scale(_face, _pixelSize);
        // SDL_ttf gives the descent as a negative number below the baseline; Metrics wants it
        // positive.
        metrics.descent =
            static_cast<float>(-TTF_FontDescent(font->font)) * Scale(_face, _pixelSize);
        metrics.lineSkip =
            static_cast<float>(TTF_FontLineSkip(font->font)) * Scale(_face, _pixelSize);
    } else {
        // No font at all: lines still take room, so boxes and alignment keep their shape.
        metrics.ascent = 0.8f * static_cast<float>(_pixelSize);
        // For 20 pixels: 16 above the baseline, 4 below, 24 from line to line.
        metrics.descent = 0.2f * static_cast<float>(_pixelSize);
        metrics.lineSkip = 1.2f * static_cast<float>(_pixelSize);
    }
    return metrics;
}

std::optional<FontChain::Bitmap> FontChain::Rasterize(Face _face, char32_t _codepoint,
                                                      int _pixelSize, bool _bold) {
    Font* font = Open(_face, _pixelSize, _bold);
    // Asked before rendering, because SDL_ttf would draw the font's missing-glyph box instead of
    // failing.
    if (font == nullptr || TTF_GlyphIsProvided32(font->font, _codepoint) == 0) {
        return std::nullopt;
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font->font, _codepoint, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return std::nullopt;
    }
    // Fixes the byte order to R, G, B, A and four bytes a pixel, which the size and the row copy
    // below count on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        return std::nullopt;
    }
    Bitmap bitmap;
    bitmap.width = rgba->w;
    bitmap.height = rgba->h;
    bitmap.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Row by row, because SDL may pad a row: pitch can exceed width * 4, while the bitmap's rows
    // are packed.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(bitmap.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int steps = 0;
    TTF_GlyphMetrics32(font->font, _codepoint, &minX, &maxX, &minY, &maxY, &steps);
    // SDL_ttf starts a glyph's picture at the pen, or left of it for a glyph that reaches back.
    bitmap.offsetX = static_cast<float>(std::min(0, minX));
    bitmap.ascent = static_cast<float>(TTF_FontAscent(font->font));
    bitmap.scale = Scale(_face, _pixelSize);
    return bitmap;
}

}  // namespace engine
