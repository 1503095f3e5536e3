#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionEnemyBoss.h"

namespace kw {

// The third boss leaps behind the player (3, then 4, then 2 cells behind its back) with a turn
// of rest after each leap, and from the second leap on arms its special attack when the player
// is in reach. A strike starts the round again, and so does a hit once the first leap is over.
// Leaps take any cell but never leave the board.
class ActionEnemyBoss03 final : public ActionEnemyBoss {
public:
    static constexpr int32_t kBossId = 52;
    enum class ValueType : int32_t {
        TYPE_A1 = 0,
        TYPE_A2 = 1,
        TYPE_B1 = 2,
        TYPE_B2 = 3,
        TYPE_C1 = 4,
        TYPE_C2 = 5,
    };

    ActionEnemyBoss03() : ActionEnemyBoss(kBossId) {}

protected:
    engine::Task<> BossAction(std::optional<MoveParam> _moveParam,
                              ActionFinishFunc _actionFinishEvent) override;
    void OnHit() override;
};

}  // namespace kw
