#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionEnemyBoss.h"

namespace kw {

// The fifth boss wanders three random steps a turn, arms its special attack when the player
// stands inside it in the boss's own facing, and answers a hit with reinforcements: in its next
// turn it summons with its normal effect after moving.
class ActionEnemyBoss05 : public ActionEnemyBoss {
public:
    static constexpr int32_t kBossId = 54;
    static constexpr int32_t kMoveCount = 3;
    enum class ValueType : int32_t { MOVE = 0, CREATE_ENEMY = 1 };

    ActionEnemyBoss05() : ActionEnemyBoss(kBossId) {}

protected:
    explicit ActionEnemyBoss05(int32_t _bossId) : ActionEnemyBoss(_bossId) {}

    engine::Task<> BossAction(std::optional<MoveParam> _moveParam,
                              ActionFinishFunc _actionFinishEvent) final;
    void OnHit() final;
    // The turn's arming check (in the wandering phase) and moves towards or around the target.
    virtual engine::Task<> Approach(std::optional<MoveParam> _moveParam, Grid _targetGrid);
    // One move to _next by field 2's code, facing the way it goes; the shadow follows the cell.
    engine::Task<> StepTo(Grid _next, std::optional<MoveParam> _moveParam);
};

}  // namespace kw
