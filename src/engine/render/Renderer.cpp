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
#include "engine/render/detail/RendererNative.h"

namespace engine {

namespace {

// Pictures decoded at once by PreloadTextures: a few cores, left to share with the rest.
constexpr std::size_t kMaxDecodeThreads = 4;

// The byte order pictures are decoded in: the texture's own when it has one of the two usual
// ones, so the pixels are copied once more only, into the texture.
Png::Order DecodeOrder(Uint32 _format) {
    return _format == SDL_PIXELFORMAT_BGRA32 ? Png::Order::BGRA : Png::Order::RGBA;
}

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
    return SDL_BLENDMODE_BLEND;
}

// Every pixel of the rows fully opaque; _alphaByte is the place of alpha in a 4-byte pixel.
bool AllOpaque(const std::uint8_t* _pixels, int _width, int _height, int _pitch, int _alphaByte) {
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = _pixels + static_cast<std::ptrdiff_t>(y) * _pitch;
        for (int x = 0; x < _width; ++x) {
            if (row[x * 4 + _alphaByte] != 255) {
                return false;
            }
        }
    }
    return true;
}

// Where alpha sits in a 32-bit pixel of _format in memory; -1 for a format without alpha.
int AlphaByte(Uint32 _format) {
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    int bits = 0;
    if (SDL_BITSPERPIXEL(_format) != 32 ||
        SDL_PixelFormatEnumToMasks(_format, &bits, &r, &g, &b, &a) != SDL_TRUE || a == 0) {
        return -1;
    }
    int shift = 0;
    while (((a >> shift) & 1u) == 0) {
        ++shift;
    }
    const int byte = shift / 8;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : 3 - byte;
}

std::uint32_t Big32(std::string_view _bytes, std::size_t _at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 3]));
}

// The GL renderer's own name when it is one that rasterises on the processor (Mesa's llvmpipe
// or softpipe, a "Software Rasterizer"); empty for hardware and for renderers without GL.
std::string SoftwareRasteriser(SDL_Renderer* _renderer) {
    SDL_RendererInfo info{};
    if (_renderer == nullptr || SDL_GetRendererInfo(_renderer, &info) != 0 ||
        info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") {
        return {};
    }
    // The renderer's GL context is current once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return {};
    }
    const std::string text(reinterpret_cast<const char*>(name));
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
    const std::size_t i = (static_cast<std::size_t>(_y) * width + _x) * 4;
    return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

Renderer::Renderer(Backend _backend, std::unique_ptr<Native> _native)
    : m_backend(_backend), m_native(std::move(_native)), m_alive(std::make_shared<int>(0)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(m_native->renderer, &info) == 0 && info.name != nullptr) {
        m_driverName = info.name;
    }
    if (m_backend == Backend::WINDOW) {
        // The first 32-bit format with alpha that the renderer takes as it is.
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (AlphaByte(info.texture_formats[i]) >= 0) {
                m_native->textureFormat = info.texture_formats[i];
                break;
            }
        }
    } else {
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
    if (const std::string rasteriser = SoftwareRasteriser(native->renderer);
        !rasteriser.empty() && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
        // A GL that rasterises on the processor (a virtual display, no graphics driver) spends
        // more of it on a frame than SDL's own software renderer, and shows every frame through
        // a texture of the whole window; SDL's draws into the window's shared picture instead.
        Log::Info("Renderer: " + rasteriser +
                  " rasterises on the processor; drawing with SDL's software renderer");
        SDL_DestroyRenderer(native->renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (native->renderer == nullptr) {
            Log::Warn(std::string("Renderer: no software renderer for the window (") +
                      SDL_GetError() + "), drawing with " + rasteriser);
            native->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        }
    }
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

std::shared_ptr<Texture> Renderer::Wrap(void* _sdlTexture, int _width, int _height,
                                        const std::string& _name, bool _target, bool _opaque) {
    auto* texture = static_cast<SDL_Texture*>(_sdlTexture);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::shared_ptr<Texture> wrapped(
        new Texture(texture, m_alive, _width, _height, _name, _target));
    wrapped->m_opaque = _opaque;
    wrapped->m_serial = m_nextSerial++;
    wrapped->m_content = wrapped->m_serial;
    return wrapped;
}

std::optional<std::pair<int, int>> Renderer::PngSize(std::string_view _bytes) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (_bytes.size() < 24 || _bytes.substr(0, 8) != kSignature || _bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const std::uint32_t width = Big32(_bytes, 16);
    const std::uint32_t height = Big32(_bytes, 20);
    // PNG's own limit is 2^31 - 1; no texture comes near it.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<int>(width), static_cast<int>(height));
}

std::shared_ptr<Texture> Renderer::CreateTextureFromPng(std::string_view _bytes,
                                                        const std::string& _name) {
    Png::Picture picture = Png::Decode(_bytes, DecodeOrder(m_native->textureFormat));
    if (!picture) {
        Log::Error("Texture " + _name + ": " + picture.error);
        return nullptr;
    }
    return TextureFromDecoded(std::move(picture.pixels), picture.width, picture.height,
                              picture.opaque, _name);
}

std::shared_ptr<Texture> Renderer::TextureFromDecoded(std::unique_ptr<std::uint8_t[]> _pixels,
                                                      int _width, int _height, bool _opaque,
                                                      const std::string& _name) {
    const Uint32 format = m_native->textureFormat;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
        return CreateTextureFromPixels(_pixels.get(), _width, _height, _name);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(m_native->renderer, format, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, _pixels.get(), _width * 4) != 0) {
        Log::Error("Texture " + _name + ": " + SDL_GetError());
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        return nullptr;
    }
    return Wrap(texture, _width, _height, _name, false, _opaque);
}

std::shared_ptr<Texture> Renderer::CreateTextureFromPixels(const std::uint8_t* _rgba, int _width,
                                                           int _height, const std::string& _name) {
    if (_rgba == nullptr || _width <= 0 || _height <= 0) {
        Log::Error("Texture " + _name + ": no pixels");
        return nullptr;
    }
    const Uint32 format = m_native->textureFormat;
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(_width) * _height * 4);
    SDL_Texture* texture =
        SDL_CreateTexture(m_native->renderer, format, SDL_TEXTUREACCESS_STATIC, _width, _height);
    if (texture == nullptr ||
        SDL_ConvertPixels(_width, _height, SDL_PIXELFORMAT_RGBA32, _rgba, _width * 4, format,
                          converted.data(), _width * 4) != 0 ||
        SDL_UpdateTexture(texture, nullptr, converted.data(), _width * 4) != 0) {
        Log::Error("Texture " + _name + ": " + SDL_GetError());
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        return nullptr;
    }
    const bool opaque = AllOpaque(_rgba, _width, _height, _width * 4, 3);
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
    SDL_Texture* previous = SDL_GetRenderTarget(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, texture);
    SDL_SetRenderDrawBlendMode(m_native->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_native->renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, previous);
    return Wrap(texture, _width, _height, _name, true, false);
}

std::uint64_t Renderer::NextGeneration() {
    static std::uint64_t last = 0;  // one thread draws
    return ++last;
}

std::shared_ptr<Texture> Renderer::FindTexture(const std::string& _name) {
    auto it = m_cache.find(_name);
    if (it != m_cache.end()) {
        return it->second;
    }
    auto pending = m_pending.find(_name);
    if (pending == m_pending.end()) {
        return nullptr;
    }
    const std::string_view bytes = pending->second.bytes ? pending->second.bytes() : "";
    std::shared_ptr<Texture> texture;
    if (bytes.empty()) {
        Log::Error("Texture " + _name + ": its package was released before it was drawn");
    } else {
        texture = CreateTextureFromPng(bytes, _name);  // logs its failure
    }
    // Decoded or not, once: a broken picture is not decoded again every frame.
    m_pending.erase(pending);
    CacheTexture(texture);
    return texture;
}

bool Renderer::HasTexture(const std::string& _name) const {
    return m_cache.count(_name) != 0 || m_pending.count(_name) != 0;
}

std::optional<std::pair<int, int>> Renderer::TextureSize(const std::string& _name) const {
    if (auto it = m_cache.find(_name); it != m_cache.end()) {
        return std::make_pair(it->second->Width(), it->second->Height());
    }
    if (auto it = m_pending.find(_name); it != m_pending.end()) {
        return std::make_pair(it->second.width, it->second.height);
    }
    return std::nullopt;
}

void Renderer::CacheTexture(std::shared_ptr<Texture> _texture) {
    m_textureGeneration = NextGeneration();
    if (_texture) {
        std::string name = _texture->Name();
        m_pending.erase(name);
        m_cache[name] = std::move(_texture);
    }
}

bool Renderer::RegisterPng(const std::string& _name, std::function<std::string_view()> _bytes) {
    const std::optional<std::pair<int, int>> size =
        _bytes ? PngSize(_bytes()) : std::optional<std::pair<int, int>>{};
    if (!size) {
        Log::Error("Texture " + _name + ": not a PNG picture");
        return false;
    }
    m_cache.erase(_name);
    m_pending[_name] = Pending{std::move(_bytes), size->first, size->second};
    m_textureGeneration = NextGeneration();
    return true;
}

bool Renderer::PreloadTexture(const std::string& _name) {
    return FindTexture(_name) != nullptr;
}

void Renderer::PreloadTextures(const std::vector<std::string>& _names) {
    struct Job {
        std::string name;
        std::string_view bytes;
        std::size_t pixels = 0;
        Png::Picture picture;
    };
    std::vector<Job> jobs;
    for (const std::string& name : _names) {
        auto pending = m_pending.find(name);
        if (pending == m_pending.end() ||
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& _j) { return _j.name == name; })) {
            continue;
        }
        // The bytes are asked for here, on the drawing thread, as every other look-up does.
        const std::string_view bytes = pending->second.bytes ? pending->second.bytes() : "";
        if (bytes.empty()) {
            continue;  // FindTexture names the released package
        }
        jobs.push_back(Job{name,
                           bytes,
                           static_cast<std::size_t>(pending->second.width) *
                               static_cast<std::size_t>(pending->second.height),
                           {}});
    }
    if (jobs.size() > 1) {
        // Largest first, so that a big atlas does not start last and keep the others waiting.
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const Job& _a, const Job& _b) { return _a.pixels > _b.pixels; });
        const Png::Order order = DecodeOrder(m_native->textureFormat);
        std::atomic<std::size_t> next{0};
        // The workers use our own reader only, which touches nothing shared; a picture it
        // cannot read goes to SDL_image below, on this thread.
        auto work = [&] {
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                jobs[i].picture = Png::DecodeOwn(jobs[i].bytes, order);
            }
        };
        const std::size_t helpers =
            std::min<std::size_t>({jobs.size(), kMaxDecodeThreads,
                                   std::max(1u, std::thread::hardware_concurrency())}) -
            1;
        std::vector<std::thread> threads;
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no thread to be had: this one decodes what is left
            }
        }
        work();
        for (std::thread& thread : threads) {
            thread.join();
        }
        // Textures are made on the drawing thread, which alone talks to SDL's renderer.
        for (Job& job : jobs) {
            if (!job.picture) {
                job.picture = Png::Decode(job.bytes, order);
            }
            std::shared_ptr<Texture> texture;
            if (job.picture) {
                texture = TextureFromDecoded(std::move(job.picture.pixels), job.picture.width,
                                             job.picture.height, job.picture.opaque, job.name);
            } else {
                Log::Error("Texture " + job.name + ": " + job.picture.error);
            }
            // Decoded or not, once, as FindTexture does.
            m_pending.erase(job.name);
            CacheTexture(texture);
        }
    }
    for (const std::string& name : _names) {
        FindTexture(name);  // the one left, and the released
    }
}

std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& _name,
                                               std::string_view _pngBytes) {
    if (auto cached = FindTexture(_name)) {
        return cached;
    }
    auto texture = CreateTextureFromPng(_pngBytes, _name);
    CacheTexture(texture);
    return texture;
}

void Renderer::ReleaseTexture(const std::string& _name) {
    m_cache.erase(_name);
    m_pending.erase(_name);
    m_textureGeneration = NextGeneration();
}

void Renderer::ClearTextureCache() {
    m_cache.clear();
    m_pending.clear();
    m_textureGeneration = NextGeneration();
}

std::size_t Renderer::ScaledKeyHash::operator()(const ScaledKey& _key) const {
    std::size_t hash = std::hash<std::uint64_t>{}(_key.texture);
    for (const int part :
         {_key.source.x, _key.source.y, _key.source.w, _key.source.h, _key.width, _key.height}) {
        hash = hash * 1000003u ^ static_cast<std::size_t>(part);
    }
    return hash;
}

std::size_t Renderer::ScaledPictureCount() const {
    std::size_t count = 0;
    for (const auto& [key, scaled] : m_scaled) {
        count += scaled.texture ? 1 : 0;
    }
    return count;
}

const Renderer::Scaled* Renderer::ScaledPicture(const Texture& _texture, const PixelRect& _source,
                                                int _width, int _height) {
    const ScaledKey key{_texture.m_serial, _source, _width, _height};
    auto [it, added] = m_scaled.try_emplace(key);
    Scaled& scaled = it->second;
    if (added) {
        scaled.firstFrame = m_presentCount;
    }
    scaled.lastFrame = m_presentCount;
    if (scaled.texture || scaled.firstFrame == m_presentCount) {
        // A size seen in one frame only (a picture growing in a tween) is scaled as it is drawn.
        return scaled.texture ? &scaled : nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(_width) * _height;
    if (m_scaledPixels + pixels > kScaledPixelLimit) {
        return nullptr;
    }
    SDL_Renderer* renderer = m_native->renderer;
    SDL_Texture* picture = SDL_CreateTexture(renderer, m_native->textureFormat,
                                             SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (picture == nullptr) {
        return nullptr;
    }
    // Scaled by the renderer itself, as the quad would have been, with the source copied as it
    // is; the quad's tint and blending apply when the picture is drawn.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    auto* source = static_cast<SDL_Texture*>(_texture.m_native);
    const SDL_Rect from{_source.x, _source.y, _source.w, _source.h};
    std::vector<std::uint8_t> readBack(pixels * 4);
    bool made = SDL_SetRenderTarget(renderer, picture) == 0;
    if (made) {
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        made = SDL_RenderCopy(renderer, source, &from, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer, nullptr, m_native->textureFormat, readBack.data(),
                                    _width * 4) == 0;
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!made) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    scaled.texture = Wrap(picture, _width, _height, _texture.Name() + " (scaled)", true, false);
    scaled.opaque =
        AllOpaque(readBack.data(), _width, _height, _width * 4, AlphaByte(m_native->textureFormat));
    m_scaledPixels += pixels;
    return &scaled;
}

void Renderer::PruneScaled() {
    for (auto it = m_scaled.begin(); it != m_scaled.end();) {
        if (it->second.lastFrame + kScaledKeepFrames < m_presentCount ||
            (it->second.texture && !it->second.texture->IsValid())) {
            if (it->second.texture) {
                m_scaledPixels -= static_cast<std::size_t>(it->second.texture->Width()) *
                                  it->second.texture->Height();
            }
            it = m_scaled.erase(it);
        } else {
            ++it;
        }
    }
}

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

void Renderer::DrawTexture(const Texture& _texture, const Quad& _quad) {
    if (!_texture.IsValid() || _quad.tint.a <= 0.0f || _quad.width == 0.0f ||
        _quad.height == 0.0f) {
        return;
    }
    const float w = std::fabs(_quad.width);
    const float h = std::fabs(_quad.height);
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
        command.to =
            SDL_FRect{left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        const int width = static_cast<int>(command.to.w);
        const int height = static_cast<int>(command.to.h);
        const Scaled* scaled = nullptr;
        if (_quad.reuseScaled && m_reuseScaled && !_texture.IsRenderTarget() && width > 0 &&
            height > 0 && (width != from.w || height != from.h)) {
            scaled = ScaledPicture(_texture, from, width, height);
        }
        if (scaled != nullptr) {
            drawFrom(*scaled->texture, nullptr, scaled->opaque);
            Issue(command, scaled->texture.get());
        } else {
            drawFrom(_texture, _quad.source ? &*_quad.source : nullptr, _texture.IsOpaque());
            Issue(command, &_texture);
        }
    } else {
        drawFrom(_texture, _quad.source ? &*_quad.source : nullptr, _texture.IsOpaque());
        command.angle = _quad.rotation;
        command.centre = SDL_FPoint{px * w, py * h};
        Issue(command, &_texture);
    }
    if (m_recorder) {
        const float to[4] = {command.to.x, command.to.y, command.to.w, command.to.h};
        const float centre[2] = {command.centre.x, command.centre.y};
        const bool turned = command.angle != 0.0 || command.flip != 0;
        RecordCopy(
            command.texture,
            command.hasSource && command.textureSerial == _texture.m_serial ? &from : nullptr, to,
            command.angle, turned ? centre : nullptr, command.flip);
    }
    ++m_drawCalls;
}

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
        call.blend = ToSdl(blend);
        Record(call);
    }
}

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
    m_target = _target;
    m_clip.reset();
    SDL_RenderSetClipRect(m_native->renderer, nullptr);
    RecordTarget(target);
    return true;
}

void Renderer::Present() {
    if (!m_pendingScreenshot.empty()) {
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

Renderer::PixelBuffer Renderer::ReadPixels() const {
    PixelBuffer pixels;
    if (m_target) {
        pixels.width = m_target->Width();
        pixels.height = m_target->Height();
    } else {
        SDL_GetRendererOutputSize(m_native->renderer, &pixels.width, &pixels.height);
    }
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
    if (pixels.rgba.empty()) {
        return false;
    }
    // Our own encoder: the image library stays unloaded, and a watcher of the folder never sees
    // half a picture.
    const std::string error =
        Files::WriteAtomic(_path, Png::Encode(pixels.width, pixels.height, pixels.rgba.data()));
    if (!error.empty()) {
        Log::Error("Screenshot " + _path + ": " + error);
        return false;
    }
    Log::Info("Screenshot " + _path);
    return true;
}

}  // namespace engine
