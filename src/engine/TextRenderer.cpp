/*
 * Draws text that is already laid out, one textured quad per glyph. Each glyph's picture comes
 * from the glyph cache, is placed from its baseline and scaled, and goes to the renderer; glyphs
 * without a face or a picture are skipped.
 */
#include "engine/TextRenderer.h"

#include "engine/Renderer.h"

namespace engine {

TextRenderer::TextRenderer(Renderer& _renderer, FontChain& _fonts)
    : m_renderer(_renderer), m_fonts(_fonts), m_cache(_renderer, _fonts) {}

void TextRenderer::Draw(const TextLayout::Result& _layout, float _x, float _y, float _alpha,
                        float _scale) {
    if (_alpha <= 0.0f) {
        return;
    }
    for (const TextLayout::Glyph& glyph : _layout.glyphs) {
        if (glyph.face == FontChain::Face::NONE) {
            continue;
        }
        // A missing glyph is shown as U+FFFD, the replacement character.
        const char32_t shown = glyph.missing ? char32_t{0xFFFD} : glyph.codepoint;
        const GlyphCache::Entry* entry =
            m_cache.Get(glyph.face, shown, glyph.pixelSize, glyph.bold);
        if (entry == nullptr) {
            continue;
        }
        const bool emoji = glyph.face == FontChain::Face::EMOJI;
        // Emoji pictures are cached at one native size and shrunk or enlarged to the glyph's size
        // here.
        const float pictureScale =
            emoji ? static_cast<float>(glyph.pixelSize) / FontChain::kEmojiNativeSize : 1.0f;
        const float s = pictureScale * _scale;
        Renderer::Quad quad;
        // Offsets are in picture pixels, so they take both scales: glyph.x 10, offset 4, picture
        // scale 0.5 and _scale 2 give _x + 24.
        quad.x = _x + (glyph.x + entry->offsetX * pictureScale) * _scale;
        quad.y = _y + (glyph.baseline - entry->ascent * pictureScale) * _scale;
        quad.width = entry->width * s;
        quad.height = entry->height * s;
        // Emoji keep their own colours; only the fade reaches them.
        quad.tint = emoji ? Color{1.0f, 1.0f, 1.0f, glyph.color.a} : glyph.color;
        quad.tint.a *= _alpha;
        m_renderer.DrawTexture(*entry->texture, quad);
    }
}

}  // namespace engine
