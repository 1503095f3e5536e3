/*
 * Runs small text sheets through the enemy, gimmick and item drop loaders and checks the rows,
 * entries, look-ups and error texts that result. One typed test sends the same sheet through all
 * three types, so they have to agree in column order and in the interface it uses. The two plain
 * tests take the enemy type alone and settle where an entry list ends quietly and where a row is
 * refused instead. Entries turns a loaded row into plain pairs, so that a whole list can be
 * compared at once.
 */
#include <gtest/gtest.h>

#include "data/EnemyDropData.h"
#include "data/GimmickDropData.h"
#include "data/ItemDropData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

const std::string kHeader = "Id,MinCount,MaxCount,Rate,Id1,Weight1,Id2,Weight2,Id3,Weight3\n";

// The entries of a row as (id, weight) pairs.
template <class T>
std::vector<std::pair<int32_t, int32_t>> Entries(const typename T::Table& _table) {
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (const auto& drop : _table.DropList()) {
        entries.emplace_back(drop.Id(), drop.Weight());
    }
    return entries;
}

template <class T>
class DropTables : public ::testing::Test {};
using DropTableTypes = ::testing::Types<kw::EnemyDropData, kw::GimmickDropData, kw::ItemDropData>;
TYPED_TEST_SUITE(DropTables, DropTableTypes);

// Both rows carry id 1. The load keeps the two of them in sheet order, and the pointer comparison
// proves that Find hands out the stored first row itself, not an equal copy.
TYPED_TEST(DropTables, ReadCountsRateAndEntriesAndFindTheEarlierRow) {
    TypeParam data;
    data.Load(kwtest::Sheet("DropData", kHeader + "1,1,3,80,5,1,6,3\n"
                                                  "1,0,0,100,7,2\n"));
    ASSERT_EQ(data.Tables().size(), 2u);
    const typename TypeParam::Table& first = data.Tables()[0];
    EXPECT_EQ(first.Id(), 1);
    EXPECT_EQ(first.MinCount(), 1);
    EXPECT_EQ(first.MaxCount(), 3);
    EXPECT_EQ(first.Rate(), 80);
    EXPECT_EQ(Entries<TypeParam>(first),
              (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {6, 3}}));
    // Captured from here on, the hit must add no line and the miss exactly one, hence the total of
    // 1 at the end.
    engine::LogCapture log;
    EXPECT_EQ(data.Find(1), &data.Tables()[0]);
    EXPECT_EQ(data.Find(2), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 2"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(DropTableData, EntriesEndAtThePadOrTheFirstPairThatIsNotTwoIntegers) {
    struct Case {
        std::string row;
        std::vector<std::pair<int32_t, int32_t>> entries;
    };
    // A weight of 0 is a valid entry and does not end the list: 8,0,9,4 gives both pairs. In
    // 8,1,x,2,9,1 the x ends it after the first pair, and the well-formed 9,1 behind it is not
    // picked up.
    const Case cases[] = {
        {"1,1,1,50", {}},
        {"1,1,1,50,7,2,,,,", {{7, 2}}},
        {"1,1,1,50,8,0,9,4", {{8, 0}, {9, 4}}},
        {"1,1,1,50,8,1,x,2,9,1", {{8, 1}}},
        {"1,1,1,50,8,,9,1", {}},
        {"1,1,1,50,8,1,9,heavy,10,1", {{8, 1}}},
    };
    for (const auto& c : cases) {
        kw::EnemyDropData data;
        data.Load(kwtest::Sheet("EnemyDropData", kHeader + c.row + "\n"));
        EXPECT_EQ(Entries<kw::EnemyDropData>(data.Tables().at(0)), c.entries) << c.row;
    }
}

TEST(DropTableData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // The header counts as row 1, so the data row is row 2, and columns count from 1. A row that
    // stops right after an id is an error, while an empty weight cell, as in 8,,9,1 above, just
    // ends the list. A weight of -1 does parse as an integer, so it is refused rather than taken
    // for the end.
    const Case cases[] = {
        {"1,1,3", "EnemyDropData row 2: expected at least 4 cells, found 3"},
        {"1,1,3,80,5", "EnemyDropData row 2, column 6 (Weight1): the cell is missing"},
        {"1,1,3,80,5,1,6", "column 8 (Weight2): the cell is missing"},
        {"1,1,3,80,5,-1", "column 6 (Weight1): expected a weight of 0 or more, found \"-1\""},
        {"1,x,3,80,5,1", "column 2 (MinCount): expected a 32-bit integer, found \"x\""},
        {"1,1,3,,5,1", "column 4 (Rate): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error = kwtest::LoadError<kw::EnemyDropData>(
            kwtest::Sheet("EnemyDropData", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

}  // namespace
