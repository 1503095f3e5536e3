/*
 * Runs one map gimmick through its set-up, its turn and its reactions to effects, each as a
 * coroutine started on the gimmick's node. What a turn yields is gathered in m_actions, and Report
 * hands the list to m_actionFinishFunc and leaves it empty for the next turn. The animation now
 * playing doubles as the gimmick's state, so the PlayLoop calls in set-up and in reactions decide
 * what the next ActionCoroutine does. Summoned creatures pass set-up and turns on to their
 * ActionBase, while effects on them are still handled here. SetupCoroutine must have run before
 * the rest, since it fills m_masterData and m_action.
 */
#include "actors/gimmick/GimmickBase.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "behaviour/ActionBase.h"
#include "board/BoardContext.h"
#include "board/BoardPlayer.h"
#include "board/BoardSound.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "data/ActionEffectData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/TextLabel.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// An action without an attribute list counts as having none of them.
bool HasAttribute(const ObjectActionData& _action, Attribute _attribute) {
    const auto& attributes = _action.Attributes();
    return attributes != nullptr &&
           std::find(attributes->begin(), attributes->end(), _attribute) != attributes->end();
}

}  // namespace

GimmickBase::GimmickBase() = default;

GimmickBase::~GimmickBase() = default;

void GimmickBase::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    // The callbacks are moved only after the check has passed, because the check is given them
    // too.
    if (CanStartSetup("GimmickBase", _firstFinish, _secondFinish)) {
        GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
    }
}

ObjectStatus GimmickBase::GetObjectStatus(Grid _grid) {
    if (Basic() == nullptr || _grid != Basic()->Grid()) {
        return ObjectStatus::NOT_EXIST;
    }
    // Before set-up, or for an id without a row, the cell counts as CLOSE, so an unknown gimmick
    // is not walked through.
    return m_masterData != nullptr && m_masterData->IsWalk() ? ObjectStatus::OPEN
                                                             : ObjectStatus::CLOSE;
}

void GimmickBase::Action(const MoveParam& _moveParam) {
    // Without a scene no coroutine is started; the empty list still goes out, so whoever waits for
    // the turn to finish gets an answer.
    if (GetNode().GetScene() == nullptr) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    GetNode().StartTask(ActionCoroutine(_moveParam));
}

void GimmickBase::Receive(const ObjectActionData& _objectActionData) {
    if (GetNode().GetScene() == nullptr) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        return;
    }
    // The coroutine takes its own copy of the data, as the caller's reference may be gone once it
    // suspends.
    GetNode().StartTask(ReceiveCoroutine(_objectActionData));
}

bool GimmickBase::GetIsContractAttack() const {
    return m_action != nullptr && m_action->ContractAttack();
}

// The -1 for a missing sprite equals none of the state constants, so every test for an open exit
// or an active or dormant thorn then fails.
int GimmickBase::AnimId() const {
    const SpriteAnimObject* ss = SS();
    return ss != nullptr ? ss->AnimId() : -1;
}

// Only ids 1 to 8 and 50 to 98 get a depth, and it grows with the row: a creature at y = 3 gets z
// = -15, while a flower at the same place gets 0.
Vector3 GimmickBase::GetOffset() {
    const int32_t id = Basic() != nullptr ? Basic()->Id() : 0;
    const bool isStanding = (id >= static_cast<int32_t>(Type::NEXTWARP) &&
                             id <= static_cast<int32_t>(Type::FIXEDWARP07)) ||
                            IsSummon(id);
    // Exits and creatures stand up and overlap the row above; everything else lies flat.
    if (!isStanding || Basic() == nullptr) {
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    return Vector3(0.0f, 0.0f, -5.0f * static_cast<float>(Basic()->Grid().y));
}

engine::Task<> GimmickBase::SetupCoroutine(FinishCallback _firstFinish,
                                           FinishCallback _secondFinish) {
    // Set-up also runs again on the same object through SetupTransform, so the flag, the row and
    // the behaviour are all set anew for the current id.
    m_isDelete = false;
    const int32_t id = Basic()->Id();
    const GimmickData* gimmicks = Context().Master().GimmickData();
    m_masterData = gimmicks != nullptr ? gimmicks->Find(id) : nullptr;
    if (m_masterData == nullptr && gimmicks == nullptr) {
        engine::Log::Error("Not Found:id = " + std::to_string(id));
    }
    // Without a row no sprite is requested. PlayOnce and PlayLoop both cope with a missing sprite,
    // so the entrance still reaches the callbacks.
    if (m_masterData != nullptr) {
        SetupSSObject(m_masterData->SSName());
    }
    m_damageAnimText = DamageText();

    if (IsSummon(id)) {
        m_action = ActionBase::Create(ObjectType::GIMMICK, *this, WeakMoveFunc(), m_getManagerFunc,
                                      m_cameraActionEvent);
        // Both callbacks have to run even when no behaviour could be made, or a caller waiting for
        // the entrance would wait on.
        if (m_action == nullptr) {
            engine::Invoke(_firstFinish);
            engine::Invoke(_secondFinish);
            co_return;
        }
        // The local copy keeps the behaviour alive across the wait, even if m_action is replaced
        // or reset meanwhile.
        std::shared_ptr<ActionBase> action = m_action;
        co_await action->SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish));
        co_return;
    }
    // Only creatures keep a behaviour; one that evolved into a fixture drops it.
    m_action.reset();

    const bool isLongEntrance = IsNextWarp(id) || id == static_cast<int32_t>(Type::FIREWOOD);
    // This range takes in id 8, which IsFixedWarp leaves out. Such a gimmick enters like the other
    // fixed exits, but ActionCoroutine has no branch for it and reports an empty list.
    const bool isFixedWarp = id >= static_cast<int32_t>(Type::FIXEDWARP01) &&
                             id <= static_cast<int32_t>(Type::FIXEDWARP07);
    if (isLongEntrance) {
        // The exit (or the fire) rises, then opens and stays open.
        co_await PlayOnce(kAppearAnimation);
        engine::Invoke(_firstFinish);
        co_await PlayOnce(1);
        // The open loop starts before the second callback, so AnimId() already tells that the exit
        // is open when set-up is reported as finished.
        PlayLoop(kOpenAnimation);
        engine::Invoke(_secondFinish);
    } else if (isFixedWarp) {
        // A fixed exit stays shut until the story opens it (loops its animation 2).
        co_await PlayOnce(kAppearAnimation);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else if (IsFlower(id)) {
        co_await PlayOnce(kAppearAnimation);
        PlayLoop(kFlowerIdleAnimation);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else {
        // Thorns enter here. The appear animation has the same number as kThornActiveAnimation, 0,
        // so a thorn is active from the start. Nothing is awaited, and both callbacks run at once.
        PlayLoop(kAppearAnimation);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
}

// A gimmick with a behaviour leaves the whole turn to it, report included. For the others the id
// picks the branch, which fills m_actions or leaves it empty, and one Report at the end closes the
// turn either way.
engine::Task<> GimmickBase::ActionCoroutine(MoveParam _moveParam) {
    if (m_action != nullptr) {
        // The behaviour reports for the creature.
        std::shared_ptr<ActionBase> action = m_action;
        co_await action->ActionCoroutine(_moveParam, m_actionFinishFunc);
        co_return;
    }
    m_actions.clear();
    const int32_t id = Basic()->Id();
    const Grid grid = Basic()->Grid();
    const bool isPlayerHere = PlayerGrid() == grid;

    if (IsNextWarp(id)) {
        if (isPlayerHere && AnimId() == kOpenAnimation) {
            // The plain exit leads to the map after the saved one: with m_mapId 4 the request asks
            // for map 5.
            const int32_t mapId = Context().Save().Param().m_mapId;
            m_actions.push_back(ObjectActionData::Create(
                ActionEffectData::ValueType::MAP_NEXT_CONFIRMATION, mapId + 1, 1));
        }
    } else if (IsFixedWarp(id)) {
        // Unlike the plain exit, a fixed one takes its target from its effect row, so it needs
        // m_masterData as well as the open animation.
        if (isPlayerHere && AnimId() == kOpenAnimation && m_masterData != nullptr) {
            const ActionEffectData* effects = Context().Master().ActionEffectData();
            const ActionEffectData::Table* row =
                effects != nullptr ? effects->Find(m_masterData->NormalActionEffectId()) : nullptr;
            if (row == nullptr || row->Values().empty()) {
                engine::Log::Error(GetNode().Name() + ": the exit's effect row " +
                                   std::to_string(m_masterData->NormalActionEffectId()) +
                                   " names no map");
            } else {
                // Only the first value of the row is used; its parameter string and the shared
                // random source give the map id.
                const int32_t mapId = GameCommonFunc::DropActionValueParam(
                    Context().Random(), row->Values().front().ParamString());
                m_actions.push_back(ObjectActionData::Create(
                    ActionEffectData::ValueType::MAP_NEXT_CONFIRMATION, mapId,
                    std::make_shared<const ObjectActionData::GridList>(
                        ObjectActionData::GridList{grid}),
                    1));
            }
        }
    } else if (IsFlower(id)) {
        if (isPlayerHere) {
            co_await FlowerAction();
        }
    } else if (IsThorn(id)) {
        // Whoever stands on an active thorn is hurt, every turn.
        if (AnimId() == kThornActiveAnimation) {
            m_actions = BuildActions();
        }
    }
    Report();
}

// Plays a flower's use in a fixed order: sound, animation up to the hit, effect, end of animation.
// Only then do the actions go into m_actions, for ActionCoroutine to report. A flower with no
// actions is marked for deletion without any show.
engine::Task<> GimmickBase::FlowerAction() {
    std::vector<ObjectActionData> actions = BuildActions();
    if (actions.empty()) {
        m_isDelete = true;
        co_return;
    }
    // This reference into the local list stays valid across the waits because the list is not
    // touched until its elements are moved out at the end.
    const ObjectActionData& first = actions.front();
    if (first.SeCueId() >= 0) {
        Context().Sound().PlaySE(first.SeCueId());
    }

    // The gift comes at the animation's "Action" frame, or at its end.
    engine::Signal hit;
    // Two signals are needed because the effect starts at the hit, while the flower may go only
    // after its animation has ended.
    engine::Signal ended;
    const FinishCallback onHit = hit.Setter();
    if (SpriteAnimObject* ss = SS()) {
        // The sprite keeps this callback while the coroutine is suspended, so it holds the gimmick
        // weakly and does nothing for other user data once the gimmick is gone.
        engine::WeakRef<GimmickBase> self(this);
        ss->SetUserDataCallback([self, onHit](const std::string& _userData) {
            if (_userData == SpriteAnimObject::kActionUserData) {
                onHit();
            } else if (GimmickBase* gimmick = self.Get()) {
                gimmick->SetupSSUserDataEvent(_userData, nullptr);
            }
        });
        const FinishCallback onEnd = ended.Setter();
        // The end raises the hit as well, so an animation without an "Action" frame cannot leave
        // the first wait hanging.
        ss->SetAnimationOnce(kFlowerUseAnimation, false, [onHit, onEnd] {
            onHit();
            onEnd();
        });
    } else {
        // With no sprite to raise them, both signals are set here and the waits below pass.
        onHit();
        ended.Setter()();
    }
    co_await engine::Until(hit);

    if (first.SSName() != ActionEffectData::kNone) {
        if (GameCommonFunc* common = &Context().Common()) {
            engine::Signal shown;
            common->CreateEffect(first.SSName(), first.EffectAnimId(), first.EffectGrid(),
                                 m_cameraActionEvent, shown.Setter());
            co_await engine::Until(shown);
        } else {
            engine::Log::Error(GetNode().Name() + ": no board to show \"" + first.SSName() +
                               "\" on");
        }
    }
    // The effect may finish before the animation does, and m_isDelete must not be set while the
    // flower is still playing.
    co_await engine::Until(ended);
    if (SpriteAnimObject* ss = SS()) {
        ss->SetUserDataCallback({});
    }
    m_actions.insert(m_actions.end(), std::make_move_iterator(actions.begin()),
                     std::make_move_iterator(actions.end()));
    m_isDelete = true;
}

// Tests whether the effect reaches this cell and these attributes, then reacts by value type. The
// finish callback runs on both paths, and after a reaction only once its awaited animation or new
// entrance is over.
engine::Task<> GimmickBase::ReceiveCoroutine(ObjectActionData _objectActionData) {
    static const std::vector<Attribute> kNoAttributes;
    const std::vector<Attribute>& attributes =
        m_masterData != nullptr ? m_masterData->Attributes() : kNoAttributes;
    if (!_objectActionData.IsReceive(Basic()->Grid(), attributes)) {
        engine::Invoke(m_actionFinishFunc, std::vector<ObjectActionData>{});
        co_return;
    }
    m_actions.clear();
    const int32_t id = Basic()->Id();
    switch (_objectActionData.ActionValueType()) {
        case ActionEffectData::ValueType::DAMAGE:
            if (IsFlower(id)) {
                // A hit flower withers and leaves nothing behind.
                co_await PlayOnce(kFlowerUseAnimation);
                // Marked only after the animation has played. BuildActions is not called on this
                // path, so the report carries no gift.
                m_isDelete = true;
            } else if (IsThorn(id)) {
                // Ice puts an active thorn to sleep; fire wakes a sleeping one.
                if (AnimId() == kThornActiveAnimation &&
                    HasAttribute(_objectActionData, Attribute::ICE)) {
                    // The else below limits a hit to one change: an active thorn hit with both ICE
                    // and FIRE goes dormant and is not woken by the same hit.
                    PlayLoop(kThornDormantAnimation);
                } else if (AnimId() == kThornDormantAnimation &&
                           HasAttribute(_objectActionData, Attribute::FIRE)) {
                    PlayLoop(kThornActiveAnimation);
                }
            }
            break;
        case ActionEffectData::ValueType::EVOLUTION:
            if (m_masterData != nullptr && !m_masterData->EvolutionIds().empty()) {
                const std::vector<int32_t>& ids = m_masterData->EvolutionIds();
                const int index = Context().Random().Range(0, static_cast<int>(ids.size()));
                // The id is copied out because SetupTransform points m_masterData at another row.
                // A negative entry means no change: with ids {51, -1}, drawing index 1 leaves the
                // gimmick as it is.
                const int32_t next = ids[static_cast<size_t>(index)];
                if (next >= 0) {
                    co_await SetupTransform(next);
                }
            }
            break;
        default:
            break;
    }
    Report();
}

engine::Task<> GimmickBase::SetupTransform(int32_t _id) {
    // The new data must be in place first, as SetupCoroutine reads the id from Basic(). The
    // callbacks are null because the caller awaits the entrance directly.
    SetupObject(std::make_shared<BasicData>(_id, Basic()->Grid()));
    co_await SetupCoroutine(nullptr, nullptr);
}

// Returns at once without a sprite, so callers need no check of their own.
engine::Task<> GimmickBase::PlayOnce(int _id) {
    SpriteAnimObject* ss = SS();
    if (ss == nullptr) {
        co_return;
    }
    engine::Signal ended;
    ss->SetAnimationOnce(_id, false, ended.Setter());
    co_await engine::Until(ended);
}

void GimmickBase::PlayLoop(int _id) {
    if (SpriteAnimObject* ss = SS()) {
        ss->SetAnimationLoop(_id);
    }
}

// A missing manager, or one that is not a BoardPlayer, gives Grid::None, since dynamic_cast passes
// null through.
Grid GimmickBase::PlayerGrid() const {
    ObjectManagerBase* manager = m_getManagerFunc ? m_getManagerFunc(ObjectType::PLAYER) : nullptr;
    const auto* player = dynamic_cast<const BoardPlayer*>(manager);
    return player != nullptr ? player->PlayerGrid() : Grid::None;
}

// A missing row and a failed Create both come out as an empty list, which FlowerAction takes as a
// flower without a gift.
std::vector<ObjectActionData> GimmickBase::BuildActions() const {
    if (m_masterData == nullptr) {
        return {};
    }
    std::optional<std::vector<ObjectActionData>> actions = ObjectActionData::Create(
        Context(), m_masterData->NormalActionEffectId(), Basic()->Grid(), m_dir);
    return actions ? std::move(*actions) : std::vector<ObjectActionData>{};
}

void GimmickBase::Report() {
    // The list is swapped out before the callback runs, so a callback that starts another turn
    // finds m_actions already empty.
    engine::Invoke(m_actionFinishFunc, std::exchange(m_actions, {}));
}

}  // namespace kw
