/*
 * Answers what using or evolving an item does, by joining the item's row in the master data with
 * the level table that row names. The overloads without a MasterData argument pass on the one from
 * GameServices. Use and GetEvolutionState only compute an answer from the numbers given, while
 * Evolve writes to the save data. An item's level is not stored: it is looked up each time from
 * its parameter, which grows with use.
 */
#include "save/ItemRules.h"

#include <algorithm>

#include "data/GameServices.h"
#include "data/MasterData.h"

namespace kw {

namespace {

const ItemData::Table* FindItem(const MasterData& _master, int32_t _itemId) {
    const ItemData* items = _master.ItemData();
    return items != nullptr ? items->Find(_itemId) : nullptr;
}

}  // namespace

const ItemLevelData::Table* ItemRules::FindLevelTable(int32_t _itemId) {
    return FindLevelTable(GameServices::Master(), _itemId);
}

const ItemLevelData::Table* ItemRules::FindLevelTable(const MasterData& _master, int32_t _itemId) {
    const ItemData::Table* item = FindItem(_master, _itemId);
    const kw::ItemLevelData* levels = _master.ItemLevelData();
    // Callers get null for an unknown item as well as for master data that is not there, and treat
    // both alike.
    if (item == nullptr || levels == nullptr) {
        return nullptr;
    }
    return levels->Find(item->LevelDataId());
}

const ItemLevelData::Table::LevelData* ItemRules::FindLevel(int32_t _itemId, int32_t _param) {
    return FindLevel(GameServices::Master(), _itemId, _param);
}

const ItemLevelData::Table::LevelData* ItemRules::FindLevel(const MasterData& _master,
                                                            int32_t _itemId, int32_t _param) {
    const ItemLevelData::Table* table = FindLevelTable(_master, _itemId);
    return table != nullptr ? table->Search(_param) : nullptr;
}

bool ItemRules::IsUseAffordable(int32_t _itemId, int32_t _param, int32_t _life) {
    return IsUseAffordable(GameServices::Master(), _itemId, _param, _life);
}

bool ItemRules::IsUseAffordable(const MasterData& _master, int32_t _itemId, int32_t _param,
                                int32_t _life) {
    // The cost must leave something over: with a cost of 5, a life of 6 is enough and a life of 5
    // is not.
    return _life - Use(_master, _itemId, _param).m_necessaryMagic > 0;
}

ItemRules::Growth ItemRules::Use(int32_t _itemId, int32_t _param) {
    return Use(GameServices::Master(), _itemId, _param);
}

ItemRules::Growth ItemRules::Use(const MasterData& _master, int32_t _itemId, int32_t _param) {
    Growth growth;
    // Set first so that the early returns below hand back the parameter unchanged when the item
    // has no level data.
    growth.m_param = _param;
    const ItemLevelData::Table* table = FindLevelTable(_master, _itemId);
    if (table == nullptr) {
        return growth;
    }
    const ItemLevelData::Table::LevelData* current = table->Search(_param);
    const ItemLevelData::Table::LevelData* top = table->SearchMax();
    if (current == nullptr || top == nullptr) {
        return growth;
    }
    growth.m_necessaryMagic = current->NecessaryMagic();
    // Below the top level each use adds one to the parameter, and a level-up is reported when the
    // new value falls in a higher level. If level 2 starts at 10, using at 9 gives 10 and a
    // level-up, while using at 10 gives 11 and none. At the top level the parameter stops growing,
    // but the use still has its cost.
    if (current->Level() < top->Level()) {
        growth.m_param = _param + 1;
        const ItemLevelData::Table::LevelData* grown = table->Search(growth.m_param);
        growth.m_isLevelUp = grown != nullptr && grown->Level() > current->Level();
    }
    return growth;
}

ItemRules::EvolutionState ItemRules::GetEvolutionState(int32_t _itemId, int32_t _param,
                                                       int32_t _amberCount) {
    return GetEvolutionState(GameServices::Master(), _itemId, _param, _amberCount);
}

ItemRules::EvolutionState ItemRules::GetEvolutionState(const MasterData& _master, int32_t _itemId,
                                                       int32_t _param, int32_t _amberCount) {
    const ItemData::Table* item = FindItem(_master, _itemId);
    const ItemLevelData::Table* table = FindLevelTable(_master, _itemId);
    // A negative parameter is looked up as 0, unlike in Use, which searches with the value as it
    // is.
    const ItemLevelData::Table::LevelData* current =
        table != nullptr ? table->Search(std::max(_param, 0)) : nullptr;
    const ItemLevelData::Table::LevelData* top = table != nullptr ? table->SearchMax() : nullptr;
    // An unknown item has no table and so leaves here, which is why item can be used below without
    // a null check.
    if (current == nullptr || top == nullptr || current->Level() < top->Level()) {
        return EvolutionState::LEVEL_NOT_MAX;
    }
    // The Amber test comes before the one for a following item, so a fully grown item that cannot
    // evolve still reports AMBER_SHORT while its row asks for more Amber than the player has.
    if (_amberCount < item->EvolutionAmberCount()) {
        return EvolutionState::AMBER_SHORT;
    }
    if (item->EvolutionId() < 0) {
        return EvolutionState::NO_EVOLUTION;
    }
    return EvolutionState::ENABLE;
}

int32_t ItemRules::AmberCount(const SaveData::Parameter& _param) {
    const auto amberId = static_cast<int32_t>(SaveData::Parameter::SpecialItem::Type::Amber);
    for (const SaveData::Parameter::SpecialItem& special : _param.m_specialItems) {
        if (special.m_itemId == amberId) {
            return special.m_count;
        }
    }
    return 0;
}

bool ItemRules::Evolve(SaveData::Parameter& _param, int32_t _id) {
    return Evolve(GameServices::Master(), _param, _id);
}

// Checks only that the item exists and has something to evolve into. Level and Amber count are not
// looked at here; GetEvolutionState is what tells them.
bool ItemRules::Evolve(const MasterData& _master, SaveData::Parameter& _param, int32_t _id) {
    const auto found =
        std::find_if(_param.m_userItems.begin(), _param.m_userItems.end(),
                     [_id](const SaveData::Parameter::Item& _item) { return _item.m_id == _id; });
    if (found == _param.m_userItems.end()) {
        return false;
    }
    const ItemData::Table* item = FindItem(_master, found->m_itemId);
    if (item == nullptr || item->EvolutionId() < 0) {
        return false;
    }
    // The record keeps its own number and its place in the bag or box; only the kind of item
    // changes and its growth starts again from 0. The item pointer still refers to the old kind's
    // row, so the price below is that of the item before evolving.
    found->m_itemId = item->EvolutionId();
    found->m_param = 0;
    const auto amberId = static_cast<int32_t>(SaveData::Parameter::SpecialItem::Type::Amber);
    for (SaveData::Parameter::SpecialItem& special : _param.m_specialItems) {
        if (special.m_itemId == amberId) {
            // The count may go below zero: 3 Amber against a price of 5 leaves -2.
            special.m_count -= item->EvolutionAmberCount();
            return true;
        }
    }
    // Paying with no Amber entry at all leaves a debt on a new entry rather than a free item.
    if (item->EvolutionAmberCount() != 0) {
        _param.m_specialItems.emplace_back(amberId, -item->EvolutionAmberCount());
    }
    return true;
}

}  // namespace kw
