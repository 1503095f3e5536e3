#pragma once

#include <cstdint>

#include "board/BoardSound.h"

namespace kw {

class SoundSystem;

// The board's sounds played by the application's sound system; the board content hands it to
// every board made from it.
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
