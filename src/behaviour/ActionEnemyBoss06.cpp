/*
 * Replaces the fifth boss's three steps with one, and its arming check with one towards the
 * player.
 */
#include "behaviour/ActionEnemyBoss06.h"

#include "board/CharaBase.h"

namespace kw {

engine::Task<> ActionEnemyBoss06::Approach(std::optional<MoveParam> _moveParam, Grid _targetGrid) {
    if (m_value == static_cast<int32_t>(ValueType::MOVE)) {
        const DirType dir = GameCommonFunc::GetDir(MyGrid(), _targetGrid);
        if (Reaches(BuildActions(m_specialActionEffectTable, dir), _targetGrid)) {
            m_contractAttack = true;
            // BossAction() builds the strike from the boss's facing next turn, so it must already
            // face the direction tested here.
            TurnTo(dir);
            co_return;
        }
    }
    co_await StepTo(GetNextGrid(AIParam(kClassField)), _moveParam);
}

}  // namespace kw
