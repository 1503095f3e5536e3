/*
 * Applies one received effect to a behaviour and settles a defeat that follows from it. Run()
 * checks that the effect hits the object, passes it to the handler for its type and afterwards
 * looks only at m_hp, so handlers just lower the life and leave the defeat to Defeat(). Damage and
 * death change m_hp, push and warp move the object, evolution and change transform it through the
 * enemy manager. Drops are appended to the behaviour's m_actions; delivering that list is left to
 * the caller.
 */
#include "behaviour/ActionReceive.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardEnemies.h"
#include "board/CharaBase.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectManagerBase.h"
#include "board/PushWarp.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Random.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

}  // namespace

engine::Task<> ActionReceive::Run(ActionBase* _behaviour, ObjectActionData _objectActionData,
                                  UIAnimation _uiAnimation) {
    using Handler = engine::Task<> (*)(Effect);
    struct Entry {
        ValueType type;
        Handler handler;
    };
    // A type that is not listed has no effect on the object; supporting another one takes a
    // handler and an entry here.
    static constexpr Entry kHandlers[] = {
        {ValueType::DAMAGE, &Damage},       {ValueType::DEATH, &Death},
        {ValueType::PUSH, &Push},           {ValueType::WARP, &Warp},
        {ValueType::EVOLUTION, &Evolution}, {ValueType::CHANGE, &Change},
    };

    const CharaBase* chara = _behaviour->m_myChara;
    if (chara == nullptr || chara->Basic() == nullptr) {
        co_return;
    }
    // Taken before the handler runs, so the drops of a defeated object land on the cell where the
    // effect met it.
    const Grid myGrid = _behaviour->MyGrid();
    if (!_objectActionData.IsReceive(myGrid, _behaviour->m_attributes)) {
        co_return;
    }
    for (const Entry& entry : kHandlers) {
        if (entry.type == _objectActionData.ActionValueType()) {
            // Built before the co_await: GCC 12 miscompiles a temporary aggregate argument
            // inside the co_await expression (it crashed the release build).
            Effect effect{_behaviour, std::move(_objectActionData), std::move(_uiAnimation)};
            co_await entry.handler(std::move(effect));
            // Required, not just a shortcut: the effect data has been moved out, so another round
            // would compare the type of a moved-from object.
            break;
        }
    }
    // Checked for every type, so the damage and death handlers share one way to end the object.
    if (_behaviour->m_hp <= 0) {
        co_await Defeat(_behaviour, myGrid);
    }
}

engine::Task<> ActionReceive::Damage(Effect _effect) {
    ActionBase& behaviour = *_effect.behaviour;
    const CharaBase& chara = *behaviour.m_myChara;
    // The sign decides: positive takes life, negative heals and 0 is shown as no damage.
    const int32_t value =
        _effect.data.GetActionParam(behaviour.Context(), ObjectType::ENEMY, *chara.Basic(),
                                    chara.Dir(), behaviour.m_attributes);
    std::string text;
    std::string anim;
    if (value > 0) {
        // Life stops at 0, but the text shows the full value: 7 against a life of 5 leaves 0 and
        // reads "-7".
        behaviour.m_hp = std::max(0, behaviour.m_hp - value);
        text = "-" + std::to_string(value);
        anim = value >= ActionBase::kWeakDamage ? "ObjectWeakDamage" : "ObjectDamage";
    } else if (value < 0) {
        // Subtracting the negative value adds life, up to the maximum: -4 on a life of 5 with a
        // maximum of 8 gives 8 and reads "+4".
        behaviour.m_hp = std::min(behaviour.m_hpMax, behaviour.m_hp - value);
        text = "+" + std::to_string(-value);
        anim = "ObjectHeal";
    } else {
        text = "0";
        anim = "ObjectNoDamage";
    }
    // The wait belongs inside the test, as without a display nothing would set the signal.
    if (_effect.uiAnimation) {
        engine::Signal shown;
        _effect.uiAnimation(text, anim, shown.Setter());
        co_await engine::Until(shown);
    }
}

engine::Task<> ActionReceive::Death(Effect _effect) {
    // Sets the life only; Run() then sees 0 and starts the defeat, with no number shown.
    _effect.behaviour->m_hp = 0;
    co_return;
}

engine::Task<> ActionReceive::Push(Effect _effect) {
    ActionBase* behaviour = _effect.behaviour;
    const CharaBase& chara = *behaviour->m_myChara;
    const int32_t distance =
        _effect.data.GetActionParam(behaviour->Context(), ObjectType::ENEMY, *chara.Basic(),
                                    chara.Dir(), behaviour->m_attributes);
    if (distance <= 0) {
        co_return;
    }
    const Grid myGrid = behaviour->MyGrid();
    // Away from the acting object.
    const DirType dir = GameCommonFunc::GetDir(_effect.data.ActionGrid(), myGrid);
    // A pushed object may land only where its own behaviour could walk, a different test from the
    // one for warps.
    const PushWarp::LandTest canLand = [behaviour](Grid _grid) {
        return behaviour->GetIsEnableWalk(_grid);
    };
    const std::optional<Grid> destination =
        PushWarp::PushDestination(myGrid, dir, distance, canLand);
    // No destination means the object stays where it is; otherwise it moves while keeping its
    // facing.
    if (destination.has_value()) {
        co_await behaviour->MoveTo(*destination, PushWarp::Move(chara.Dir()));
    }
}

engine::Task<> ActionReceive::Warp(Effect _effect) {
    ActionBase* behaviour = _effect.behaviour;
    // A warp lands only on a cell that no kind occupies at all.
    const PushWarp::LandTest canLand = [behaviour](Grid _grid) {
        return behaviour->IsEmptyCell(_grid);
    };
    // The search is limited to kWarpTries, so it can come back empty even though the board still
    // has a free cell; the object then stays put.
    const std::optional<Grid> destination = PushWarp::WarpDestination(
        _effect.behaviour->Context().Random(), PushWarp::kWarpTries, canLand);
    if (destination.has_value()) {
        co_await behaviour->MoveTo(*destination, PushWarp::Move(behaviour->m_myChara->Dir()));
    }
}

engine::Task<> ActionReceive::Evolution(Effect _effect) {
    CharaBase* chara = _effect.behaviour->m_myChara;
    BoardEnemies* enemies = Enemies(*_effect.behaviour);
    // Both a missing enemy manager and an enemy without an evolution end up as an empty id, and
    // nothing happens.
    const std::optional<int32_t> id =
        enemies != nullptr ? enemies->EvolutionId(*chara) : std::nullopt;
    if (id.has_value()) {
        co_await enemies->TransformEnemy(chara, *id);
    }
}

engine::Task<> ActionReceive::Change(Effect _effect) {
    // Only enemies change form; a gimmick's behaviour draws nothing.
    CharaBase* chara = _effect.behaviour->m_myChara;
    BoardEnemies* enemies = Enemies(*_effect.behaviour);
    if (enemies != nullptr && enemies->IsEnemy(*chara)) {
        // The new form is drawn at random; kChangeIdEnd itself is not among the possible ids.
        const int32_t id = _effect.behaviour->Context().Random().Range(kChangeIdMin, kChangeIdEnd);
        co_await enemies->TransformEnemy(chara, id);
    }
}

engine::Task<> ActionReceive::Defeat(ActionBase* _behaviour, Grid _grid) {
    // Collected before the animation is awaited, so the drops are already in m_actions while the
    // defeat plays. Existing entries stay in front of them.
    std::vector<ObjectActionData> drops = DefeatDrops(*_behaviour, _grid);
    std::move(drops.begin(), drops.end(), std::back_inserter(_behaviour->m_actions));
    // Without a sprite the defeat ends at once, with the drops already added.
    if (SpriteAnimObject* ss = _behaviour->m_myChara->SS()) {
        engine::Signal ended;
        ss->SetAnimationOnce(ActionBase::kDefeatAnimation, true, ended.Setter());
        co_await engine::Until(ended);
    }
}

std::vector<ObjectActionData> ActionReceive::DefeatDrops(const ActionBase& _behaviour, Grid _grid) {
    std::vector<ObjectActionData> drops;
    // One immutable cell list is shared by all the drops instead of being built anew for each.
    const auto ownCell =
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{_grid});
    // A negative id means the object has no such drop. A draw can also yield no list at all, so
    // its result is tested before the loop.
    if (_behaviour.m_itemDropId >= 0) {
        if (auto ids =
                GameCommonFunc::DropItem(_behaviour.Context(), _behaviour.m_itemDropId, -1)) {
            for (const int32_t id : *ids) {
                drops.push_back(ObjectActionData::Create(ValueType::CREATE_ITEM, id, ownCell, 0));
            }
        }
    }
    if (_behaviour.m_gimmickDropId >= 0) {
        if (auto ids = GameCommonFunc::DropGimmick(_behaviour.Context(), _behaviour.m_gimmickDropId,
                                                   GreeningAddCount(_behaviour.Context()))) {
            for (const int32_t id : *ids) {
                drops.push_back(
                    ObjectActionData::Create(ValueType::CREATE_GIMMICK, id, ownCell, -1));
            }
        }
    }
    return drops;
}

// Looks up the active greening status, then its master row, and returns that row's parameter for
// the gimmick draw. No status, no table or no row all give -1, the same value the item draw
// passes.
int32_t ActionReceive::GreeningAddCount(const BoardContext& _context) {
    // Greening makes defeated objects leave more plants behind.
    const SaveData::Parameter::Status* greening =
        _context.Save().Param().GetStatus(_context.Master(), StatusData::Type::GREENING);
    if (greening == nullptr) {
        return -1;
    }
    const StatusData* statuses = _context.Master().StatusData();
    const StatusData::Table* row = statuses != nullptr ? statuses->Find(greening->m_id) : nullptr;
    return row != nullptr ? row->Param() : -1;
}

BoardEnemies* ActionReceive::Enemies(const ActionBase& _behaviour) {
    // Gives null both when there is no enemy manager and when it is of another class, so every
    // caller has to test the result.
    return dynamic_cast<BoardEnemies*>(_behaviour.Manager(ObjectType::ENEMY));
}

}  // namespace kw
