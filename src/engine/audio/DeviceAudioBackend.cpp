#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

// Every voice is a mixer channel playing a fully decoded chunk: two music tracks must overlap
// while one fades out and the next fades in, which the mixer's single music stream cannot do.
class DeviceAudioBackend final : public AudioBackend {
public:
    DeviceAudioBackend() = default;
    DeviceAudioBackend(const DeviceAudioBackend&) = delete;
    DeviceAudioBackend& operator=(const DeviceAudioBackend&) = delete;
    ~DeviceAudioBackend() override {
        if (!m_open) {
            return;
        }
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : m_sounds) {
            Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& _error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            _error = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            _error = std::string("mixer: ") + Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_open = true;
        return true;
    }

    bool RecordsCalls() const override { return false; }

    void SetChannelCount(int _count) override {
        Mix_HaltChannel(-1);
        Mix_AllocateChannels(_count);
    }

    int LoadSound(std::string_view _wav, const std::string& _label, std::string& _error) override {
        SDL_RWops* stream = SDL_RWFromConstMem(_wav.data(), static_cast<int>(_wav.size()));
        Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (chunk == nullptr) {
            _error = _label + ": " + Mix_GetError();
            return -1;
        }
        const int id = m_nextSound++;
        m_sounds.emplace(id, chunk);
        return id;
    }

    void FreeSound(int _sound) override {
        const auto found = m_sounds.find(_sound);
        if (found != m_sounds.end()) {
            // The mixer halts every channel still playing the chunk before freeing it.
            Mix_FreeChunk(found->second);
            m_sounds.erase(found);
        }
    }

    bool Start(int _channel, int _sound, bool _loop, float _gain, std::string& _error) override {
        const auto found = m_sounds.find(_sound);
        if (found == m_sounds.end()) {
            _error = "unknown sound " + std::to_string(_sound);
            return false;
        }
        Mix_HaltChannel(_channel);
        Mix_Volume(_channel, ToVolume(_gain));
        if (Mix_PlayChannel(_channel, found->second, _loop ? -1 : 0) < 0) {
            _error = std::string("mixer: ") + Mix_GetError();
            return false;
        }
        return true;
    }

    void SetGain(int _channel, float _gain) override { Mix_Volume(_channel, ToVolume(_gain)); }

    void Halt(int _channel) override { Mix_HaltChannel(_channel); }

private:
    static int ToVolume(float _gain) {
        return static_cast<int>(std::lround(std::clamp(_gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    bool m_open = false;
    int m_nextSound = 0;
    std::map<int, Mix_Chunk*> m_sounds;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& _error) {
    auto backend = std::make_unique<DeviceAudioBackend>();
    if (!backend->Open(_error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace engine
