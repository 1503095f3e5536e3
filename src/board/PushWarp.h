#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "board/GameCommonFunc.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"

namespace engine {
class Random;
}

namespace kw {

// Where a pushed or warped character lands and how it gets there, the same for the player and
// for every behaviour. Who may land on a cell is the caller's test: the player and the
// behaviours ask different managers. Only the landing cell is tested, never the cells on the
// way, so a push may carry a character over a wall.
class PushWarp {
public:
    // Whether the character may land on _grid.
    using LandTest = std::function<bool(Grid _grid)>;

    // Draws of a warp effect before the character stays where it is.
    static constexpr int kWarpTries = 100;
    // A warp lands on columns and rows kWarpMin to kWarpEnd - 1: the middle of the board.
    static constexpr int32_t kWarpMin = 8;
    static constexpr int32_t kWarpEnd = 24;

    // The farthest of the cells _distance, _distance - 1, ..., 1 steps from _from towards _dir
    // that passes _canLand; none when none does or _distance is 0 or less.
    static std::optional<Grid> PushDestination(Grid _from, DirType _dir, int32_t _distance,
                                               const LandTest& _canLand);
    // The first of up to _tries random cells of the board's middle (the column drawn before the
    // row, from _random) that passes _canLand; none after _tries failures.
    static std::optional<Grid> WarpDestination(engine::Random& _random, int _tries,
                                               const LandTest& _canLand);
    // The move of a push or a warp: fast and linear, facing _dir.
    static GameCommonFunc::MoveParam Move(DirType _dir);
};

}  // namespace kw
