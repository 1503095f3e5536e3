/*
 * Checks the sheet in which one row holds an item's levels as repeated groups of four cells:
 * level, param, magic and eat. The first tests fix where the groups end and which short rows are
 * errors. The later ones cover Search, which picks a group by param, SearchMax, which gives the
 * last group or null when there is none, and Find by id.
 */
#include <gtest/gtest.h>

#include "data/ItemLevelData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::ItemLevelData;

const std::string kHeader =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,"
    "Eat2,Level3,Param3,Magic3,Eat3\n";

ItemLevelData Load(const std::string& _rows) {
    ItemLevelData data;
    data.Load(kwtest::Sheet("ItemLevelData", kHeader + _rows));
    return data;
}

// The third row proves that reading stops at the empty Level2: the text "not read" stands in the
// Magic2 column and would fail as an integer. The fourth has an empty Level1 and is still a valid
// row, one without levels, so SearchMax has nothing to return.
TEST(ItemLevelData, GroupsStopAtTheFirstEmptyLevelCell) {
    const auto data = Load(
        "1,1,0,2,300,2,10,3,301,3,30,4,-1,ignored\n"
        "2,1,0,5,-1,2,10,6,-1,,,,\n"
        "3,1,0,5,-1,,7,not read,\n"
        "4,\n");
    ASSERT_EQ(data.Tables().size(), 4u);
    const auto& full = data.Tables()[0].LevelDatas();
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[1].Level(), 2);
    EXPECT_EQ(full[1].Param(), 10);
    EXPECT_EQ(full[1].NecessaryMagic(), 3);
    EXPECT_EQ(full[1].EatActionEffectId(), 301);
    EXPECT_EQ(full[2].EatActionEffectId(), -1);
    EXPECT_EQ(data.Tables()[1].LevelDatas().size(), 2u);
    EXPECT_EQ(data.Tables()[2].LevelDatas().size(), 1u);
    EXPECT_TRUE(data.Tables()[3].LevelDatas().empty());
    EXPECT_EQ(data.Tables()[3].SearchMax(), nullptr);
}

TEST(ItemLevelData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // A group is read whole once its level cell is filled, so an empty Magic1 is an error and not
    // an end. The row 1,1,0,2,300 fails only for want of a sixth cell; with a comma after 300 that
    // cell exists, is empty and closes the list. A full third group needs no such cell after it.
    const Case cases[] = {
        // The next group's first cell must be there to say whether the group
        // exists.
        {"1", "ItemLevelData row 2, column 2 (Level1): the cell is missing"},
        {"1,1,0,2,300", "column 6 (Level2): the cell is missing"},
        {"1,1,0,2", "column 5 (Eat1): the cell is missing"},
        {"1,1,0,,300,", "column 4 (Magic1): expected a 32-bit integer, found \"\""},
        {",1,0,2,300,", "column 1 (Id): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error = kwtest::LoadError<ItemLevelData>(
            kwtest::Sheet("ItemLevelData", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

// Search gives the last group whose Param is not above the argument. With params 0, 10 and 30, the
// value 29 still gives level 2, 30 gives 3, and anything larger stays at 3.
TEST(ItemLevelData, SearchFindsTheLevelOfAParam) {
    const auto data = Load("1,1,0,2,-1,2,10,3,-1,3,30,4,-1\n");
    const auto& table = data.Tables()[0];
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},  {9, 1},  {10, 2},
                                                 {29, 2}, {30, 3}, {1000, 3}};
    for (const auto& [param, level] : cases) {
        ASSERT_NE(table.Search(param), nullptr) << param;
        EXPECT_EQ(table.Search(param)->Level(), level) << param;
    }
    EXPECT_EQ(table.SearchMax()->Level(), 3);
    // A param below the first group reaches no level at all.
    EXPECT_EQ(table.Search(-1), nullptr);
}

// Each row ends in a comma to supply the empty Level2 cell. The rows differ in Magic1 alone, which
// tells them apart.
TEST(ItemLevelData, FindReturnsTheEarlierRowAndLogsAMiss) {
    const auto data = Load("7,1,0,1,-1,\n7,1,0,2,-1,\n");
    engine::LogCapture log;
    ASSERT_NE(data.Find(7), nullptr);
    EXPECT_EQ(data.Find(7)->LevelDatas()[0].NecessaryMagic(), 1);
    EXPECT_EQ(data.Find(8), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 8"), 1);
}

}  // namespace
