#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/ObjectActionData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/PlayerData.h"
#include "save/SaveData.h"

namespace kw {

class BoardContext;

// The requests of the player's attacks, bare-handed or with an item of the item bar, and what
// an item use costs and gives. Reads and changes the board's save data.
class PlayerAttack {
public:
    // One use of a carried item.
    struct ItemUse {
        // Every request of the use, the level-up notice last.
        std::vector<ObjectActionData> m_actions;
        // The requests whose animation and sound the player shows: the first of each use.
        std::vector<ObjectActionData> m_shownActions;
        int32_t m_itemId = -1;
        // Position of the item's icon in the item icon list.
        int32_t m_iconIndex = -1;
    };

    // Uses the carried item at bar slot _index for a player on _grid facing _dir. The item's
    // param seeds the random reach; with LUCKY the use is made twice. The item grows by 1
    // towards its top level (a new level adds an OPEN_DIALOG notice naming the slot), and the
    // player pays the necessary magic of the level before the use from its life, with no
    // floor. Nothing (after a log line) when the slot holds no item or the item has no row.
    static std::optional<ItemUse> UseItem(const BoardContext& _context, int32_t _index, Grid _grid,
                                          DirType _dir);

    // The bare-handed attack of _form for a player on _grid facing _dir: the first request
    // grows by PUNCH and EXCITEMENT. Empty for a form that cannot punch (negative effect id).
    static std::vector<ObjectActionData> Punch(const BoardContext& _context,
                                               const PlayerData::Table& _form, Grid _grid,
                                               DirType _dir);

    // The carried item of the item bar at slot _index, or nullptr.
    static SaveData::Parameter::Item* FindBarItem(const BoardContext& _context, int32_t _index);
};

}  // namespace kw
