/*
 * Forwards one source's calls to the audio core. The settings sit in a shared state object, which
 * Play hands to the core and by which voices are matched to their source. The core is held weakly
 * and locked for each use: once it is gone, setters still store their value, Play gives an empty
 * handle, and stopping does nothing.
 */
#include "engine/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioCore.h"

namespace engine {

SoundSource::SoundSource(std::weak_ptr<detail::AudioCore> _core, std::string _sheetName)
    : m_core(std::move(_core)), m_state(std::make_shared<detail::AudioSourceState>()) {
    m_state->sheet = std::move(_sheetName);
}

SoundSource::~SoundSource() {
    if (const auto core = m_core.lock()) {
        core->CutSource(m_state.get());
    }
}

const std::string& SoundSource::SheetName() const {
    return m_state->sheet;
}

AudioPlayback SoundSource::Play(int _cueId) {
    const auto core = m_core.lock();
    if (!core) {
        return {};
    }
    return core->Play(m_state, _cueId);
}

void SoundSource::StopAll() {
    if (const auto core = m_core.lock()) {
        core->StopSource(m_state.get());
    }
}

void SoundSource::SetVolume(float _volume) {
    // NaN is tested first because std::clamp would let it through, its comparisons being false.
    m_state->volume = std::isnan(_volume) ? 0.0f : std::clamp(_volume, 0.0f, 1.0f);
    if (const auto core = m_core.lock()) {
        core->Record("volume", m_state->sheet, -1, m_state->volume);
        for (const auto& voice : core->voices) {
            // Voices of this source that have not ended get their gain sent again, so the change
            // does not wait for the next Play.
            if (voice->source == m_state && core->Status(*voice) != PlaybackStatus::ENDED) {
                core->SendGain(*voice);
            }
        }
    }
}

float SoundSource::Volume() const {
    return m_state->volume;
}

void SoundSource::SetAttackTime(int _milliseconds) {
    // Only stored and recorded: unlike SetVolume, this sends nothing to the voices.
    m_state->attackMs = std::max(0, _milliseconds);
    if (const auto core = m_core.lock()) {
        core->Record("attack", m_state->sheet, -1, m_state->attackMs);
    }
}

int SoundSource::AttackTime() const {
    return m_state->attackMs;
}

void SoundSource::SetReleaseTime(int _milliseconds) {
    m_state->releaseMs = std::max(0, _milliseconds);
    if (const auto core = m_core.lock()) {
        core->Record("release", m_state->sheet, -1, m_state->releaseMs);
    }
}

int SoundSource::ReleaseTime() const {
    return m_state->releaseMs;
}

}  // namespace engine
