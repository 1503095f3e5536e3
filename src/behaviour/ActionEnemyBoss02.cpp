/*
 * Moves the boss through a four-step cycle held in m_value, from 0 to 3, with the strike as a way
 * out of it. Each turn does one thing: strike if armed, take a target, arm, or dash and advance
 * the cycle. A strike and a damaging hit both set the cycle back to 0.
 */
#include "behaviour/ActionEnemyBoss02.h"

#include <utility>

#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "engine/base/Random.h"

namespace kw {

namespace {

// How far from the player each dash of the circle lands.
int32_t DashDistance(ActionEnemyBoss02::ValueType _phase) {
    switch (_phase) {
        case ActionEnemyBoss02::ValueType::MOVE_1:
            return 4;
        case ActionEnemyBoss02::ValueType::MOVE_2:
            return 3;
        case ActionEnemyBoss02::ValueType::MOVE_3:
            return 2;
        case ActionEnemyBoss02::ValueType::MOVE_4:
            break;
    }
    return 0;
}

}  // namespace

void ActionEnemyBoss02::OnHit() {
    // A hit between arming and striking cancels the blow.
    m_contractAttack = false;
    m_value = static_cast<int32_t>(ValueType::MOVE_1);
}

engine::Task<> ActionEnemyBoss02::BossAction(std::optional<MoveParam> _moveParam,
                                             ActionFinishFunc _actionFinishEvent) {
    if (m_contractAttack) {
        m_contractAttack = false;
        m_value = static_cast<int32_t>(ValueType::MOVE_1);
        m_actions = BuildActions(m_specialActionEffectTable, m_myChara->Dir());
        co_await StrikeAndFinish(std::move(_actionFinishEvent));
        co_return;
    }
    const std::optional<Grid> targetGrid = TargetGrid();
    if (!targetGrid) {
        TakePlayerAsTarget();
        FinishEmpty(_actionFinishEvent);
        co_return;
    }

    const Grid myGrid = MyGrid();
    const DirType dir = GameCommonFunc::GetDir(myGrid, *targetGrid);
    // Phase 0 is left out, so a dash always comes between a restart and the next arming. The reach
    // is tested towards the target, whatever the boss's own facing.
    if (m_value > 0 && Reaches(BuildActions(m_specialActionEffectTable, dir), *targetGrid)) {
        // Armed without turning: the blow goes where the last dash left it facing.
        m_contractAttack = true;
        FinishEmpty(_actionFinishEvent);
        co_return;
    }

    const auto phase = static_cast<ValueType>(m_value);
    Grid destination;
    if (phase == ValueType::MOVE_4) {
        destination = GameCommonFunc::GetGrid(myGrid, m_myChara->Dir(), 1);
    } else {
        // One of eight directions, 0 to 7, drawn from the board's shared generator; an extra or
        // missing draw here would shift the later ones.
        const auto around = static_cast<DirType>(Context().Random().Range(0, 8));
        destination = GameCommonFunc::GetGrid(*targetGrid, around, DashDistance(phase));
    }
    destination = KeepOnBoard(destination, *targetGrid);
    // Runs 0, 1, 2, 3 and back to 0. It advances even without a move parameter, when the boss only
    // turns.
    m_value = (m_value + 1) % (static_cast<int32_t>(ValueType::MOVE_4) + 1);
    TurnTo(GameCommonFunc::GetDir(destination, *targetGrid));
    if (_moveParam) {
        co_await MoveTo(destination, *_moveParam);
        UpdateShadow(destination);
    }
    FinishEmpty(_actionFinishEvent);
}

}  // namespace kw
