/*
 * Checks the moving of items between the bag and the box. Both sides share one vector of records,
 * and a record's side is given by its two slot indices: m_listIndex for the bag and m_boxIndex for
 * the box, with -1 for the side it is not on. A move rewrites these indices and leaves the record
 * where it is in the vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "save/ItemBox.h"
#include "save/SaveData.h"

namespace {

using kw::ItemBox;
using Item = kw::SaveData::Parameter::Item;
using Result = ItemBox::MoveResult;

std::vector<int32_t> Numbers(const std::vector<Item>& _items) {
    std::vector<int32_t> numbers;
    for (const Item& item : _items) {
        numbers.push_back(item.m_id);
    }
    return numbers;
}

// The calls build on each other: the bag slot that PutInBox frees is the one TakeOut then fills.
TEST(ItemBox, MovesTakeTheLowestFreeSlotOnTheOtherSide) {
    kw::SaveData::Parameter param;
    // Bag slots 0, 1 and 3; box slots 0 and 2; and one record of neither side.
    param.m_userItems = {{0, 10, 0, -1, 0}, {1, 11, 0, -1, 1}, {2, 12, 0, -1, 3},
                         {3, 13, 0, 0, -1}, {4, 14, 0, 2, -1}, {5, 15, 0, -2, 2}};
    EXPECT_EQ(ItemBox::BagCount(param), 3);
    EXPECT_EQ(Numbers(ItemBox::BagItems(param)), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Numbers(ItemBox::BoxItems(param)), (std::vector<int32_t>{3, 4}));

    // Box slots 0 and 2 are taken, so the item goes to 1.
    EXPECT_EQ(ItemBox::PutInBox(param, 1), Result::MOVED);
    EXPECT_EQ(param.m_userItems[1].m_boxIndex, 1);
    EXPECT_EQ(param.m_userItems[1].m_listIndex, -1);
    // The order follows the box slots 0, 1 and 2, not the vector, where item 1 stands before item
    // 3.
    EXPECT_EQ(Numbers(ItemBox::BoxItems(param)), (std::vector<int32_t>{3, 1, 4}));

    // Item 1 has just left bag slot 1, which makes it the lowest free one, between 0 and 3.
    EXPECT_EQ(ItemBox::TakeOut(param, 4), Result::MOVED);
    EXPECT_EQ(param.m_userItems[4].m_boxIndex, -1);
    EXPECT_EQ(param.m_userItems[4].m_listIndex, 1);

    // Each side moves only its own items.
    EXPECT_EQ(ItemBox::PutInBox(param, 3), Result::NOT_FOUND);
    EXPECT_EQ(ItemBox::TakeOut(param, 0), Result::NOT_FOUND);
    // Record 5 has a box index of -2, so neither side owns it although its bag index is 2. It is
    // answered like id 99, which no record has.
    EXPECT_EQ(ItemBox::PutInBox(param, 5), Result::NOT_FOUND);
    EXPECT_EQ(ItemBox::TakeOut(param, 5), Result::NOT_FOUND);
    EXPECT_EQ(ItemBox::PutInBox(param, 99), Result::NOT_FOUND);
}

TEST(ItemBox, AFullSideRefusesAndChangesNothing) {
    kw::SaveData::Parameter param;
    for (int32_t i = 0; i < param.GetEquipItemMaxCount(); ++i) {
        param.m_userItems.emplace_back(i, 10, 0, -1, i);
    }
    param.m_userItems.emplace_back(50, 10, 0, 7, -1);
    ASSERT_TRUE(ItemBox::IsBagFull(param));
    // A copy of the whole vector, so that a change to any record would show, not just one to item
    // 50.
    const auto before = param.m_userItems;
    EXPECT_EQ(ItemBox::TakeOut(param, 50), Result::BAG_FULL);
    EXPECT_EQ(param.m_userItems, before);

    param.m_userItems.clear();
    for (int32_t i = 0; i < ItemBox::kBoxSlotCount; ++i) {
        param.m_userItems.emplace_back(i, 10, 0, i, -1);
    }
    // The bag was emptied above and has room; what stops this move is the box, with its slots from
    // 0 to kBoxSlotCount - 1 all taken.
    param.m_userItems.emplace_back(500, 10, 0, -1, 0);
    EXPECT_EQ(ItemBox::PutInBox(param, 500), Result::BOX_FULL);
    EXPECT_EQ(param.m_userItems.back().m_boxIndex, -1);
    EXPECT_EQ(param.m_userItems.back().m_listIndex, 0);
}

}  // namespace
