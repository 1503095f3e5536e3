#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardSound.h"

namespace kwtest {

// A board's sound that writes down every call, in order: "SE 22", "BGM 3", "StopBGM".
class SoundRecorder final : public kw::BoardSound {
public:
    SoundRecorder();
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void PlaySE(int32_t _cueId) override;
    void PlayBGM(int32_t _cueId) override;
    void StopBGM() override;

    const std::vector<std::string>& Calls() const { return m_calls; }
    // The effect cues played, in order.
    std::vector<int32_t> SeCues() const;
    void Clear() {
        m_calls.clear();
        m_seCues.clear();
    }

private:
    std::vector<std::string> m_calls;
    std::vector<int32_t> m_seCues;
};

}  // namespace kwtest
