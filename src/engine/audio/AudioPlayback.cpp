/*
 * Answers for one started cue by locking weak pointers to the audio core and the voice. Both must
 * still exist: Update drops ended voices, so a missing voice means ENDED, gain 0 and nothing to
 * stop.
 */
#include "engine/audio/AudioPlayback.h"

#include "engine/audio/AudioCore.h"

namespace engine {

PlaybackStatus AudioPlayback::Status() const {
    const auto core = m_core.lock();
    const auto voice = m_voice.lock();
    return core && voice ? core->Status(*voice) : PlaybackStatus::ENDED;
}

float AudioPlayback::Gain() const {
    const auto core = m_core.lock();
    const auto voice = m_voice.lock();
    return core && voice ? core->Gain(*voice) : 0.0f;
}

void AudioPlayback::Stop() const {
    const auto core = m_core.lock();
    const auto voice = m_voice.lock();
    if (core && voice) {
        core->Stop(*voice);
    }
}

}  // namespace engine
