#include "engine/render/Texture.h"

#include <SDL.h>

#include <utility>

namespace engine {

Texture::Texture(void* _native, std::weak_ptr<void> _rendererAlive, int _width, int _height,
                 std::string _name, bool _renderTarget)
    : m_native(_native),
      m_rendererAlive(std::move(_rendererAlive)),
      m_width(_width),
      m_height(_height),
      m_name(std::move(_name)),
      m_renderTarget(_renderTarget) {}

Texture::~Texture() {
    // SDL frees every texture of a renderer with the renderer; only a live one is ours to free.
    if (m_native != nullptr && !m_rendererAlive.expired()) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(m_native));
    }
}

}  // namespace engine
