#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionEnemyBoss05.h"

namespace kw {

// The sixth boss summons like the fifth but warps instead of walking: one warp a turn, next to
// the player now and then, and it arms its special attack when the player is inside it in the
// player's direction, turning to it.
class ActionEnemyBoss06 final : public ActionEnemyBoss05 {
public:
    static constexpr int32_t kBossId = 55;
    using ValueType = ActionEnemyBoss05::ValueType;

    ActionEnemyBoss06() : ActionEnemyBoss05(kBossId) {}

protected:
    engine::Task<> Approach(std::optional<MoveParam> _moveParam, Grid _targetGrid) override;
};

}  // namespace kw
