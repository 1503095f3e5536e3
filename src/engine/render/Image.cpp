/*
 * Keeps a single picture source, an atlas cell or a texture: setting one empties the other and
 * raises the revision, even for unchanged names.
 */
#include "engine/render/Image.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

void Image::SetSprite(std::string _atlas, std::string _cell) {
    m_atlas = std::move(_atlas);
    m_cell = std::move(_cell);
    m_texture.clear();
    ++m_revision;
}

void Image::SetTexture(std::string _texture) {
    m_texture = std::move(_texture);
    m_atlas.clear();
    m_cell.clear();
    ++m_revision;
}

void Image::ClearPicture() {
    m_atlas.clear();
    m_cell.clear();
    m_texture.clear();
    ++m_revision;
}

Vector2 Image::Size() const {
    // One positive side is enough: (50, 0) is returned as it is, without the node's height.
    if (m_size.x > 0.0f || m_size.y > 0.0f) {
        return m_size;
    }
    return GetNode().Rect().size;
}

void Image::SetFillAmount(float _amount) {
    m_fillAmount = std::clamp(_amount, 0.0f, 1.0f);
}

}  // namespace engine
