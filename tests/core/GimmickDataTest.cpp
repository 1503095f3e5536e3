/*
 * Checks the gimmick sheet: the reading of its columns, the refusal of malformed rows and the
 * look-up by id. The point that needs most care is that the sheet holds two kinds of list,
 * attributes joined by '+' and evolution ids joined by '|', and that neither accepts the other's
 * separator. Good sheets go through the local Load helper, bad ones through LoadError.
 */
#include <gtest/gtest.h>

#include "data/GimmickData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::Attribute;
using kw::GimmickData;

const std::string kHeader = "Id,SSName,IsWalk,HP,Normal,AIType,Attributes,EvolutionIds\n";

// Puts the header in front, so the first line of _rows is row 2 of the sheet. The result comes
// back by value; callers keep it in a local, because the rows they look at live inside it.
GimmickData Load(const std::string& _rows) {
    GimmickData data;
    data.Load(kwtest::Sheet("GimmickData", kHeader + _rows));
    return data;
}

// A -1 in EvolutionIds is kept as an element: 51|52|-1 gives three ids, and a lone -1 gives a list
// of one, not an empty list. An empty AIType is allowed and reads as an empty text.
TEST(GimmickData, ReadsEveryColumn) {
    const auto data = Load(
        "50,gimmick_wolf,false,12,300,NORMAL_1_1,GROUND+ENEMY,51|52|-1,ignored\n"
        "10,gimmick_clover,True,0,301,,GROUND,-1\n");
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& wolf = data.Tables()[0];
    EXPECT_EQ(wolf.Id(), 50);
    EXPECT_EQ(wolf.SSName(), "gimmick_wolf");
    EXPECT_FALSE(wolf.IsWalk());
    EXPECT_EQ(wolf.HP(), 12);
    EXPECT_EQ(wolf.NormalActionEffectId(), 300);
    EXPECT_EQ(wolf.AIType(), "NORMAL_1_1");
    EXPECT_EQ(wolf.Attributes(), (std::vector<Attribute>{Attribute::GROUND, Attribute::ENEMY}));
    EXPECT_EQ(wolf.EvolutionIds(), (std::vector<int32_t>{51, 52, -1}));
    const auto& clover = data.Tables()[1];
    EXPECT_TRUE(clover.IsWalk());
    EXPECT_EQ(clover.AIType(), "");
    EXPECT_EQ(clover.EvolutionIds(), (std::vector<int32_t>{-1}));
}

TEST(GimmickData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // The first row has seven cells and fails the count. The one that ends in a comma has an
    // eighth, empty cell, so it passes the count and fails as a list instead. The empty piece in
    // 11||12 is refused too, not skipped.
    const Case cases[] = {
        {"10,clover,true,0,301,,GROUND", "GimmickData row 2: expected at least 8 cells, found 7"},
        // The evolution list is separated by '|'; '+' is the separator of other
        // lists.
        {"10,clover,true,0,301,,GROUND,11+12",
         "GimmickData row 2, column 8 (EvolutionIds): expected a '|' list of "
         "integers, found "
         "\"11+12\""},
        {"10,clover,true,0,301,,GROUND,11||12", "column 8 (EvolutionIds): expected a '|' list"},
        {"10,clover,true,0,301,,GROUND,", "column 8 (EvolutionIds): expected a '|' list"},
        {"10,clover,true,0,301,,GROUND|ENEMY,-1", "column 7 (Attributes): expected one of"},
        {"10,clover,walk,0,301,,GROUND,-1", "column 3 (IsWalk): expected true or false"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<GimmickData>(kwtest::Sheet("GimmickData", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

TEST(GimmickData, FindReturnsTheEarlierRowAndLogsAMiss) {
    const auto data = Load("1,first,true,0,0,,GROUND,-1\n1,second,true,0,0,,GROUND,-1\n");
    // Made after the load, so that the single expected line can come just from the look-ups.
    engine::LogCapture log;
    ASSERT_NE(data.Find(1), nullptr);
    EXPECT_EQ(data.Find(1)->SSName(), "first");
    EXPECT_EQ(data.Find(99), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 99"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
