#pragma once

#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws a render mask with the renderer's standard blend modes only, so the window and the
// offscreen backends show the same picture:
//
//   picture = picture * (1 - m * a) + layer * colour * m * a     (m: the mask, a: colour alpha)
//
// Blend modes only ever multiply or add what a texture holds, so "1 - m" cannot come from a
// greyscale texture on the fly. Each mask texture is therefore read back once, stretched to the
// area, and kept as two derived textures: black with m as alpha (to darken the picture where the
// layer goes) and m as grey (to cut the layer down to where it shows). A frame then costs three
// unscaled full-area quads: the layer multiplied by the grey mask in its own target, the picture
// darkened through the alpha mask, and the cut layer added on top. (Stretching with blending every
// frame would go through temporary surfaces in the software renderer, several times slower.)
class RenderMaskPass {
public:
    explicit RenderMaskPass(Renderer& _renderer);

    // Draws over _area of the current target (target pixels). _layer is the mask layer: a render
    // target the size of the current target, whose _area it consumes (it is multiplied by the
    // mask in place; its camera draws it afresh every frame). Null: the colour alone. False when
    // nothing was drawn (no usable mask, an empty area, an invisible colour).
    bool Draw(const Renderer::Rect& _area, const std::shared_ptr<Texture>& _layer,
              const std::shared_ptr<Texture>& _mask, const Color& _color);

    // Forgets the derived masks of mask textures nobody holds any more.
    void Prune();

    std::size_t DerivedMaskCount() const { return m_derived.size(); }

private:
    struct Derived {
        std::weak_ptr<Texture> source;
        std::shared_ptr<Texture> alpha;  // black, alpha = mask
        std::shared_ptr<Texture> grey;   // rgb = mask, opaque
    };

    const Derived* Find(const std::shared_ptr<Texture>& _mask, int _width, int _height);
    bool Derive(const std::shared_ptr<Texture>& _mask, int _width, int _height, Derived& _derived);

    Renderer& m_renderer;
    std::vector<Derived> m_derived;
};

}  // namespace engine
