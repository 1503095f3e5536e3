/*
 * Turns code points into finished game art: hex text becomes a number, the number a glyph rendered
 * at the font's native size, and the glyph a scaled, decorated sprite or icon. Open chooses the
 * font for all later rendering, and rendered glyphs are kept until the next successful Open.
 * Sprite and Icon only read the glyph they are given and draw on new canvases, so one cached glyph
 * can serve many sizes and tints.
 */
#include "content/EmojiArt.h"

#include <algorithm>
#include <cmath>

#include "content/ContentError.h"
#include "engine/text/GlyphRasterizer.h"

namespace kw {

EmojiArt::EmojiArt() : m_rasterizer(std::make_unique<engine::GlyphRasterizer>()) {}
// Defined here because unique_ptr needs the complete GlyphRasterizer to delete it, and the header
// only declares that class.
EmojiArt::~EmojiArt() = default;

void EmojiArt::Open(const std::string& _fontPath) {
    std::string error;
    if (!m_rasterizer->Open(_fontPath, kNativeSize, error)) {
        throw ContentError(error);
    }
    // Glyphs of the font opened before would otherwise be returned for the new one. References
    // obtained from Glyph end here.
    m_glyphs.clear();
}

bool EmojiArt::HasGlyph(std::uint32_t _codepoint) const {
    return m_rasterizer->HasGlyph(_codepoint);
}

const ArtCanvas& EmojiArt::Glyph(std::uint32_t _codepoint, const std::string& _where) {
    auto found = m_glyphs.find(_codepoint);
    if (found != m_glyphs.end()) {
        return found->second;
    }
    engine::GlyphRasterizer::Image image;
    std::string error;
    if (!m_rasterizer->Render(_codepoint, image, error)) {
        throw ContentError(_where + ": " + error);
    }
    // Map nodes stay in place, so the returned reference survives later insertions.
    return m_glyphs.emplace(_codepoint, ArtCanvas::FromRgba8(image.width, image.height, image.rgba))
        .first->second;
}

std::uint32_t EmojiArt::ParseCodepoint(const std::string& _text, const std::string& _where) {
    std::string digits = _text;
    if (digits.size() > 2 && (digits.rfind("U+", 0) == 0 || digits.rfind("u+", 0) == 0)) {
        digits = digits.substr(2);
    }
    // At most six hex digits keep stoul within range, and the digit test refuses the signs and
    // spaces stoul would accept. "U+1F344" is cut to "1F344"; a bare "U+" keeps its prefix and
    // fails on the U.
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw ContentError(_where + ": \"" + _text +
                           "\" is not a code point (expected hex digits such as 1F344)");
    }
    return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

ArtCanvas EmojiArt::Sprite(const ArtCanvas& _glyph, int _height, const ArtColor& _tint) {
    const float scale = static_cast<float>(_height) / static_cast<float>(_glyph.Height());
    const int w = std::max(1, static_cast<int>(std::lround(_glyph.Width() * scale)));
    ArtCanvas art = _glyph.Resized(w, _height);
    art.Tint(_tint);
    // The border gives the 2.6 pixel outline room outside the glyph.
    ArtCanvas out = art.Padded(6);
    out.Shade(1.08f, 0.86f, 0.18f);
    out.Outline(2.6f, ArtColor::Rgb(28, 22, 30, 235));
    return out;
}

ArtCanvas EmojiArt::Icon(const ArtCanvas& _glyph, int _size, const std::string& _frame,
                         const ArtColor& _tint) {
    ArtCanvas out(_size, _size);
    const float c = _size * 0.5f;
    const bool badge = _frame != "none";
    if (badge) {
        ArtColor rim = ArtColor::Rgb(210, 180, 120);
        ArtColor inner = ArtColor::Rgb(70, 62, 52);
        if (_frame == "good") {
            rim = ArtColor::Rgb(120, 200, 110);
            inner = ArtColor::Rgb(36, 70, 44);
        } else if (_frame == "bad") {
            rim = ArtColor::Rgb(178, 110, 210);
            inner = ArtColor::Rgb(60, 34, 72);
        }
        const float r = _size * 0.46f;
        out.FillCircle(c + 1.5f, c + 3.0f, r, ArtColor{0, 0, 0, 0.35f}, 4.0f);
        out.FillCircle(c, c, r, rim.Scaled(0.7f), 1.2f);
        out.FillCircle(c, c, r - 3.0f, rim, 1.2f);
        out.FillShape(
            [&](float _x, float _y) {
                return std::sqrt((_x - c) * (_x - c) + (_y - c) * (_y - c)) - (r - 7.0f);
            },
            [&](float, float _y) { return inner.Mix(inner.Scaled(1.6f), 1.0f - (_y / _size)); },
            1.2f, 0, 0, static_cast<float>(_size), static_cast<float>(_size));
        out.FillEllipse(c - r * 0.3f, c - r * 0.45f, r * 0.45f, r * 0.22f, ArtColor{1, 1, 1, 0.18f},
                        3.0f);
    }
    // The longer glyph side is fitted to this length. On a badge with _size 100 it is 66, so a 136
    // by 128 glyph becomes 66 by 62.
    const int inner = static_cast<int>(_size * (badge ? 0.66f : 0.84f));
    const float scale =
        static_cast<float>(inner) / static_cast<float>(std::max(_glyph.Width(), _glyph.Height()));
    ArtCanvas art =
        _glyph.Resized(std::max(1, static_cast<int>(std::lround(_glyph.Width() * scale))),
                       std::max(1, static_cast<int>(std::lround(_glyph.Height() * scale))));
    art.Tint(_tint);
    ArtCanvas framed = art.Padded(4);
    framed.Outline(1.8f, ArtColor::Rgb(28, 22, 30, 220));
    if (!badge) {
        framed = framed.Padded(4);
        framed.DropShadow(1.5f, 3.0f, 3.0f, ArtColor{0, 0, 0, 0.45f});
    }
    out.Draw(framed, c - framed.Width() * 0.5f, c - framed.Height() * 0.5f);
    return out;
}

}  // namespace kw
