#pragma once

// The SDL side of engine::Renderer, shared by its source files.

#include <SDL.h>

#include <unordered_map>

#include "engine/render/RenderRecording.h"
#include "engine/render/Renderer.h"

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

}  // namespace engine
