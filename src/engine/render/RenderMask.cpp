/*
 * Copies the mask's inputs into the material the renderer reads; Refresh passes them by value, so
 * the inputs keep their own strings.
 */
#include "engine/render/RenderMask.h"

namespace engine {

void RenderMask::SetMaterial(std::string _maskLayerTexture, std::string _maskTexture,
                             const Color& _color) {
    m_material.maskLayerTexture = std::move(_maskLayerTexture);
    m_material.maskTexture = std::move(_maskTexture);
    m_material.color = _color;
}

void RenderMask::Refresh() {
    SetMaterial(m_maskLayerTexture, m_maskTexture, m_color);
}

}  // namespace engine
