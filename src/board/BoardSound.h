#pragma once

#include <cstdint>

namespace kw {

// How the board makes itself heard. The board sits below the application frame that owns the
// sound system, so the game screen hands the board (in its context) an implementation that
// forwards to it; tests hand in a recorder, and a board meant to be silent NoBoardSound.
class BoardSound {
public:
    // Cue ids the board plays itself.
    enum class SEType : int32_t {
        PLAYER_WALK = 22,
        PLAYER_DAD_FANFARE = 24,
        ITEM_DROP = 25,
        ITEM_EAT = 26,
        ITEM_RANKUP = 28,
        // A player form other than the first appears.
        PLAYER_TRANSFORM = 661,
    };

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
