#pragma once

#include <cstdint>
#include <vector>

#include "save/SaveData.h"

namespace kw {

// The storage box beside the bag. Both live in the same item list: a bag item has box index -1
// and a bag slot, a boxed item a box slot of its own (0 and up) as its box index and no bag
// slot. Everything that reads the bag (the item bar, the player's drops, the auto mode) takes
// only box index -1, so a boxed item is out of play until it is taken back, and a run that
// ends leaves the box as it was.
class ItemBox {
public:
    // How many items the box holds.
    static constexpr int32_t kBoxSlotCount = 100;

    enum class MoveResult : int32_t {
        MOVED = 0,
        NOT_FOUND = 1,  // no item with that number on that side
        BAG_FULL = 2,   // the bag holds GetEquipItemMaxCount items already
        BOX_FULL = 3,   // every box slot is taken
    };

    // Items in the bag (box index -1).
    static int32_t BagCount(const SaveData::Parameter& _param);
    // Whether the bag takes no more items (GetEquipItemMaxCount reached).
    static bool IsBagFull(const SaveData::Parameter& _param);

    // The bag's items by slot (items without a slot last), and the box's by box slot.
    static std::vector<SaveData::Parameter::Item> BagItems(const SaveData::Parameter& _param);
    static std::vector<SaveData::Parameter::Item> BoxItems(const SaveData::Parameter& _param);

    // Moves the bag item numbered _id into the lowest free box slot.
    static MoveResult PutInBox(SaveData::Parameter& _param, int32_t _id);
    // Moves the boxed item numbered _id into the lowest free bag slot, while the bag has room.
    static MoveResult TakeOut(SaveData::Parameter& _param, int32_t _id);
};

}  // namespace kw
