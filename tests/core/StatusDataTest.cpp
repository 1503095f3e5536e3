/*
 * Loads small StatusData sheets built in memory and checks the parsed rows, the error text for bad
 * rows and the lookup by id. The tests put comma-separated rows under one shared header line and
 * pass the text through kwtest::Sheet to Load, so cells must follow the header's column order.
 * Tables and Find then read what the latest Load left behind.
 */
#include <gtest/gtest.h>

#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::StatusData;

const std::string kHeader = "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n";

TEST(StatusData, ReadsEveryColumnAndIgnoresFurtherCells) {
    StatusData data;
    // The spaces around 3 and TRUE must be trimmed, TRUE and false show that a flag's case does
    // not matter, and the tenth cell has no column to go to.
    data.Load(kwtest::Sheet("StatusData", kHeader + "3, TRUE ,DEFENSE,2,5,4,7,1001,1002,extra\n"
                                                    "50,false,POISON,1,-1,900,8,1003,1004\n"));
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& defense = data.Tables()[0];
    EXPECT_EQ(defense.Id(), 3);
    EXPECT_TRUE(defense.IsGood());
    EXPECT_EQ(defense.StatusType(), StatusData::Type::DEFENSE);
    EXPECT_EQ(defense.Rank(), 2);
    EXPECT_EQ(defense.Turn(), 5);
    EXPECT_EQ(defense.Param(), 4);
    EXPECT_EQ(defense.IconIndex(), 7);
    EXPECT_EQ(defense.NameId(), 1001);
    EXPECT_EQ(defense.InfoId(), 1002);
    const auto& poison = data.Tables()[1];
    EXPECT_FALSE(poison.IsGood());
    EXPECT_EQ(poison.StatusType(), StatusData::Type::POISON);
    EXPECT_EQ(poison.Turn(), -1);
    EXPECT_EQ(poison.Param(), 900);
}

TEST(StatusData, LoadReplacesEarlierRows) {
    StatusData data;
    data.Load(kwtest::Sheet("StatusData", kHeader + "1,true,HEAL,1,3,2,0,1,2\n"));
    data.Load(kwtest::Sheet("StatusData", kHeader + "2,true,LUCKY,1,3,0,0,1,2\n"));
    ASSERT_EQ(data.Tables().size(), 1u);
    EXPECT_EQ(data.Tables()[0].Id(), 2);
}

TEST(StatusData, BadRowsNameRowColumnAndExpectation) {
    struct Case {
        std::string row;
        std::string error;
    };
    // Unlike the flag, the type is matched with its case: "heal" fails where HEAL loads.
    const Case cases[] = {
        {"1,true,HEAL,1,3,2,0,1", "StatusData row 2: expected at least 9 cells, found 8"},
        {"1,1,HEAL,1,3,2,0,1,2",
         "StatusData row 2, column 2 (IsGood): expected "
         "true or false, found \"1\""},
        {"1,true,heal,1,3,2,0,1,2", "StatusData row 2, column 3 (Type): expected one of DEFENSE"},
        {"1,true,,1,3,2,0,1,2", "column 3 (Type): expected one of"},
        {"1,true,HEAL,one,3,2,0,1,2",
         "StatusData row 2, column 4 (Rank): "
         "expected a 32-bit integer, found \"one\""},
        {"1,true,HEAL,1,3,2,0,1,x", "column 9 (InfoId): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<StatusData>(kwtest::Sheet("StatusData", kHeader + c.row + "\n"));
        // A substring search, so a case may leave out the sheet name or the rest of the list of
        // types.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

TEST(StatusData, FindReturnsTheEarlierRowAndLogsAMiss) {
    StatusData data;
    // Both rows have id 4; the ranks 1 and 2 tell which one Find returned.
    data.Load(kwtest::Sheet("StatusData", kHeader + "4,true,DEFENSE,1,3,1,0,1,2\n"
                                                    "4,true,DEFENSE,2,5,2,0,1,2\n"));
    // Capturing starts after Load, so the line counted below can come from Find alone.
    engine::LogCapture log;
    ASSERT_NE(data.Find(4), nullptr);
    EXPECT_EQ(data.Find(4)->Rank(), 1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(data.Find(-7), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Not Found:id = -7");
    EXPECT_EQ(log.Lines()[0].level, engine::Log::Level::ERROR);
}

}  // namespace
