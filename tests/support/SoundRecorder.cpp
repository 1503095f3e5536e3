/*
 * Records sound calls as text instead of playing them. Effects also go into a list of cue numbers,
 * so tests can check those without parsing the text log.
 */
#include "support/SoundRecorder.h"

namespace kwtest {

SoundRecorder::SoundRecorder() = default;

SoundRecorder::~SoundRecorder() = default;

void SoundRecorder::PlaySE(int32_t _cueId) {
    m_calls.push_back("SE " + std::to_string(_cueId));
    m_seCues.push_back(_cueId);
}

void SoundRecorder::PlayBGM(int32_t _cueId) {
    m_calls.push_back("BGM " + std::to_string(_cueId));
}

void SoundRecorder::StopBGM() {
    m_calls.push_back("StopBGM");
}

std::vector<int32_t> SoundRecorder::SeCues() const {
    return m_seCues;
}

}  // namespace kwtest
