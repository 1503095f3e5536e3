/*
 * Stores texture rectangles by name, where setting a name again replaces its rectangle and an
 * unknown name finds nothing.
 */
#include "engine/spriteanim/SpriteAtlas.h"

namespace engine {

void SpriteAtlas::SetCell(const std::string& _name, const Renderer::PixelRect& _rect) {
    m_cells[_name] = _rect;
}

std::optional<Renderer::PixelRect> SpriteAtlas::FindCell(std::string_view _name) const {
    auto it = m_cells.find(_name);
    if (it == m_cells.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace engine
