#pragma once

#include <cstdint>

#include "behaviour/ActionEnemyBoss01.h"

namespace kw {

// The fourth boss fights like the first with a shorter temper: it takes the player as its
// target at once, wherever it is, and its wind-up lasts at most one more turn; a wind-up of
// none chases on although the player is in reach.
class ActionEnemyBoss04 final : public ActionEnemyBoss01 {
public:
    static constexpr int32_t kBossId = 53;

    ActionEnemyBoss04() : ActionEnemyBoss01(kBossId) {}

protected:
    engine::Task<> FindTarget() override;
    int32_t DrawWindUp() override;
};

}  // namespace kw
