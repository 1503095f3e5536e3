#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioPlayback.h"

namespace engine {

namespace detail {
struct AudioCore;
struct AudioSourceState;
}  // namespace detail

// A player of one cue sheet's cues, with its own volume and envelope. Any number of its
// playbacks may overlap. Destroying the source cuts its playbacks at once (no release).
// Made by AudioSystem::CreateSource.
class SoundSource {
public:
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;
    ~SoundSource();

    const std::string& SheetName() const;

    // Starts cue _cueId of the source's sheet and returns its handle; an unknown cue, a sound
    // that cannot be read or no free voice logs the reason and gives an empty handle.
    AudioPlayback Play(int _cueId);
    // Stops every playback of this source, each with the release time.
    void StopAll();

    // 0 to 1 (values outside are clamped); applies to playbacks already sounding too.
    void SetVolume(float _volume);
    float Volume() const;
    // Envelope times in milliseconds (negative counts as 0): a playback rises from silence over
    // the attack time when it starts and falls to silence over the release time when stopped.
    void SetAttackTime(int _milliseconds);
    int AttackTime() const;
    void SetReleaseTime(int _milliseconds);
    int ReleaseTime() const;

private:
    friend class AudioSystem;
    SoundSource(std::weak_ptr<detail::AudioCore> _core, std::string _sheetName);

    std::weak_ptr<detail::AudioCore> m_core;
    std::shared_ptr<detail::AudioSourceState> m_state;
};

}  // namespace engine
