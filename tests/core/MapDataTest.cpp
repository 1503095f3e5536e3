/*
 * Feeds small CSV sheets to the loaders of the map table and the random layout table, then checks
 * the rows kept, the lookup by id and the error texts. Each sheet is a header constant plus a few
 * rows written in the test, so the first data row is sheet row 2, the row the errors name. Bad
 * rows go through kwtest::LoadError, which hands the message back as a string to search.
 */
#include <gtest/gtest.h>

#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::MapData;
using kw::MapRandomData;

const std::string kMapHeader = "Id,IsDungeon,RandomId,BgmCueId,NameId\n";

TEST(MapData, ReadsRowsAndSkipsThoseWithoutASecondCell) {
    MapData data;
    // The first row has a sixth cell, which is passed over. The second has an empty second cell
    // and is dropped before its unreadable later cells are parsed. In the third, neither the
    // blanks around TRUE nor its capitals matter.
    data.Load(kwtest::Sheet("MapData", kMapHeader + "1,false,1,3,2001,ignored\n"
                                                    "2,,not,a,number\n"
                                                    "3, TRUE ,4,5,2003\n"));
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& base = data.Tables()[0];
    EXPECT_EQ(base.Id(), 1);
    EXPECT_EQ(base.Name(), "1");
    EXPECT_FALSE(base.IsDungeon());
    EXPECT_EQ(base.RandomId(), 1);
    EXPECT_EQ(base.BgmCueId(), 3);
    EXPECT_EQ(base.NameId(), 2001);
    EXPECT_EQ(data.Tables()[1].Id(), 3);
    EXPECT_TRUE(data.Tables()[1].IsDungeon());
}

TEST(MapData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // The row "1" has no second cell at all, and that is an error, while the empty second cell in
    // the test above only drops the row.
    const Case cases[] = {
        {"1,1,1,1,1", "MapData row 2, column 2 (IsDungeon): expected true or false, found \"1\""},
        {"1,true,1,1", "MapData row 2: expected at least 5 cells, found 4"},
        {"1", "MapData row 2, column 2 (IsDungeon): the cell is missing"},
        {"x,true,1,1,1", "MapData row 2, column 1 (Id): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<MapData>(kwtest::Sheet("MapData", kMapHeader + c.row + "\n"));
        // The match is by substring, so a case may give just the start of a message, as the last
        // one does.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

TEST(MapData, FindReturnsTheEarlierRowAndLogsAMiss) {
    MapData data;
    data.Load(kwtest::Sheet("MapData", kMapHeader + "5,true,1,1,1\n5,false,2,2,2\n"));
    // The capture begins after the load, and the successful lookups of 5 log nothing, so its
    // single line comes from the miss on 6.
    engine::LogCapture log;
    ASSERT_NE(data.Find(5), nullptr);
    EXPECT_EQ(data.Find(5)->RandomId(), 1);
    EXPECT_EQ(data.Find(6), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 6"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

const std::string kRandomHeader =
    "Id,WalkName1,OptionName1,BgDataId1,TileTextureId1,WalkName2,OptionName2,BgDataId2,"
    "TileTextureId2\n";

TEST(MapRandomData, ReadsLayoutsUntilAGroupWithoutAWalkName) {
    MapRandomData data;
    // A layout is a group of four cells after the id. In row 7 the empty second walk name ends the
    // list, so x,1,1 is left out. Rows 9 and 10 have no first walk name and are kept with no
    // layouts.
    data.Load(kwtest::Sheet("MapRandomData", kRandomHeader + "7,walkA,optA,2,3,,x,1,1\n"
                                                             "8,walkA,optA,2,3,walkB,optB,4,-1\n"
                                                             "9\n"
                                                             "10,,,,\n"));
    ASSERT_EQ(data.Tables().size(), 4u);
    const auto& first = data.Tables()[0];
    EXPECT_EQ(first.Id(), 7);
    ASSERT_EQ(first.Maps().size(), 1u);
    EXPECT_EQ(first.Maps()[0].WalkName(), "walkA");
    EXPECT_EQ(first.Maps()[0].OptionName(), "optA");
    EXPECT_EQ(first.Maps()[0].BgDataId(), 2);
    EXPECT_EQ(first.Maps()[0].TileTextureId(), 3);
    const auto& second = data.Tables()[1];
    ASSERT_EQ(second.Maps().size(), 2u);
    EXPECT_EQ(second.Maps()[1].WalkName(), "walkB");
    EXPECT_EQ(second.Maps()[1].TileTextureId(), -1);
    EXPECT_TRUE(data.Tables()[2].Maps().empty());
    EXPECT_TRUE(data.Tables()[3].Maps().empty());

    engine::LogCapture log;
    // Find returns the address of the element inside Tables, not of a copy.
    EXPECT_EQ(data.Find(8), &data.Tables()[1]);
    EXPECT_EQ(data.Find(1), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 1"), 1);
}

TEST(MapRandomData, AStartedGroupMustBeComplete) {
    struct Case {
        std::string row;
        std::string error;
    };
    // Each group begun raises the number of cells needed: 1 + 4 = 5 once the first walk name is
    // filled, 1 + 8 = 9 once the second one is.
    const Case cases[] = {
        {"7,walkA,optA,2", "MapRandomData row 2: expected at least 5 cells, found 4"},
        {"7,walkA,optA,2,3,walkB", "MapRandomData row 2: expected at least 9 cells, found 6"},
        {"7,walkA,optA,bg,3", "column 4 (BgDataId1): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error = kwtest::LoadError<MapRandomData>(
            kwtest::Sheet("MapRandomData", kRandomHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

}  // namespace
