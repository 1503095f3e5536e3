/*
 * Plays sounds through SDL_mixer, whose functions are looked up at run time and called through a
 * table of pointers. MakeDeviceAudioBackend fetches that table, builds the backend on it and opens
 * the device; a failure in either step gives null with a reason. Sounds are decoded whole by
 * LoadSound and kept under integer ids; Start finds the chunk by id and puts it on the channel the
 * caller picked. The destructor undoes the setup in reverse, and only if opening succeeded.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

// The mixer's functions this backend calls. The mixer is opened when a window's game first
// opens the sound device, never by a headless run.
struct MixerApi {
    // decltype takes just the type from the header's declaration, so naming a function here does
    // not link against it, and the pointer always has the declared signature.
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV_RW) loadWav;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Volume) volume;
};

// The compiler cannot check that a string fits its field: a wrong pair would call one function
// through another's signature.
void BindMixer(SymbolBinder& _bind, MixerApi& _api) {
    _bind(_api.openAudio, "Mix_OpenAudio");
    _bind(_api.closeAudio, "Mix_CloseAudio");
    _bind(_api.allocateChannels, "Mix_AllocateChannels");
    _bind(_api.loadWav, "Mix_LoadWAV_RW");
    _bind(_api.freeChunk, "Mix_FreeChunk");
    _bind(_api.playChannel, "Mix_PlayChannel");
    _bind(_api.haltChannel, "Mix_HaltChannel");
    _bind(_api.volume, "Mix_Volume");
}

// Null with the reason when the mixer library cannot be loaded.
const MixerApi* Mixer(std::string& _error) {
    // Built on the first call and kept for the rest of the run, which the reference held by a
    // backend relies on.
    static LoadedLibrary<MixerApi> library({KW_MIXER_LIBRARY}, &BindMixer);
    return library.Get(_error);
}

// Every voice is a mixer channel playing a fully decoded chunk: two music tracks must overlap
// while one fades out and the next fades in, which the mixer's single music stream cannot do.
class DeviceAudioBackend final : public AudioBackend {
public:
    explicit DeviceAudioBackend(const MixerApi& _mix) : m_mix(_mix) {}
    DeviceAudioBackend(const DeviceAudioBackend&) = delete;
    DeviceAudioBackend& operator=(const DeviceAudioBackend&) = delete;
    ~DeviceAudioBackend() override {
        // A failed Open has already undone its own steps, so there is nothing to close here.
        if (!m_open) {
            return;
        }
        // Channel -1 means all channels. Chunks are freed while the mixer is still open, and SDL's
        // audio goes last because the mixer runs on it.
        m_mix.haltChannel(-1);
        for (auto& [id, chunk] : m_sounds) {
            m_mix.freeChunk(chunk);
        }
        m_mix.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(std::string& _error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            _error = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        // Stereo 16-bit samples in the machine's byte order; a buffer of 1024 frames at 44100 Hz
        // is about 23 ms of sound.
        if (m_mix.openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            _error = std::string("mixer: ") + Mix_GetError();
            // SDL counts subsystem starts, so the one above has to be paired here; the destructor
            // skips a backend that never opened.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_open = true;
        return true;
    }

    bool RecordsCalls() const override { return false; }

    void SetChannelCount(int _count) override {
        m_mix.haltChannel(-1);
        m_mix.allocateChannels(_count);
    }

    int LoadSound(std::string_view _wav, const std::string& _label, std::string& _error) override {
        // The stream reads the caller's bytes in place. The 1 makes the loader close the stream,
        // on failure too, and the chunk holds decoded samples, so _wav is needed only during this
        // call.
        SDL_RWops* stream = SDL_RWFromConstMem(_wav.data(), static_cast<int>(_wav.size()));
        Mix_Chunk* chunk = stream != nullptr ? m_mix.loadWav(stream, 1) : nullptr;
        if (chunk == nullptr) {
            _error = _label + ": " + Mix_GetError();
            return -1;
        }
        // Ids are not reused after FreeSound, so a stale id fails in Start instead of playing a
        // newer sound.
        const int id = m_nextSound++;
        m_sounds.emplace(id, chunk);
        return id;
    }

    void FreeSound(int _sound) override {
        const auto found = m_sounds.find(_sound);
        if (found != m_sounds.end()) {
            // The mixer halts every channel still playing the chunk before freeing it.
            m_mix.freeChunk(found->second);
            m_sounds.erase(found);
        }
    }

    bool Start(int _channel, int _sound, bool _loop, float _gain, std::string& _error) override {
        const auto found = m_sounds.find(_sound);
        if (found == m_sounds.end()) {
            _error = "unknown sound " + std::to_string(_sound);
            return false;
        }
        m_mix.haltChannel(_channel);
        // Set before playing, so the sound does not begin at the gain the channel had last.
        m_mix.volume(_channel, ToVolume(_gain));
        // The argument counts repeats after the first pass: -1 repeats without end, 0 plays once.
        if (m_mix.playChannel(_channel, found->second, _loop ? -1 : 0) < 0) {
            _error = std::string("mixer: ") + Mix_GetError();
            return false;
        }
        return true;
    }

    void SetGain(int _channel, float _gain) override { m_mix.volume(_channel, ToVolume(_gain)); }

    void Halt(int _channel) override { m_mix.haltChannel(_channel); }

private:
    // Maps gain to the mixer's 0 to 128: 0.5 gives 64, 0.8 gives 102 (102.4 rounded), 1.5 is
    // clamped to 128. Clamping below matters too, as Mix_Volume takes -1 as a query and changes
    // nothing.
    static int ToVolume(float _gain) {
        return static_cast<int>(std::lround(std::clamp(_gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    const MixerApi& m_mix;
    bool m_open = false;
    int m_nextSound = 0;
    // Owns the chunks: each is freed once, by FreeSound or by the destructor.
    std::map<int, Mix_Chunk*> m_sounds;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& _error) {
    std::string error;
    const MixerApi* mix = Mixer(error);
    if (mix == nullptr) {
        _error = "mixer: " + error;
        return nullptr;
    }
    auto backend = std::make_unique<DeviceAudioBackend>(*mix);
    // Open writes its own prefixed reason straight to _error. On failure the backend is destroyed
    // with m_open still false.
    if (!backend->Open(_error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace engine
