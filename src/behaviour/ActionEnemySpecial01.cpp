/*
 * Drives an enemy whose attack is charged through a counter in the save data. With a target, each
 * ordinary action adds to m_callProgress, redraws the gauge from it and jumps; reaching the
 * maximum sets m_contractAttack, and the following action runs Call() instead. Call() collects its
 * effects in m_actions, which the action then hands to the finish callback. Without a target, an
 * action only looks for one and the counter stands still.
 */
#include "behaviour/ActionEnemySpecial01.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "data/CommonSettingData.h"
#include "data/TableRow.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using EffectValueType = ActionEffectData::ValueType;

// One gauge step is a thousandth of the full gauge.
constexpr int32_t kProgressPerStep = 1000;

}  // namespace

void ActionEnemySpecial01::SetupGauge() {
    const int32_t progress = Context().Save().Param().m_callProgress;
    // One step is 1000 points, so 3500 lights part 3 and 10000 gives 10, the full gauge. The clamp
    // keeps a saved value outside the range from naming a part that does not exist.
    SetupGauge(std::clamp(progress / kProgressPerStep, 0, kGaugeParts));
}

void ActionEnemySpecial01::SetupGauge(int32_t _index) {
    SpriteAnimObject* ss = m_myChara->SS();
    if (ss == nullptr) {
        return;
    }
    for (int32_t i = 0; i < kGaugeParts; ++i) {
        // The full gauge lights both ends.
        const bool active = _index == kGaugeParts ? (i == 0 || i == kGaugeParts - 1) : i == _index;
        ss->SetActiveParts(engine::Format("Gauge{0:00}", i), active, true);
    }
}

engine::Task<> ActionEnemySpecial01::SetupCoroutine(FinishCallback _firstFinish,
                                                    FinishCallback _secondFinish) {
    // A local of the coroutine, so it lives until the whole entrance, including EntranceAction(),
    // is over.
    EntranceTicket ticket(Context().Entrances());
    co_await PlayOnce(kAppearAnimation1);
    engine::Invoke(_firstFinish);
    m_addCallProgressParam =
        SettingInt(CommonSettingData::KeyAddLegionParam, "ActionEnemySpecial01");
    // Drawn from the save, so progress made before this enemy appeared shows at once.
    SetupGauge();
    co_await engine::Seconds{kAppearWaitSeconds};
    co_await PlayOnce(kAppearAnimation2);
    co_await EntranceAction(ticket);
    engine::Invoke(_secondFinish);
}

engine::Task<> ActionEnemySpecial01::Call(Grid _targetGrid) {
    const int32_t mapId = Context().Save().Param().m_mapId;
    auto cells =
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{_targetGrid});
    m_actions.push_back(
        ObjectActionData::Create(EffectValueType::CREATE_ENEMY_LIST, mapId, std::move(cells), -1));
    m_actions.push_back(ObjectActionData::Create(
        EffectValueType::OPEN_DIALOG_2,
        static_cast<int32_t>(ObjectActionData::OpenDialogType::SCENARIO), kCallScenarioId));

    const DirType dir = m_myChara->Dir();
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        engine::Signal called;
        // One setter serves both the action mark inside the animation and the animation's end, so
        // the wait also ends for an animation that has no such mark.
        const FinishCallback onCall = called.Setter();
        ss->SetUserDataCallback([onCall](const std::string& _userData) {
            if (_userData == SpriteAnimObject::kActionUserData) {
                onCall();
            }
        });
        ss->SetAnimationOnce(kAttackAnimation + static_cast<int>(dir), false, onCall);
        co_await engine::Until(called);
        // Removed once the wait is over, so that marks in later animations no longer reach this
        // call's setter.
        ss->SetUserDataCallback({});
        ss->SetAnimationLoop(static_cast<int>(dir));
    }

    // Must come before SetupGauge(), which reads the gauge back from the save.
    Context().Save().Param().m_callProgress = 0;
    SetupGauge();
    // Appended after the enemies and the scenario, so the effect comes last in the list.
    if (auto datas = ObjectActionData::Create(Context(), kCallEffectId, MyGrid(), dir)) {
        m_actions.insert(m_actions.end(), datas->begin(), datas->end());
    }
}

engine::Task<> ActionEnemySpecial01::ActionCoroutine(std::optional<MoveParam> _moveParam,
                                                     ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    CharaBase* target = m_targetChara.Get();
    const bool hasTarget = target != nullptr && target->Basic() != nullptr;

    if (m_contractAttack) {
        m_contractAttack = false;
        // A target that has left the board takes the call with it; the full gauge arms again
        // once a new target is held.
        if (hasTarget) {
            co_await Call(target->Basic()->Grid());
            engine::Invoke(_actionFinishEvent, std::move(m_actions));
            co_return;
        }
    }

    if (hasTarget) {
        int32_t& progress = Context().Save().Param().m_callProgress;
        // Added in 64 bits so the sum cannot overflow. With 9500 saved and 700 to add, 10200 is
        // cut to 10000 and the call is armed; a negative sum is stored as 0.
        const int64_t sum = static_cast<int64_t>(progress) + m_addCallProgressParam;
        if (sum >= kCallProgressMax) {
            progress = kCallProgressMax;
            m_contractAttack = true;
        } else {
            progress = static_cast<int32_t>(std::max<int64_t>(sum, 0));
        }
        SetupGauge();

        const Grid targetGrid = target->Basic()->Grid();
        const Grid next = GetNextGrid(AIParam(kClassField));
        // Measured from the cell it is about to land on, not the current one, so it faces the
        // target after the jump.
        const DirType dir = GameCommonFunc::GetDir(next, targetGrid);
        FaceIfChanged(dir, static_cast<int>(dir));
        if (_moveParam) {
            co_await MoveTo(next, *_moveParam);
        }
        FinishEmpty(_actionFinishEvent);
        co_return;
    }

    // A target noticed here is first used in the next action: hasTarget was settled before the
    // search.
    co_await NoticeTarget();
    FinishEmpty(_actionFinishEvent);
}

engine::Task<> ActionEnemySpecial01::ReceiveCoroutine(ObjectActionData _objectActionData,
                                                      UIAnimation _uiAnimation,
                                                      ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    co_await CommonReceiveCoroutine(std::move(_objectActionData), std::move(_uiAnimation));
    engine::Invoke(_actionFinishEvent, std::move(m_actions));
}

}  // namespace kw
