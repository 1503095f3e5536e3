/*
 * Forwards the board's sound calls unchanged to a sound system held by reference, which must
 * therefore outlive this object.
 */
#include "app/AppBoardSound.h"

#include "app/SoundSystem.h"

namespace kw {

AppBoardSound::AppBoardSound(SoundSystem& _sound) : m_sound(_sound) {}

AppBoardSound::~AppBoardSound() = default;

void AppBoardSound::PlaySE(int32_t _cueId) {
    m_sound.PlaySE(_cueId);
}

void AppBoardSound::PlayBGM(int32_t _cueId) {
    m_sound.PlayBGM(_cueId);
}

void AppBoardSound::StopBGM() {
    m_sound.StopBGM();
}

}  // namespace kw
