#pragma once

#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// Darkness over the board with soft lights cut out of it. The lights go additively into a light
// map (cleared to the ambient colour) drawn at half resolution, which is then multiplied over
// what was drawn: only the renderer's standard blend modes, so the window and offscreen
// backends show the same darkness.
class LightMask {
public:
    struct Light {
        float x = 0.0f;  // centre, target pixels
        float y = 0.0f;
        float radius = 0.0f;  // where the light has faded out, target pixels
        float intensity = 1.0f;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    explicit LightMask(Renderer& _renderer);

    // Starts the mask of a frame over _area (target pixels); _ambient is what remains of the
    // picture where no light reaches (black: nothing, white: no darkness).
    void Begin(const Renderer::Rect& _area, const Color& _ambient);
    void AddLight(const Light& _light);
    // Draws the lights into the light map and multiplies it over the area of the current target.
    void Apply();

    int LightCount() const { return static_cast<int>(m_lights.size()); }

private:
    static constexpr int kGradientSize = 128;
    static constexpr float kDownscale = 2.0f;

    Renderer& m_renderer;
    std::shared_ptr<Texture> m_gradient;
    std::shared_ptr<Texture> m_map;
    Renderer::Rect m_area;
    Color m_ambient;
    std::vector<Light> m_lights;
};

}  // namespace engine
