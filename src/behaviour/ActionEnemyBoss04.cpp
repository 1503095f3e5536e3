/*
 * Overrides two hooks of ActionEnemyBoss01: targeting finishes without waiting, and the wind-up
 * draw gives 0 or 1.
 */
#include "behaviour/ActionEnemyBoss04.h"

#include "board/BoardContext.h"
#include "engine/base/Random.h"

namespace kw {

engine::Task<> ActionEnemyBoss04::FindTarget() {
    TakePlayerAsTarget();
    co_return;
}

int32_t ActionEnemyBoss04::DrawWindUp() {
    return Context().Random().Range(0, 2);
}

}  // namespace kw
