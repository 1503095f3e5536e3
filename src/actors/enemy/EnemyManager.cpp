/*
 * Answers questions about the enemies on the board and starts their drops and transformations.
 * Callers refer to an enemy as a CharaBase, so EvolutionId and TransformEnemy first go through
 * Find to get the EnemyBase behind it. Attributes come from a live enemy's own row in GetEnemies,
 * but from the master table by id in RowAttributes.
 */
#include "actors/enemy/EnemyManager.h"

#include <string>
#include <utility>

#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "data/EnemyData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/TemplateLibrary.h"

namespace kw {

void EnemyManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<EnemyBase>(_library, "EnemyBase");
    ObjectManagerBase::RegisterWidget<EnemyManager>(_library, "EnemyManager");
}

std::vector<BoardEnemies::Enemy> EnemyManager::GetEnemies() const {
    std::vector<Enemy> enemies;
    for (const EnemyBase* enemy : Enemies()) {
        std::vector<Attribute> attributes;
        // An enemy without a row is still listed, with no attributes.
        if (enemy->MasterData() != nullptr) {
            attributes = enemy->MasterData()->Attributes();
        }
        enemies.push_back(Enemy{*enemy->Basic(), enemy->Dir(), std::move(attributes)});
    }
    return enemies;
}

EnemyBase* EnemyManager::Find(const CharaBase& _chara) const {
    for (EnemyBase* enemy : Enemies()) {
        // Matches by address, so a character that is not among this manager's enemies gives null,
        // even if it has the same id or cell.
        if (static_cast<const CharaBase*>(enemy) == &_chara) {
            return enemy;
        }
    }
    return nullptr;
}

std::optional<int32_t> EnemyManager::EvolutionId(const CharaBase& _enemy) const {
    const EnemyBase* enemy = Find(_enemy);
    const EnemyData::Table* row = enemy != nullptr ? enemy->MasterData() : nullptr;
    // A negative evolution id means the enemy has no next form, while 0 would be returned as an
    // id. An enemy that Find does not know gives the same empty answer.
    if (row == nullptr || row->EvolutionId() < 0) {
        return std::nullopt;
    }
    return row->EvolutionId();
}

engine::Task<> EnemyManager::TransformEnemy(CharaBase* _enemy, int32_t _id) {
    EnemyBase* enemy = _enemy != nullptr ? Find(*_enemy) : nullptr;
    // A null or unknown enemy ends the task at once, with nothing changed.
    if (enemy != nullptr) {
        co_await enemy->SetupTransform(_id);
    }
}

void EnemyManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                           FinishCallback _secondFinish) {
    AddBasicAll(GameCommonFunc::DropEnemy(Context(), _id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

std::optional<std::vector<Attribute>> EnemyManager::RowAttributes(int32_t _id) const {
    const EnemyData* enemies = Context().Master().EnemyData();
    const EnemyData::Table* row = enemies != nullptr ? enemies->Find(_id) : nullptr;
    if (row == nullptr) {
        if (enemies == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_id));
        }
        return std::nullopt;
    }
    // A row without attributes gives an empty list, which callers can tell apart from the nullopt
    // of a missing row.
    return row->Attributes();
}

}  // namespace kw
