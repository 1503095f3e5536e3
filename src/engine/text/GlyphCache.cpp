/*
 * Looks glyph pictures up in a map and, on the first request for a key, rasterises the character
 * through the font chain and uploads it through the renderer. Blanks and failures are stored as
 * null entries, so they too cost one attempt until Clear. Each Entry sits in its own heap block,
 * so a pointer from Get stays valid while other glyphs are added and dies with Clear.
 */
#include "engine/text/GlyphCache.h"

#include <algorithm>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

GlyphCache::GlyphCache(Renderer& _renderer, FontChain& _fonts)
    : m_renderer(_renderer), m_fonts(_fonts) {}

const GlyphCache::Entry* GlyphCache::Get(FontChain::Face _face, char32_t _codepoint, int _pixelSize,
                                         bool _bold) {
    const bool emoji = _face == FontChain::Face::EMOJI;
    const int keySize = emoji ? FontChain::kEmojiNativeSize : _pixelSize;
    // Emoji leave the bold flag and the asked size out of the key: a bold 20 and a plain 48
    // request both use (face, kEmojiNativeSize, false, codepoint).
    const auto key = std::make_tuple(static_cast<int>(_face), keySize, _bold && !emoji, _codepoint);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        ++m_misses;
        std::unique_ptr<Entry> entry;
        const bool blank = _codepoint == ' ' || _codepoint == 0x3000 || _codepoint == '\t';
        if (!blank) {
            if (auto bitmap = m_fonts.Rasterize(_face, _codepoint, keySize, _bold && !emoji)) {
                auto texture = m_renderer.CreateTextureFromPixels(
                    bitmap->rgba.data(), bitmap->width, bitmap->height,
                    "glyph:" + std::to_string(static_cast<int>(_face)) + ":" +
                        std::to_string(keySize) + ":" + std::to_string(_codepoint));
                if (texture) {
                    entry = std::make_unique<Entry>();
                    entry->texture = std::move(texture);
                    entry->offsetX = bitmap->offsetX;
                    entry->ascent = bitmap->ascent;
                    entry->width = static_cast<float>(bitmap->width);
                    entry->height = static_cast<float>(bitmap->height);
                }
            }
        }
        it = m_entries.emplace(key, std::move(entry)).first;
    } else {
        ++m_hits;
    }
    return it->second.get();
}

void GlyphCache::Clear() {
    m_entries.clear();
    m_hits = 0;
    m_misses = 0;
}

}  // namespace engine
