#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Renderer;

// A picture on the renderer that made it. It may outlive its renderer (a cached atlas held by a
// sprite after the screen went away): it is then no longer drawable and frees nothing twice.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return m_name; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsRenderTarget() const { return m_renderTarget; }
    // Every pixel fully opaque: alpha blending it is a plain copy, which the software renderer
    // does much faster.
    bool IsOpaque() const { return m_opaque; }
    // False once the renderer that made it is gone.
    bool IsValid() const { return m_native != nullptr && !m_rendererAlive.expired(); }

private:
    friend class Renderer;
    Texture(void* _native, std::weak_ptr<void> _rendererAlive, int _width, int _height,
            std::string _name, bool _renderTarget);

    void* m_native = nullptr;
    std::weak_ptr<void> m_rendererAlive;
    int m_width = 0;
    int m_height = 0;
    std::string m_name;
    bool m_renderTarget = false;
    bool m_opaque = false;
    // Unique among the textures of its renderer: keys what is derived from it.
    std::uint64_t m_serial = 0;
    // A render target's: a key of what was drawn into it since it was last cleared, so that a
    // target drawn alike frame after frame is known to show the same.
    std::uint64_t m_content = 0;
};

}  // namespace engine
