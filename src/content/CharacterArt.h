#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/ArtAnim.h"
#include "content/ArtCanvas.h"

namespace kw {

class EmojiArt;

// One sprite-animation file made by the art build: its document and its atlas texture.
struct ArtDocument {
    std::string name;  // the file's name as the game loads it ("player_wanderer")
    ArtAnim anim;      // anim.atlas names the atlas texture
    ArtCanvas atlas;
};

// Board characters and props drawn from emoji, with procedural motion: the numbered animation
// sets that the player, enemies, minors, gimmicks and floor items play.
class CharacterArt {
public:
    // One row of content/art/characters.csv.
    struct Recipe {
        std::string ssName;
        // player, enemy, boss, boss_wide, minor, tree, exit, flower, thorn, fire, prop, item,
        // title, gacha
        std::string kind;
        std::uint32_t emoji = 0;
        std::uint32_t overlay = 0;  // second glyph drawn over the first, 0 for none
        std::string faces;          // which way the glyph looks: left, right or front
        int size = 72;              // sprite height in pixels (one cell is 96)
        bool light = false;         // carries a light: a part named "Light"
        bool floating = false;      // hovers above the floor
        bool gauge = false;         // ten gauge parts "Gauge00".."Gauge09"
        ArtColor tint{1, 1, 1, 1};
        std::string where;  // "content/art/characters.csv:5" for messages
    };

    // Animation numbers of each kind's document, for checks.
    static constexpr int kPlayerAnimations = 40;    // 0-39
    static constexpr int kEnemyAnimations = 20;     // 0-19
    static constexpr int kBossAnimations = 27;      // 0-18 as enemies, 19-26 wind-up by facing
    static constexpr int kWideBossAnimations = 10;  // 0 wait ... 9 defeated

    static ArtDocument Build(const Recipe& _recipe, EmojiArt& _emoji);

    // Screen-space unit vector of a facing (y up), in direction order UP, DOWN, RIGHT, LEFT,
    // UR, DR, DL, UL.
    static void Direction(int _dir, float& _x, float& _y);
};

}  // namespace kw
