/*
 * Builds a frame's darkness in three steps: Begin sets the area and drops the previous lights,
 * AddLight collects, and Apply does all the drawing. The gradient is made once in the constructor
 * and stretched to each light's size, while the light map is kept from frame to frame.
 */
#include "engine/render/LightMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

LightMask::LightMask(Renderer& _renderer) : m_renderer(_renderer) {
    // A white disc whose alpha falls off smoothly to nothing at its rim: (1 - r^2)^2 has no
    // visible edge and a flat top.
    std::vector<std::uint8_t> pixels(kGradientSize * kGradientSize * 4);
    const float half = kGradientSize * 0.5f;
    for (int y = 0; y < kGradientSize; ++y) {
        for (int x = 0; x < kGradientSize; ++x) {
            // Measured from pixel centres, so the disc is symmetric: x = 0 gives -63.5 / 64 and x
            // = 127 gives +63.5 / 64.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            // Without the cap the falloff would rise again past the rim, to about 0.94 in the
            // corners.
            const float r2 = std::min(1.0f, dx * dx + dy * dy);
            const float falloff = (1.0f - r2) * (1.0f - r2);
            std::uint8_t* p = &pixels[(y * kGradientSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(falloff * 255.0f));
        }
    }
    m_gradient =
        m_renderer.CreateTextureFromPixels(pixels.data(), kGradientSize, kGradientSize, "light");
}

void LightMask::Begin(const Renderer::Rect& _area, const Color& _ambient) {
    m_area = _area;
    m_ambient = _ambient;
    m_lights.clear();
}

void LightMask::AddLight(const Light& _light) {
    if (_light.radius > 0.0f && _light.intensity > 0.0f) {
        m_lights.push_back(_light);
    }
}

void LightMask::Apply() {
    if (m_area.w <= 0.0f || m_area.h <= 0.0f || !m_gradient) {
        return;
    }
    // Rounded up and at least 1: an area 101 pixels wide gets a map 51 wide.
    const int width = std::max(1, static_cast<int>(std::ceil(m_area.w / kDownscale)));
    const int height = std::max(1, static_cast<int>(std::ceil(m_area.h / kDownscale)));
    // The map is made anew only when its size changes; moving the area keeps it.
    if (!m_map || m_map->Width() != width || m_map->Height() != height) {
        m_map = m_renderer.CreateRenderTarget(width, height, "light map");
        if (!m_map) {
            return;
        }
    }
    // Drawing into the map changes the target; the picture underneath goes on afterwards, in
    // the target that was current before.
    const std::shared_ptr<Texture> previous = m_renderer.RenderTarget();
    if (!m_renderer.SetRenderTarget(m_map)) {
        return;
    }
    m_renderer.Clear(Color{m_ambient.r, m_ambient.g, m_ambient.b, 1.0f});
    for (const Light& light : m_lights) {
        Renderer::Quad quad;
        // From target to map pixels: with the area at x = 100, a light at x = 300 lands at 100.
        quad.x = (light.x - m_area.x) / kDownscale;
        quad.y = (light.y - m_area.y) / kDownscale;
        quad.width = quad.height = 2.0f * light.radius / kDownscale;
        quad.pivotX = quad.pivotY = 0.5f;
        // Intensity scales the alpha and counts up to 1, so 2.0 is no brighter than 1.0.
        quad.tint = Color{light.color.r, light.color.g, light.color.b,
                          std::min(1.0f, light.intensity) * light.color.a};
        quad.blend = Renderer::BlendMode::ADDITIVE;
        m_renderer.DrawTexture(*m_gradient, quad);
    }
    // The target must be switched back first, as the map is the source of the next draw.
    m_renderer.SetRenderTarget(previous);
    Renderer::Quad cover;
    cover.x = m_area.x;
    cover.y = m_area.y;
    cover.width = m_area.w;
    cover.height = m_area.h;
    cover.blend = Renderer::BlendMode::MODULATE;
    m_renderer.DrawTexture(*m_map, cover);
}

}  // namespace engine
