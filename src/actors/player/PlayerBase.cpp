/*
 * Drives the player's character: setup, walking, attacking, receiving effects and changing form.
 * Short steps run directly, while those that wait for animations are coroutines started through
 * StartSequence. The requests of a step gather in m_actions, and Report sends them and empties the
 * list, which ends the step. PlayerAttack, PlayerStatus, PlayerReaction and PlayerLife hold the
 * rules; the code here fits them to sprite, sound and overlay.
 */
#include "actors/player/PlayerBase.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "actors/player/PlayerAttack.h"
#include "actors/player/PlayerLife.h"
#include "actors/player/PlayerReaction.h"
#include "actors/player/PlayerStatus.h"
#include "board/BoardContext.h"
#include "board/BoardSound.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "data/CommonSettingData.h"
#include "data/IconLists.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/text/TextLabel.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// The result stays optional so that each caller chooses what a missing setting means: some fall
// back to -1, and the base check in SetupCoroutine simply fails to match.
std::optional<int32_t> SettingInt(const MasterData& _master, std::string_view _key) {
    return CommonSettingData::IntSetting(_master.CommonSettingData(), _key, "PlayerBase");
}

bool Contains(const std::vector<Attribute>& _attributes, Attribute _attribute) {
    return std::find(_attributes.begin(), _attributes.end(), _attribute) != _attributes.end();
}

}  // namespace

void PlayerBase::RegisterWidget(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<PlayerBase>(_library, "PlayerBase");
}

void PlayerBase::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    StartSequence(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
}

ObjectStatus PlayerBase::GetObjectStatus(Grid _grid) {
    return Basic() != nullptr && Basic()->Grid() == _grid ? ObjectStatus::CLOSE
                                                          : ObjectStatus::NOT_EXIST;
}

Vector3 PlayerBase::GetOffset() {
    const int32_t row = Basic() != nullptr ? Basic()->Grid().y : 0;
    // Each row down the grid lowers z by 5, so the player in row 4 gets -20, the same step as the
    // minors use.
    return Vector3(0.0f, 0.0f, -5.0f * static_cast<float>(row));
}

void PlayerBase::Action(const MoveParam& _moveParam) {
    EndNumber();
    SpriteAnimObject* ss = SS();
    // A player walking straight on keeps its running loop; setting it at each step would start it
    // over. A changed direction or a finished one-time animation does need a new loop.
    if (_moveParam.Dir() != m_dir || ss == nullptr || !ss->IsLoop()) {
        m_dir = _moveParam.Dir();
        PlayFacingLoop();
    }
    // Leftovers of an earlier step must not go out with this report, and a walk itself adds no
    // requests.
    m_actions.clear();
    if (_moveParam.MoveSpeedType() == MoveParam::SpeedType::STOP) {
        Report();
        return;
    }
    Context().Sound().SE(BoardSound::SEType::PLAYER_WALK);
    const Grid next = GameCommonFunc::GetGrid(Basic()->Grid(), m_dir, 1);
    // The move may outlast the player, so its callback holds a weak reference and does nothing
    // once the player is gone.
    engine::WeakRef<PlayerBase> self(this);
    Move(next, _moveParam, [self] {
        if (PlayerBase* player = self.Get()) {
            player->Report();
        }
    });
}

void PlayerBase::AttackAction(int32_t _index) {
    EndNumber();
    StartSequence(AttackActionColoutine(_index));
}

void PlayerBase::Receive(const ObjectActionData& _action) {
    m_actions.clear();
    // An effect that misses the player still has to be answered, so an empty report goes out at
    // once.
    if (!IsReceive(_action)) {
        Report();
        return;
    }
    // Report is called at the end of the sequence, after the reaction has played.
    StartSequence(ReceiveColoutine(_action));
}

void PlayerBase::SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback) {
    // The texture is changed only for a different item, and before the animation starts, so its
    // first frame already shows the right one.
    if (m_ssItemId != _itemId) {
        ShowItem(_itemId);
    }
    Context().Save().Param().AddMemory(SaveData::Parameter::Memory::Type::ITEM, _itemId);
    PlayAnimationOnce(AnimType::ITEM_GET, std::move(_callback));
}

bool PlayerBase::GetIsEnableWalk(Grid _grid) {
    // Whether the player floats is read afresh at each call, so a status that gives or takes FLOAT
    // counts from the next check on.
    return GameCommonFunc::GetIsEnableWalk(_grid, Contains(GetAttribute(), Attribute::FLOAT),
                                           m_getManagerFunc, ObjectType::PLAYER);
}

bool PlayerBase::IsReceive(const ObjectActionData& _action) {
    return Basic() != nullptr && _action.IsReceive(Basic()->Grid(), GetAttribute());
}

// Rebuilds m_attributes at each call from the form's own attributes and the current status. The
// returned reference points to that member, so its content changes with the next call; copy it to
// compare two moments.
const std::vector<Attribute>& PlayerBase::GetAttribute() {
    if (m_masterData == nullptr) {
        m_attributes.clear();
        return m_attributes;
    }
    m_attributes = PlayerStatus::Attributes(Context(), m_masterData->Attributes());
    return m_attributes;
}

int PlayerBase::AnimId(AnimType _type, bool _withFacing) const {
    const int base = static_cast<int>(_type);
    // Types with facing own a run of ids, one for each direction: the type's value is the start of
    // the run and the direction's value is added to it.
    return _withFacing ? base + static_cast<int>(m_dir) : base;
}

void PlayerBase::PlayAnimationOnce(AnimType _type, FinishCallback _callback) {
    const bool withFacing = _type == AnimType::MOVE_8 || _type == AnimType::ATTACK_PANCH_8 ||
                            _type == AnimType::ATTACK_ITEM_8 || _type == AnimType::DAMAGE_8;
    SpriteAnimObject* ss = SS();
    if (ss == nullptr) {
        engine::Log::Error(GetNode().Name() + ": no sprite for animation " +
                           std::to_string(AnimId(_type, withFacing)));
        // The callback often releases a waiting coroutine, so it has to run even when there is no
        // sprite to play on.
        engine::Invoke(_callback);
        return;
    }
    ss->SetAnimationOnce(AnimId(_type, withFacing), false, std::move(_callback));
}

void PlayerBase::PlayFacingLoop() {
    if (SpriteAnimObject* ss = SS()) {
        ss->SetAnimationLoop(AnimId(AnimType::MOVE_8, true));
    }
}

void PlayerBase::StartSequence(engine::Task<> _task) {
    if (GetNode().GetScene() == nullptr) {
        // Without a scene nothing runs; say so rather than stall silently.
        engine::Log::Error(GetNode().Name() + ": a step sequence outside a scene");
        return;
    }
    GetNode().StartTask(std::move(_task));
}

void PlayerBase::Report() {
    // The list is emptied before the callback runs. If the callback starts the next step at once,
    // that step begins with a clean m_actions and its requests are not lost afterwards.
    std::vector<ObjectActionData> actions = std::exchange(m_actions, {});
    engine::Invoke(m_actionFinishFunc, std::move(actions));
}

void PlayerBase::PlayUI(const std::string& _name, FinishCallback _callback) {
    engine::AnimatorController* animator = UIAnimator();
    if (animator == nullptr || !animator->HasClip(_name)) {
        // An overlay state that is not there would never end: go on at once.
        engine::Log::Warn(GetNode().Name() + ": no overlay animation \"" + _name + "\"");
        engine::Invoke(_callback);
        return;
    }
    animator->Play(_name, std::move(_callback));
}

void PlayerBase::ShowNumber(const std::string& _text) {
    if (engine::TextLabel* label = m_damageAnimText.Get()) {
        label->SetText(_text);
    }
}

void PlayerBase::EndNumber() {
    engine::AnimatorController* animator = UIAnimator();
    // Only a one-time overlay that is still running is cut short; a loop, or a clip that has
    // reached its end at time 1, is left alone.
    if (animator == nullptr || !animator->IsEnabled() || animator->IsLooping() ||
        animator->NormalizedTime() >= 1.0f) {
        return;
    }
    animator->Stop();
    if (engine::TextLabel* label = m_damageAnimText.Get()) {
        // The stopped clip no longer reaches its end, so the number is hidden by hand before the
        // next step begins.
        label->SetAlpha(0.0f);
    }
}

void PlayerBase::PaintItemTexture(const std::string& _texture) {
    if (SpriteAnimObject* ss = SS()) {
        ss->ChangeMaterialTexture(m_playerMaterialIndex, _texture);
    }
}

void PlayerBase::ShowItem(int32_t _itemId) {
    const ItemData* items = Context().Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_itemId) : nullptr;
    if (row != nullptr) {
        if (const IconData::Data* icon =
                Context().Icons(IconLists::Kind::ITEM).At(row->IconIndex())) {
            PaintItemTexture(icon->IconTexture());
        }
    }
    // The id is recorded even when no row or icon was found, so callers that compare it do not try
    // the same item again.
    m_ssItemId = _itemId;
}

// Loads the form's data, then plays one of three entrances. It runs at first placement and again
// from SetupTransform, so each step has to bear being repeated. At the base the first callback
// comes between the two return animations and the second after them; otherwise both run together
// once the facing loop is set.
engine::Task<> PlayerBase::SetupCoroutine(FinishCallback _firstFinish,
                                          FinishCallback _secondFinish) {
    m_isDelete = false;
    const PlayerData* players = Context().Master().PlayerData();
    m_masterData = players != nullptr ? players->Find(Basic()->Id()) : nullptr;
    if (m_masterData != nullptr) {
        SetupSSObject(m_masterData->SSName());
    }
    m_playerMaterialIndex =
        SettingInt(Context().Master(), CommonSettingData::KeyPlayerMaterialIndex).value_or(-1);
    m_damageAnimText = DamageText();
    if (engine::Button* button = InfoButton()) {
        // A second setup would otherwise add another handler, and one press would fire the event
        // twice.
        button->ClearOnClick();
        engine::WeakRef<PlayerBase> self(this);
        button->AddOnClick([self] {
            PlayerBase* player = self.Get();
            if (player != nullptr) {
                engine::Invoke(player->m_onInfoButtonPressEvent, ObjectType::PLAYER,
                               player->Basic()->Id(), player->Context().Save().Param().m_life);
            }
        });
    }

    const SaveData::Parameter& param = Context().Save().Param();
    const std::optional<int32_t> baseMapId =
        SettingInt(Context().Master(), CommonSettingData::KeyBaseMapId);
    const std::optional<int32_t> baseStartId =
        SettingInt(Context().Master(), CommonSettingData::KeyBaseMapStartId);
    // A missing setting is an empty optional and never equals a real id, so without both settings
    // this branch is not taken. Map and start point must both match.
    if (baseMapId == param.m_mapId && baseStartId == param.m_mapStartId) {
        // Back at the base after a defeat or a retire.
        engine::Signal waited;
        PlayAnimationOnce(AnimType::DED_RETURN_WAIT, waited.Setter());
        co_await engine::Until(waited);
        engine::Invoke(_firstFinish);
        engine::Signal returned;
        PlayAnimationOnce(AnimType::DED_RETURN, returned.Setter());
        co_await engine::Until(returned);
        PlayFacingLoop();
        engine::Invoke(_secondFinish);
    } else if (Basic()->Id() != 1) {
        Context().Sound().SE(BoardSound::SEType::PLAYER_TRANSFORM);
        engine::Signal appeared;
        PlayAnimationOnce(AnimType::TRANSFROM_OUT, appeared.Setter());
        co_await engine::Until(appeared);
        PlayFacingLoop();
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    } else {
        PlayFacingLoop();
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    PaintItemTexture(m_nullItemIconTexture);
}

// A slot of 0 or more means an item of the bar, a negative one the bare hands. When the slot is
// empty or the form cannot punch, anim stays unset, the whole animation part is skipped and an
// empty report is sent.
engine::Task<> PlayerBase::AttackActionColoutine(int32_t _index) {
    m_actions.clear();
    const Grid grid = Basic()->Grid();
    std::vector<ObjectActionData> shown;
    std::optional<AnimType> anim;
    if (_index >= 0) {
        if (std::optional<PlayerAttack::ItemUse> use =
                PlayerAttack::UseItem(Context(), _index, grid, m_dir)) {
            // The item is used up front: its growth and cost are already in the save when the
            // animation begins.
            m_actions = std::move(use->m_actions);
            shown = std::move(use->m_shownActions);
            if (m_ssItemId != use->m_itemId) {
                ShowItem(use->m_itemId);
            }
            anim = AnimType::ATTACK_ITEM_8;
        }
    } else if (m_masterData != nullptr && m_masterData->ActionEffectId() >= 0) {
        // A punch must not show the last used item, so the empty texture is painted once and -1
        // records that no item is shown.
        if (m_ssItemId != -1) {
            PaintItemTexture(m_nullItemIconTexture);
            m_ssItemId = -1;
        }
        anim = AnimType::ATTACK_PANCH_8;
    }

    if (anim.has_value()) {
        // The hit comes at the animation's "break" command, or at its end.
        engine::Signal hit;
        engine::Signal ended;
        // Both setters are copied into the lambdas, as the hit can be raised from the sprite's
        // command and from the animation's end.
        const FinishCallback onHit = hit.Setter();
        const FinishCallback onEnd = ended.Setter();
        SpriteAnimObject* ss = SS();
        engine::WeakRef<PlayerBase> self(this);
        if (ss != nullptr) {
            ss->SetUserDataCallback([self, onHit](const std::string& _userData) {
                if (PlayerBase* player = self.Get()) {
                    player->SetupSSUserDataEvent(_userData, onHit);
                }
            });
        }
        // The end raises the hit too, before ended. An animation without the command, or a missing
        // sprite, therefore still gets past both waits.
        PlayAnimationOnce(*anim, [onHit, onEnd] {
            onHit();
            onEnd();
        });
        co_await engine::Until(hit);
        if (*anim == AnimType::ATTACK_PANCH_8) {
            // The punch is built only now, so the amount follows the player's status at the moment
            // of the hit. This animation is chosen only when m_masterData was found, which is why
            // it is dereferenced without another check.
            m_actions = PlayerAttack::Punch(Context(), *m_masterData, grid, m_dir);
            if (!m_actions.empty()) {
                // The copy is taken after Punch has raised the first request, so what is shown
                // matches it.
                shown.push_back(m_actions.front());
            }
        }
        co_await ShowActions(std::move(shown));
        // The effects may finish sooner than the swing; without this wait the facing loop below
        // would cut the swing off.
        co_await engine::Until(ended);
        if (SpriteAnimObject* current = SS()) {
            // The handler belongs to this attack alone, so it is removed before commands of later
            // animations can reach it.
            current->SetUserDataCallback({});
        }
    }

    PlayFacingLoop();
    // Strengthening comes last, when m_actions is complete, and touches the requests that are
    // reported, not the copies already shown.
    PlayerStatus::StrengthenElements(Context(), m_actions);
    Report();
}

// Shows the requests one after another, waiting for each effect before the next begins. The list
// is taken by value so that it lives in the coroutine's frame through those waits.
engine::Task<> PlayerBase::ShowActions(std::vector<ObjectActionData> _shownActions) {
    for (const ObjectActionData& action : _shownActions) {
        // Sound and effect are independent: a negative cue id means no sound, and a request
        // without an effect name is heard only.
        if (action.SeCueId() >= 0) {
            Context().Sound().PlaySE(action.SeCueId());
        }
        if (action.SSName() == ActionEffectData::kNone) {
            continue;
        }
        GameCommonFunc* common = &Context().Common();
        if (common == nullptr) {
            engine::Log::Error(GetNode().Name() + ": no board to show \"" + action.SSName() +
                               "\" on");
            continue;
        }
        engine::Signal done;
        // The effect appears on the request's own cell, which need not be the player's, and sets
        // the signal when it is over.
        common->CreateEffect(action.SSName(), action.EffectAnimId(), action.EffectGrid(),
                             m_cameraActionEvent, done.Setter());
        co_await engine::Until(done);
    }
}

engine::Task<> PlayerBase::SetupTransform(int32_t _id) {
    engine::Signal transformed;
    PlayAnimationOnce(AnimType::TRANSFORM_IN, transformed.Setter());
    co_await engine::Until(transformed);
    // The new form keeps the cell of the old one. SetupCoroutine then reads the new id from the
    // basic data, so this must come first.
    SetupObject(std::make_shared<BasicData>(_id, Basic()->Grid()));
    // No one outside waits for this setup, hence the empty callbacks; the caller waits for the
    // task itself.
    co_await SetupCoroutine({}, {});
}

// Lets the reaction run to its end, then settles what follows: a defeated player asks to be taken
// back to the base, a living one returns to its facing loop. The action is taken by value because
// it must outlast the caller's object during the waits.
engine::Task<> PlayerBase::ReceiveColoutine(ObjectActionData _action) {
    // Cleared first, so that the id of an earlier flinch is not taken for one of this reaction.
    m_flinchAnimId = -1;
    co_await PlayerReaction::Run(this, std::move(_action));
    if (PlayerLife::IsDefeated(Context())) {
        // The retire request goes behind whatever the reaction has added, and -1 stands in for a
        // setting that is missing.
        m_actions.push_back(ObjectActionData::Create(
            ValueType::MAP_RETIRE,
            SettingInt(Context().Master(), CommonSettingData::KeyBaseMapId).value_or(-1),
            SettingInt(Context().Master(), CommonSettingData::KeyBaseMapStartId).value_or(-1)));
    } else if (SpriteAnimObject* ss = SS()) {
        // A flinch still on the sprite is left to play, as the loop would cut it off. With
        // m_flinchAnimId at -1 there is none, and a facing loop that already runs is not set
        // again.
        const bool flinching =
            m_flinchAnimId >= 0 && ss->AnimId() == m_flinchAnimId && !ss->IsLoop();
        if (ss->AnimId() != AnimId(AnimType::MOVE_8, true) && !flinching) {
            PlayFacingLoop();
        }
    }
    Report();
}

}  // namespace kw
