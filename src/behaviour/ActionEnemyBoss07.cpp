/*
 * Plays the final boss as a phase counter in m_value that both coroutines share.
 * ReceiveCoroutine() turns hits into phases: a hit on the standing boss requests a sidestep, and
 * the one that uses up the endurance starts the DAMAGE phases. ActionCoroutine() spends them: it
 * counts the DAMAGE phases up, rises after the last, and otherwise arms a strike for the next
 * action or steps aside. Resulting effects gather in m_actions and go to the caller through the
 * finish callback, which is invoked on every path, with an empty result if need be.
 */
#include "behaviour/ActionEnemyBoss07.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "data/CommonSettingData.h"
#include "engine/base/Random.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using EffectValueType = ActionEffectData::ValueType;

bool IsRightward(DirType _dir) {
    return _dir == DirType::RIGHT || _dir == DirType::DR;
}

bool IsLeftward(DirType _dir) {
    return _dir == DirType::LEFT || _dir == DirType::DL;
}

}  // namespace

// Relies on DAMAGE_1 to DAMAGE_4 being numbered without gaps, 2 to 5; a phase added between them
// would count as down.
bool ActionEnemyBoss07::IsDown() const {
    return m_value >= static_cast<int32_t>(ValueType::DAMAGE_1) &&
           m_value <= static_cast<int32_t>(ValueType::DAMAGE_4);
}

void ActionEnemyBoss07::Loop(AnimType _anim) {
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetAnimationLoop(static_cast<int>(_anim));
    }
}

engine::Task<> ActionEnemyBoss07::SetupCoroutine(FinishCallback _firstFinish,
                                                 FinishCallback _secondFinish) {
    // Needed before the first hit: with both values still 0, any damage would knock the boss down
    // at once. The maximum is kept for the refill in KnockDown().
    m_enduranceMax = SettingInt(CommonSettingData::KeyEnemy56Endurance, "ActionEnemyBoss07");
    m_endurance = m_enduranceMax;
    // The boss fights the player from the start, wherever it stands.
    m_targetChara = engine::WeakRef<CharaBase>(GetTarget("P", std::numeric_limits<int32_t>::max()));
    co_await PlayOnce(static_cast<int>(AnimType::READY));
    engine::Invoke(_firstFinish);
    co_await PlayOnce(static_cast<int>(AnimType::GO));
    Loop(AnimType::WAIT);
    engine::Invoke(_secondFinish);
}

engine::Task<> ActionEnemyBoss07::ActionCoroutine(std::optional<MoveParam> _moveParam,
                                                  ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    if (m_isDed) {
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    if (m_contractAttack) {
        m_contractAttack = false;
        co_await Strike();
        engine::Invoke(_actionFinishEvent, std::move(m_actions));
        co_return;
    }

    switch (Phase()) {
        case ValueType::DAMAGE_1:
        case ValueType::DAMAGE_2:
        case ValueType::DAMAGE_3:
            // Each action of the fallen boss only counts: 2 to 3, 3 to 4, 4 to 5, and the fourth
            // action takes the DAMAGE_4 branch and rises.
            ++m_value;
            FinishEmpty(_actionFinishEvent);
            co_return;
        case ValueType::DAMAGE_4:
            // Set before the animation is awaited: from here on IsDown() is false and hits go
            // against the endurance again.
            SetPhase(ValueType::WAIT);
            co_await PlayOnce(static_cast<int>(AnimType::DAMAGE_END));
            Loop(AnimType::WAIT);
            // The rising blow uses the special effect in the current facing, without testing
            // whether it reaches the target.
            m_actions = BuildActions(m_specialActionEffectTable, m_myChara->Dir());
            engine::Invoke(_actionFinishEvent, std::move(m_actions));
            co_return;
        case ValueType::WAIT:
        case ValueType::MOVE:
            break;
    }

    CharaBase* target = m_targetChara.Get();
    if (target == nullptr || target->Basic() == nullptr) {
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    const Grid targetGrid = target->Basic()->Grid();
    const DirType dir = GameCommonFunc::GetDir(MyGrid(), targetGrid);
    // The facing changes without a new animation: the body is drawn the same either way.
    m_myChara->SetDir(dir);
    // MOVE is left behind by a hit taken while standing; without one the boss stays in its column
    // unless the target is right below.
    bool move = Phase() == ValueType::MOVE;
    if (dir == DirType::DOWN) {
        // Right above the target it cannot strike: it always steps aside.
        move = true;
    } else if (IsRightward(dir) || IsLeftward(dir)) {
        if (ReachingActions(m_normalActionEffectTable, dir, targetGrid)) {
            m_contractAttack = true;
            // Arming uses up a requested sidestep, so the boss is still in this column when the
            // strike comes in its next action.
            SetPhase(ValueType::WAIT);
            FinishEmpty(_actionFinishEvent);
            co_return;
        }
    }
    if (move) {
        co_await MoveSideways(_moveParam);
    }
    FinishEmpty(_actionFinishEvent);
}

// Checks target and reach again, because the target may have moved since the strike was armed. On
// a miss it returns without animation and leaves m_actions empty, which the caller passes on as an
// action without effects.
engine::Task<> ActionEnemyBoss07::Strike() {
    const DirType dir = m_myChara->Dir();
    CharaBase* target = m_targetChara.Get();
    if (target == nullptr || target->Basic() == nullptr || !(IsRightward(dir) || IsLeftward(dir))) {
        co_return;
    }
    auto datas = ReachingActions(m_normalActionEffectTable, dir, target->Basic()->Grid());
    if (!datas) {
        co_return;
    }
    m_actions = std::move(*datas);
    co_await PlayOnce(
        static_cast<int>(IsRightward(dir) ? AnimType::ATTACK_RIGHT : AnimType::ATTACK_LEFT));
    Loop(AnimType::WAIT);
}

engine::Task<> ActionEnemyBoss07::MoveSideways(std::optional<MoveParam> _moveParam) {
    // The request is used up even when there is no move parameter, so it is not carried into a
    // later action.
    SetPhase(ValueType::WAIT);
    if (!_moveParam) {
        co_return;
    }
    const Grid myGrid = MyGrid();
    int32_t least = -kMoveReach;
    int32_t most = kMoveReach;
    if (myGrid.x < kMiddleFirstColumn) {
        least = 0;
    } else if (myGrid.x > kMiddleLastColumn) {
        most = 0;
    }
    // The upper end is exclusive, hence the + 1. Column 13 draws from 0 to 2, column 15 from -2 to
    // 2 and column 17 from -2 to 0. An offset of 0 is possible: the animation then plays and the
    // move goes to the boss's own cell.
    const int32_t offset = Context().Random().Range(least, most + 1);
    const Grid destination(myGrid.x + offset, myGrid.y);

    engine::Signal animated;
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetAnimationOnce(static_cast<int>(AnimType::MOVE), false, animated.Setter());
    } else {
        // With no sprite nothing would ever set the signal, and the wait below would not end; the
        // branch without a move function does the same.
        animated.Setter()();
    }
    co_await engine::Seconds{kMoveDelaySeconds};
    engine::Signal moved;
    if (m_moveFunc) {
        m_moveFunc(destination, *_moveParam, moved.Setter());
    } else {
        moved.Setter()();
    }
    // Waits for the slower of the two, so the idle loop neither cuts the move animation short nor
    // starts during the slide.
    auto both = [animated, moved] { return animated() && moved(); };
    co_await engine::Until(both);
    Loop(AnimType::WAIT);
}

engine::Task<> ActionEnemyBoss07::Display(UIAnimation _uiAnimation, std::string _text,
                                          std::string _animName) {
    engine::Signal shown;
    if (_uiAnimation) {
        _uiAnimation(_text, _animName, shown.Setter());
        co_await engine::Until(shown);
    }
}

engine::Task<> ActionEnemyBoss07::KnockDown(UIAnimation _uiAnimation) {
    SetPhase(ValueType::DAMAGE_1);
    // Refilled at the fall rather than at the rise. Hits on the fallen boss do not touch it, so it
    // stands up with full endurance to wear down again.
    m_endurance = m_enduranceMax;
    engine::Signal fallen;
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetAnimationOnce(static_cast<int>(AnimType::DAMAGE), false, fallen.Setter());
    } else {
        fallen.Setter()();
    }
    engine::Signal shown;
    if (_uiAnimation) {
        _uiAnimation("", "ReactionHit", shown.Setter());
    } else {
        shown.Setter()();
    }
    auto both = [fallen, shown] { return fallen() && shown(); };
    co_await engine::Until(both);
    Loop(AnimType::DAMAGE_WAIT);
}

engine::Task<> ActionEnemyBoss07::ReceiveCoroutine(ObjectActionData _objectActionData,
                                                   UIAnimation _uiAnimation,
                                                   ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    // Only damage gets through: death, push, warp, evolution and change effects end here without
    // result. The record is tested before the code below dereferences it.
    if (m_isDed || m_myChara->Basic() == nullptr ||
        !_objectActionData.IsReceive(MyGrid(), m_attributes) ||
        _objectActionData.ActionValueType() != EffectValueType::DAMAGE) {
        FinishEmpty(_actionFinishEvent);
        co_return;
    }
    const int32_t value = _objectActionData.GetActionParam(
        Context(), ObjectType::ENEMY, *m_myChara->Basic(), m_myChara->Dir(), m_attributes);
    if (value <= 0) {
        // Healing does nothing for this boss.
        co_await Display(_uiAnimation, "0", "ObjectNoDamage");
    } else if (!IsDown()) {
        // Even a hit that only scratches the endurance makes the boss step aside next time;
        // KnockDown() overwrites this phase when the hit breaks it.
        SetPhase(ValueType::MOVE);
        // With endurance 5, a hit of 3 leaves 2 and shows "0"; a second one gives -1 and knocks
        // the boss down. The excess is not taken from its life.
        m_endurance -= value;
        if (m_endurance > 0) {
            co_await Display(_uiAnimation, "0", "ObjectNoDamage");
        } else {
            co_await KnockDown(_uiAnimation);
        }
    } else {
        m_hp = std::max(0, m_hp - value);
        co_await Display(_uiAnimation, "-" + std::to_string(value),
                         value >= kWeakDamage ? "ObjectWeakDamage" : "ObjectDamage");
        if (m_hp <= 0 && m_myChara->Basic()->Id() == kBossEnemyId) {
            // The body stays for the closing scenario: the owner removes an enemy at 0 only.
            m_hp = 1;
            m_isDed = true;
            // The finishing effect is optional, but the scenario is added either way. The effect's
            // actions must be assigned first, as the assignment replaces the whole list.
            if (auto datas = ObjectActionData::Create(Context(), kDefeatEffectId, MyGrid(),
                                                      m_myChara->Dir())) {
                m_actions = std::move(*datas);
            }
            m_actions.push_back(ObjectActionData::Create(
                EffectValueType::OPEN_DIALOG_2,
                static_cast<int32_t>(ObjectActionData::OpenDialogType::SCENARIO),
                kDefeatScenarioId));
        }
    }
    engine::Invoke(_actionFinishEvent, std::move(m_actions));
}

}  // namespace kw
