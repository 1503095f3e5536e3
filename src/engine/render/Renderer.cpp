/*
 * Draws textures and rectangles through an SDL renderer, into a window or an offscreen surface.
 * Clear, DrawTexture and FillRect each build a DrawCommand and hand it to Issue, while a change of
 * target goes straight to SDL and a change of clip does so unless calls are being kept. While a
 * recorder is set, the same calls are noted for it as well. Present closes the frame: it takes a
 * waiting screenshot, shows the picture and starts the draw count again. The two factories log a
 * failure and return null, so a Renderer that exists has a working SDL renderer.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Png.h"
#include "engine/render/Window.h"
#include "engine/render/detail/DrawList.h"
#include "engine/render/detail/PixelFormat.h"
#include "engine/render/detail/RendererNative.h"

namespace engine {

namespace {

// ALPHA mixes by the source's alpha, ADDITIVE adds the source scaled by its alpha, MODULATE
// multiplies the target by the source's colour, and NONE overwrites, alpha included.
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
    // Reached only by a value outside the enum.
    return SDL_BLENDMODE_BLEND;
}

// The GL renderer's own name when it is one that rasterises on the processor (Mesa's llvmpipe
// or softpipe, a "Software Rasterizer"); empty for hardware and for renderers without GL.
std::string SoftwareRasteriser(SDL_Renderer* _renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared so that "opengles2" passes as well as "opengl". A null renderer
    // gives an empty name, which lets CreateForWindow pass on a failed creation unchecked.
    if (_renderer == nullptr || SDL_GetRendererInfo(_renderer, &info) != 0 ||
        info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") {
        return {};
    }
    // The renderer's GL context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time through SDL, so no GL header or library is needed here; a failed
    // lookup counts as no software rasteriser.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return {};
    }
    const std::string text(reinterpret_cast<const char*>(name));
    // A part match, since the name usually carries version details after the rasteriser's own
    // name.
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (text.find(software) != std::string::npos) {
            return text;
        }
    }
    return {};
}

// A fill's or clear's colour, or a copy's colour and alpha modulation.
void SetCommandColour(detail::DrawCommand& _command, const Color& _colour) {
    _command.colour[0] = static_cast<std::uint8_t>(_colour.R8());
    _command.colour[1] = static_cast<std::uint8_t>(_colour.G8());
    _command.colour[2] = static_cast<std::uint8_t>(_colour.B8());
    _command.colour[3] = static_cast<std::uint8_t>(_colour.A8());
}

}  // namespace

Color Renderer::PixelBuffer::At(int _x, int _y) const {
    if (_x < 0 || _y < 0 || _x >= width || _y >= height) {
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Widened before multiplying, so a large picture cannot overflow int. In a picture 10 wide,
    // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(_y) * width + _x) * 4;
    return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

// Needs a native whose SDL renderer is made and, for OFFSCREEN, whose surface is too. If SDL gives
// no info, the zeroed struct lists no formats and the search below ends without a choice.
Renderer::Renderer(Backend _backend, std::unique_ptr<Native> _native)
    : m_backend(_backend), m_native(std::move(_native)), m_alive(std::make_shared<int>(0)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_native->renderer, &info) == 0 && info.name != nullptr) {
        m_driverName = info.name;
    }
    if (m_backend == Backend::WINDOW) {
        // The first 32-bit format with alpha that the renderer takes as it is.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (detail::AlphaByte(info.texture_formats[i]) >= 0) {
                m_native->textureFormat = info.texture_formats[i];
                break;
            }
        }
    } else {
        // Pictures share the surface's own format, so the software renderer need not convert
        // between the two when it copies.
        m_native->textureFormat = m_native->surface->format->format;
    }
    SDL_SetRenderDrawBlendMode(m_native->renderer, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    // Textures still held elsewhere see the renderer gone and leave their SDL texture alone.
    m_retained.reset();
    m_scaled.clear();
    m_cache.clear();
    m_pending.clear();
    m_target.reset();
    // Comes last: the textures released above must still find the renderer alive in order to free
    // their SDL textures. The SDL renderer itself goes with m_native, after this body.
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
    // Draws straight into the surface without owning it, so native holds both, and the surface has
    // to last as long as the renderer.
    native->renderer = SDL_CreateSoftwareRenderer(native->surface);
    if (native->renderer == nullptr) {
        Log::Error(std::string("Renderer: no software renderer (") + SDL_GetError() + ")");
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(Backend::OFFSCREEN, std::move(native)));
}

// Tries an accelerated renderer first and falls back to software when there is none. A GL that is
// itself software is swapped for SDL's own, and taken back if that cannot be made.
std::unique_ptr<Renderer> Renderer::CreateForWindow(Window& _window) {
    auto* window = static_cast<SDL_Window*>(_window.NativeHandle());
    if (window == nullptr) {
        Log::Error("Renderer: the window is not open");
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (const std::string rasteriser = SoftwareRasteriser(native->renderer);
        !rasteriser.empty() && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
        // A GL that rasterises on the processor (a virtual display, no graphics driver) spends
        // more of it on a frame than SDL's own software renderer, and shows every frame through
        // a texture of the whole window; SDL's draws into the window's shared picture instead.
        Log::Info("Renderer: " + rasteriser +
                  " rasterises on the processor; drawing with SDL's software renderer");
        // SDL allows one renderer per window, so the old one has to go before the next is made.
        SDL_DestroyRenderer(native->renderer);
        // Set before the software renderer asks for the window's surface; otherwise SDL may
        // emulate that surface with an accelerated texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (native->renderer == nullptr) {
            Log::Warn(std::string("Renderer: no software renderer for the window (") +
                      SDL_GetError() + "), drawing with " + rasteriser);
            native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        }
    }
    // Also reached when the first attempt failed, since a null renderer skips the block above.
    if (native->renderer == nullptr) {
        Log::Warn(std::string("Renderer: no accelerated renderer (") + SDL_GetError() +
                  "), drawing in software");
        native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (native->renderer == nullptr) {
        Log::Error(std::string("Renderer: cannot draw into the window (") + SDL_GetError() + ")");
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(Backend::WINDOW, std::move(native)));
}

// In pixels, which on a high-density display can be more than the window's size in points. Stays 0
// if SDL cannot tell.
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

// SDL clears the whole target whatever the clip rectangle. A clear is not counted in m_drawCalls.
void Renderer::Clear(const Color& _color) {
    detail::DrawCommand command;
    command.kind = detail::DrawCommand::Kind::CLEAR;
    SetCommandColour(command, _color);
    Issue(command, nullptr);
    if (m_recorder) {
        RenderRecording::Call call;
        call.op = RenderRecording::Op::CLEAR;
        SetColour(call, _color);
        Record(call);
    }
}

// Works out the destination, picks the texture to read (the given one or a scaled copy) and issues
// one command. A negative width or height is allowed and mirrors the quad; a zero one, or a tint
// without alpha, draws nothing and is not counted.
void Renderer::DrawTexture(const Texture& _texture, const Quad& _quad) {
    if (!_texture.IsValid() || _quad.tint.a <= 0.0f || _quad.width == 0.0f ||
        _quad.height == 0.0f) {
        return;
    }
    const float w = std::fabs(_quad.width);
    const float h = std::fabs(_quad.height);
    // Two mirrorings cancel out: flipX together with a negative width draws the picture the right
    // way round.
    const bool flipX = _quad.flipX != (_quad.width < 0.0f);
    const bool flipY = _quad.flipY != (_quad.height < 0.0f);
    // A mirrored quad mirrors about its pivot, so the pivot's share of the quad swaps sides.
    const float px = flipX ? 1.0f - _quad.pivotX : _quad.pivotX;
    const float py = flipY ? 1.0f - _quad.pivotY : _quad.pivotY;
    const PixelRect whole{0, 0, _texture.Width(), _texture.Height()};
    const PixelRect& from = _quad.source ? *_quad.source : whole;

    detail::DrawCommand command;
    command.kind = detail::DrawCommand::Kind::COPY;
    SetCommandColour(command, _quad.tint);
    command.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // Places the pivot on (x, y). With x 200, width 100 and pivotX 0.25 the quad spans 175 to 275;
    // mirrored, px is 0.75 and it spans 125 to 225, its reflection about 200.
    command.to = SDL_FRect{_quad.x - px * w, _quad.y - py * h, w, h};
    // An opaque picture drawn at full alpha is a plain copy, which the software renderer does
    // much faster than blending.
    auto drawFrom = [&](const Texture& _picture, const PixelRect* _source, bool _opaque) {
        command.texture = static_cast<SDL_Texture*>(_picture.m_native);
        command.textureSerial = _picture.m_serial;
        command.textureContent = _picture.m_content;
        command.hasSource = _source != nullptr;
        if (_source != nullptr) {
            command.source = SDL_Rect{_source->x, _source->y, _source->w, _source->h};
        }
        command.sourceWidth = _source != nullptr ? _source->w : _picture.Width();
        command.sourceHeight = _source != nullptr ? _source->h : _picture.Height();
        BlendMode blend = _quad.blend;
        if (blend == BlendMode::ALPHA && _opaque && _quad.tint.a >= 1.0f) {
            blend = BlendMode::NONE;
        }
        command.blend = ToSdl(blend);
    };
    if (_quad.rotation == 0.0f && command.flip == 0) {
        // Edges snap to whole pixels, rounded the same way for both sides, so that quads laid
        // edge to edge (the board's tiles) share their edge exactly: no seam, no overlap.
        const SDL_FRect dst = command.to;
        const float left = std::round(dst.x);
        const float top = std::round(dst.y);
        // The far edge is rounded, not the width. A tile at 10.4, 20.3 wide, ends at 30.7 and
        // covers 10 to 31, and its neighbour starts at 31; rounding the width to 20 would leave a
        // gap of one pixel.
        command.to =
            SDL_FRect{left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        const int width = static_cast<int>(command.to.w);
        const int height = static_cast<int>(command.to.h);
        const Scaled* scaled = nullptr;
        // A scaled copy is asked for only when the size really changes. Rounding can bring a thin
        // quad to 0 pixels, which is why the size is tested here again, and a render target is
        // left out because its pixels can change with any draw into it.
        if (_quad.reuseScaled && m_reuseScaled && !_texture.IsRenderTarget() && width > 0 &&
            height > 0 && (width != from.w || height != from.h)) {
            scaled = ScaledPicture(_texture, from, width, height);
        }
        if (scaled != nullptr) {
            // The scaled picture holds just the part cut out by from, so it is drawn whole,
            // without a source rectangle. When ScaledPicture gives null, the other branch lets SDL
            // do the stretching.
            drawFrom(*scaled->texture, nullptr, scaled->opaque);
            Issue(command, scaled->texture.get());
        } else {
            drawFrom(_texture, _quad.source ? &*_quad.source : nullptr, _texture.IsOpaque());
            Issue(command, &_texture);
        }
    } else {
        // Turned or mirrored quads keep their fractional position and never use a scaled copy.
        drawFrom(_texture, _quad.source ? &*_quad.source : nullptr, _texture.IsOpaque());
        command.angle = _quad.rotation;
        // Measured from the quad's top left corner, as SDL expects: to.x + px * w is x again, so
        // the picture turns about its pivot.
        command.centre = SDL_FPoint{px * w, py * h};
        Issue(command, &_texture);
    }
    if (m_recorder) {
        const float to[4] = {command.to.x, command.to.y, command.to.w, command.to.h};
        const float centre[2] = {command.centre.x, command.centre.y};
        const bool turned = command.angle != 0.0 || command.flip != 0;
        // Runs after Issue, with the snapped destination. The source rectangle goes along only if
        // the draw cut it from _texture itself; a scaled copy was read whole. A centre is given
        // for mirrored quads too, as a mirrored copy needs SDL's extended call.
        RecordCopy(
            command.texture,
            command.hasSource && command.textureSerial == _texture.m_serial ? &from : nullptr, to,
            command.angle, turned ? centre : nullptr, command.flip);
    }
    ++m_drawCalls;
}

// Unlike DrawTexture, a negative size draws nothing here instead of mirroring.
void Renderer::FillRect(const Rect& _rect, const Color& _color, BlendMode _blend) {
    if (_rect.w <= 0.0f || _rect.h <= 0.0f) {
        return;
    }
    // An opaque colour blended over the screen is the colour itself; the software renderer
    // writes it many times faster than it blends it (a board's backdrop covers the screen).
    const BlendMode blend =
        _blend == BlendMode::ALPHA && _color.A8() == 255 ? BlendMode::NONE : _blend;
    detail::DrawCommand command;
    command.kind = detail::DrawCommand::Kind::FILL;
    command.blend = ToSdl(blend);
    SetCommandColour(command, _color);
    // Passed on unrounded, so a fill with fractional edges need not meet the edges of a snapped
    // quad.
    command.to = SDL_FRect{_rect.x, _rect.y, _rect.w, _rect.h};
    const SDL_FRect& rect = command.to;
    Issue(command, nullptr);
    ++m_drawCalls;
    if (m_recorder) {
        RenderRecording::Call call;
        call.op = RenderRecording::Op::FILL;
        call.hasRect = true;
        call.rect[0] = rect.x;
        call.rect[1] = rect.y;
        call.rect[2] = rect.w;
        call.rect[3] = rect.h;
        SetColour(call, _color);
        // The blend after the shortcut above, so that a replay does the same work as the frame
        // did.
        call.blend = ToSdl(blend);
        Record(call);
    }
}

// No rectangle lifts the clip. A negative width or height becomes 0, which remains a clip and does
// not turn into none.
void Renderer::SetClipRect(const std::optional<PixelRect>& _rect) {
    m_clip.reset();
    if (_rect) {
        m_clip = PixelRect{_rect->x, _rect->y, std::max(0, _rect->w), std::max(0, _rect->h)};
    }
    // Kept calls carry their clip; SDL's is set when they are drawn.
    if (!Deferring()) {
        const SDL_Rect clip =
            m_clip ? SDL_Rect{m_clip->x, m_clip->y, m_clip->w, m_clip->h} : SDL_Rect{};
        SDL_RenderSetClipRect(m_native->renderer, m_clip ? &clip : nullptr);
    }
    // Noted at once even when SDL's own clip waits, which keeps the recording in the order of the
    // calls.
    if (m_recorder) {
        RenderRecording::Call call;
        call.op = RenderRecording::Op::CLIP;
        if (_rect) {
            call.hasRect = true;
            call.rect[0] = static_cast<float>(_rect->x);
            call.rect[1] = static_cast<float>(_rect->y);
            call.rect[2] = static_cast<float>(std::max(0, _rect->w));
            call.rect[3] = static_cast<float>(std::max(0, _rect->h));
        }
        Record(call);
    }
}

// Null goes back to the output. On failure the former target and clip both stay as they were, so a
// caller can simply give up.
bool Renderer::SetRenderTarget(const std::shared_ptr<Texture>& _target) {
    SDL_Texture* target = nullptr;
    if (_target) {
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
    // Holding the pointer keeps the texture alive while it is drawn into; ReadPixels takes its
    // size from here.
    m_target = _target;
    // The clip belongs to the target being left. Whoever clips has to set it again after each
    // switch, also after switching back.
    m_clip.reset();
    SDL_RenderSetClipRect(m_native->renderer, nullptr);
    RecordTarget(target);
    return true;
}

void Renderer::Present() {
    if (!m_pendingScreenshot.empty()) {
        // Taken before presenting, because the contents of the back buffer are undefined
        // afterwards. The path is cleared whatever the outcome, so a failed screenshot is not
        // tried again on the next frame.
        SaveScreenshot(m_pendingScreenshot);
        m_pendingScreenshot.clear();
    }
    if (m_retained) {
        PresentKept();
    } else {
        SDL_RenderPresent(m_native->renderer);
    }
    if (m_recorder) {
        RenderRecording::Call call;
        call.op = RenderRecording::Op::PRESENT;
        Record(call);
    }
    m_drawCalls = 0;
    ++m_presentCount;
    PruneScaled();
}

// Reads the current render target if one is set, otherwise the output. On failure it logs and
// returns an empty buffer, so callers test rgba or the size before indexing.
Renderer::PixelBuffer Renderer::ReadPixels() const {
    PixelBuffer pixels;
    if (m_target) {
        pixels.width = m_target->Width();
        pixels.height = m_target->Height();
    } else {
        SDL_GetRendererOutputSize(m_native->renderer, &pixels.width, &pixels.height);
    }
    // Sized before the read, which fills it in place: 1920 by 1080 takes 8,294,400 bytes.
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
    if (pixels.rgba.empty() || !ReadInto(pixels)) {
        Log::Error(std::string("Renderer: cannot read the pixels back (") + SDL_GetError() + ")");
        return PixelBuffer{};
    }
    if (m_recorder) {
        RenderRecording::Call call;
        call.op = RenderRecording::Op::READ_BACK;
        Record(call);
    }
    return pixels;
}

bool Renderer::SaveScreenshot(const std::string& _path) const {
    PixelBuffer pixels = ReadPixels();
    // ReadPixels has already logged the reason.
    if (pixels.rgba.empty()) {
        return false;
    }
    // Our own encoder: the image library stays unloaded, and a watcher of the folder never sees
    // half a picture.
    const std::string error =
        Files::WriteAtomic(_path, Png::Encode(pixels.width, pixels.height, pixels.rgba.data()));
    // WriteAtomic reports success as an empty string.
    if (!error.empty()) {
        Log::Error("Screenshot " + _path + ": " + error);
        return false;
    }
    Log::Info("Screenshot " + _path);
    return true;
}

}  // namespace engine
