#include "behaviour/ActionReceive.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/BoardEnemies.h"
#include "board/CharaBase.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "board/PushWarp.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/Random.h"
#include "engine/Signal.h"
#include "engine/Until.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

}  // namespace

engine::Task<> ActionReceive::Run(ActionBase* _behaviour, ObjectActionData _objectActionData,
                                  UIAnimation _uiAnimation) {
    using Handler = engine::Task<> (*)(ActionBase*, ObjectActionData, UIAnimation);
    struct Entry {
        ValueType type;
        Handler handler;
    };
    static constexpr Entry kHandlers[] = {
        {ValueType::DAMAGE, &Damage},       {ValueType::DEATH, &Death},
        {ValueType::PUSH, &Push},           {ValueType::WARP, &Warp},
        {ValueType::EVOLUTION, &Evolution}, {ValueType::CHANGE, &Change},
    };

    const CharaBase* chara = _behaviour->m_myChara;
    if (chara == nullptr || chara->Basic() == nullptr) {
        co_return;
    }
    const Grid myGrid = _behaviour->MyGrid();
    if (!_objectActionData.IsReceive(myGrid, _behaviour->m_attributes)) {
        co_return;
    }
    for (const Entry& entry : kHandlers) {
        if (entry.type == _objectActionData.ActionValueType()) {
            co_await entry.handler(_behaviour, std::move(_objectActionData),
                                   std::move(_uiAnimation));
            break;
        }
    }
    if (_behaviour->m_hp <= 0) {
        co_await Defeat(_behaviour, myGrid);
    }
}

engine::Task<> ActionReceive::Damage(ActionBase* _behaviour, ObjectActionData _objectActionData,
                                     UIAnimation _uiAnimation) {
    const CharaBase& chara = *_behaviour->m_myChara;
    const int32_t value = _objectActionData.GetActionParam(ObjectType::ENEMY, *chara.Basic(),
                                                           chara.Dir(), _behaviour->m_attributes);
    int32_t& hp = _behaviour->m_hp;
    std::string text;
    std::string anim;
    if (value > 0) {
        hp = std::max(0, hp - value);
        text = "-" + std::to_string(value);
        anim = value >= ActionBase::kWeakDamage ? "ObjectWeakDamage" : "ObjectDamage";
    } else if (value < 0) {
        hp = std::min(_behaviour->m_hpMax, hp - value);
        text = "+" + std::to_string(-value);
        anim = "ObjectHeal";
    } else {
        text = "0";
        anim = "ObjectNoDamage";
    }
    if (_uiAnimation) {
        engine::Signal shown;
        _uiAnimation(text, anim, shown.Setter());
        co_await engine::Until(shown);
    }
}

engine::Task<> ActionReceive::Death(ActionBase* _behaviour, ObjectActionData /*_objectActionData*/,
                                    UIAnimation /*_uiAnimation*/) {
    _behaviour->m_hp = 0;
    co_return;
}

engine::Task<> ActionReceive::Push(ActionBase* _behaviour, ObjectActionData _objectActionData,
                                   UIAnimation /*_uiAnimation*/) {
    const CharaBase& chara = *_behaviour->m_myChara;
    const int32_t distance = _objectActionData.GetActionParam(
        ObjectType::ENEMY, *chara.Basic(), chara.Dir(), _behaviour->m_attributes);
    if (distance <= 0) {
        co_return;
    }
    const Grid myGrid = _behaviour->MyGrid();
    // Away from the acting object.
    const DirType dir = GameCommonFunc::GetDir(_objectActionData.ActionGrid(), myGrid);
    const PushWarp::LandTest canLand = [_behaviour](Grid _grid) {
        return _behaviour->GetIsEnableWalk(_grid);
    };
    const std::optional<Grid> destination =
        PushWarp::PushDestination(myGrid, dir, distance, canLand);
    if (destination.has_value()) {
        co_await _behaviour->MoveTo(*destination, PushWarp::Move(chara.Dir()));
    }
}

engine::Task<> ActionReceive::Warp(ActionBase* _behaviour, ObjectActionData /*_objectActionData*/,
                                   UIAnimation /*_uiAnimation*/) {
    // A warp lands only on a cell that no kind occupies at all.
    const PushWarp::LandTest canLand = [_behaviour](Grid _grid) {
        return _behaviour->IsEmptyCell(_grid);
    };
    const std::optional<Grid> destination =
        PushWarp::WarpDestination(PushWarp::kWarpTries, canLand);
    if (destination.has_value()) {
        co_await _behaviour->MoveTo(*destination, PushWarp::Move(_behaviour->m_myChara->Dir()));
    }
}

engine::Task<> ActionReceive::Evolution(ActionBase* _behaviour,
                                        ObjectActionData /*_objectActionData*/,
                                        UIAnimation /*_uiAnimation*/) {
    BoardEnemies* enemies = Enemies(*_behaviour);
    const std::optional<int32_t> id =
        enemies != nullptr ? enemies->EvolutionId(*_behaviour->m_myChara) : std::nullopt;
    if (id.has_value()) {
        co_await enemies->TransformEnemy(_behaviour->m_myChara, *id);
    }
}

engine::Task<> ActionReceive::Change(ActionBase* _behaviour, ObjectActionData /*_objectActionData*/,
                                     UIAnimation /*_uiAnimation*/) {
    // Only enemies change form; a gimmick's behaviour draws nothing.
    BoardEnemies* enemies = Enemies(*_behaviour);
    if (enemies != nullptr && enemies->IsEnemy(*_behaviour->m_myChara)) {
        const int32_t id = GameServices::Random().Range(kChangeIdMin, kChangeIdEnd);
        co_await enemies->TransformEnemy(_behaviour->m_myChara, id);
    }
}

engine::Task<> ActionReceive::Defeat(ActionBase* _behaviour, Grid _grid) {
    std::vector<ObjectActionData> drops = DefeatDrops(*_behaviour, _grid);
    std::move(drops.begin(), drops.end(), std::back_inserter(_behaviour->m_actions));
    if (SpriteAnimObject* ss = _behaviour->m_myChara->SS()) {
        engine::Signal ended;
        ss->SetAnimationOnce(ActionBase::kDefeatAnimation, true, ended.Setter());
        co_await engine::Until(ended);
    }
}

std::vector<ObjectActionData> ActionReceive::DefeatDrops(const ActionBase& _behaviour, Grid _grid) {
    std::vector<ObjectActionData> drops;
    const auto ownCell =
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{_grid});
    if (_behaviour.m_itemDropId >= 0) {
        if (auto ids = GameCommonFunc::DropItem(_behaviour.m_itemDropId, -1)) {
            for (const int32_t id : *ids) {
                drops.push_back(ObjectActionData::Create(ValueType::CREATE_ITEM, id, ownCell, 0));
            }
        }
    }
    if (_behaviour.m_gimmickDropId >= 0) {
        if (auto ids =
                GameCommonFunc::DropGimmick(_behaviour.m_gimmickDropId, GreeningAddCount())) {
            for (const int32_t id : *ids) {
                drops.push_back(
                    ObjectActionData::Create(ValueType::CREATE_GIMMICK, id, ownCell, -1));
            }
        }
    }
    return drops;
}

int32_t ActionReceive::GreeningAddCount() {
    // Greening makes defeated objects leave more plants behind.
    const SaveData* save = GameServices::HasSave() ? &GameServices::Save() : nullptr;
    const SaveData::Parameter::Status* greening =
        save != nullptr ? save->Param().GetStatus(StatusData::Type::GREENING) : nullptr;
    if (greening == nullptr) {
        return -1;
    }
    const StatusData* statuses = GameServices::Master().StatusData();
    const StatusData::Table* row = statuses != nullptr ? statuses->Find(greening->m_id) : nullptr;
    return row != nullptr ? row->Param() : -1;
}

BoardEnemies* ActionReceive::Enemies(const ActionBase& _behaviour) {
    return dynamic_cast<BoardEnemies*>(_behaviour.Manager(ObjectType::ENEMY));
}

}  // namespace kw
