#pragma once

#include <cstdint>

#include "data/EnumNames.h"

namespace kw {

// The cues the game's code plays by itself, without a table naming them: the sound system's
// interface effects, the board's own effects and the title music. The sound system and the board
// take their cue ids from here, so the content tool can count these as uses of the cue sheet
// without knowing the layers above it.
class CodeSoundCues {
public:
    enum class Se : int32_t {
        OPEN_SCENE = 1,
        CLOSE_SCENE = 2,
        WINDOW_OPEN = 3,
        WINDOW_CLOSE = 4,
        BUTTON_PRESS = 5,
        BUTTON_LONG_PRESS = 6,
        TITLE_TAP = 20,
        PLAYER_WALK = 22,
        PLAYER_DAD_FANFARE = 24,
        ITEM_DROP = 25,
        ITEM_EAT = 26,
        ITEM_RANKUP = 28,
        GOOD_STATUS = 29,
        BAD_STATUS = 30,
        GACHA = 31,
        // A player form other than the first appears.
        PLAYER_TRANSFORM = 661,
    };
    static constexpr EnumNameTable<Se, 16> kSeNames = {{
        {"OPEN_SCENE", Se::OPEN_SCENE},
        {"CLOSE_SCENE", Se::CLOSE_SCENE},
        {"WINDOW_OPEN", Se::WINDOW_OPEN},
        {"WINDOW_CLOSE", Se::WINDOW_CLOSE},
        {"BUTTON_PRESS", Se::BUTTON_PRESS},
        {"BUTTON_LONG_PRESS", Se::BUTTON_LONG_PRESS},
        {"TITLE_TAP", Se::TITLE_TAP},
        {"PLAYER_WALK", Se::PLAYER_WALK},
        {"PLAYER_DAD_FANFARE", Se::PLAYER_DAD_FANFARE},
        {"ITEM_DROP", Se::ITEM_DROP},
        {"ITEM_EAT", Se::ITEM_EAT},
        {"ITEM_RANKUP", Se::ITEM_RANKUP},
        {"GOOD_STATUS", Se::GOOD_STATUS},
        {"BAD_STATUS", Se::BAD_STATUS},
        {"GACHA", Se::GACHA},
        {"PLAYER_TRANSFORM", Se::PLAYER_TRANSFORM},
    }};

    // The title screen's music.
    static constexpr int32_t kTitleBgm = 1;
};

}  // namespace kw
