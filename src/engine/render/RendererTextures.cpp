// The renderer's pictures: textures made from PNG bytes, pixels or as render targets, the store of
// named pictures registered from packages and decoded when first drawn (several at once on a few
// threads), and the board's pictures kept at their on-screen size.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Png.h"
#include "engine/render/detail/PixelFormat.h"
#include "engine/render/detail/RendererNative.h"

namespace engine {

using detail::AllOpaque;
using detail::AlphaByte;

namespace {

// Pictures decoded at once by PreloadTextures: a few cores, left to share with the rest.
constexpr std::size_t kMaxDecodeThreads = 4;

// The byte order pictures are decoded in: the texture's own when it has one of the two usual
// ones, so the pixels are copied once more only, into the texture.
Png::Order DecodeOrder(Uint32 _format) {
    // Every other format gets RGBA, the order CreateTextureFromPixels expects when
    // TextureFromDecoded hands it the pixels to convert.
    return _format == SDL_PIXELFORMAT_BGRA32 ? Png::Order::BGRA : Png::Order::RGBA;
}

// Reads four bytes, highest first: 00 00 01 00 gives 256. Each goes through uint8_t first, since a
// signed char of 0x80 or more would spread its sign over the upper bits. The caller makes sure
// that _at + 3 is inside the view.
std::uint32_t Big32(std::string_view _bytes, std::size_t _at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(_bytes[_at + 3]));
}

}  // namespace

// The textures made below all pass through here, so they start with linear scaling, alpha blending
// and a serial of their own. Callers destroy the SDL texture themselves only when they fail before
// this call.
std::shared_ptr<Texture> Renderer::Wrap(void* _sdlTexture, int _width, int _height,
                                        const std::string& _name, bool _target, bool _opaque) {
    auto* texture = static_cast<SDL_Texture*>(_sdlTexture);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::shared_ptr<Texture> wrapped(
        new Texture(texture, m_alive, _width, _height, _name, _target));
    wrapped->m_opaque = _opaque;
    // Serials are handed out in rising order and not by name, so a new texture under an old name
    // cannot match a ScaledKey of the one before. The content number starts as the serial; Issue
    // hashes each draw into it for a render target.
    wrapped->m_serial = m_nextSerial++;
    wrapped->m_content = wrapped->m_serial;
    return wrapped;
}

std::optional<std::pair<int, int>> Renderer::PngSize(std::string_view _bytes) {
    // Signature, then the IHDR chunk: length 13, type, width, height.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes are the signature (8), the chunk's length (4) and type (4), width (4) and height
    // (4). The length test comes first, which keeps the substr calls and both Big32 reads inside
    // the view.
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

// Makes the texture without caching it; FindTexture and LoadTexture do that with the result. The
// decoding order chosen here is the one TextureFromDecoded relies on.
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

// _pixels must be in the order DecodeOrder gives for the renderer's texture format; nothing here
// can tell a wrong order from a right one.
std::shared_ptr<Texture> Renderer::TextureFromDecoded(std::unique_ptr<std::uint8_t[]> _pixels,
                                                      int _width, int _height, bool _opaque,
                                                      const std::string& _name) {
    const Uint32 format = m_native->textureFormat;
    // For such a format DecodeOrder chose RGBA, so the pixels can take the converting path. That
    // path works out the opacity again from the pixels, and _opaque is not needed.
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_BGRA32) {
        return CreateTextureFromPixels(_pixels.get(), _width, _height, _name);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(m_native->renderer, format, SDL_TEXTUREACCESS_STATIC, _width, _height);
    // The pitch is the bytes in a row without padding: 100 pixels give 400. A null texture ends
    // the test before the update is tried.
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
    // Create, convert, upload: the chain stops at the first step that fails, so SDL_GetError below
    // speaks of that step. The pitch of _width * 4 on both sides requires a texture format of four
    // bytes a pixel.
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
    // Tested on the caller's pixels, where alpha is byte 3 of each, and not on the converted ones,
    // whose alpha may sit elsewhere.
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
    // Kept so that a target can be made in the middle of drawing: the clear below needs the new
    // texture as the target, and later draws must land where they did before. SDL does not promise
    // that a new target starts out empty.
    SDL_Texture* previous = SDL_GetRenderTarget(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, texture);
    SDL_SetRenderDrawBlendMode(m_native->renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_native->renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_native->renderer);
    SDL_SetRenderTarget(m_native->renderer, previous);
    return Wrap(texture, _width, _height, _name, true, false);
}

// The counter is shared by all renderers and raised before it is returned, so the first number is
// 1 and 0 is never given out; 0 can serve as "nothing looked up yet".
std::uint64_t Renderer::NextGeneration() {
    static std::uint64_t last = 0;  // one thread draws
    return ++last;
}

// The cache is asked first, then the registered pictures. A picture found there is decoded on the
// spot, so the first look-up costs the decoding and later ones only the search in the map.
std::shared_ptr<Texture> Renderer::FindTexture(const std::string& _name) {
    auto it = m_cache.find(_name);
    if (it != m_cache.end()) {
        return it->second;
    }
    auto pending = m_pending.find(_name);
    if (pending == m_pending.end()) {
        return nullptr;
    }
    // Asked for only now, and the view has to stay good until the decoding below is over. A
    // registration without a function counts as one whose bytes are gone.
    const std::string_view bytes = pending->second.bytes ? pending->second.bytes() : "";
    std::shared_ptr<Texture> texture;
    if (bytes.empty()) {
        Log::Error("Texture " + _name + ": its package was released before it was drawn");
    } else {
        texture = CreateTextureFromPng(bytes, _name);  // logs its failure
    }
    // Decoded or not, once: a broken picture is not decoded again every frame.
    m_pending.erase(pending);
    // After a failure the texture is null: nothing is stored, but the generation still moves on,
    // because the name went from pending to unknown.
    CacheTexture(texture);
    return texture;
}

bool Renderer::HasTexture(const std::string& _name) const {
    return m_cache.count(_name) != 0 || m_pending.count(_name) != 0;
}

std::optional<std::pair<int, int>> Renderer::TextureSize(const std::string& _name) const {
    if (auto it = m_cache.find(_name); it != m_cache.end()) {
        // CacheTexture stores no null, so a cached entry can be used without a test.
        return std::make_pair(it->second->Width(), it->second->Height());
    }
    if (auto it = m_pending.find(_name); it != m_pending.end()) {
        return std::make_pair(it->second.width, it->second.height);
    }
    return std::nullopt;
}

// Together with RegisterPng this keeps a name in one map at a time: here the pending entry goes,
// there the cached one. The generation changes for a null texture too, which FindTexture and
// PreloadTextures count on after a failed decoding.
void Renderer::CacheTexture(std::shared_ptr<Texture> _texture) {
    m_textureGeneration = NextGeneration();
    if (_texture) {
        // A copy, because the name is still needed as the key while the texture that holds it is
        // moved into the map.
        std::string name = _texture->Name();
        m_pending.erase(name);
        m_cache[name] = std::move(_texture);
    }
}

bool Renderer::RegisterPng(const std::string& _name, std::function<std::string_view()> _bytes) {
    // The bytes are asked for once here, for the header alone, and again when the picture is
    // decoded. A picture that fails this test returns before the maps are touched, so an older
    // texture of the name stays.
    const std::optional<std::pair<int, int>> size =
        _bytes ? PngSize(_bytes()) : std::optional<std::pair<int, int>>{};
    if (!size) {
        Log::Error("Texture " + _name + ": not a PNG picture");
        return false;
    }
    // Without this FindTexture would go on finding the old texture, as it looks in the cache
    // first. Whoever still holds a pointer to it keeps it alive.
    m_cache.erase(_name);
    m_pending[_name] = Pending{std::move(_bytes), size->first, size->second};
    m_textureGeneration = NextGeneration();
    return true;
}

bool Renderer::PreloadTexture(const std::string& _name) {
    return FindTexture(_name) != nullptr;
}

// Runs in three steps: collect the jobs here, decode them on several threads, then make the
// textures here again. The maps and SDL's renderer are used only in the first and last step, while
// no worker runs.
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
        // A name listed twice becomes one job; a second would decode the same picture again.
        if (pending == m_pending.end() ||
            std::any_of(jobs.begin(), jobs.end(), [&](const Job& _j) { return _j.name == name; })) {
            continue;
        }
        // The bytes are asked for here, on the drawing thread, as every other look-up does.
        const std::string_view bytes = pending->second.bytes ? pending->second.bytes() : "";
        if (bytes.empty()) {
            continue;  // FindTexture names the released package
        }
        // The area from the header serves only to sort the jobs. The views must stay good until
        // the decoding is done, as the jobs hold no copy of the bytes.
        jobs.push_back(Job{name,
                           bytes,
                           static_cast<std::size_t>(pending->second.width) *
                               static_cast<std::size_t>(pending->second.height),
                           {}});
    }
    // A single picture gains nothing from threads and is left to the FindTexture loop at the end.
    if (jobs.size() > 1) {
        // Largest first, so that a big atlas does not start last and keep the others waiting.
        std::stable_sort(jobs.begin(), jobs.end(),
                         [](const Job& _a, const Job& _b) { return _a.pixels > _b.pixels; });
        const Png::Order order = DecodeOrder(m_native->textureFormat);
        std::atomic<std::size_t> next{0};
        // The workers use our own reader only, which touches nothing shared; a picture it
        // cannot read goes to SDL_image below, on this thread.
        auto work = [&] {
            // Each index is handed out once, so no two threads write to the same job. With three
            // jobs and two threads, 0, 1 and 2 are work, and 3 and 4 end the two loops.
            for (std::size_t i = next++; i < jobs.size(); i = next++) {
                jobs[i].picture = Png::DecodeOwn(jobs[i].bytes, order);
            }
        };
        // This thread decodes too, hence the one taken off: six jobs on eight cores give min(6, 4,
        // 8) - 1 = 3 helpers. hardware_concurrency may return 0, and the max with 1 keeps the
        // subtraction from going below zero.
        const std::size_t helpers =
            std::min<std::size_t>({jobs.size(), kMaxDecodeThreads,
                                   std::max(1u, std::thread::hardware_concurrency())}) -
            1;
        std::vector<std::thread> threads;
        // Room is made before the first thread starts, so the vector does not have to grow while
        // threads run.
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i) {
            try {
                threads.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // no thread to be had: this one decodes what is left
            }
        }
        work();
        // The workers hold references to jobs, next and order, so they must end before this
        // function does. Joining also makes the pictures they wrote visible to this thread.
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
        // Names done above are found in the cache, or are in neither map after a failure and give
        // null without a second try.
        FindTexture(name);  // the one left, and the released
    }
}

// What is cached or registered under the name wins; _pngBytes is decoded only when that look-up
// gives nothing.
std::shared_ptr<Texture> Renderer::LoadTexture(const std::string& _name,
                                               std::string_view _pngBytes) {
    if (auto cached = FindTexture(_name)) {
        return cached;
    }
    auto texture = CreateTextureFromPng(_pngBytes, _name);
    CacheTexture(texture);
    return texture;
}

// Drops only the store's own reference, so a texture held elsewhere lives on. Pictures scaled from
// it stay in m_scaled until PruneScaled finds them unused.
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

// Mixes in the same fields that ScaledKey compares, since equal keys must hash alike. The product
// is taken before the XOR, so the order of the fields counts and swapping width and height
// normally gives another hash.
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
    // An entry without a texture only notes that a size was asked for, so it is not counted.
    for (const auto& [key, scaled] : m_scaled) {
        count += scaled.texture ? 1 : 0;
    }
    return count;
}

// The pointer returned leads into m_scaled. It survives later insertions, as an unordered_map does
// not move its elements, but not the entry's removal by PruneScaled.
const Renderer::Scaled* Renderer::ScaledPicture(const Texture& _texture, const PixelRect& _source,
                                                int _width, int _height) {
    const ScaledKey key{_texture.m_serial, _source, _width, _height};
    auto [it, added] = m_scaled.try_emplace(key);
    Scaled& scaled = it->second;
    if (added) {
        scaled.firstFrame = m_presentCount;
    }
    scaled.lastFrame = m_presentCount;
    // First asked for at present count 10, a size gives null for the whole of that frame; asked
    // for again at 11, it goes on to be made. If making it fails, the entry stays without a
    // texture and the next request tries again.
    if (scaled.texture || scaled.firstFrame == m_presentCount) {
        // A size seen in one frame only (a picture growing in a tween) is scaled as it is drawn.
        return scaled.texture ? &scaled : nullptr;
    }
    const std::size_t pixels = static_cast<std::size_t>(_width) * _height;
    // The limit is 8,388,608 pixels: four pictures of 1920 x 1080 (8,294,400) fit and a fifth does
    // not. Beyond it the caller gets null until PruneScaled frees some room.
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
    // Read while the previous target is still set, so that its own clip is put back with it.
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
        // The source keeps these settings afterwards, so a later draw from it has to set its own
        // tint and blending.
        SDL_SetTextureColorMod(source, 255, 255, 255);
        SDL_SetTextureAlphaMod(source, 255);
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        // The pixels are read while the picture is still the target. They are needed only to find
        // out whether it is opaque, yet a failed read discards the picture, as its opacity would
        // be unknown.
        made = SDL_RenderCopy(renderer, source, &from, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer, nullptr, m_native->textureFormat, readBack.data(),
                                    _width * 4) == 0;
    }
    // Put back before the result is looked at, so a failure leaves the target and clip as a
    // success does.
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!made) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    scaled.texture = Wrap(picture, _width, _height, _texture.Name() + " (scaled)", true, false);
    // Here the pixels are in the texture's own format, so the place of the alpha byte depends on
    // it. The answer is kept in the entry, while the texture itself was wrapped as not opaque.
    scaled.opaque =
        AllOpaque(readBack.data(), _width, _height, _width * 4, AlphaByte(m_native->textureFormat));
    // Counted only once the picture exists, so the sum matches what PruneScaled takes off again.
    m_scaledPixels += pixels;
    return &scaled;
}

void Renderer::PruneScaled() {
    for (auto it = m_scaled.begin(); it != m_scaled.end();) {
        // A picture last used at present count 100 is kept up to 130 and dropped at 131. Adding on
        // the left avoids a subtraction that would wrap around while the count is still below 30.
        if (it->second.lastFrame + kScaledKeepFrames < m_presentCount ||
            (it->second.texture && !it->second.texture->IsValid())) {
            if (it->second.texture) {
                // The same width times height that ScaledPicture added; an entry without a texture
                // added nothing and takes nothing off.
                m_scaledPixels -= static_cast<std::size_t>(it->second.texture->Width()) *
                                  it->second.texture->Height();
            }
            // erase gives the next entry, which is why the loop header does not step on.
            it = m_scaled.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
