/*
 * Runs one turn of the boss as a choice between striking, moving and summoning, steered by two
 * fields: m_contractAttack, armed in one turn and spent in the next, and m_value, which OnHit()
 * switches to a summon. BossAction() makes the choice and leaves the movement to Approach(), which
 * subclasses may replace.
 */
#include "behaviour/ActionEnemyBoss05.h"

#include <utility>

#include "board/CharaBase.h"

namespace kw {

void ActionEnemyBoss05::OnHit() {
    // A hit cancels an armed strike, so the next turn reaches the summon instead of returning
    // early.
    m_contractAttack = false;
    m_value = static_cast<int32_t>(ValueType::CREATE_ENEMY);
}

engine::Task<> ActionEnemyBoss05::StepTo(Grid _next, std::optional<MoveParam> _moveParam) {
    // Turned before the move, while MyGrid() is still the cell being left.
    TurnTo(GameCommonFunc::GetDir(MyGrid(), _next));
    if (_moveParam) {
        co_await MoveTo(_next, *_moveParam);
        UpdateShadow(_next);
    }
}

engine::Task<> ActionEnemyBoss05::Approach(std::optional<MoveParam> _moveParam, Grid _targetGrid) {
    int32_t moves = kMoveCount;
    // A pending summon skips this check, so arming and summoning cannot fall in the same turn.
    if (m_value == static_cast<int32_t>(ValueType::MOVE) &&
        Reaches(BuildActions(m_specialActionEffectTable, m_myChara->Dir()), _targetGrid)) {
        m_contractAttack = true;
        moves = 0;
    }
    for (int32_t i = 0; i < moves; ++i) {
        co_await StepTo(GetNextGrid(AIParam(kClassField)), _moveParam);
    }
}

engine::Task<> ActionEnemyBoss05::BossAction(std::optional<MoveParam> _moveParam,
                                             ActionFinishFunc _actionFinishEvent) {
    if (m_contractAttack) {
        m_contractAttack = false;
        m_actions = BuildActions(m_specialActionEffectTable, m_myChara->Dir());
        co_await StrikeAndFinish(std::move(_actionFinishEvent));
        co_return;
    }
    const std::optional<Grid> targetGrid = TargetGrid();
    // This turn only takes the target; m_value is untouched, so a pending summon waits for the
    // next one.
    if (!targetGrid) {
        TakePlayerAsTarget();
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    co_await Approach(_moveParam, *targetGrid);
    if (m_value == static_cast<int32_t>(ValueType::CREATE_ENEMY)) {
        // The summon plays like a strike, with the normal effect.
        m_value = static_cast<int32_t>(ValueType::MOVE);
        m_actions = BuildActions(m_normalActionEffectTable, m_myChara->Dir());
        co_await StrikeAndFinish(std::move(_actionFinishEvent));
        co_return;
    }
    FinishEmpty(_actionFinishEvent);
}

}  // namespace kw
