/*
 * Builds references to an atlas cell or a whole texture and puts them on an image.
 */
#include "data/SpriteRef.h"

#include <utility>

#include "engine/render/Image.h"

namespace kw {

SpriteRef SpriteRef::Cell(std::string _atlas, std::string _cell) {
    SpriteRef sprite;
    sprite.m_atlas = std::move(_atlas);
    sprite.m_cell = std::move(_cell);
    return sprite;
}

SpriteRef SpriteRef::Texture(std::string _texture) {
    SpriteRef sprite;
    sprite.m_texture = std::move(_texture);
    return sprite;
}

void SpriteRef::ApplyTo(engine::Image& _image) const {
    // The cell is tested first, so it wins over a texture; an atlas name alone clears the picture.
    if (!m_cell.empty()) {
        _image.SetSprite(m_atlas, m_cell);
    } else if (!m_texture.empty()) {
        _image.SetTexture(m_texture);
    } else {
        _image.ClearPicture();
    }
}

}  // namespace kw
