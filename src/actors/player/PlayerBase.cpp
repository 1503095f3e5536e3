#include "actors/player/PlayerBase.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "actors/player/PlayerAttack.h"
#include "actors/player/PlayerLife.h"
#include "actors/player/PlayerStatus.h"
#include "board/BoardSound.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/MasterData.h"
#include "engine/AnimatorController.h"
#include "engine/Button.h"
#include "engine/Curve.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Signal.h"
#include "engine/TextLabel.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// Seconds of a push or a warp.
constexpr float kKnockSeconds = 0.1f;
// Draws of a warp before the player stays where it is.
constexpr int kWarpTries = 100;
// Cells a warp may land on: columns and rows 8 to 23.
constexpr int32_t kWarpMin = 8;
constexpr int32_t kWarpEnd = 24;
// Damage from which the character waits for its hit animation, and from which the number
// shows as a heavy hit.
constexpr int32_t kWaitDamage = 5;
constexpr int32_t kHeavyDamage = 50;

std::optional<int32_t> SettingInt(std::string_view _key) {
    const CommonSettingData* settings = GameServices::Master().CommonSettingData();
    const CommonSettingData::Data* data = settings != nullptr ? settings->Find(_key) : nullptr;
    if (data == nullptr) {
        if (settings == nullptr) {
            engine::Log::Error("Not Found:key = " + std::string(_key));
        }
        return std::nullopt;
    }
    int32_t value = 0;
    const std::string& text = data->Param();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Error("CommonSettingData " + std::string(_key) + ": \"" + text +
                           "\" is not an integer");
        return std::nullopt;
    }
    return value;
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
    return Vector3(0.0f, 0.0f, -5.0f * static_cast<float>(row));
}

void PlayerBase::Action(const MoveParam& _moveParam) {
    EndNumber();
    SpriteAnimObject* ss = SS();
    if (_moveParam.Dir() != m_dir || ss == nullptr || !ss->IsLoop()) {
        m_dir = _moveParam.Dir();
        PlayFacingLoop();
    }
    m_actions.clear();
    if (_moveParam.MoveSpeedType() == MoveParam::SpeedType::STOP) {
        Report();
        return;
    }
    BoardSound::SE(BoardSound::SEType::PLAYER_WALK);
    const Grid next = GameCommonFunc::GetGrid(Basic()->Grid(), m_dir, 1);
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
    if (!IsReceive(_action)) {
        Report();
        return;
    }
    StartSequence(ReceiveColoutine(_action));
}

void PlayerBase::SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback) {
    if (m_ssItemId != _itemId) {
        ShowItem(_itemId);
    }
    GameServices::Save().Param().AddMemory(SaveData::Parameter::Memory::Type::ITEM, _itemId);
    PlayAnimationOnce(AnimType::ITEM_GET, std::move(_callback));
}

bool PlayerBase::GetIsEnableWalk(Grid _grid) {
    if (!GameCommonFunc::IsEnableGrid(_grid)) {
        return false;
    }
    const bool floats = Contains(GetAttribute(), Attribute::FLOAT);
    const auto isClosed = [this, _grid](ObjectType _type) {
        if (_type == ObjectType::PLAYER || !m_getManagerFunc) {
            return false;
        }
        ObjectManagerBase* manager = m_getManagerFunc(_type);
        return manager != nullptr && manager->GetObjectStatus(_grid) == ObjectStatus::CLOSE;
    };
    if (floats) {
        const auto& types = GameCommonFunc::FloatObjectTypes();
        return std::none_of(types.begin(), types.end(), isClosed);
    }
    const auto& types = GameCommonFunc::GroundObjectTypes();
    return std::none_of(types.begin(), types.end(), isClosed);
}

bool PlayerBase::IsReceive(const ObjectActionData& _action) {
    return Basic() != nullptr && _action.IsReceive(Basic()->Grid(), GetAttribute());
}

const std::vector<Attribute>& PlayerBase::GetAttribute() {
    if (m_masterData == nullptr) {
        m_attributes.clear();
        return m_attributes;
    }
    m_attributes = PlayerStatus::Attributes(m_masterData->Attributes());
    return m_attributes;
}

int PlayerBase::AnimId(AnimType _type, bool _withFacing) const {
    const int base = static_cast<int>(_type);
    return _withFacing ? base + static_cast<int>(m_dir) : base;
}

void PlayerBase::PlayAnimationOnce(AnimType _type, FinishCallback _callback) {
    const bool withFacing = _type == AnimType::MOVE_8 || _type == AnimType::ATTACK_PANCH_8 ||
                            _type == AnimType::ATTACK_ITEM_8 || _type == AnimType::DAMAGE_8;
    SpriteAnimObject* ss = SS();
    if (ss == nullptr) {
        engine::Log::Error(GetNode().Name() + ": no sprite for animation " +
                           std::to_string(AnimId(_type, withFacing)));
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
    if (animator == nullptr || !animator->IsEnabled() || animator->IsLooping() ||
        animator->NormalizedTime() >= 1.0f) {
        return;
    }
    animator->Stop();
    if (engine::TextLabel* label = m_damageAnimText.Get()) {
        label->SetAlpha(0.0f);
    }
}

void PlayerBase::PaintItemTexture(const std::string& _texture) {
    if (SpriteAnimObject* ss = SS()) {
        ss->ChangeMaterialTexture(m_playerMaterialIndex, _texture);
    }
}

void PlayerBase::ShowItem(int32_t _itemId) {
    const ItemData* items = GameServices::Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_itemId) : nullptr;
    if (row != nullptr) {
        if (const IconData::Data* icon = IconLists::ItemIcon().At(row->IconIndex())) {
            PaintItemTexture(icon->IconTexture());
        }
    }
    m_ssItemId = _itemId;
}

engine::Task<> PlayerBase::SetupCoroutine(FinishCallback _firstFinish,
                                          FinishCallback _secondFinish) {
    m_isDelete = false;
    const PlayerData* players = GameServices::Master().PlayerData();
    m_masterData = players != nullptr ? players->Find(Basic()->Id()) : nullptr;
    if (m_masterData != nullptr) {
        SetupSSObject(m_masterData->SSName());
    }
    m_playerMaterialIndex = SettingInt(CommonSettingData::KeyPlayerMaterialIndex).value_or(-1);
    m_damageAnimText = DamageText();
    if (engine::Button* button = InfoButton()) {
        button->ClearOnClick();
        engine::WeakRef<PlayerBase> self(this);
        button->AddOnClick([self] {
            PlayerBase* player = self.Get();
            if (player != nullptr) {
                engine::Invoke(player->m_onInfoButtonPressEvent, ObjectType::PLAYER,
                               player->Basic()->Id(), GameServices::Save().Param().m_life);
            }
        });
    }

    const SaveData::Parameter& param = GameServices::Save().Param();
    const std::optional<int32_t> baseMapId = SettingInt(CommonSettingData::KeyBaseMapId);
    const std::optional<int32_t> baseStartId = SettingInt(CommonSettingData::KeyBaseMapStartId);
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
        BoardSound::SE(BoardSound::SEType::PLAYER_TRANSFORM);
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

engine::Task<> PlayerBase::AttackActionColoutine(int32_t _index) {
    m_actions.clear();
    const Grid grid = Basic()->Grid();
    std::vector<ObjectActionData> shown;
    std::optional<AnimType> anim;
    if (_index >= 0) {
        if (std::optional<PlayerAttack::ItemUse> use = PlayerAttack::UseItem(_index, grid, m_dir)) {
            m_actions = std::move(use->m_actions);
            shown = std::move(use->m_shownActions);
            if (m_ssItemId != use->m_itemId) {
                ShowItem(use->m_itemId);
            }
            anim = AnimType::ATTACK_ITEM_8;
        }
    } else if (m_masterData != nullptr && m_masterData->ActionEffectId() >= 0) {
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
        PlayAnimationOnce(*anim, [onHit, onEnd] {
            onHit();
            onEnd();
        });
        co_await engine::Until(hit);
        if (*anim == AnimType::ATTACK_PANCH_8) {
            m_actions = PlayerAttack::Punch(*m_masterData, grid, m_dir);
            if (!m_actions.empty()) {
                shown.push_back(m_actions.front());
            }
        }
        co_await ShowActions(std::move(shown));
        co_await engine::Until(ended);
        if (SpriteAnimObject* current = SS()) {
            current->SetUserDataCallback({});
        }
    }

    PlayFacingLoop();
    PlayerStatus::StrengthenElements(m_actions);
    Report();
}

engine::Task<> PlayerBase::ShowActions(std::vector<ObjectActionData> _shownActions) {
    for (const ObjectActionData& action : _shownActions) {
        if (action.SeCueId() >= 0) {
            BoardSound::SE(action.SeCueId());
        }
        if (action.SSName() == ActionEffectData::kNone) {
            continue;
        }
        GameCommonFunc* common = GameCommonFunc::Instance();
        if (common == nullptr) {
            engine::Log::Error(GetNode().Name() + ": no board to show \"" + action.SSName() +
                               "\" on");
            continue;
        }
        engine::Signal done;
        common->CreateEffect(action.SSName(), action.EffectAnimId(), action.EffectGrid(),
                             m_cameraActionEvent, done.Setter());
        co_await engine::Until(done);
    }
}

engine::Task<> PlayerBase::CountLifeMax(int32_t _from, int32_t _to) {
    const int32_t step = _to > _from ? 1 : -1;
    for (int32_t shown = _from; shown != _to;) {
        co_await engine::NextFrame{};
        shown += step;
        ShowNumber(std::to_string(shown));
    }
}

engine::Task<> PlayerBase::SetupTransform(int32_t _id) {
    engine::Signal transformed;
    PlayAnimationOnce(AnimType::TRANSFORM_IN, transformed.Setter());
    co_await engine::Until(transformed);
    SetupObject(std::make_shared<BasicData>(_id, Basic()->Grid()));
    co_await SetupCoroutine({}, {});
}

engine::Task<> PlayerBase::ReceiveColoutine(ObjectActionData _action) {
    auto waitCount = std::make_shared<int>(0);
    const FinishCallback release = [waitCount] { --*waitCount; };
    SaveData::Parameter& param = GameServices::Save().Param();
    const Grid grid = Basic()->Grid();
    // A light hit flinches without holding up the turn; the standing loop comes back at the
    // end of the flinch, so the report leaves a running flinch alone.
    int flinch = -1;

    switch (_action.ActionValueType()) {
        case ValueType::DAMAGE: {
            const int32_t amount =
                _action.GetActionParam(ObjectType::PLAYER, *Basic(), m_dir, GetAttribute());
            if (amount > 0) {
                PlayerLife::Damage(amount);
                ShowNumber("-" + std::to_string(amount));
                const bool defeated = PlayerLife::IsDefeated();
                if (defeated) {
                    ++*waitCount;
                }
                PlayUI(amount >= kHeavyDamage ? "ObjectWeakDamage" : "ObjectDamage",
                       defeated ? release : FinishCallback{});
                if (GameCommonFunc::IsEnableGrid(_action.ActionGrid()) &&
                    _action.ActionGrid() != grid) {
                    m_dir = GameCommonFunc::GetDir(grid, _action.ActionGrid());
                }
                if (amount >= kWaitDamage) {
                    ++*waitCount;
                    PlayAnimationOnce(AnimType::DAMAGE_8, release);
                } else {
                    flinch = AnimId(AnimType::DAMAGE_8, true);
                    engine::WeakRef<PlayerBase> self(this);
                    PlayAnimationOnce(AnimType::DAMAGE_8, [self, flinch] {
                        PlayerBase* player = self.Get();
                        SpriteAnimObject* ss = player != nullptr ? player->SS() : nullptr;
                        if (ss != nullptr && ss->AnimId() == flinch && !ss->IsLoop()) {
                            player->PlayFacingLoop();
                        }
                    });
                }
            } else if (amount < 0) {
                PlayerLife::Damage(amount);
                ShowNumber("+" + std::to_string(-amount));
                PlayUI("ObjectHeal", {});
            } else {
                ShowNumber("0");
                PlayUI("ObjectNoDamage", {});
            }
            break;
        }
        case ValueType::LIFE_MAX: {
            const int32_t amount = _action.GetActionParam();
            if (amount == 0) {
                break;
            }
            const bool grows = amount > 0;
            const int32_t before = PlayerLife::ChangeLifeMax(amount);
            ShowNumber(std::to_string(before));
            engine::Signal shownIn;
            PlayUI(grows ? "ObjectHealMaxIn" : "ObjectDamageMaxIn", shownIn.Setter());
            co_await engine::Until(shownIn);
            co_await CountLifeMax(before, param.m_lifeMax);
            engine::Signal shownOut;
            PlayUI(grows ? "ObjectHealMaxOut" : "ObjectDamageMaxOut", shownOut.Setter());
            co_await engine::Until(shownOut);
            break;
        }
        case ValueType::PUSH: {
            const int32_t distance =
                _action.GetActionParam(ObjectType::PLAYER, *Basic(), m_dir, GetAttribute());
            if (distance <= 0) {
                break;
            }
            const DirType dir = _action.ActionGrid() == grid
                                    ? GameCommonFunc::GetReverseDir(m_dir)
                                    : GameCommonFunc::GetDir(_action.ActionGrid(), grid);
            // Only the landing cell is tested: a push may carry the player over a wall.
            std::optional<Grid> destination;
            for (int32_t k = distance; k >= 1 && !destination; --k) {
                const Grid cell = GameCommonFunc::GetGrid(grid, dir, k);
                if (GetIsEnableWalk(cell)) {
                    destination = cell;
                }
            }
            if (destination.has_value() && *destination != grid) {
                co_await MoveCoroutine(
                    *destination, kKnockSeconds,
                    std::make_shared<const engine::Curve>(engine::Curve::Linear()), {});
            }
            break;
        }
        case ValueType::WARP: {
            std::optional<Grid> destination;
            engine::Random& random = GameServices::Random();
            for (int i = 0; i < kWarpTries && !destination; ++i) {
                const int32_t x = random.Range(kWarpMin, kWarpEnd);
                const int32_t y = random.Range(kWarpMin, kWarpEnd);
                if (GetIsEnableWalk(Grid(x, y))) {
                    destination = Grid(x, y);
                }
            }
            if (destination.has_value() && *destination != grid) {
                co_await MoveCoroutine(
                    *destination, kKnockSeconds,
                    std::make_shared<const engine::Curve>(engine::Curve::Linear()), {});
            }
            break;
        }
        case ValueType::CHANGE:
            co_await SetupTransform(_action.GetActionParam());
            break;
        case ValueType::DROP: {
            engine::Signal hurt;
            PlayAnimationOnce(AnimType::DAMAGE_8, hurt.Setter());
            co_await engine::Until(hurt);
            const auto cells = std::make_shared<const ObjectActionData::GridList>(
                ObjectActionData::GridList{Basic()->Grid()});
            const std::vector<SaveData::Parameter::Item> items = param.m_userItems;
            for (const SaveData::Parameter::Item& item : items) {
                if (item.m_boxIndex != -1) {
                    continue;
                }
                m_actions.push_back(ObjectActionData::Create(ValueType::CREATE_ITEM, item.m_itemId,
                                                             cells, item.m_param));
                param.RemoveUserItem(item.m_id);
            }
            break;
        }
        default:
            break;
    }

    const auto isReleased = [waitCount] { return *waitCount <= 0; };
    co_await engine::Until(isReleased);
    if (PlayerLife::IsDefeated()) {
        m_actions.push_back(ObjectActionData::Create(
            ValueType::MAP_RETIRE, SettingInt(CommonSettingData::KeyBaseMapId).value_or(-1),
            SettingInt(CommonSettingData::KeyBaseMapStartId).value_or(-1)));
    } else if (SpriteAnimObject* ss = SS()) {
        const bool flinching = flinch >= 0 && ss->AnimId() == flinch && !ss->IsLoop();
        if (ss->AnimId() != AnimId(AnimType::MOVE_8, true) && !flinching) {
            PlayFacingLoop();
        }
    }
    Report();
}

}  // namespace kw
