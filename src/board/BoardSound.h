#pragma once

#include <cstdint>

#include "data/CodeSoundCues.h"

namespace kw {

// How the board makes itself heard. The board sits below the application frame that owns the
// sound system, so the game screen hands the board (in its context) an implementation that
// forwards to it; tests hand in a recorder, and a board meant to be silent NoBoardSound.
class BoardSound {
public:
    // Cue ids the board plays itself (PLAYER_WALK to ITEM_RANKUP and PLAYER_TRANSFORM).
    using SEType = CodeSoundCues::Se;

    virtual ~BoardSound() = default;

    virtual void PlaySE(int32_t _cueId) = 0;
    virtual void PlayBGM(int32_t _cueId) = 0;
    virtual void StopBGM() = 0;

    void SE(SEType _type) { PlaySE(static_cast<int32_t>(_type)); }

protected:
    BoardSound() = default;
    BoardSound(const BoardSound&) = default;
    BoardSound& operator=(const BoardSound&) = default;
};

// The sound of a board chosen to be silent on purpose (the simulator, a tool, a test that does
// not listen).
class NoBoardSound final : public BoardSound {
public:
    void PlaySE(int32_t) override {}
    void PlayBGM(int32_t) override {}
    void StopBGM() override {}
};

}  // namespace kw
