#pragma once

#include <cstdint>
#include <optional>

#include "behaviour/ActionEnemyBoss.h"

namespace kw {

// The first boss: notices the player within its notice distance, chases it, and once the
// player is inside its normal attack winds up for one or two more turns, arms, and strikes
// where it faces. Once it has a target it never lets go.
class ActionEnemyBoss01 : public ActionEnemyBoss {
public:
    static constexpr int32_t kBossId = 50;

    ActionEnemyBoss01() : ActionEnemyBoss(kBossId) {}

protected:
    explicit ActionEnemyBoss01(int32_t _bossId) : ActionEnemyBoss(_bossId) {}

    engine::Task<> BossAction(std::optional<MoveParam> _moveParam,
                              ActionFinishFunc _actionFinishEvent) override;
    // The turn without a target: look for one within the notice distance.
    virtual engine::Task<> FindTarget();
    // How many more turns the wind-up lasts; 0 chases on at once.
    virtual int32_t DrawWindUp();
};

}  // namespace kw
