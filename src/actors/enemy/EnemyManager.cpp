#include "actors/enemy/EnemyManager.h"

#include <string>
#include <utility>

#include "board/GameCommonFunc.h"
#include "data/EnemyData.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "engine/Log.h"
#include "engine/TemplateLibrary.h"

namespace kw {

void EnemyManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<EnemyBase>(_library, "EnemyBase");
    ObjectManagerBase::RegisterWidget<EnemyManager>(_library, "EnemyManager");
}

std::vector<BoardEnemies::Enemy> EnemyManager::GetEnemies() const {
    std::vector<Enemy> enemies;
    for (const EnemyBase* enemy : Enemies()) {
        std::vector<Attribute> attributes;
        if (enemy->MasterData() != nullptr) {
            attributes = enemy->MasterData()->Attributes();
        }
        enemies.push_back(Enemy{*enemy->Basic(), enemy->Dir(), std::move(attributes)});
    }
    return enemies;
}

void EnemyManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                           FinishCallback _secondFinish) {
    AddBasicAll(GameCommonFunc::DropEnemy(_id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

std::optional<std::vector<Attribute>> EnemyManager::RowAttributes(int32_t _id) const {
    const EnemyData* enemies = GameServices::Master().EnemyData();
    const EnemyData::Table* row = enemies != nullptr ? enemies->Find(_id) : nullptr;
    if (row == nullptr) {
        if (enemies == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_id));
        }
        return std::nullopt;
    }
    return row->Attributes();
}

}  // namespace kw
