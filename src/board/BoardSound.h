#pragma once

#include <cstdint>

namespace kw {

// How the board makes itself heard. The board sits below the application frame that owns the
// sound system, so the game screen installs an implementation that forwards to it; tests
// install a recorder. With nothing installed the board plays no sound.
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

    // The installed sound, or nullptr.
    static BoardSound* Instance();
    static void SetInstance(BoardSound* _instance);

    // Forward to the installed sound; nothing happens without one.
    static void SE(int32_t _cueId);
    static void SE(SEType _type) { SE(static_cast<int32_t>(_type)); }
    static void BGM(int32_t _cueId);
    static void StopMusic();

protected:
    BoardSound() = default;
    BoardSound(const BoardSound&) = default;
    BoardSound& operator=(const BoardSound&) = default;
};

}  // namespace kw
