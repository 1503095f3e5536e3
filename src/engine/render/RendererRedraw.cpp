// The side of engine::Renderer that draws only what changed: a frame's calls to the output are
// kept, set against the last frame's, and drawn where they differ into a picture kept from
// frame to frame, which is then shown. A window at rest whose only motion is a flickering fire
// redraws the fire's few pixels, not the whole screen.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/DrawList.h"
#include "engine/render/detail/RendererNative.h"

namespace engine {

namespace {

// Past half the screen a frame is drawn whole: one pass costs less than several boxes that
// cover most of it anyway.
bool MostOf(std::int64_t _pixels, std::int64_t _screen) {
    return _pixels * 2 >= _screen;
}

void SetClip(SDL_Renderer* _renderer, const SDL_Rect* _clip) {
    SDL_RenderSetClipRect(_renderer, _clip);
}

}  // namespace

void Renderer::SetRedrawChangesOnly(bool _on) {
    if (_on == (m_retained != nullptr)) {
        return;
    }
    SDL_Renderer* renderer = m_native->renderer;
    if (_on) {
        if (SDL_RenderTargetSupported(renderer) != SDL_TRUE) {
            Log::Warn("Renderer: " + m_driverName +
                      " draws into no picture of its own; every frame is drawn whole");
            return;
        }
        m_retained = std::make_unique<Retained>();
        // A scissor only masks pixels; the software renderer's clip moves a scaled copy's
        // samples, so there a box must not cut into one.
        m_retained->cutsAlwaysExact = m_driverName != "software";
        return;
    }
    if (m_target == nullptr) {
        // This frame's calls so far are on the output before anything is drawn there at once.
        DrawKept();
        ShowKept();
    }
    m_retained.reset();
    if (m_target == nullptr && m_clip) {
        const SDL_Rect clip{m_clip->x, m_clip->y, m_clip->w, m_clip->h};
        SetClip(renderer, &clip);
    }
}

void Renderer::RedrawAll() {
    if (m_retained) {
        m_retained->whole = true;
    }
}

Renderer::RedrawStats Renderer::LastRedraw() const {
    if (m_retained) {
        return m_retained->stats;
    }
    return RedrawStats{Redraw::WHOLE, static_cast<std::int64_t>(Width()) * Height(), 1};
}

void Renderer::Issue(detail::DrawCommand& _command, const Texture* _texture) {
    if (m_clip) {
        _command.hasClip = true;
        _command.clip = SDL_Rect{m_clip->x, m_clip->y, m_clip->w, m_clip->h};
    }
    if (m_target) {
        // A clear starts the target's content afresh; every other call adds to it.
        m_target->m_content = _command.kind == detail::DrawCommand::Kind::CLEAR
                                  ? _command.Hash(m_target->m_serial)
                                  : _command.Hash(m_target->m_content);
        if (m_retained) {
            std::vector<std::uint64_t>& used = m_retained->targetsUsed;
            if (std::find(used.begin(), used.end(), m_target->m_serial) != used.end()) {
                used.clear();
                DrawKept();
                SDL_SetRenderTarget(m_native->renderer,
                                    static_cast<SDL_Texture*>(m_target->m_native));
                const SDL_Rect clip = _command.clip;
                SetClip(m_native->renderer, _command.hasClip ? &clip : nullptr);
            }
        }
    }
    if (!Deferring()) {
        detail::Run(m_native->renderer, _command);
        return;
    }
    Retained& kept = *m_retained;
    if (kept.width < 0) {
        SDL_GetRendererOutputSize(m_native->renderer, &kept.width, &kept.height);
    }
    detail::DrawEntry entry;
    entry.command = _command;
    entry.bounds = _command.Bounds(kept.width, kept.height);
    entry.cutExactly = _command.CutExactly();
    if (_texture != nullptr) {
        entry.held = _texture->weak_from_this().lock();
        if (_texture->IsRenderTarget()) {
            kept.targetsUsed.push_back(_texture->m_serial);
        }
    }
    kept.now.push_back(std::move(entry));
}

void Renderer::DrawKept() const {
    Retained& kept = *m_retained;
    if (kept.now.empty() && !kept.drawnOnce && !kept.whole) {
        return;  // nothing drawn yet this frame: the picture is the last frame's
    }
    SDL_Renderer* renderer = m_native->renderer;
    // The software renderer gives the current target's size as the output's.
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    if (kept.canvasWidth != width || kept.canvasHeight != height) {
        if (kept.canvas != nullptr) {
            SDL_DestroyTexture(kept.canvas);
        }
        kept.canvas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, width, height);
        kept.canvasWidth = width;
        kept.canvasHeight = height;
        kept.whole = true;
        if (kept.canvas == nullptr) {
            Log::Error(std::string("Renderer: no picture to keep the frame in (") + SDL_GetError() +
                       "); drawing it whole");
        } else {
            SDL_SetTextureScaleMode(kept.canvas, SDL_ScaleModeNearest);
        }
    }
    // Without a canvas the calls go straight to the output, as they would without keeping.
    SDL_SetRenderTarget(renderer, kept.canvas);
    auto drawAll = [&](std::size_t _from) {
        for (std::size_t i = _from; i < kept.now.size(); ++i) {
            const detail::DrawCommand& command = kept.now[i].command;
            SetClip(renderer, command.hasClip ? &command.clip : nullptr);
            detail::Run(renderer, command);
        }
    };
    if (kept.drawnOnce) {
        // Calls after a read-back are drawn over it, as they come.
        if (kept.drawn < kept.now.size()) {
            drawAll(kept.drawn);
            kept.changed = true;
        }
    } else {
        kept.drawnOnce = true;
        // A frame that does not start by clearing builds on the last picture: drawn whole.
        bool whole = kept.whole || kept.canvas == nullptr ||
                     (!kept.now.empty() &&
                      kept.now.front().command.kind != detail::DrawCommand::Kind::CLEAR);
        const std::int64_t screen = static_cast<std::int64_t>(width) * height;
        std::vector<detail::PixelBox> boxes;
        std::int64_t pixels = 0;
        if (!whole) {
            boxes = kept.finder.Find(kept.last, kept.now, kept.cutsAlwaysExact);
            for (const detail::PixelBox& box : boxes) {
                pixels += box.Area();
            }
            whole = MostOf(pixels, screen);
        }
        if (whole) {
            drawAll(0);
            kept.stats = RedrawStats{Redraw::WHOLE, screen, 1};
            kept.changed = true;
            kept.whole = kept.canvas == nullptr;
        } else if (boxes.empty()) {
            kept.stats = RedrawStats{Redraw::NOTHING, 0, 0};
        } else {
            // Box by box, every call that touches it, in order, cut to the box.
            for (const detail::PixelBox& box : boxes) {
                for (const detail::DrawEntry& entry : kept.now) {
                    if (!entry.bounds.Intersects(box)) {
                        continue;
                    }
                    const detail::DrawCommand& command = entry.command;
                    const bool clear = command.kind == detail::DrawCommand::Kind::CLEAR;
                    const detail::PixelBox cut =
                        clear || !command.hasClip
                            ? box
                            : box.Intersect(detail::PixelBox::FromRect(command.clip));
                    if (cut.Empty()) {
                        continue;
                    }
                    const SDL_Rect clip = cut.ToRect();
                    SetClip(renderer, &clip);
                    detail::Run(renderer, command, clear ? &clip : nullptr);
                }
            }
            kept.stats = RedrawStats{Redraw::PART, pixels, static_cast<int>(boxes.size())};
            kept.changed = true;
        }
    }
    kept.drawn = kept.now.size();
    SetClip(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
}

void Renderer::ShowKept() const {
    const Retained& kept = *m_retained;
    if (kept.canvas == nullptr) {
        return;  // the calls went to the output itself
    }
    SDL_Renderer* renderer = m_native->renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    SetClip(renderer, nullptr);
    SDL_SetTextureColorMod(kept.canvas, 255, 255, 255);
    SDL_SetTextureAlphaMod(kept.canvas, 255);
    SDL_SetTextureBlendMode(kept.canvas, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, kept.canvas, nullptr, nullptr);
}

void Renderer::PresentKept() {
    Retained& kept = *m_retained;
    DrawKept();
    if (kept.changed) {
        ShowKept();
        SDL_RenderPresent(m_native->renderer);
    }
    // The last frame's calls are kept only to compare with: their textures may go.
    kept.last.swap(kept.now);
    for (detail::DrawEntry& entry : kept.last) {
        entry.held.reset();
    }
    kept.now.clear();
    kept.targetsUsed.clear();
    kept.drawn = 0;
    kept.drawnOnce = false;
    kept.changed = false;
    kept.width = -1;
}

bool Renderer::ReadInto(PixelBuffer& _pixels) const {
    SDL_Renderer* renderer = m_native->renderer;
    const int pitch = _pixels.width * 4;
    if (Deferring()) {
        DrawKept();
        if (m_retained->canvas != nullptr) {
            SDL_SetRenderTarget(renderer, m_retained->canvas);
            const bool read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                   _pixels.rgba.data(), pitch) == 0;
            SDL_SetRenderTarget(renderer, nullptr);
            return read;
        }
    }
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _pixels.rgba.data(),
                                pitch) == 0;
}

}  // namespace engine
