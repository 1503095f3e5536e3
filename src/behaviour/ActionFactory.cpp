/*
 * Turns a master row into a ready behaviour. Create() finds the row by the object's id, copies its
 * values into locals that start out as "none", splits the AI type into fields and lets
 * MakeBehaviour() choose the class from one of them. The new object is empty until Initialize()
 * hands it the fields, the row's values and the callbacks, so Create() returns it only after that
 * call. Failures give a null pointer, which callers must expect.
 */
#include "behaviour/ActionFactory.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "behaviour/ActionCommon.h"
#include "behaviour/ActionEnemyBoss01.h"
#include "behaviour/ActionEnemyBoss02.h"
#include "behaviour/ActionEnemyBoss03.h"
#include "behaviour/ActionEnemyBoss04.h"
#include "behaviour/ActionEnemyBoss05.h"
#include "behaviour/ActionEnemyBoss06.h"
#include "behaviour/ActionEnemyBoss07.h"
#include "behaviour/ActionEnemySpecial01.h"
#include "board/BoardContext.h"
#include "board/CharaBase.h"
#include "data/BehaviourNames.h"
#include "data/EnemyData.h"
#include "data/GimmickData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"

namespace kw {

namespace {

// The classes of the selectors of AI field 2 that name one of their own, in the order of
// BehaviourNames::kSpecialSelectors (B01 to B07, S01); every other value is a movement code of
// the standard behaviour.
template <class T>
std::unique_ptr<ActionBase> Make() {
    // Gives every class the same function signature, so the makers fit in one table; T needs a
    // public default constructor.
    return std::make_unique<T>();
}
// The position is the key: the selector at index 3 of kSpecialSelectors, B04, gets the maker at
// index 3 here. A new selector has to be added at the same place in both lists.
constexpr std::unique_ptr<ActionBase> (*kSelectorMakers[])() = {
    &Make<ActionEnemyBoss01>, &Make<ActionEnemyBoss02>,    &Make<ActionEnemyBoss03>,
    &Make<ActionEnemyBoss04>, &Make<ActionEnemyBoss05>,    &Make<ActionEnemyBoss06>,
    &Make<ActionEnemyBoss07>, &Make<ActionEnemySpecial01>,
};
// Catches a missing or surplus maker at build time, but not two entries in the wrong order.
static_assert(std::size(kSelectorMakers) == BehaviourNames::kSpecialSelectors.size(),
              "one maker per special selector");

std::unique_ptr<ActionBase> MakeBehaviour(const std::string& _selector) {
    // A negative index means the selector is not a special one. It must be tested before it is
    // used as an array position.
    const int index = BehaviourNames::SpecialSelectorIndex(_selector);
    return index >= 0 ? kSelectorMakers[index]() : std::make_unique<ActionCommon>();
}

std::string OwnerName(ObjectType _objectType, int32_t _id) {
    return std::string(_objectType == ObjectType::ENEMY ? "enemy " : "gimmick ") +
           std::to_string(_id);
}

}  // namespace

// Keeps empty fields, so positions stay fixed: "1_0_B04" gives "1", "0" and "B04", while "1__"
// gives "1" and two empty fields. The last field is whatever follows the final '_', even when that
// is nothing.
std::vector<std::string> ActionFactory::SplitAIType(const std::string& _aiType) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = _aiType.find('_', start);
        if (end == std::string::npos) {
            fields.push_back(_aiType.substr(start));
            return fields;
        }
        fields.push_back(_aiType.substr(start, end - start));
        start = end + 1;
    }
}

std::unique_ptr<ActionBase> ActionFactory::Create(ObjectType _objectType, CharaBase& _myChara,
                                                  ActionBase::MoveFunc _moveFunc,
                                                  GetManagerFunc _getManagerFunc,
                                                  CameraActionEvent _cameraActionEvent) {
    if (_myChara.Basic() == nullptr) {
        engine::Log::Error("ActionBase::Create: the object has no record");
        return nullptr;
    }
    const int32_t id = _myChara.Basic()->Id();
    int32_t hp = 0;
    // -1 stands for "none" and stays in place for whatever a row does not supply. A gimmick row
    // sets neither a special effect nor drops, and ActionReceive::DefeatDrops() skips negative
    // drop ids.
    int32_t normalId = -1;
    int32_t specialId = -1;
    int32_t itemDropId = -1;
    int32_t gimmickDropId = -1;
    std::vector<Attribute> attributes;
    std::string aiType;
    if (_objectType == ObjectType::ENEMY) {
        // The table itself may be absent, so it is tested before the lookup; a missing table and a
        // missing row end alike.
        const EnemyData* enemies = _myChara.Context().Master().EnemyData();
        const EnemyData::Table* row = enemies != nullptr ? enemies->Find(id) : nullptr;
        if (row == nullptr) {
            return nullptr;
        }
        hp = row->HP();
        normalId = row->NormalActionEffectId();
        specialId = row->SpecialActionEffectId();
        attributes = row->Attributes();
        itemDropId = row->ItemDropId();
        gimmickDropId = row->GimmickDropId();
        aiType = row->AIType();
    } else if (_objectType == ObjectType::GIMMICK) {
        const GimmickData* gimmicks = _myChara.Context().Master().GimmickData();
        const GimmickData::Table* row = gimmicks != nullptr ? gimmicks->Find(id) : nullptr;
        if (row == nullptr) {
            return nullptr;
        }
        hp = row->HP();
        normalId = row->NormalActionEffectId();
        attributes = row->Attributes();
        aiType = row->AIType();
    } else {
        engine::Log::Error("ActionBase::Create: only enemies and gimmicks have a behaviour");
        return nullptr;
    }

    std::vector<std::string> aiParams = SplitAIType(aiType);
    // kClassField is an index, so the size has to be greater than it; this guards the access
    // below.
    if (aiParams.size() <= ActionBase::kClassField) {
        engine::Log::Error("ActionBase::Create: AI type \"" + aiType + "\" of " +
                           OwnerName(_objectType, id) +
                           " needs at least 3 fields (target_idle_class)");
        return nullptr;
    }
    // The class has to be chosen before Initialize(), which takes the fields over by move.
    std::unique_ptr<ActionBase> action = MakeBehaviour(aiParams[ActionBase::kClassField]);
    action->Initialize(std::move(aiParams), hp, normalId, specialId, std::move(_moveFunc),
                       std::move(_getManagerFunc), std::move(_cameraActionEvent), _myChara,
                       std::move(attributes), itemDropId, gimmickDropId);
    return action;
}

}  // namespace kw
