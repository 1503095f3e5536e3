/*
 * Plays a chase that turns into a timed attack, with m_value as the countdown and m_contractAttack
 * as the armed state. The armed strike is tested before the target, so it goes off even if the
 * target is gone. A draw of 2 runs like this: wind up, follow the target once more (2 to 1), arm
 * (1 to 0), strike.
 */
#include "behaviour/ActionEnemyBoss01.h"

#include <string>
#include <utility>
#include <vector>

#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/tasks/Invoke.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

engine::Task<> ActionEnemyBoss01::FindTarget() {
    co_await NoticeTarget();
}

int32_t ActionEnemyBoss01::DrawWindUp() {
    // The upper bound is excluded, so the draw is 1 or 2.
    return Context().Random().Range(1, 3);
}

engine::Task<> ActionEnemyBoss01::BossAction(std::optional<MoveParam> _moveParam,
                                             ActionFinishFunc _actionFinishEvent) {
    if (m_contractAttack) {
        m_contractAttack = false;
        // No reach check: the blow lands where the wind-up aimed.
        m_actions = BuildActions(m_normalActionEffectTable, m_myChara->Dir());
        co_await StrikeAndFinish(std::move(_actionFinishEvent));
        co_return;
    }
    const std::optional<Grid> targetGrid = TargetGrid();
    if (!targetGrid) {
        co_await FindTarget();
        FinishEmpty(_actionFinishEvent);
        co_return;
    }

    const Grid myGrid = MyGrid();
    const DirType dir = GameCommonFunc::GetDir(myGrid, *targetGrid);
    if (m_value >= 2) {
        --m_value;
        WindUpTo(dir);
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    if (m_value == 1) {
        m_value = 0;
        // Arming does not turn the boss, so the blow keeps the direction of the last wind-up turn.
        m_contractAttack = true;
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    if (Reaches(BuildActions(m_normalActionEffectTable, dir), *targetGrid)) {
        m_value = DrawWindUp();
        if (m_value > 0) {
            // Set directly because WindUpTo does nothing when the facing is unchanged, and the
            // wind-up loop must start even if the boss already faces its target.
            m_myChara->SetDir(dir);
            if (SpriteAnimObject* ss = m_myChara->SS()) {
                ss->SetAnimationLoop(kWindUpAnimation + static_cast<int>(dir));
            }
            FinishEmpty(_actionFinishEvent);
            co_return;
        }
    }
    const Grid next = GetNextGrid(AIParam(kClassField));
    TurnTo(GameCommonFunc::GetDir(next, *targetGrid));
    if (_moveParam) {
        co_await MoveTo(next, *_moveParam);
    }
    FinishEmpty(_actionFinishEvent);
}

}  // namespace kw
