#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionEnemyBoss.h"

namespace kw {

// The second boss circles the player in dashes that close in (4, 3 and 2 cells from the player
// in a random direction, then one step ahead), arms its special attack when the player is in
// reach after the first dash, and starts the circle again after a strike or a hit. Dashes take
// any cell, walls included, but never leave the board.
class ActionEnemyBoss02 final : public ActionEnemyBoss {
public:
    static constexpr int32_t kBossId = 51;
    enum class ValueType : int32_t { MOVE_1 = 0, MOVE_2 = 1, MOVE_3 = 2, MOVE_4 = 3 };

    ActionEnemyBoss02() : ActionEnemyBoss(kBossId) {}

protected:
    engine::Task<> BossAction(std::optional<MoveParam> _moveParam,
                              ActionFinishFunc _actionFinishEvent) override;
    void OnHit() override;
};

}  // namespace kw
