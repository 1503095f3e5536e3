/*
 * Mixes a layer or a flat colour into the current target through a mask. Draw checks its input,
 * gets two derived textures from Find, which calls Derive when none of the right size is kept, and
 * then draws in a fixed order: cut the layer, darken the picture, add. Derive and the cutting step
 * both switch the renderer's target and put the former one back, and a switch also drops the clip
 * rectangle.
 */
#include "engine/render/RenderMaskPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

RenderMaskPass::RenderMaskPass(Renderer& _renderer) : m_renderer(_renderer) {}

void RenderMaskPass::Prune() {
    std::erase_if(m_derived, [](const Derived& _d) { return _d.source.expired(); });
}

// Keeps one entry per mask, so a mask drawn at two sizes in turn is read back at each change. The
// pointer leads into m_derived and holds only until the next Find or Prune. A failed Derive stores
// nothing, and the next call tries again.
const RenderMaskPass::Derived* RenderMaskPass::Find(const std::shared_ptr<Texture>& _mask,
                                                    int _width, int _height) {
    auto it = std::find_if(m_derived.begin(), m_derived.end(),
                           [&](const Derived& _d) { return _d.source.lock() == _mask; });
    if (it != m_derived.end() && it->alpha->Width() == _width && it->alpha->Height() == _height) {
        return &*it;
    }
    if (it != m_derived.end()) {
        m_derived.erase(it);  // made for another screen size
    }
    Derived made;
    if (!Derive(_mask, _width, _height, made)) {
        return nullptr;
    }
    m_derived.push_back(std::move(made));
    return &m_derived.back();
}

bool RenderMaskPass::Derive(const std::shared_ptr<Texture>& _mask, int _width, int _height,
                            Derived& _derived) {
    // Textures cannot be read directly: stretch the mask into a scratch target and read that.
    const std::shared_ptr<Texture> scratch =
        m_renderer.CreateRenderTarget(_width, _height, _mask->Name() + " (mask read-back)");
    if (!scratch) {
        return false;
    }
    // Remembered because Draw is in the middle of drawing into it and goes on there afterwards.
    const std::shared_ptr<Texture> previous = m_renderer.RenderTarget();
    if (!m_renderer.SetRenderTarget(scratch)) {
        return false;
    }
    m_renderer.Clear(Color{0.0f, 0.0f, 0.0f, 0.0f});
    Renderer::Quad copy;
    copy.width = static_cast<float>(_width);
    copy.height = static_cast<float>(_height);
    // Without blending, the mask's own alpha reaches the scratch target unchanged; the loop below
    // needs it.
    copy.blend = Renderer::BlendMode::NONE;
    m_renderer.DrawTexture(*_mask, copy);
    const Renderer::PixelBuffer pixels = m_renderer.ReadPixels();
    // Put back before the size check, so that a failed read leaves the caller's target in place
    // too. The check keeps an empty buffer from being indexed.
    m_renderer.SetRenderTarget(previous);
    if (pixels.width != _width || pixels.height != _height) {
        return false;
    }

    const std::size_t count = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    std::vector<std::uint8_t> alpha(count * 4);
    std::vector<std::uint8_t> grey(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &pixels.rgba[i * 4];
        // Brightness (Rec. 601 weights, in 1/256ths), and a transparent pixel counts as black.
        const int luma = (77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8;
        // White at alpha 128: luma is (256 * 255 + 128) >> 8 = 255, and m is (255 * 128 + 127) /
        // 255 = 128.
        const auto m = static_cast<std::uint8_t>((std::min(luma, 255) * p[3] + 127) / 255);
        std::uint8_t* a = &alpha[i * 4];
        a[0] = a[1] = a[2] = 0;
        a[3] = m;
        std::uint8_t* g = &grey[i * 4];
        g[0] = g[1] = g[2] = m;
        g[3] = 255;
    }
    _derived.source = _mask;
    _derived.alpha = m_renderer.CreateTextureFromPixels(alpha.data(), _width, _height,
                                                        _mask->Name() + " (alpha)");
    _derived.grey =
        m_renderer.CreateTextureFromPixels(grey.data(), _width, _height, _mask->Name() + " (grey)");
    return _derived.alpha != nullptr && _derived.grey != nullptr;
}

bool RenderMaskPass::Draw(const Renderer::Rect& _area, const std::shared_ptr<Texture>& _layer,
                          const std::shared_ptr<Texture>& _mask, const Color& _color) {
    if (_area.w <= 0.0f || _area.h <= 0.0f || _color.a <= 0.0f || !_mask || !_mask->IsValid() ||
        _mask->Width() <= 0 || _mask->Height() <= 0) {
        return false;
    }
    // The layer is drawn into and then drawn from, so it has to be a render target and cannot be
    // the one being drawn to.
    if (_layer && (!_layer->IsRenderTarget() || _layer == m_renderer.RenderTarget())) {
        return false;
    }
    // The rounded size is also what Find compares: widths 800.2 and 800.4 share one entry, and an
    // area 0.3 wide still gets one pixel.
    const int width = std::max(1, static_cast<int>(std::lround(_area.w)));
    const int height = std::max(1, static_cast<int>(std::lround(_area.h)));
    const Derived* derived = Find(_mask, width, height);
    if (derived == nullptr) {
        return false;
    }
    // Whole pixels, so no quad is stretched by a fraction.
    Renderer::Quad cover;
    cover.x = std::round(_area.x);
    cover.y = std::round(_area.y);
    cover.width = static_cast<float>(width);
    cover.height = static_cast<float>(height);

    if (_layer) {
        const std::shared_ptr<Texture> previous = m_renderer.RenderTarget();
        if (!m_renderer.SetRenderTarget(_layer)) {
            return false;
        }
        Renderer::Quad cut = cover;
        // Multiplies the layer's colours by m. A second Draw before the layer is drawn afresh
        // would cut it twice: a grey of 0.5 would count as 0.25.
        cut.blend = Renderer::BlendMode::MODULATE;
        m_renderer.DrawTexture(*derived->grey, cut);
        m_renderer.SetRenderTarget(previous);
    }

    // Has to come before the adding, or the added layer would be darkened too. With picture 200,
    // layer 100, m 0.5, a white colour and a 0.5: darkened to 200 * 0.75 = 150, then 50 * 0.5 = 25
    // added, 175 in all.
    Renderer::Quad darken = cover;
    // Untinted when the colour is opaque: the software renderer then takes its fast alpha blend.
    darken.tint = Color{1.0f, 1.0f, 1.0f, _color.a};
    darken.blend = Renderer::BlendMode::ALPHA;
    m_renderer.DrawTexture(*derived->alpha, darken);

    Renderer::Quad add = cover;
    add.tint = _color;
    add.blend = Renderer::BlendMode::ADDITIVE;
    if (_layer) {
        // The layer is the size of the target: the area's own pixels of it.
        add.source = Renderer::PixelRect{static_cast<int>(cover.x), static_cast<int>(cover.y),
                                         width, height};
        m_renderer.DrawTexture(*_layer, add);
    } else {
        // The grey mask stands in for the cut layer: tinted, it adds colour * m * a.
        m_renderer.DrawTexture(*derived->grey, add);
    }
    return true;
}

}  // namespace engine
