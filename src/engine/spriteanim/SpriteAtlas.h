#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Renderer.h"

namespace engine {

// Named cells of one texture (icon sheets, UI frames): what an image's atlas and cell name
// point at.
class SpriteAtlas {
public:
    SpriteAtlas() = default;
    // _texture: the name of the texture in the renderer's cache.
    explicit SpriteAtlas(std::string _texture) : m_texture(std::move(_texture)) {}

    const std::string& TextureName() const { return m_texture; }
    // Adds or replaces a cell (texture pixels, origin top-left).
    void SetCell(const std::string& _name, const Renderer::PixelRect& _rect);
    std::optional<Renderer::PixelRect> FindCell(std::string_view _name) const;
    std::size_t CellCount() const { return m_cells.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view _text) const {
            return std::hash<std::string_view>{}(_text);
        }
    };
    std::string m_texture;
    std::unordered_map<std::string, Renderer::PixelRect, Hash, std::equal_to<>> m_cells;
};

}  // namespace engine
