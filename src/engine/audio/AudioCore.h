#pragma once

// The shared state behind AudioSystem, SoundSource and AudioPlayback. Engine-internal: sources
// and handles hold it weakly, so they stay safe to use after the audio system is gone.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioConfig.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/CueSheet.h"

namespace engine {

class FrameLoop;

namespace detail {

struct AudioSourceState {
    std::string sheet;
    float volume = 1.0f;
    int attackMs = 0;
    int releaseMs = 0;
};

struct AudioVoice {
    std::int64_t serial = 0;
    std::shared_ptr<AudioSourceState> source;
    int cueId = -1;
    CueSheet::Kind kind = CueSheet::Kind::EFFECT;
    double cueVolume = 1.0;
    bool loop = false;
    int channel = -1;
    double start = 0.0;
    double duration = std::numeric_limits<double>::infinity();
    double attack = 0.0;   // seconds
    double release = 0.0;  // seconds, fixed when stopped
    bool stopping = false;
    double stopTime = 0.0;
    double stopLevel = 0.0;  // envelope level when the stop began
    bool cut = false;
    float sentGain = -1.0f;  // last gain handed to the backend
};

struct AudioCore {
    struct Sound {
        int backendId = -1;
        double duration = 0.0;
        bool failed = false;  // logged once; not read again until the next configuration
    };

    AudioCore(FrameLoop& _loop, std::unique_ptr<AudioBackend> _backend, AudioSystem::Backend _kind)
        : loop(_loop), backend(std::move(_backend)), backendKind(_kind) {}

    double Now() const;

    PlaybackStatus Status(const AudioVoice& _voice) const;
    double EnvelopeLevel(const AudioVoice& _voice) const;
    float Gain(const AudioVoice& _voice) const;

    AudioPlayback Play(const std::shared_ptr<AudioSourceState>& _source, int _cueId);
    void Stop(AudioVoice& _voice);
    void StopSource(const AudioSourceState* _source);
    void CutSource(const AudioSourceState* _source);
    void Cut(AudioVoice& _voice, const char* _reason);
    void CutAll();
    void Record(const char* _what, const std::string& _sheet, int _cueId, double _value);
    // Sends changed gains to the backend and lets go of voices that have ended.
    void Update();
    void SendGain(AudioVoice& _voice);

    const Sound* LoadSound(const std::string& _file);
    void FreeSounds();
    int FreeChannel();

    FrameLoop& loop;
    std::unique_ptr<AudioBackend> backend;
    AudioSystem::Backend backendKind;
    AudioConfig config;
    std::vector<CueSheet> sheets;
    std::filesystem::path folder;
    AudioSystem::SoundReader reader;
    std::map<std::string, Sound> sounds;
    std::vector<std::shared_ptr<AudioVoice>> voices;
    std::vector<AudioSystem::Call> calls;
    std::weak_ptr<AudioCore> self;
    std::int64_t nextSerial = 0;
};

}  // namespace detail
}  // namespace engine
