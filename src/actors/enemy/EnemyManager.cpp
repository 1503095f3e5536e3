#include "actors/enemy/EnemyManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/GameCommonFunc.h"
#include "data/EnemyData.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "engine/Invoke.h"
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

void EnemyManager::Setup() {
    CharaManager::Setup();
    m_isAddActionRequest = false;
    m_isPassOpen = false;
}

void EnemyManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                                FinishCallback _secondFinish) {
    using FormatType = MapOptionRow::FormatType;
    const std::vector<int32_t>& values = _data.Values();
    const bool isEnemyRow =
        _data.Type() == FormatType::ENEMY_BASIC || _data.Type() == FormatType::ENEMY_RANDOM;
    if (!isEnemyRow || values.size() < 3) {
        engine::Log::Error("EnemyManager: map option \"" + _data.Name() +
                           (isEnemyRow ? "\" needs an id, x and y" : "\" is no enemy row"));
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    const Grid grid(values[1], values[2]);
    if (_data.Type() == FormatType::ENEMY_RANDOM) {
        AddDrop(values[0], grid, std::move(_firstFinish), std::move(_secondFinish));
    } else {
        AddBasic(values[0], grid, 0, std::move(_firstFinish), std::move(_secondFinish));
    }
}

void EnemyManager::AddBasic(int32_t _id, Grid _grid, int32_t /*_param*/,
                            FinishCallback _firstFinish, FinishCallback _secondFinish) {
    const EnemyData* enemies = GameServices::Master().EnemyData();
    const EnemyData::Table* row = enemies != nullptr ? enemies->Find(_id) : nullptr;
    if (row == nullptr) {
        if (enemies == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_id));
        }
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    EnemyBase* enemy = CreateChara(_id, _grid, row->Attributes());
    if (enemy == nullptr) {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    enemy->Setup(std::move(_firstFinish), std::move(_secondFinish));
}

void EnemyManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                           FinishCallback _secondFinish) {
    AddBasicAll(GameCommonFunc::DropEnemy(_id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

void EnemyManager::Action(const MoveParam& _moveParam) {
    if (!m_isAddActionRequest) {
        m_isPassOpen = !m_charaList.empty();
        CharaManager::Action(_moveParam);
        return;
    }
    // A follow-up pass: the first enemy with a pending attack strikes, the others count as
    // reported. They are counted before it acts, so its report (even one within the call) is the
    // pass's last.
    BeginPass();
    const auto striker = std::find_if(m_charaList.begin(), m_charaList.end(), [](EnemyBase* _e) {
        return _e->GetIsContractAttack() && !_e->IsDelete();
    });
    if (striker == m_charaList.end()) {
        m_isAddActionRequest = false;
        m_isPassOpen = false;
        Report();
        return;
    }
    m_actionFinishNum = static_cast<int32_t>(m_charaList.size()) - 1;
    m_isPassOpen = true;
    (*striker)->Action(_moveParam);
}

void EnemyManager::Receive(const ObjectActionData& _objectActionData) {
    m_isPassOpen = !m_charaList.empty();
    CharaManager::Receive(_objectActionData);
}

void EnemyManager::ActionFinish(std::vector<ObjectActionData> _objectActionDatas) {
    const bool isLast =
        m_isPassOpen && m_actionFinishNum + 1 >= static_cast<int32_t>(m_charaList.size());
    if (isLast) {
        m_isPassOpen = false;
        // Those marked leave the board at this report; only the ones that stay may strike.
        if (!m_isAddActionRequest) {
            m_isAddActionRequest = std::any_of(
                m_charaList.begin(), m_charaList.end(),
                [](EnemyBase* _e) { return !_e->IsDelete() && _e->GetIsContractAttack(); });
        }
    }
    CharaManager::ActionFinish(std::move(_objectActionDatas));
}

void EnemyManager::Delete(int32_t _index) {
    if (_index < 0 || _index >= static_cast<int32_t>(m_charaList.size())) {
        return;
    }
    EnemyBase* enemy = m_charaList[static_cast<size_t>(_index)];
    m_charaList.erase(m_charaList.begin() + _index);
    ObjectManagerBase::Delete(*enemy);
}

}  // namespace kw
