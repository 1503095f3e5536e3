#pragma once

#include <cstdint>

#include "data/ItemData.h"
#include "data/ItemLevelData.h"
#include "save/SaveData.h"

namespace kw {

class MasterData;

// How an item grows with use and how it evolves, in one place for everyone who shows or
// changes an item's level: the player's item use, the item bar, the item pages and the
// dialogs. Rows come from the installed master data.
// The rules read the master tables: the board passes its own (_master); the forms without it,
// for the screens above the board, read the root's master data.
class ItemRules {
public:
    // Whether an item may evolve now; the order is the order the item page tests them in.
    enum class EvolutionState : int32_t {
        ENABLE = 0,
        LEVEL_NOT_MAX = 1,  // the item is below the top level of its table
        AMBER_SHORT = 2,    // fewer Amber than the evolution costs
        NO_EVOLUTION = 3,   // the item has nothing to evolve into
    };

    // What one use did to an item's param.
    struct Growth {
        int32_t m_param = 0;           // the param after the use
        bool m_isLevelUp = false;      // the use reached a higher level
        int32_t m_necessaryMagic = 0;  // life paid for the use, at the level before it
    };

    // The level table of item _itemId; nullptr (after the miss is logged) when the item or its
    // level row is missing.
    static const ItemLevelData::Table* FindLevelTable(const MasterData& _master, int32_t _itemId);
    static const ItemLevelData::Table* FindLevelTable(int32_t _itemId);
    // The level an item with _param stands at; nullptr when a row is missing or the param is
    // below the first level's.
    static const ItemLevelData::Table::LevelData* FindLevel(const MasterData& _master,
                                                            int32_t _itemId, int32_t _param);
    static const ItemLevelData::Table::LevelData* FindLevel(int32_t _itemId, int32_t _param);

    // One use of item _itemId at _param: the param grows by 1 until the top level is reached,
    // and the use costs the current level's magic. A missing row leaves the param as it is
    // and costs nothing.
    static Growth Use(const MasterData& _master, int32_t _itemId, int32_t _param);
    static Growth Use(int32_t _itemId, int32_t _param);

    // Whether one use of item _itemId at _param leaves life above 0 for a player with _life:
    // a use that would cost the last life is refused, on the item bar and in the auto mode.
    static bool IsUseAffordable(const MasterData& _master, int32_t _itemId, int32_t _param,
                                int32_t _life);
    static bool IsUseAffordable(int32_t _itemId, int32_t _param, int32_t _life);

    // Whether a carried item with _itemId and _param may evolve while the player holds
    // _amberCount Amber.
    static EvolutionState GetEvolutionState(const MasterData& _master, int32_t _itemId,
                                            int32_t _param, int32_t _amberCount);
    static EvolutionState GetEvolutionState(int32_t _itemId, int32_t _param, int32_t _amberCount);

    // The Amber balance (the count of special item Amber; 0 without an entry).
    static int32_t AmberCount(const SaveData::Parameter& _param);

    // Evolves the carried item numbered _id in place: its item id becomes the evolution, its
    // param 0, and the evolution's Amber is paid. The record keeps its number and slot.
    // False, changing nothing, when there is no such item, no item row or no evolution;
    // whether the player can pay is the caller's check (GetEvolutionState).
    static bool Evolve(const MasterData& _master, SaveData::Parameter& _param, int32_t _id);
    static bool Evolve(SaveData::Parameter& _param, int32_t _id);
};

}  // namespace kw
