/*
 * Drives a six-phase round in m_value: the even phases leap behind the target and the odd ones
 * rest. A strike is armed on one turn and delivered on the next, in the direction the boss faces,
 * without checking the target again. Turns that neither strike, arm nor take a target end by
 * advancing the phase.
 */
#include "behaviour/ActionEnemyBoss03.h"

#include <string>
#include <utility>

#include "board/CharaBase.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

constexpr int32_t Phase(ActionEnemyBoss03::ValueType _phase) {
    return static_cast<int32_t>(_phase);
}

// How far behind the player each leap lands; 0 in the resting phases.
int32_t LeapDistance(int32_t _phase) {
    using V = ActionEnemyBoss03::ValueType;
    switch (static_cast<V>(_phase)) {
        case V::TYPE_A1:
            return 3;
        case V::TYPE_B1:
            return 4;
        case V::TYPE_C1:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

void ActionEnemyBoss03::OnHit() {
    m_contractAttack = false;
    // Phases 0 and 1 are kept, so a hit during the first rest does not bring the first leap round
    // again. The armed attack is dropped in any phase.
    if (m_value > Phase(ValueType::TYPE_A2)) {
        m_value = Phase(ValueType::TYPE_A1);
    }
}

engine::Task<> ActionEnemyBoss03::BossAction(std::optional<MoveParam> _moveParam,
                                             ActionFinishFunc _actionFinishEvent) {
    if (m_contractAttack) {
        m_contractAttack = false;
        m_actions = BuildActions(m_specialActionEffectTable, m_myChara->Dir());
        co_await StrikeSequence(false);
        // Reset after the strike sequence but before the report, so the callback already finds the
        // new round.
        m_value = Phase(ValueType::TYPE_A1);
        engine::Invoke(_actionFinishEvent, std::move(m_actions));
        co_return;
    }
    CharaBase* target = m_targetChara.Get();
    const std::optional<Grid> targetGrid = TargetGrid();
    if (!targetGrid) {
        TakePlayerAsTarget();
        FinishEmpty(_actionFinishEvent);
        co_return;
    }

    // The test comes before the leap: in phase 2 a target within reach is attacked instead of
    // leapt behind. Arming leaves both the phase and the facing as they are.
    if (m_value > Phase(ValueType::TYPE_A2)) {
        const DirType dir = GameCommonFunc::GetDir(MyGrid(), *targetGrid);
        if (Reaches(BuildActions(m_specialActionEffectTable, dir), *targetGrid)) {
            m_contractAttack = true;
            FinishEmpty(_actionFinishEvent);
            co_return;
        }
    }
    if (const int32_t distance = LeapDistance(m_value); distance > 0) {
        // The pointer is valid here because TargetGrid found a cell through the same reference,
        // with no suspension in between. For a player at (10, 10) facing rising x, the phase 0
        // leap of 3 lands on (7, 10).
        const DirType behind = GameCommonFunc::GetReverseDir(target->Dir());
        const Grid destination =
            KeepOnBoard(GameCommonFunc::GetGrid(*targetGrid, behind, distance), *targetGrid);
        TurnTo(GameCommonFunc::GetDir(destination, *targetGrid));
        if (_moveParam) {
            co_await MoveTo(destination, *_moveParam);
        }
    }
    ++m_value;
    engine::Log::Debug("m_value = " + std::to_string(m_value));
    // After phase 5 the counter reaches 6 and wraps to 0; the log line above shows the value
    // before the wrap.
    if (m_value > Phase(ValueType::TYPE_C2)) {
        m_value = Phase(ValueType::TYPE_A1);
    }
    FinishEmpty(_actionFinishEvent);
}

}  // namespace kw
