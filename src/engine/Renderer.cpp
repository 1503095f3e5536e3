/*
 * Draws textured quads and filled rectangles through an SDL renderer, either into a window or into
 * a surface in memory. The two factories build a Native with the SDL objects and hand it to the
 * private constructor; from there on both kinds run the same code. Textures pass through Wrap,
 * which ties them to the renderer's life token and notes whether they are fully opaque, and
 * DrawTexture uses that note to skip blending. A frame is drawn into the output or the current
 * target, and Present shows it, after saving a requested screenshot, and restarts the draw call
 * count.
 */
#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/Window.h"

namespace engine {

// Owns the SDL objects, so a factory that returns early frees whatever it had already made.
struct Renderer::Native {
    SDL_Renderer* renderer = nullptr;
    // Offscreen only: the surface the software renderer draws into.
    SDL_Surface* surface = nullptr;

    // The renderer goes first because the software renderer still refers to the surface it draws
    // into.
    ~Native() {
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
};

namespace {

SDL_BlendMode ToSdl(Renderer::BlendMode _blend) {
    switch (_blend) {
        case Renderer::BlendMode::NONE:
            return SDL_BLENDMODE_NONE;
        case Renderer::BlendMode::ALPHA:
            return SDL_BLENDMODE_BLEND;
        case Renderer::BlendMode::ADDITIVE:
            return SDL_BLENDMODE_ADD;
        case Renderer::BlendMode::MODULATE:
            return SDL_BLENDMODE_MOD;
    }
    // Reached only by a value outside the enum; it falls back to ordinary alpha blending.
    return SDL_BLENDMODE_BLEND;
}

// Expects pixels packed without gaps, four bytes each with alpha last, and stops at the first one
// below 255. A count of zero gives true.
bool AllOpaque(const std::uint8_t* _rgba, std::size_t _pixels) {
    for (std::size_t i = 0; i < _pixels; ++i) {
        if (_rgba[i * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

// Lets a surface free itself on each return path of the functions that load or save images.
struct SurfaceDeleter {
    void operator()(SDL_Surface* _surface) const { SDL_FreeSurface(_surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

Color Renderer::PixelBuffer::At(int _x, int _y) const {
    if (_x < 0 || _y < 0 || _x >= width || _y >= height) {
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Widened before multiplying so that large buffers do not overflow int. In a buffer 4 wide,
    // pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(_y) * width + _x) * 4;
    return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

// Takes a Native whose renderer is already made; the factories check that before they call it. The
// int behind m_alive has no meaning, only its lifetime counts.
Renderer::Renderer(Backend _backend, std::unique_ptr<Native> _native)
    : m_backend(_backend), m_native(std::move(_native)), m_alive(std::make_shared<int>(0)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_native->renderer, &info) == 0 && info.name != nullptr) {
        m_driverName = info.name;
    }
    SDL_SetRenderDrawBlendMode(m_native->renderer, SDL_BLENDMODE_BLEND);
}

// The body runs before m_native is destroyed, so the cache and the target let go of their textures
// while the SDL renderer still exists. Keep the token's reset after them.
Renderer::~Renderer() {
    // Textures still held elsewhere see the renderer gone and leave their SDL texture alone.
    m_cache.clear();
    m_target.reset();
    m_alive.reset();
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int _width, int _height) {
    if (_width <= 0 || _height <= 0) {
        Log::Error("Renderer: offscreen size " + std::to_string(_width) + "x" +
                   std::to_string(_height) + " is not positive");
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->surface =
        SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (native->surface == nullptr) {
        Log::Error(std::string("Renderer: cannot make the offscreen surface (") + SDL_GetError() +
                   ")");
        return nullptr;
    }
    native->renderer = SDL_CreateSoftwareRenderer(native->surface);
    if (native->renderer == nullptr) {
        Log::Error(std::string("Renderer: no software renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Renderer>(new Renderer(Backend::OFFSCREEN, std::move(native)));
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(Window& _window) {
    auto* window = static_cast<SDL_Window*>(_window.NativeHandle());
    if (window == nullptr) {
        Log::Error("Renderer: the window is not open");
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (native->renderer == nullptr) {
        Log::Warn(std::string("Renderer: no accelerated renderer (") + SDL_GetError() +
                  "), drawing in software");
        // The second try may fail too, so the check below covers both attempts.
        native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (native->renderer == nullptr) {
        Log::Error(std::string("Renderer: cannot draw into the window (") + SDL_GetError() + ")");
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(Backend::WINDOW, std::move(native)));
}

// Asked from SDL on each call, not stored, so a resized window is noticed without any
// notification. A failed query leaves 0.
int Renderer::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_native->renderer, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(m_native->renderer, &w, &h);
    return h;
}

// The common last step of the three texture makers: sets linear filtering and alpha blending, then
// hands over m_alive so the texture can tell when this renderer is gone.
std::shared_ptr<Texture> Renderer::Wrap(void* _sdlTexture, int _width, int _height,
                                        const std::string& _name, bool _target, bool _opaque) {
    auto* texture = static_cast<SDL_Texture*>(_sdlTexture);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::shared_ptr<Texture> wrapped(
        new Texture(texture, m_alive, _width, _height, _name, _target));
    wrapped->m_opaque = _opaque;
    return wrapped;
}

std::shared_ptr<Texture> Renderer::CreateTextureFromPng(std::string_view _bytes,
                                                        const std::string& _name) {
    SDL_RWops* stream = SDL_RWFromConstMem(_bytes.data(), static_cast<int>(_bytes.size()));
    // The 1 makes SDL_image close the stream, also when loading fails, so it is not closed here.
    SurfacePtr surface(stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr);
    if (!surface) {
        Log::Error("Texture " + _name + ": not a readable image (" + SDL_GetError() + ")");
        return nullptr;
    }
    // Whatever format the image had, its bytes become R, G, B, A in memory, the order AllOpaque
    // relies on.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        Log::Error("Texture " + _name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_LockSurface(rgba.get());
    bool opaque = true;
    // Checked row by row because a surface's pitch may be larger than its width times four, and
    // the padding is not pixel data. The loop ends with the first row that has transparency.
    for (int y = 0; y < rgba->h && opaque; ++y) {
        opaque = AllOpaque(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                           static_cast<std::size_t>(rgba->w));
    }
    SDL_UnlockSurface(rgba.get());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_native->renderer, rgba.get());
    if (texture == nullptr) {
        Log::Error("Texture " + _name + ": " + SDL_GetError());
        return nullptr;
    }
    return Wrap(texture, rgba->w, rgba->h, _name, false, opaque);
}

std::shared_ptr<Texture> Renderer::CreateTextureFromPixels(const std::uint8_t* _rgba, int _width,
                                                           int _height, const std::string& _name) {
    if (_rgba == nullptr || _width <= 0 || _height <= 0) {
        Log::Error("Texture " + _name + ": no pixels");
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(m_native->renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, _width, _height);
    // The source rows are packed, so the pitch is _width * 4. A texture that was made but could
    // not be filled is destroyed here, since no Texture owns it yet.
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, _rgba, _width * 4) != 0) {
        Log::Error("Texture " + _name + ": " + SDL_GetError());
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        return nullptr;
    }
    const bool opaque = AllOpaque(_rgba, static_cast<std::size_t>(_width) * _height);
    return Wrap(texture, _width, _height, _name, false, opaque);
}

std::shared_ptr<Texture> Renderer::CreateRenderTarget(int _width, int _height,
                                                      const std::string& _name) {
    SDL_Texture* texture = SDL_CreateTexture(m_native->renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (texture == nullptr) {
        Log::Error("Render target " + _name + ": " + SDL_GetError());
        return nullptr;
    }
    // A new target's content is undefined until cleared, and clearing needs it bound. The previous
    // target is bound again afterwards, which keeps SDL in step with m_target.
    SDL_Texture* previous = SDL_GetRenderTarget(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, texture);
    SDL_SetRenderDrawBlendMode(m_native->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_native->renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, previous);
    // Never marked opaque: it starts transparent, and later drawing can leave any alpha in it.
    return Wrap(texture, _width, _height, _name, true, false);
}

std::shared_ptr<Texture> Renderer::FindTexture(const std::string& _name) const {
    auto it = m_cache.find(_name);
    return it != m_cache.end() ? it->second : nullptr;
}

// A texture with the same name replaces the cached one; whoever holds the old one keeps it. Null
// is ignored, which lets LoadTexture pass on a failed result unchecked.
void Renderer::CacheTexture(std::shared_ptr<Texture> _texture) {
    if (_texture) {
        std::string name = _texture->Name();
        m_cache[name] = std::move(_texture);
    }
}

// On a hit the bytes are not looked at, so different image data under a known name gives the old
// texture. A failure is not cached, and the next call tries again.
std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& _name,
                                               std::string_view _pngBytes) {
    if (auto cached = FindTexture(_name)) {
        return cached;
    }
    auto texture = CreateTextureFromPng(_pngBytes, _name);
    CacheTexture(texture);
    return texture;
}

// Drops only the cache's share; the texture lives on while others hold it.
void Renderer::ReleaseTexture(const std::string& _name) {
    m_cache.erase(_name);
}

void Renderer::ClearTextureCache() {
    m_cache.clear();
}

// Fills the whole target whatever the clip rectangle is, and is not counted as a draw call.
void Renderer::Clear(const Color& _color) {
    SDL_SetRenderDrawColor(m_native->renderer, _color.R8(), _color.G8(), _color.B8(), _color.A8());
    SDL_RenderClear(m_native->renderer);
}

// Quads that could show nothing return before the counter, so DrawCallCount leaves them out.
void Renderer::DrawTexture(const Texture& _texture, const Quad& _quad) {
    if (!_texture.IsValid() || _quad.tint.a <= 0.0f || _quad.width == 0.0f ||
        _quad.height == 0.0f) {
        return;
    }
    auto* texture = static_cast<SDL_Texture*>(_texture.m_native);
    const float w = std::fabs(_quad.width);
    const float h = std::fabs(_quad.height);
    // A negative size mirrors the quad just as the flag does, and the two together cancel out:
    // width -40 with flipX set draws 40 wide, unmirrored.
    const bool flipX = _quad.flipX != (_quad.width < 0.0f);
    const bool flipY = _quad.flipY != (_quad.height < 0.0f);
    // A mirrored quad mirrors about its pivot, so the pivot's share of the quad swaps sides.
    const float px = flipX ? 1.0f - _quad.pivotX : _quad.pivotX;
    const float py = flipY ? 1.0f - _quad.pivotY : _quad.pivotY;
    // With x 100, width 40 and pivotX 0.25 the left edge is at 90; mirrored, the share is 0.75 and
    // the edge at 70. The centre is relative to dst, so it falls on x both times.
    const SDL_FRect dst{_quad.x - px * w, _quad.y - py * h, w, h};
    const SDL_FPoint center{px * w, py * h};
    SDL_Rect source{};
    const SDL_Rect* sourcePtr = nullptr;
    if (_quad.source) {
        source = SDL_Rect{_quad.source->x, _quad.source->y, _quad.source->w, _quad.source->h};
        sourcePtr = &source;
    }
    // Tint and blend mode stay on the SDL texture between draws, so they are set anew for each
    // quad.
    SDL_SetTextureColorMod(texture, _quad.tint.R8(), _quad.tint.G8(), _quad.tint.B8());
    SDL_SetTextureAlphaMod(texture, _quad.tint.A8());
    BlendMode blend = _quad.blend;
    // With no transparency in texture or tint, blending would give the source itself, so a plain
    // copy shows the same picture for less work.
    if (blend == BlendMode::ALPHA && _texture.IsOpaque() && _quad.tint.a >= 1.0f) {
        blend = BlendMode::NONE;
    }
    SDL_SetTextureBlendMode(texture, ToSdl(blend));
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (_quad.rotation == 0.0f && flip == 0) {
        // Edges snap to whole pixels, rounded the same way for both sides, so that quads laid
        // edge to edge (the board's tiles) share their edge exactly: no seam, no overlap.
        const float left = std::round(dst.x);
        const float top = std::round(dst.y);
        // The size is the difference of the rounded edges, not the rounded size. A quad from 10.4
        // to 20.8 covers 10 to 21, and a neighbour starting at 20.8 begins at 21.
        const SDL_FRect snapped{left, top, std::round(dst.x + dst.w) - left,
                                std::round(dst.y + dst.h) - top};
        SDL_RenderCopyF(m_native->renderer, texture, sourcePtr, &snapped);
    } else {
        // Rotated or mirrored quads keep their fractional position, because the snapping is done
        // only on the plain path.
        SDL_RenderCopyExF(m_native->renderer, texture, sourcePtr, &dst, _quad.rotation, &center,
                          static_cast<SDL_RendererFlip>(flip));
    }
    ++m_drawCalls;
}

void Renderer::FillRect(const Rect& _rect, const Color& _color, BlendMode _blend) {
    if (_rect.w <= 0.0f || _rect.h <= 0.0f) {
        return;
    }
    // The draw blend mode is shared renderer state, so each fill sets its own.
    SDL_SetRenderDrawBlendMode(m_native->renderer, ToSdl(_blend));
    SDL_SetRenderDrawColor(m_native->renderer, _color.R8(), _color.G8(), _color.B8(), _color.A8());
    const SDL_FRect rect{_rect.x, _rect.y, _rect.w, _rect.h};
    SDL_RenderFillRectF(m_native->renderer, &rect);
    ++m_drawCalls;
}

void Renderer::SetClipRect(const std::optional<PixelRect>& _rect) {
    if (_rect) {
        // Negative sizes become 0 before they reach SDL.
        const SDL_Rect clip{_rect->x, _rect->y, std::max(0, _rect->w), std::max(0, _rect->h)};
        SDL_RenderSetClipRect(m_native->renderer, &clip);
    } else {
        SDL_RenderSetClipRect(m_native->renderer, nullptr);
    }
}

bool Renderer::SetRenderTarget(const std::shared_ptr<Texture>& _target) {
    SDL_Texture* target = nullptr;
    if (_target) {
        // A refused target changes nothing: the previous one stays bound and the clip rectangle is
        // kept.
        if (!_target->IsValid() || !_target->IsRenderTarget()) {
            Log::Error("Renderer: " + _target->Name() + " is not a render target");
            return false;
        }
        target = static_cast<SDL_Texture*>(_target->m_native);
    }
    if (SDL_SetRenderTarget(m_native->renderer, target) != 0) {
        Log::Error(std::string("Renderer: cannot change the render target (") + SDL_GetError() +
                   ")");
        return false;
    }
    // Stored only after SDL accepted the change. Holding a share keeps the texture alive while it
    // is being drawn into.
    m_target = _target;
    SDL_RenderSetClipRect(m_native->renderer, nullptr);
    return true;
}

void Renderer::Present() {
    // Saved before presenting because the back buffer's content is not guaranteed afterwards. The
    // path is cleared even when saving fails, so a bad path is not tried again each frame.
    if (!m_pendingScreenshot.empty()) {
        SaveScreenshot(m_pendingScreenshot);
        m_pendingScreenshot.clear();
    }
    SDL_RenderPresent(m_native->renderer);
    m_drawCalls = 0;
}

// An empty buffer means failure; SaveScreenshot tests for exactly that.
Renderer::PixelBuffer Renderer::ReadPixels() const {
    PixelBuffer pixels;
    if (m_target) {
        pixels.width = m_target->Width();
        pixels.height = m_target->Height();
    } else {
        SDL_GetRendererOutputSize(m_native->renderer, &pixels.width, &pixels.height);
    }
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    if (pixels.rgba.empty() ||
        SDL_RenderReadPixels(m_native->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                             pixels.rgba.data(), pixels.width * 4) != 0) {
        Log::Error(std::string("Renderer: cannot read the pixels back (") + SDL_GetError() + ")");
        return PixelBuffer{};
    }
    return pixels;
}

bool Renderer::SaveScreenshot(const std::string& _path) const {
    PixelBuffer pixels = ReadPixels();
    if (pixels.rgba.empty()) {
        return false;
    }
    // The surface borrows the bytes of pixels without copying them. pixels is declared first and
    // so is destroyed last, after the surface.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width,
                                                          pixels.height, 32, pixels.width * 4,
                                                          SDL_PIXELFORMAT_RGBA32));
    if (!surface || IMG_SavePNG(surface.get(), _path.c_str()) != 0) {
        Log::Error("Screenshot " + _path + ": " + SDL_GetError());
        return false;
    }
    Log::Info("Screenshot " + _path);
    return true;
}

}  // namespace engine
