#include "behaviour/ActionEnemyBoss04.h"

#include "data/GameServices.h"
#include "engine/base/Random.h"

namespace kw {

engine::Task<> ActionEnemyBoss04::FindTarget() {
    TakePlayerAsTarget();
    co_return;
}

int32_t ActionEnemyBoss04::DrawWindUp() {
    return GameServices::Random().Range(0, 2);
}

}  // namespace kw
