/*
 * Moves items between the bag and the storage box by rewriting two indexes on the item's record,
 * which stays where it is in the save data's item list. The sign of the box index decides the
 * side, and InBag and InBox are handed to the shared search and listing helpers as the filter. A
 * move checks for the item first and for room second, and changes nothing unless both succeed.
 */
#include "save/ItemBox.h"

#include <algorithm>

namespace kw {

namespace {

using Item = SaveData::Parameter::Item;

bool InBag(const Item& _item) {
    return _item.m_boxIndex == -1;
}

// Box slots are the box indexes 0 and up; any other negative index is a record we did not
// write and is left alone.
bool InBox(const Item& _item) {
    return _item.m_boxIndex >= 0;
}

Item* FindItem(SaveData::Parameter& _param, int32_t _id, bool (*_side)(const Item&)) {
    for (Item& item : _param.m_userItems) {
        if (item.m_id == _id && _side(item)) {
            return &item;
        }
    }
    return nullptr;
}

// Returns copies, so changing them does not touch the save data. Items with equal order keep their
// order in the list.
std::vector<Item> Collect(const SaveData::Parameter& _param, bool (*_side)(const Item&),
                          int32_t Item::*_order) {
    std::vector<Item> items;
    for (const Item& item : _param.m_userItems) {
        if (_side(item)) {
            items.push_back(item);
        }
    }
    // A negative order (a bag item that found no slot) goes last.
    std::stable_sort(items.begin(), items.end(), [_order](const Item& _a, const Item& _b) {
        const auto key = [_order](const Item& _item) {
            const int32_t value = _item.*_order;
            return value < 0 ? INT32_MAX : value;
        };
        return key(_a) < key(_b);
    });
    return items;
}

}  // namespace

int32_t ItemBox::BagCount(const SaveData::Parameter& _param) {
    return static_cast<int32_t>(
        std::count_if(_param.m_userItems.begin(), _param.m_userItems.end(), InBag));
}

bool ItemBox::IsBagFull(const SaveData::Parameter& _param) {
    return BagCount(_param) >= _param.GetEquipItemMaxCount();
}

std::vector<Item> ItemBox::BagItems(const SaveData::Parameter& _param) {
    return Collect(_param, InBag, &Item::m_listIndex);
}

std::vector<Item> ItemBox::BoxItems(const SaveData::Parameter& _param) {
    return Collect(_param, InBox, &Item::m_boxIndex);
}

ItemBox::MoveResult ItemBox::PutInBox(SaveData::Parameter& _param, int32_t _id) {
    Item* item = FindItem(_param, _id, InBag);
    if (item == nullptr) {
        return MoveResult::NOT_FOUND;
    }
    bool used[kBoxSlotCount] = {};
    for (const Item& other : _param.m_userItems) {
        // A box index of 100 or more would write past the array, so such a record takes up no slot
        // here, though BoxItems still lists it.
        if (InBox(other) && other.m_boxIndex < kBoxSlotCount) {
            used[other.m_boxIndex] = true;
        }
    }
    const bool* free = std::find(used, used + kBoxSlotCount, false);
    if (free == used + kBoxSlotCount) {
        return MoveResult::BOX_FULL;
    }
    // The distance from the start of the array is the slot number: with 0, 1 and 3 taken, the item
    // goes to slot 2.
    item->m_boxIndex = static_cast<int32_t>(free - used);
    item->m_listIndex = -1;
    return MoveResult::MOVED;
}

ItemBox::MoveResult ItemBox::TakeOut(SaveData::Parameter& _param, int32_t _id) {
    Item* item = FindItem(_param, _id, InBox);
    if (item == nullptr) {
        return MoveResult::NOT_FOUND;
    }
    // The item is still boxed here and not part of the count, so a bag one short of its limit
    // accepts it.
    if (IsBagFull(_param)) {
        return MoveResult::BAG_FULL;
    }
    item->m_listIndex = _param.FreeListIndex();
    item->m_boxIndex = -1;
    return MoveResult::MOVED;
}

}  // namespace kw
