#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Color.h"
#include "engine/Texture.h"

namespace engine {

class Window;

// The one drawing interface of the game. Two backends sit behind it: the hardware renderer of
// a window, and a software renderer on an offscreen surface for headless runs. Both go through
// the same calls, so a headless screenshot shows what a player sees.
class Renderer {
public:
    enum class Backend { WINDOW, OFFSCREEN };

    enum class BlendMode {
        NONE,      // copy
        ALPHA,     // source over destination
        ADDITIVE,  // destination + source * alpha
        MODULATE,  // destination * source (light maps)
    };

    // In target pixels; a negative width or height is an empty rectangle.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    struct PixelRect {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };

    // One textured quad. The pivot (0..1 of the quad, 0,0 the top-left) lands on (x, y); the quad
    // turns about it by rotation degrees (clockwise on screen).
    struct Quad {
        std::optional<PixelRect> source;  // the whole texture when absent
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float pivotX = 0.0f;
        float pivotY = 0.0f;
        float rotation = 0.0f;
        bool flipX = false;
        bool flipY = false;
        Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the texture, alpha included
        BlendMode blend = BlendMode::ALPHA;
    };

    // Rows top to bottom, four bytes R, G, B, A per pixel.
    struct PixelBuffer {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;

        // The pixel at (x, y); transparent black outside.
        Color At(int _x, int _y) const;
    };

    // A software renderer drawing into memory; needs no video driver. Null (and a log line) when
    // the size is not positive or SDL fails.
    static std::unique_ptr<Renderer> CreateOffscreen(int _width, int _height);
    // The window's hardware renderer, or its software renderer when no accelerated one exists.
    static std::unique_ptr<Renderer> CreateForWindow(Window& _window);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Backend GetBackend() const { return m_backend; }
    // Size of the output in pixels (the window's drawable size, or the offscreen surface).
    int Width() const;
    int Height() const;
    // Name of the SDL renderer in use ("software", "opengl", ...).
    const std::string& DriverName() const { return m_driverName; }

    // --- textures
    // Null and a log line naming _name when the bytes are not a readable image.
    std::shared_ptr<Texture> CreateTextureFromPng(std::string_view _bytes,
                                                  const std::string& _name);
    // _rgba holds _width * _height * 4 bytes, rows top to bottom.
    std::shared_ptr<Texture> CreateTextureFromPixels(const std::uint8_t* _rgba, int _width,
                                                     int _height, const std::string& _name);
    // A texture to draw into (SetRenderTarget), cleared to transparent black.
    std::shared_ptr<Texture> CreateRenderTarget(int _width, int _height, const std::string& _name);

    // The cache: textures by name, for atlases and icons read once from a package.
    std::shared_ptr<Texture> FindTexture(const std::string& _name) const;
    void CacheTexture(std::shared_ptr<Texture> _texture);
    // The cached texture of that name, or a new one made from the PNG bytes and cached.
    std::shared_ptr<Texture> LoadTexture(const std::string& _name, std::string_view _pngBytes);
    void ReleaseTexture(const std::string& _name);
    void ClearTextureCache();
    std::size_t CachedTextureCount() const { return m_cache.size(); }

    // --- drawing
    void Clear(const Color& _color);
    void DrawTexture(const Texture& _texture, const Quad& _quad);
    void FillRect(const Rect& _rect, const Color& _color, BlendMode _blend = BlendMode::ALPHA);
    // Limits drawing to a rectangle of the current target; nothing lifts the limit.
    void SetClipRect(const std::optional<PixelRect>& _rect);
    // Draws into _target from now on (null: the output again). Clears the clip rectangle.
    bool SetRenderTarget(const std::shared_ptr<Texture>& _target);
    const std::shared_ptr<Texture>& RenderTarget() const { return m_target; }
    // Shows the frame; a screenshot asked for with RequestScreenshot is written just before.
    void Present();

    // --- reading back (of the output, or of the current render target)
    PixelBuffer ReadPixels() const;
    // Writes the current picture as a PNG; false and a log line when it cannot.
    bool SaveScreenshot(const std::string& _path) const;
    // Saves at the next Present, when the frame is complete (F12).
    void RequestScreenshot(const std::string& _path) { m_pendingScreenshot = _path; }

    // Draw calls since the last Present (benchmarks, tests of culling).
    int DrawCallCount() const { return m_drawCalls; }

private:
    struct Native;
    Renderer(Backend _backend, std::unique_ptr<Native> _native);
    std::shared_ptr<Texture> Wrap(void* _sdlTexture, int _width, int _height,
                                  const std::string& _name, bool _target, bool _opaque);

    Backend m_backend;
    std::unique_ptr<Native> m_native;
    // Textures watch this to know whether their renderer still lives.
    std::shared_ptr<void> m_alive;
    std::unordered_map<std::string, std::shared_ptr<Texture>> m_cache;
    std::shared_ptr<Texture> m_target;
    std::string m_driverName;
    std::string m_pendingScreenshot;
    int m_drawCalls = 0;
};

}  // namespace engine
