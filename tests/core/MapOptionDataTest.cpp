/*
 * Checks how the rows of an option sheet are gathered into one table per flag, and how a lookup
 * with a list of flags chooses among those tables. Loading fixes the order of the tables and the
 * name of every data row; Find then looks for the largest flag of the list that has a table and
 * turns to flag 0 when there is none.
 */
#include <gtest/gtest.h>

#include "data/MapOptionData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::MapOptionData;
using FormatType = MapOptionData::Table::Data::FormatType;

const std::string kHeader = "Flag,Type,Value1,Value2,Value3,Value4\n";

TEST(MapOptionData, GroupsRowsByFlagInOrderOfFirstAppearance) {
    MapOptionData data;
    // Rows of one flag need not be adjacent, and flag 5 comes first because it appears first. The
    // number in a data name is the row's position in the whole sheet counted from 0, so the second
    // row of flag 5 is "2:SCENARIO_2".
    data.Load(kwtest::Sheet("Opt", kHeader + "5,MAP_CONNECT,2,1,16,0\n"
                                             "0,ENEMY_BASIC,12,,5,6\n"
                                             "5,SCENARIO_2,30001,-1,-1\n"
                                             "0,MINOR_RANDOM\n"));
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& five = data.Tables()[0];
    EXPECT_EQ(five.Flag(), 5);
    EXPECT_EQ(five.Name(), "5");
    ASSERT_EQ(five.Datas().size(), 2u);
    EXPECT_EQ(five.Datas()[0].Name(), "0:MAP_CONNECT");
    EXPECT_EQ(five.Datas()[0].Values(), (std::vector<int32_t>{2, 1, 16, 0}));
    EXPECT_EQ(five.Datas()[1].Name(), "2:SCENARIO_2");
    EXPECT_EQ(five.Datas()[1].Type(), FormatType::SCENARIO_2);
    const auto& zero = data.Tables()[1];
    ASSERT_EQ(zero.Datas().size(), 2u);
    EXPECT_EQ(zero.Datas()[0].Name(), "1:ENEMY_BASIC");
    // Empty cells neither stop the values nor leave a gap.
    EXPECT_EQ(zero.Datas()[0].Values(), (std::vector<int32_t>{12, 5, 6}));
    // A row may end right after its type, which gives an empty value list and no error.
    EXPECT_TRUE(zero.Datas()[1].Values().empty());
}

TEST(MapOptionData, FindPrefersTheHighestListedFlagAndFallsBackToZero) {
    MapOptionData data;
    data.Load(kwtest::Sheet("Opt", kHeader + "200,MAP_ROOM,1,1,3,3\n"
                                             "100,MAP_ROOM,2,2,3,3\n"
                                             "0,MAP_ROOM,3,3,3,3\n"));
    engine::LogCapture log;
    // Of 150, 100 and 300 only 100 has a table, so it wins although 300 is larger. In the next
    // lookup 100 and 200 both have one, and the larger wins wherever it is listed.
    ASSERT_NE(data.Find({150, 100, 300}), nullptr);
    EXPECT_EQ(data.Find({150, 100, 300})->Flag(), 100);
    EXPECT_EQ(data.Find({100, 200, 100})->Flag(), 200);
    EXPECT_EQ(data.Find({})->Flag(), 0);
    EXPECT_EQ(data.Find({-5, 7})->Flag(), 0);
    EXPECT_TRUE(log.Lines().empty());

    MapOptionData noFallback;
    noFallback.Load(kwtest::Sheet("Opt", kHeader + "100,MAP_ROOM,2,2,3,3\n"));
    // Without a flag 0 table the same kind of lookup is a miss, logged with the whole list in the
    // caller's order.
    EXPECT_EQ(noFallback.Find({150, 7}), nullptr);
    EXPECT_EQ(noFallback.Find({}), nullptr);
    EXPECT_EQ(log.Count("Not Found:flags = [150, 7]"), 1);
    EXPECT_EQ(log.Count("Not Found:flags = []"), 1);
}

TEST(MapOptionData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // Type names must match in case, so enemy_basic is refused.
    const Case cases[] = {
        {"0,enemy_basic,1,2,3", "Opt row 2, column 2 (Type): expected one of MAP_CONNECT"},
        {"0,ENEMY_BASIC,1,two,3", "Opt row 2, column 4 (Value2): expected a 32-bit integer"},
        {"0", "Opt row 2, column 2 (Type): the cell is missing"},
        {"one,ENEMY_BASIC", "Opt row 2, column 1 (Flag): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<MapOptionData>(kwtest::Sheet("Opt", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

}  // namespace
