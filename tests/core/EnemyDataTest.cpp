/*
 * Checks how a row of the enemy sheet becomes a table entry, which rows are refused with which
 * message, and how a look-up by id behaves. Each test builds its sheet from the shared header plus
 * its own rows, so the cells must follow the header's order. Good rows go through Load and are
 * read back by accessor; bad ones go through LoadError, whose text is searched for the expected
 * part.
 */
#include <gtest/gtest.h>

#include "data/EnemyData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::Attribute;
using kw::EnemyData;

const std::string kHeader =
    "Id,SSName,HP,Normal,Special,AIType,Attributes,"
    "ItemDrop,GimmickDrop,Evolution,IsTransform,"
    "Memory,Icon,NameId,InfoId\n";

// The row has sixteen cells for fifteen columns, so a surplus cell at the end must be tolerated.
// Attributes splits at '+' and keeps the order of the cell, and TRUE in capitals is accepted as a
// boolean.
TEST(EnemyData, ReadsEveryColumn) {
    EnemyData data;
    data.Load(kwtest::Sheet(
        "EnemyData", kHeader + "12,enemy_bat,30,200,201,NORMAL_2_1,FLOAT+ENEMY+DARK,4,-1,13,TRUE,"
                               "12,5,4001,4002,ignored\n"));
    ASSERT_EQ(data.Tables().size(), 1u);
    const auto& enemy = data.Tables()[0];
    EXPECT_EQ(enemy.Id(), 12);
    EXPECT_EQ(enemy.SSName(), "enemy_bat");
    EXPECT_EQ(enemy.HP(), 30);
    EXPECT_EQ(enemy.NormalActionEffectId(), 200);
    EXPECT_EQ(enemy.SpecialActionEffectId(), 201);
    EXPECT_EQ(enemy.AIType(), "NORMAL_2_1");
    EXPECT_EQ(enemy.Attributes(),
              (std::vector<Attribute>{Attribute::FLOAT, Attribute::ENEMY, Attribute::DARK}));
    EXPECT_EQ(enemy.ItemDropId(), 4);
    EXPECT_EQ(enemy.GimmickDropId(), -1);
    EXPECT_EQ(enemy.EvolutionId(), 13);
    EXPECT_TRUE(enemy.IsTransform());
    EXPECT_EQ(enemy.MemoryId(), 12);
    EXPECT_EQ(enemy.IconIndex(), 5);
    EXPECT_EQ(enemy.NameId(), 4001);
    EXPECT_EQ(enemy.InfoId(), 4002);
}

TEST(EnemyData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // An empty Attributes cell is an error, not an empty list. Names match by case, so in
    // ENEMY+Fire the message quotes just the failing piece, Fire. A 0 does not pass for false in
    // IsTransform.
    const Case cases[] = {
        {"12,bat,30,200,201,N,ENEMY,4,-1,13,false,12,5,4001",
         "EnemyData row 2: expected at least 15 cells, found 14"},
        {"12,bat,30,200,201,N,,4,-1,13,false,12,5,4001,4002",
         "EnemyData row 2, column 7 (Attributes): expected one of GROUND"},
        {"12,bat,30,200,201,N,ENEMY+Fire,4,-1,13,false,12,5,4001,4002",
         "column 7 (Attributes): expected one of GROUND FLOAT PLAYER ENEMY "
         "THUNDER FIRE ICE DARK "
         "LIGHT, found \"Fire\""},
        {"12,bat,30,200,201,N,ENEMY,4,-1,13,0,12,5,4001,4002",
         "column 11 (IsTransform): expected true or false, found \"0\""},
        {"12,bat,lots,200,201,N,ENEMY,4,-1,13,false,12,5,4001,4002",
         "column 3 (HP): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<EnemyData>(kwtest::Sheet("EnemyData", kHeader + c.row + "\n"));
        // A substring search lets a case give just the column part of the message and leave out
        // the sheet and row.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

// Repeated ids do not fail the load; the row nearer the top wins. The two rows differ in SSName so
// that the test can tell which one came back.
TEST(EnemyData, FindReturnsTheEarlierRowAndLogsAMiss) {
    EnemyData data;
    data.Load(kwtest::Sheet("EnemyData", kHeader +
                                             "3,first,1,1,1,N,ENEMY,-1,-1,-1,false,-1,0,0,0\n"
                                             "3,second,1,1,1,N,ENEMY,-1,-1,-1,false,-1,0,0,0\n"));
    engine::LogCapture log;
    // The assertion ends the test on null, before the next line dereferences the result.
    ASSERT_NE(data.Find(3), nullptr);
    EXPECT_EQ(data.Find(3)->SSName(), "first");
    EXPECT_EQ(data.Find(56), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 56"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
