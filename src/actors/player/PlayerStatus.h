#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "board/ObjectActionData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/StatusData.h"

namespace kw {

class BoardContext;

// What the player's statuses do to its attributes, its attacks and its turns. The statuses
// are held in the board's save data; their strength comes from their status rows.
class PlayerStatus {
public:
    // The row parameter of the held status of _type; nothing when none is held (or its row is
    // missing).
    static std::optional<int32_t> Param(const BoardContext& _context, StatusData::Type _type);
    static bool Has(const BoardContext& _context, StatusData::Type _type) {
        return Param(_context, _type).has_value();
    }

    // The form's attributes as they are now: a floating player has its first GROUND replaced
    // by FLOAT (moved to the end), unless it already floats.
    static std::vector<Attribute> Attributes(const BoardContext& _context,
                                             std::span<const Attribute> _formAttributes);

    // A bare-handed punch of _amount grown by PUNCH and by EXCITEMENT (the more life is
    // missing, the harder the punch).
    static int32_t PunchAmount(const BoardContext& _context, int32_t _amount);

    // Every DAMAGE request carrying an element grows by the held status of that element.
    static void StrengthenElements(const BoardContext& _context,
                                   std::vector<ObjectActionData>& _requests);

    // The end of one of the player's turns for a player on _grid facing _dir: every held
    // poison applies its effect row there, and every status with turns left loses one and is
    // gone when none remain. Returns the poison requests in status order.
    static std::vector<ObjectActionData> CountDown(const BoardContext& _context, Grid _grid,
                                                   DirType _dir);
};

}  // namespace kw
