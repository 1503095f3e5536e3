/*
 * Turns a finished layout into one textured quad per drawable glyph, with pictures taken from the
 * glyph cache. Both public draws end in the same loop and differ only in the label colour they
 * pass and in where the fade comes from. The layout is only read, so it can be drawn again at
 * another place, scale or colour.
 */
#include "engine/text/TextRenderer.h"

#include "engine/render/Renderer.h"

namespace engine {

TextRenderer::TextRenderer(Renderer& _renderer, FontChain& _fonts)
    : m_renderer(_renderer), m_fonts(_fonts), m_cache(_renderer, _fonts) {}

void TextRenderer::Draw(const TextLayout::Result& _layout, float _x, float _y, float _alpha,
                        float _scale) {
    DrawGlyphs(_layout, _x, _y, _scale, nullptr, _alpha);
}

void TextRenderer::DrawInColor(const TextLayout::Result& _layout, float _x, float _y,
                               const Color& _labelColor, float _scale) {
    // The alpha goes in as the fade because the loop gives recoloured glyphs an alpha of 1; it
    // thus counts once and also reaches tagged glyphs and emoji.
    DrawGlyphs(_layout, _x, _y, _scale, &_labelColor, _labelColor.a);
}

void TextRenderer::DrawGlyphs(const TextLayout::Result& _layout, float _x, float _y, float _scale,
                              const Color* _labelColor, float _alpha) {
    if (_alpha <= 0.0f) {
        return;
    }
    for (const TextLayout::Glyph& glyph : _layout.glyphs) {
        if (glyph.face == FontChain::Face::NONE) {
            continue;
        }
        const char32_t shown = glyph.missing ? char32_t{0xFFFD} : glyph.codepoint;
        const GlyphCache::Entry* entry =
            m_cache.Get(glyph.face, shown, glyph.pixelSize, glyph.bold);
        if (entry == nullptr) {
            continue;
        }
        const bool emoji = glyph.face == FontChain::Face::EMOJI;
        const float pictureScale =
            emoji ? static_cast<float>(glyph.pixelSize) / FontChain::kEmojiNativeSize : 1.0f;
        const float s = pictureScale * _scale;
        Renderer::Quad quad;
        // Offset and ascent are in picture pixels, so they take pictureScale before they join the
        // layout's pixels. With _y 10, baseline 30, ascent 24, pictureScale 1 and _scale 2, the
        // top is 10 + (30 - 24) * 2 = 22.
        quad.x = _x + (glyph.x + entry->offsetX * pictureScale) * _scale;
        quad.y = _y + (glyph.baseline - entry->ascent * pictureScale) * _scale;
        quad.width = entry->width * s;
        quad.height = entry->height * s;
        Color color = glyph.color;
        if (_labelColor != nullptr && !glyph.markupColor) {
            color = Color{_labelColor->r, _labelColor->g, _labelColor->b, 1.0f};
        }
        // Emoji keep their own colours; only the fade reaches them.
        quad.tint = emoji ? Color{1.0f, 1.0f, 1.0f, color.a} : color;
        quad.tint.a *= _alpha;
        m_renderer.DrawTexture(*entry->texture, quad);
    }
}

}  // namespace engine
