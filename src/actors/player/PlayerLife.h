#pragma once

#include <cstdint>

namespace kw {

class BoardContext;

// How effects change the player's life and maximum life, kept in the board's save data.
class PlayerLife {
public:
    // The largest maximum life; a maximum that reaches kLifeMaxLimit + 1 or more is cut back.
    static constexpr int32_t kLifeMaxLimit = 999;

    // A damage amount as it reaches the player, after its statuses: positive hurts (life does
    // not go below 0, and a SPRIRIT status turns a hit below 0 into 1 life left, while a hit
    // to exactly 0 stays fatal), negative heals up to the maximum, 0 changes nothing.
    static void Damage(const BoardContext& _context, int32_t _amount);

    // Grows or shrinks the maximum life by _amount; growing heals by the same amount. Life
    // never stays above the new maximum. Returns the maximum before the change.
    static int32_t ChangeLifeMax(const BoardContext& _context, int32_t _amount);

    // Whether the player's life has run out.
    static bool IsDefeated(const BoardContext& _context);
};

}  // namespace kw
