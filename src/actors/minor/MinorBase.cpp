/*
 * Runs the stationary characters: their entrance, their turning towards the player and their
 * answer when faced. Setup and Action each start a coroutine on the node, because both may have to
 * wait for a sprite animation. The character's id picks the branch in every step, and its master
 * data row supplies the sprite and the parameter of the answer. Each action ends in one call of
 * m_actionFinishFunc, with an empty list when there is nothing to ask for.
 */
#include "actors/minor/MinorBase.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardPlayer.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using OpenDialogType = ObjectActionData::OpenDialogType;
using Memory = SaveData::Parameter::Memory;
using SpecialItem = SaveData::Parameter::SpecialItem;

// The id counts as seen when at least one SCENARIO entry holds it; entries of other types are
// passed over even if they contain the same number.
bool HasScenarioMemory(const SaveData& _save, int32_t _scenarioId) {
    const std::vector<Memory>& memories = _save.Param().m_memories;
    return std::any_of(memories.begin(), memories.end(), [_scenarioId](const Memory& _memory) {
        return _memory.m_type == Memory::Type::SCENARIO &&
               std::find(_memory.m_ids.begin(), _memory.m_ids.end(), _scenarioId) !=
                   _memory.m_ids.end();
    });
}

bool HasAdvertiseDisable(const SaveData& _save) {
    const std::vector<SpecialItem>& items = _save.Param().m_specialItems;
    return std::any_of(items.begin(), items.end(), [](const SpecialItem& _item) {
        return _item.m_itemId == static_cast<int32_t>(SpecialItem::Type::AdvertiseDisable);
    });
}

ObjectActionData OpenDialog(OpenDialogType _type, int32_t _commonParam) {
    return ObjectActionData::Create(ValueType::OPEN_DIALOG, static_cast<int32_t>(_type),
                                    _commonParam);
}

}  // namespace

void MinorBase::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    // The callbacks are moved into the coroutine only after CanStartSetup has looked at them; when
    // it refuses, no task is started here.
    if (CanStartSetup("MinorBase", _firstFinish, _secondFinish)) {
        GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
    }
}

ObjectStatus MinorBase::GetObjectStatus(Grid _grid) {
    if (Basic() == nullptr || _grid != Basic()->Grid()) {
        return ObjectStatus::NOT_EXIST;
    }
    const int anim = AnimId();
    // AnimId gives -1 without a sprite, so a guide that has none blocks its cell like the other
    // minors.
    if (Basic()->Id() == static_cast<int32_t>(Type::GUIDE) &&
        (anim == kGuideEntranceAnimation || anim == kGuideWalkAnimation)) {
        return ObjectStatus::OPEN;
    }
    return ObjectStatus::CLOSE;
}

void MinorBase::Action(const MoveParam& _moveParam) {
    // A coroutine needs the scene to run it, so outside one the empty report is sent directly and
    // the caller is not left waiting.
    if (GetNode().GetScene() == nullptr) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    GetNode().StartTask(ActionCoroutine(_moveParam));
}

void MinorBase::Receive(const ObjectActionData& /*_objectActionData*/) {
    engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
}

int MinorBase::AnimId() const {
    const SpriteAnimObject* ss = SS();
    return ss != nullptr ? ss->AnimId() : -1;
}

Vector3 MinorBase::GetOffset() {
    const int32_t id = Basic() != nullptr ? Basic()->Id() : 0;
    // The big trees are drawn over everything around them.
    if (id >= static_cast<int32_t>(Type::BIGTREE) && id < static_cast<int32_t>(Type::BIGTREE_MAX)) {
        return Vector3(0.0f, 0.0f, -200.0f);
    }
    // Each row down the grid moves the sprite by -5 in z: row 3 gives -15. The -200 of the trees
    // is what row 40 would give.
    const float row = Basic() != nullptr ? static_cast<float>(Basic()->Grid().y) : 0.0f;
    return Vector3(0.0f, 0.0f, -5.0f * row);
}

// The two callbacks mark stages of the entrance. The guide runs both after its entrance, a sound
// guide runs the second only after a further animation, and the rest run both without waiting.
engine::Task<> MinorBase::SetupCoroutine(FinishCallback _firstFinish,
                                         FinishCallback _secondFinish) {
    m_isDelete = false;
    const int32_t id = Basic()->Id();
    const MinorData* minors = Context().Master().MinorData();
    m_minorMasterData = minors != nullptr ? minors->Find(id) : nullptr;
    if (minors == nullptr) {
        engine::Log::Error("Not Found:id = " + std::to_string(id));
    }
    if (m_minorMasterData != nullptr) {
        SetupSSObject(m_minorMasterData->SSName());
    }

    if (id == static_cast<int32_t>(Type::GUIDE)) {
        co_await PlayOnce(kGuideEntranceAnimation);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else if (IsTutorialGuide(id)) {
        // The pose comes from the save: guide 105 looks for scenario 105 - 30 = 75 and loops
        // animation 1 if it was seen, otherwise 0.
        PlayLoop(HasScenarioMemory(Context().Save(), id - kTutorialScenarioOffset) ? 1 : 0);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else if (IsBigTree(id)) {
        PlayLoop(0);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else if (IsSoundGuide(id)) {
        co_await PlayOnce(kGuideEntranceAnimation);
        engine::Invoke(_firstFinish);
        co_await PlayOnce(kSoundGuideEntranceAnimation);
        PlayLoop(1);
        // ActionCoroutine compares the wanted direction with m_dir, so the starting one is
        // recorded here; a player standing that way causes no turn.
        m_dir = DirType::DOWN;
        engine::Invoke(_secondFinish);
    } else {
        // Played without a callback: the setup does not wait for this animation, and a missing
        // sprite does not hold up the callbacks.
        if (SpriteAnimObject* ss = SS()) {
            ss->SetAnimationOnce(0, false, nullptr);
        }
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    m_actionFlag = false;
}

// The move parameter is taken by value, since a reference could outlive its object once the
// coroutine is suspended.
engine::Task<> MinorBase::ActionCoroutine(MoveParam _moveParam) {
    const int32_t id = Basic()->Id();
    const Grid grid = Basic()->Grid();
    ObjectManagerBase* manager = m_getManagerFunc ? m_getManagerFunc(ObjectType::PLAYER) : nullptr;
    // The cast of a null manager gives null too, so one check of player covers both a missing
    // manager and one of another kind. The defaults below then keep the minor from turning or
    // answering.
    const auto* player = dynamic_cast<const BoardPlayer*>(manager);
    const Grid playerGrid = player != nullptr ? player->PlayerGrid() : Grid::None;
    const DirType playerDir = player != nullptr ? player->PlayerDir() : DirType::DOWN;

    // Guides watch the player: they turn to face it wherever it goes.
    const int anim = AnimId();
    const bool isWatching = (id == static_cast<int32_t>(Type::GUIDE) &&
                             anim != kGuideEntranceAnimation && anim != kGuideWalkAnimation) ||
                            IsSoundGuide(id);
    // The same cell is excluded because it gives no direction to face.
    if (isWatching && player != nullptr && playerGrid != grid) {
        const DirType dir = GameCommonFunc::GetDir(grid, playerGrid);
        // The loop is set only on a real change of direction, so it is not set again at each
        // action. The direction's number doubles as the animation id.
        if (dir != m_dir) {
            m_dir = dir;
            PlayLoop(static_cast<int>(dir));
        }
    }

    const bool isAddressed = _moveParam.MoveSpeedType() == MoveParam::SpeedType::STOP &&
                             player != nullptr &&
                             GameCommonFunc::GetGrid(playerGrid, playerDir, 1) == grid;
    // The action that follows an answer reports nothing and clears the flag, which makes the next
    // facing stop eligible for an answer again.
    if (!isAddressed || m_actionFlag) {
        m_actionFlag = false;
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        co_return;
    }
    // Set before the wait below, so an action that arrives while the tree still shakes does not
    // start a second answer.
    m_actionFlag = true;
    if (id == static_cast<int32_t>(Type::GACHA)) {
        // The tree shakes before the gacha opens.
        co_await PlayOnce(1);
        if (SpriteAnimObject* ss = SS()) {
            ss->SetAnimationOnce(0, false, nullptr);
        }
    }
    engine::Invoke(m_actionFinishFunc, Answer());
}

// Builds at most one request from the id. Without a master data row the parameter falls back to 0,
// and ids that match no branch, the plain guide among them, give an empty list.
std::vector<ObjectActionData> MinorBase::Answer() {
    const int32_t id = Basic()->Id();
    const int32_t commonParam = m_minorMasterData != nullptr ? m_minorMasterData->CommonParam() : 0;
    std::vector<ObjectActionData> datas;
    if (id == static_cast<int32_t>(Type::GACHA)) {
        datas.push_back(OpenDialog(OpenDialogType::GACHA, commonParam));
    } else if (IsBigTree(id)) {
        // Both branches lead to the same map; only the kind of request differs. A tree for map 300
        // asks for the advertisement version until the save holds the item that turns it off.
        if (commonParam == kAdvertisementMapId && !HasAdvertiseDisable(Context().Save())) {
            datas.push_back(
                ObjectActionData::Create(ValueType::MAP_NEXT_ADVERTISEMENT, commonParam, 1));
        } else {
            datas.push_back(ObjectActionData::Create(ValueType::MAP_NEXT, commonParam, 1));
        }
    } else if (IsTutorialGuide(id)) {
        // The first talk moves the guide from its first pose to its second, so the pose is right
        // without another Setup.
        if (AnimId() == 0) {
            PlayLoop(1);
        }
        datas.push_back(OpenDialog(OpenDialogType::SCENARIO, commonParam));
    } else if (IsSoundGuide(id)) {
        datas.push_back(OpenDialog(OpenDialogType::SCENARIO, commonParam));
    } else if (id == static_cast<int32_t>(Type::STORAGE_BOX)) {
        datas.push_back(OpenDialog(OpenDialogType::BOX, 0));
    }
    return datas;
}

engine::Task<> MinorBase::PlayOnce(int _id) {
    SpriteAnimObject* ss = SS();
    if (ss == nullptr) {
        co_return;
    }
    // The signal lives in the coroutine's frame and so lasts through the wait. Without a sprite
    // nothing would ever set it, hence the early return above.
    engine::Signal ended;
    ss->SetAnimationOnce(_id, false, ended.Setter());
    co_await engine::Until(ended);
}

void MinorBase::PlayLoop(int _id) {
    if (SpriteAnimObject* ss = SS()) {
        ss->SetAnimationLoop(_id);
    }
}

}  // namespace kw
