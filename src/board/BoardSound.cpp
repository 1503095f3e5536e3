/*
 * Holds one global BoardSound pointer and forwards cue calls to it; while none is set, the calls
 * do nothing.
 */
#include "board/BoardSound.h"

namespace kw {

namespace {
BoardSound* g_instance = nullptr;
}

BoardSound* BoardSound::Instance() {
    return g_instance;
}

// Stores the bare pointer without taking ownership; null turns the forwarding off.
void BoardSound::SetInstance(BoardSound* _instance) {
    g_instance = _instance;
}

void BoardSound::SE(int32_t _cueId) {
    if (g_instance != nullptr) {
        g_instance->PlaySE(_cueId);
    }
}

void BoardSound::BGM(int32_t _cueId) {
    if (g_instance != nullptr) {
        g_instance->PlayBGM(_cueId);
    }
}

void BoardSound::StopMusic() {
    if (g_instance != nullptr) {
        g_instance->StopBGM();
    }
}

}  // namespace kw
