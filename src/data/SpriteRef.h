#pragma once

#include <string>

namespace engine {
class Image;
}

namespace kw {

// Where an icon's picture lives: a named cell of an atlas, or a whole texture, both by the
// names the renderer's caches know. Empty means "no sprite" (the image is hidden).
class SpriteRef {
public:
    SpriteRef() = default;

    static SpriteRef Cell(std::string _atlas, std::string _cell);
    static SpriteRef Texture(std::string _texture);

    const std::string& Atlas() const noexcept { return m_atlas; }
    const std::string& CellName() const noexcept { return m_cell; }
    const std::string& TextureName() const noexcept { return m_texture; }
    bool IsEmpty() const noexcept { return m_cell.empty() && m_texture.empty(); }

    // Shows the picture on _image, or clears it when empty.
    void ApplyTo(engine::Image& _image) const;

    bool operator==(const SpriteRef&) const = default;

private:
    std::string m_atlas;
    std::string m_cell;
    std::string m_texture;
};

}  // namespace kw
