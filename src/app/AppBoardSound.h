#pragma once

#include <cstdint>

#include "board/BoardSound.h"

namespace kw {

class SoundSystem;

// The board's sounds played by the application's sound system. Installs itself as the board's
// sound while it lives (and removes itself only when it is still the one installed).
class AppBoardSound final : public BoardSound {
public:
    explicit AppBoardSound(SoundSystem& _sound);
    ~AppBoardSound() override;
    AppBoardSound(const AppBoardSound&) = delete;
    AppBoardSound& operator=(const AppBoardSound&) = delete;

    void PlaySE(int32_t _cueId) override;
    void PlayBGM(int32_t _cueId) override;
    void StopBGM() override;

private:
    SoundSystem& m_sound;
};

}  // namespace kw
