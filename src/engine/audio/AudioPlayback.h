#pragma once

#include <memory>

namespace engine {

namespace detail {
struct AudioCore;
struct AudioVoice;
}  // namespace detail

enum class PlaybackStatus {
    PLAYING,    // sounding (including its attack)
    RELEASING,  // stopped, fading out over its source's release time
    ENDED,      // silent for good: played to its end, released, cut, or never started
};

// A handle to one started cue. Cheap to copy; outlives the playback, the source and the audio
// system (it then reports ENDED). An empty handle (an unknown cue id, no free voice) is ENDED
// from the start.
class AudioPlayback {
public:
    AudioPlayback() = default;

    // False for an empty handle.
    bool IsValid() const { return m_started; }
    PlaybackStatus Status() const;
    // Playing or releasing: the sound is still audible.
    bool IsPlaying() const { return Status() != PlaybackStatus::ENDED; }
    // The cue id it was started with; -1 for an empty handle.
    int CueId() const { return m_cueId; }
    // The gain it sounds at now: cue volume x source volume x envelope (0 once ended). What the
    // device plays follows it frame by frame; tests read fades from it.
    float Gain() const;
    // Fades out over the source's release time (at once when that is 0); nothing once stopped.
    void Stop() const;

private:
    friend struct detail::AudioCore;
    AudioPlayback(std::weak_ptr<detail::AudioCore> _core, std::weak_ptr<detail::AudioVoice> _voice,
                  int _cueId)
        : m_core(std::move(_core)), m_voice(std::move(_voice)), m_cueId(_cueId), m_started(true) {}

    std::weak_ptr<detail::AudioCore> m_core;
    std::weak_ptr<detail::AudioVoice> m_voice;
    int m_cueId = -1;
    bool m_started = false;
};

}  // namespace engine
