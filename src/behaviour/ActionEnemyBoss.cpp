/*
 * Gives the bosses a shared frame: the entrance, the guard that stops a fallen boss, the reaction
 * to effects and the defeat. ActionCoroutine clears m_actions and passes the turn to the derived
 * class's BossAction, which must send the report itself. ReceiveCoroutine judges the hit, lets the
 * common reaction run, and then either adds the defeat requests or calls OnHit. The fallen flag is
 * set there and never cleared here, so later turns and effects end in an empty report.
 */
#include "behaviour/ActionEnemyBoss.h"
#include "board/BoardContext.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "board/CharaBase.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

}  // namespace

// With the target at (0, 5), a destination of (-3, 5) clamps to (0, 5), the target's own cell, so
// the boss's present cell is returned. With the target at (2, 5), (-1, 5) becomes (0, 5) and is
// used. A destination already on the board comes back unchanged.
Grid ActionEnemyBoss::KeepOnBoard(Grid _destination, Grid _targetGrid) const {
    const Grid clamped(std::clamp(_destination.x, 0, kLastCell),
                       std::clamp(_destination.y, 0, kLastCell));
    return clamped != _destination && clamped == _targetGrid ? MyGrid() : clamped;
}

void ActionEnemyBoss::TurnTo(DirType _dir) {
    FaceIfChanged(_dir, static_cast<int>(_dir));
}

void ActionEnemyBoss::WindUpTo(DirType _dir) {
    FaceIfChanged(_dir, kWindUpAnimation + static_cast<int>(_dir));
}

void ActionEnemyBoss::TakePlayerAsTarget() {
    // The largest distance value lifts the range limit, so the player is found however far away.
    // If there is none, the stored target is left as it was.
    CharaBase* player = GetTarget("P", std::numeric_limits<int32_t>::max());
    if (player == nullptr) {
        return;
    }
    m_targetChara = engine::WeakRef<CharaBase>(player);
    TurnTo(GameCommonFunc::GetDir(MyGrid(), player->Basic()->Grid()));
}

std::optional<Grid> ActionEnemyBoss::TargetGrid() const {
    CharaBase* target = m_targetChara.Get();
    if (target == nullptr || target->Basic() == nullptr) {
        return std::nullopt;
    }
    return target->Basic()->Grid();
}

engine::Task<> ActionEnemyBoss::StrikeAndFinish(ActionFinishFunc _actionFinishEvent) {
    // Bosses carry their sound in their animations.
    co_await StrikeSequence(false);
    // The list is moved out only after the sequence has ended, because the sequence still works
    // with it.
    engine::Invoke(_actionFinishEvent, std::move(m_actions));
}

engine::Task<> ActionEnemyBoss::SetupCoroutine(FinishCallback _firstFinish,
                                               FinishCallback _secondFinish) {
    EntranceTicket ticket(Context().Entrances());
    co_await PlayOnce(kAppearAnimation1);
    engine::Invoke(_firstFinish);
    co_await PlayOnce(kAppearAnimation2);
    co_await EntranceAction(ticket);
    engine::Invoke(_secondFinish);
}

engine::Task<> ActionEnemyBoss::ActionCoroutine(std::optional<MoveParam> _moveParam,
                                                ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    if (m_isDed) {
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    co_await BossAction(std::move(_moveParam), std::move(_actionFinishEvent));
}

engine::Task<> ActionEnemyBoss::ReceiveCoroutine(ObjectActionData _objectActionData,
                                                 UIAnimation _uiAnimation,
                                                 ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    if (m_isDed || m_myChara->Basic() == nullptr) {
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    // Whether this is a damaging hit on the boss, judged before the reaction can move it.
    const Grid myGrid = MyGrid();
    // All three must hold: a damage effect, one that covers the boss's cell, and a computed amount
    // above zero. A blow reduced to nothing does not count as a hit.
    const bool isHit =
        _objectActionData.ActionValueType() == ValueType::DAMAGE &&
        _objectActionData.IsReceive(myGrid, m_attributes) &&
        _objectActionData.GetActionParam(Context(), ObjectType::ENEMY, *m_myChara->Basic(),
                                         m_myChara->Dir(), m_attributes) > 0;
    co_await CommonReceiveCoroutine(_objectActionData, _uiAnimation);

    // Health is read after the reaction has run. The id test keeps the finishing effect and
    // scenario from being requested for a boss placed under another id.
    if (m_hp <= 0 && m_myChara->Basic()->Id() == m_bossId) {
        m_isDed = true;
        if (auto finishing =
                ObjectActionData::Create(Context(), kDefeatEffectId, MyGrid(), m_myChara->Dir())) {
            // Appended, so requests already in the list stay ahead of the finishing effect. The
            // scenario request follows even when no effect could be created.
            m_actions.insert(m_actions.end(), finishing->begin(), finishing->end());
        }
        m_actions.push_back(ObjectActionData::Create(
            ValueType::OPEN_DIALOG_2,
            static_cast<int32_t>(ObjectActionData::OpenDialogType::SCENARIO), kDefeatScenarioId));
    } else if (isHit) {
        OnHit();
    }
    engine::Invoke(_actionFinishEvent, std::move(m_actions));
}

}  // namespace kw
