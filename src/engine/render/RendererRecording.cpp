// The recording side of engine::Renderer: the SDL calls of a frame, kept for the whole-frame
// benchmark's replay.
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/render/detail/RendererNative.h"

namespace engine {

// A recording already running is replaced, and its calls go with the old Recorder. Output size and
// texture format are taken once, here.
void Renderer::StartRecording() {
    m_recorder = std::make_unique<Recorder>();
    RenderRecording& recording = m_recorder->recording;
    SDL_GetRendererOutputSize(m_native->renderer, &recording.width, &recording.height);
    recording.format = m_native->textureFormat;
}

// Moves the recording out before the Recorder goes. With m_recorder null again, Record,
// RecordTarget and RecordCopy do nothing.
RenderRecording Renderer::StopRecording() {
    if (!m_recorder) {
        return {};
    }
    RenderRecording recording = std::move(m_recorder->recording);
    m_recorder.reset();
    return recording;
}

// Const although it appends: the constness of the Renderer does not reach what m_recorder points
// to.
void Renderer::Record(const RenderRecording::Call& _call) const {
    if (m_recorder) {
        m_recorder->recording.calls.push_back(_call);
    }
}

void Renderer::SetColour(RenderRecording::Call& _call, const Color& _colour) {
    _call.colour[0] = static_cast<std::uint8_t>(_colour.R8());
    _call.colour[1] = static_cast<std::uint8_t>(_colour.G8());
    _call.colour[2] = static_cast<std::uint8_t>(_colour.B8());
    _call.colour[3] = static_cast<std::uint8_t>(_colour.A8());
}

// A null target leaves call.target at its default, which stands for the output. Targets are
// numbered as they first appear: the first gets 0, the second 1, and going back to the first gives
// 0 again.
void Renderer::RecordTarget(void* _target) {
    if (!m_recorder) {
        return;
    }
    RenderRecording::Call call;
    call.op = RenderRecording::Op::TARGET;
    if (auto* target = static_cast<SDL_Texture*>(_target)) {
        // The number offered is the length of the target list before the push below, so the map's
        // number and the place in the list stay the same.
        auto [it, added] = m_recorder->targets.try_emplace(
            target, static_cast<int>(m_recorder->recording.targets.size()));
        if (added) {
            RenderRecording::Target made;
            SDL_QueryTexture(target, &made.format, nullptr, &made.width, &made.height);
            m_recorder->recording.targets.push_back(made);
        }
        call.target = it->second;
    }
    Record(call);
}

// Takes the pixels once for each SDL texture; later draws from it get the same index. The caller
// must have checked m_recorder, which is used here unasked.
int Renderer::RecordedPicture(void* _texture) {
    auto* texture = static_cast<SDL_Texture*>(_texture);
    if (auto known = m_recorder->pictures.find(texture); known != m_recorder->pictures.end()) {
        return known->second;
    }
    // Textures cannot be read directly: copy it as it is into a scratch target and read that,
    // leaving the renderer's and the texture's state as they were.
    SDL_Renderer* renderer = m_native->renderer;
    RenderRecording::Picture picture;
    SDL_QueryTexture(texture, nullptr, nullptr, &picture.width, &picture.height);
    // Four bytes a pixel, so 64 x 32 takes 8192. The bytes start at zero and stay so if the
    // scratch target cannot be used.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    SDL_Texture* scratch = SDL_CreateTexture(
        renderer, m_native->textureFormat, SDL_TEXTUREACCESS_TARGET, picture.width, picture.height);
    // Read before the target changes, because SDL gives a texture target a clip state of its own;
    // these values belong to the previous target.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    if (scratch != nullptr && SDL_SetRenderTarget(renderer, scratch) == 0) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        // The stored pixels must be free of tint and blending: RecordCopy keeps those with each
        // call, and a replay would otherwise apply them twice.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderReadPixels(renderer, nullptr, m_native->textureFormat, picture.pixels.data(),
                             picture.width * 4);
    }
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetRenderTarget(renderer, previous);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (scratch != nullptr) {
        SDL_DestroyTexture(scratch);
    }
    const int index = static_cast<int>(m_recorder->recording.pictures.size());
    m_recorder->recording.pictures.push_back(std::move(picture));
    m_recorder->pictures.emplace(texture, index);
    return index;
}

// Tint and blend mode are read back from the SDL texture, so the caller has to set them on it
// before this call. A null _centre makes a plain COPY, any other a COPY_EX.
void Renderer::RecordCopy(void* _texture, const PixelRect* _source, const float _to[4],
                          double _angle, const float _centre[2], int _flip) {
    if (!m_recorder) {
        return;
    }
    auto* texture = static_cast<SDL_Texture*>(_texture);
    RenderRecording::Call call;
    call.op = _centre != nullptr ? RenderRecording::Op::COPY_EX : RenderRecording::Op::COPY;
    // A target drawn into earlier in the recording is replayed as one; anything else is a
    // picture of its pixels now.
    if (auto target = m_recorder->targets.find(texture); target != m_recorder->targets.end()) {
        call.target = target->second;
    } else {
        // This may change the texture's blend mode and tint for a moment, but puts them back, so
        // the values read further down are still the quad's.
        call.picture = RecordedPicture(texture);
    }
    if (_source != nullptr) {
        call.hasSource = true;
        call.source[0] = _source->x;
        call.source[1] = _source->y;
        call.source[2] = _source->w;
        call.source[3] = _source->h;
    }
    call.hasRect = true;
    // The size comes from call.rect because _to, as a parameter, is only a pointer and its sizeof
    // would be a pointer's.
    std::memcpy(call.rect, _to, sizeof(call.rect));
    call.angle = _angle;
    if (_centre != nullptr) {
        call.centre[0] = _centre[0];
        call.centre[1] = _centre[1];
    }
    call.flip = _flip;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &blend);
    call.blend = blend;
    SDL_GetTextureColorMod(texture, &call.colour[0], &call.colour[1], &call.colour[2]);
    SDL_GetTextureAlphaMod(texture, &call.colour[3]);
    Record(call);
}

}  // namespace engine
