/*
 * Picks the landing cell, by a search inwards from the far end for a push and by random draws for
 * a warp, and supplies the move that goes with either. An empty result tells the caller that no
 * tried cell passed.
 */
#include "board/PushWarp.h"

#include <memory>

#include "engine/base/Curve.h"
#include "engine/base/Random.h"

namespace kw {

std::optional<Grid> PushWarp::PushDestination(Grid _from, DirType _dir, int32_t _distance,
                                              const LandTest& _canLand) {
    // With _distance 3 the cells 3, 2 and 1 steps away are tried in turn.
    for (int32_t step = _distance; step >= 1; --step) {
        const Grid grid = GameCommonFunc::GetGrid(_from, _dir, step);
        if (_canLand(grid)) {
            return grid;
        }
    }
    return std::nullopt;
}

std::optional<Grid> PushWarp::WarpDestination(engine::Random& _random, int _tries,
                                              const LandTest& _canLand) {
    engine::Random& random = _random;
    for (int i = 0; i < _tries; ++i) {
        // Drawn in two statements because the arguments of one call have no fixed order of
        // evaluation.
        const int32_t x = random.Range(kWarpMin, kWarpEnd);
        const int32_t y = random.Range(kWarpMin, kWarpEnd);
        if (_canLand(Grid(x, y))) {
            return Grid(x, y);
        }
    }
    return std::nullopt;
}

GameCommonFunc::MoveParam PushWarp::Move(DirType _dir) {
    // One curve for every push and warp: the moves only read it.
    static const auto kLinear = std::make_shared<const engine::Curve>(engine::Curve::Linear());
    return GameCommonFunc::MoveParam(GameCommonFunc::MoveParam::SpeedType::HIGH, kLinear, _dir);
}

}  // namespace kw
