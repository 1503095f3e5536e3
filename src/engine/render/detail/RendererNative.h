#pragma once

// The SDL side of engine::Renderer, shared by its source files.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderRecording.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/DrawList.h"

namespace engine {

struct Renderer::Native {
    SDL_Renderer* renderer = nullptr;
    // The renderer's own pixel format: textures made in it are copied and blended without a
    // conversion per pixel.
    Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;
    // Offscreen only: the surface the software renderer draws into.
    SDL_Surface* surface = nullptr;

    ~Native() {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

struct Renderer::Recorder {
    RenderRecording recording;
    // Index of each SDL texture in the recording's pictures or targets.
    std::unordered_map<const SDL_Texture*, int> pictures;
    std::unordered_map<const SDL_Texture*, int> targets;
};

// Drawing only what changed (RendererRedraw.cpp).
struct Renderer::Retained {
    std::vector<detail::DrawEntry> now;   // this frame's calls to the output
    std::vector<detail::DrawEntry> last;  // the last frame's, without their textures
    // Render targets the kept calls draw from this frame: drawing into one of them again
    // first draws what is kept, so that the calls see the target as it was when they came.
    std::vector<std::uint64_t> targetsUsed;
    detail::DamageFinder finder;
    SDL_Texture* canvas = nullptr;  // the picture kept from frame to frame
    int canvasWidth = -1;           // the size it was made for (made again only for another size)
    int canvasHeight = -1;
    int width = -1;  // the output's, read at the frame's first call
    int height = -1;
    std::size_t drawn = 0;   // calls of `now` already in the canvas
    bool drawnOnce = false;  // the frame's calls were drawn before Present (a read-back)
    bool changed = false;    // the canvas changed this frame: it is shown
    bool whole = true;       // the next frame is drawn whole
    bool cutsAlwaysExact = false;
    RedrawStats stats;

    Retained() = default;
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) = delete;
    ~Retained() {
        if (canvas != nullptr) {
            SDL_DestroyTexture(canvas);
        }
    }
};

}  // namespace engine
