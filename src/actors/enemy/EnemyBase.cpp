/*
 * Carries one enemy through its entrance, turns and hits by passing each to the behaviour held in
 * m_action. Setup finds the enemy's row, creates the behaviour and lets it play the entrance.
 * Action and Receive start tasks on the node that await the behaviour and report through
 * m_actionFinishFunc. A hit that leaves no life sets m_isDelete and raises the save's kill count.
 * SetupTransform runs the set-up again under a new id, so m_action can change while an older task
 * is still waiting.
 */
#include "actors/enemy/EnemyBase.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "behaviour/ActionBase.h"
#include "board/BoardContext.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/TextLabel.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

void EnemyBase::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    if (CanStartSetup("EnemyBase", _firstFinish, _secondFinish)) {
        GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
    }
}

// Looks only at the current animation, so callers check for kWallEnemyId first. For other enemies
// 9 falls in the attack range that starts at 8, where it is just one of the facings.
bool EnemyBase::IsDefeatedWall() const {
    const SpriteAnimObject* ss = SS();
    return ss != nullptr && ss->AnimId() == kDefeatedAnimation;
}

ObjectStatus EnemyBase::GetObjectStatus(Grid _grid) {
    if (Basic() == nullptr) {
        return ObjectStatus::NOT_EXIST;
    }
    if (Basic()->Id() == kWallEnemyId) {
        if (IsDefeatedWall()) {
            return ObjectStatus::NOT_EXIST;
        }
        // The column does not matter here: with the last row at 11, cells (0, 11) and (5, 3) are
        // both closed. A cell in row 12 falls through to the ordinary test against the enemy's own
        // cell.
        if (_grid.y <= kWallEnemyLastRow) {
            return ObjectStatus::CLOSE;
        }
    }
    return _grid == Basic()->Grid() ? ObjectStatus::CLOSE : ObjectStatus::NOT_EXIST;
}

void EnemyBase::Action(const MoveParam& _moveParam) {
    if (m_action == nullptr || GetNode().GetScene() == nullptr) {
        // No task can be run in this state, so an empty result is reported at once and whoever
        // waits for the turn to finish can go on.
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    GetNode().StartTask(ActionTask(_moveParam));
}

void EnemyBase::Receive(const ObjectActionData& _objectActionData) {
    if (m_action == nullptr || GetNode().GetScene() == nullptr) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    GetNode().StartTask(ReceiveCoroutine(_objectActionData));
}

Vector3 EnemyBase::GetOffset() {
    // Depth follows the row: row 0 gives z 0 and row 3 gives z -15. Basic data must be set before
    // this is called.
    return Vector3(0.0f, 0.0f, -5.0f * static_cast<float>(Basic()->Grid().y));
}

bool EnemyBase::GetIsContractAttack() const {
    return m_action != nullptr && m_action->ContractAttack();
}

void EnemyBase::RecordMemory() const {
    // A negative memory id marks a row that leaves no entry in the save.
    if (m_masterData != nullptr && m_masterData->MemoryId() >= 0) {
        Context().Save().Param().AddMemory(SaveData::Parameter::Memory::Type::ENEMY,
                                           m_masterData->MemoryId());
    }
}

void EnemyBase::OnInfoButtonPressed() {
    if (Basic()->Id() == kWallEnemyId && IsDefeatedWall()) {
        return;
    }
    RecordMemory();
    engine::Invoke(m_onInfoButtonPressEvent, ObjectType::ENEMY, Basic()->Id(),
                   m_action != nullptr ? m_action->HP() : 0);
}

engine::Task<> EnemyBase::SetupCoroutine(FinishCallback _firstFinish,
                                         FinishCallback _secondFinish) {
    m_isDelete = false;
    m_dir = static_cast<DirType>(Context().Random().Range(0, 8));
    // The random facing is drawn before this override, so every enemy takes the same draw from the
    // generator whatever its id.
    if (Basic()->Id() == kRightFacingEnemyId) {
        m_dir = DirType::RIGHT;
    }
    const EnemyData* enemies = Context().Master().EnemyData();
    m_masterData = enemies != nullptr ? enemies->Find(Basic()->Id()) : nullptr;
    if (m_masterData != nullptr) {
        SetupSSObject(m_masterData->SSName());
    }
    m_damageAnimText = DamageText();
    if (engine::Button* button = InfoButton()) {
        // The set-up runs again on a transformation; without clearing, one press would then report
        // twice.
        button->ClearOnClick();
        engine::WeakRef<EnemyBase> self(this);
        button->AddOnClick([self] {
            if (EnemyBase* enemy = self.Get()) {
                enemy->OnInfoButtonPressed();
            }
        });
    }

    // Comes after the row lookup because the behaviour is made from the enemy's row.
    m_action = ActionBase::Create(ObjectType::ENEMY, *this, WeakMoveFunc(), m_getManagerFunc,
                                  m_cameraActionEvent);
    if (m_action == nullptr) {
        // Normally the behaviour receives both callbacks; with none created, they are called here
        // so the caller's wait still ends.
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        co_return;
    }
    std::shared_ptr<ActionBase> action = m_action;
    co_await action->SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish));
}

engine::Task<> EnemyBase::ActionTask(MoveParam _moveParam) {
    std::shared_ptr<ActionBase> action = m_action;
    // The behaviour gets the finish callback itself, unlike in ReceiveCoroutine, where the results
    // are held back first.
    co_await action->ActionCoroutine(_moveParam, m_actionFinishFunc);
}

engine::Task<> EnemyBase::ReceiveCoroutine(ObjectActionData _objectActionData) {
    std::shared_ptr<ActionBase> action = m_action;
    // Holds the behaviour's results until the death check below is done, so that m_isDelete is
    // already set when the board hears of them. It stays empty if the behaviour hands over
    // nothing.
    auto kept = std::make_shared<std::vector<ObjectActionData>>();
    engine::WeakRef<EnemyBase> self(this);
    ActionBase::UIAnimation display = [self](const std::string& _text, const std::string& _animName,
                                             FinishCallback _callback) {
        if (EnemyBase* enemy = self.Get()) {
            enemy->ShowDamage(_text, _animName, std::move(_callback));
        } else {
            // With the enemy gone there is nothing to display, but the reaction still waits for
            // this callback.
            engine::Invoke(_callback);
        }
    };
    ActionFinishFunc keep = [kept](std::vector<ObjectActionData> _datas) {
        *kept = std::move(_datas);
    };
    co_await action->ReceiveCoroutine(std::move(_objectActionData), std::move(display),
                                      std::move(keep));
    // The behaviour may have been replaced by a transformation: the current one decides.
    if (m_action != nullptr && m_action->HP() <= 0 && !m_isDelete) {
        // Together with the test above, this flag makes a defeat count once: a later hit on an
        // enemy already marked skips the block.
        m_isDelete = true;
        RecordMemory();
        // -1 stands for a run without a count yet.
        int32_t& count = Context().Save().Param().m_dungeonRecode.m_killEnemyCount;
        // A stored -1 becomes 0 and then 1 for the first kill, while 4 simply becomes 5.
        count = std::max(count, 0) + 1;
    }
    engine::Invoke(m_actionFinishFunc, std::move(*kept));
}

void EnemyBase::ShowDamage(const std::string& _text, const std::string& _animName,
                           FinishCallback _callback) {
    if (engine::TextLabel* label = m_damageAnimText.Get()) {
        label->SetText(_text);
    }
    if (engine::AnimatorController* animator = UIAnimator()) {
        animator->Play(_animName);
    }
    // Started even when the label or the animator is missing, so the callback does not depend on
    // either.
    GetNode().StartTask(DamageDisplay(std::move(_callback)));
}

engine::Task<> EnemyBase::DamageDisplay(FinishCallback _callback) {
    co_await engine::Seconds{kDamageDisplaySeconds};
    engine::Invoke(_callback);
}

engine::Task<> EnemyBase::SetupTransform(int32_t _id) {
    if (SpriteAnimObject* ss = SS()) {
        engine::Signal evolved;
        ss->SetAnimationOnce(kEvolutionAnimation, false, evolved.Setter());
        // Waits for the evolution animation to signal its end, so the old sprite is not replaced
        // halfway through. An enemy without a sprite object goes straight on.
        co_await engine::Until(evolved);
    }
    // Must come before the set-up, which reads the id from the basic data to find the new row. The
    // cell is carried over unchanged.
    SetupObject(std::make_shared<BasicData>(_id, Basic()->Grid()));
    // Awaited directly rather than through Setup, which would only start a task, so the
    // transformation ends after the new behaviour's entrance does.
    co_await SetupCoroutine(nullptr, nullptr);
}

}  // namespace kw
