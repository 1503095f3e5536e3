#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// A full-screen mask over what the cameras below it drew: where the mask texture is white the
// mask layer shows, tinted by the colour; where it is black the picture underneath stays; greys
// mix the two (the colour's alpha scales the whole mask).
//
// The mask layer is the picture of the camera whose target texture the material names (a camera
// that draws into a render target instead of the screen), taken as opaque: its background colour
// shows where it drew nothing (a transparent one as black). With no mask-layer texture named, the
// colour alone is the mask layer (a darkening overlay). The mask covers the viewport of the camera
// that draws its node, whatever the node's position or size; canvas-group alphas fade it as they
// fade pictures.
//
// The renderer reads the material, not the inputs: Refresh hands the inputs over, so a scene can
// set up new inputs and switch to them at one moment.
class RenderMask final : public Component {
public:
    static constexpr Kind kKind = Kind::RENDER_MASK;

    static constexpr const char* kMaskLayerTex = "_MaskLayerTex";
    static constexpr const char* kMaskTex = "_MaskTex";
    static constexpr const char* kColor = "_Color";

    struct Material {
        std::string maskLayerTexture;         // "_MaskLayerTex"
        std::string maskTexture;              // "_MaskTex"
        Color color{1.0f, 1.0f, 1.0f, 1.0f};  // "_Color"
    };

    RenderMask() = default;

    // --- inputs (what Refresh hands to the material)
    const std::string& MaskLayerTexture() const noexcept { return m_maskLayerTexture; }
    void SetMaskLayerTexture(std::string _name) { m_maskLayerTexture = std::move(_name); }
    const std::string& MaskTexture() const noexcept { return m_maskTexture; }
    void SetMaskTexture(std::string _name) { m_maskTexture = std::move(_name); }
    const Color& GetColor() const noexcept { return m_color; }
    void SetColor(const Color& _color) noexcept { m_color = _color; }

    // --- the material the renderer draws with
    const Material& GetMaterial() const noexcept { return m_material; }
    // Stores the three values under "_MaskLayerTex", "_MaskTex" and "_Color".
    void SetMaterial(std::string _maskLayerTexture, std::string _maskTexture, const Color& _color);
    // Hands the inputs to the material.
    void Refresh();

private:
    std::string m_maskLayerTexture;
    std::string m_maskTexture;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Material m_material;
};

}  // namespace engine
