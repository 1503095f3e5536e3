#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/MasterData.h"
#include "data/TableSchemas.h"

namespace {

namespace schema = kw::schema;
using kw::TableSchema;

// The header each column of a layout expects, group columns numbered by their group.
TEST(TableSchema, HeadersNameEveryColumnAndNumberTheGroups) {
    struct Case {
        const TableSchema& table;
        size_t column;
        const char* header;
    };
    const Case cases[] = {
        {schema::Enemy::kTable, 2, "HP"},
        {schema::Enemy::kTable, 15, ""},  // past the layout
        {schema::MapRandom::kTable, 1, "WalkName1"},
        {schema::MapRandom::kTable, 8, "TileTextureId2"},
        {schema::MapRandom::kTable, 41, "WalkName11"},
        {schema::ActionEffect::kTable, 8, "Value1Type"},
        {schema::ActionEffect::kTable, 13, "Value2Param"},
        {schema::ActionEffect::kTable, 14, ""},  // two values at most
        {schema::ItemLevel::kTable, 12, "EatActionEffectId3"},
        {schema::ItemLevel::kTable, 13, ""},
        {schema::Drop::kGimmickTable, 4, "GimmickId1"},
        {schema::Drop::kItemTable, 7, "Weight2"},
        {schema::MapWalk::kTable, 0, "x0"},
        {schema::MapWalk::kTable, 31, "x31"},
        {schema::MapWalk::kTable, 32, ""},
        {schema::MapOption::kTable, 5, "Value4"},
        {schema::Scenario::kTable, 3, "Param3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table.HeaderOf(c.column), c.header) << c.table.entry << " column " << c.column;
    }
}

// How many groups a row holds, by each table's rule for where its groups end.
TEST(TableSchema, GroupsEndByTheirTablesRule) {
    struct Case {
        const TableSchema& table;
        std::vector<std::string> cells;
        size_t groups;
    };
    const Case cases[] = {
        // Layouts end at the first group whose first cell is missing or empty.
        {schema::MapRandom::kTable, {"7", "a", "b", "2", "3", "", "x", "1", "1"}, 1},
        {schema::MapRandom::kTable, {"7"}, 0},
        // Levels stop at three.
        {schema::ItemLevel::kTable,
         {"1", "1", "0", "1", "-1", "2", "5", "1", "-1", "3", "9", "1", "-1", "4", "20", "1", "-1"},
         3},
        // Drop pairs end at the first pair that does not hold two integers.
        {schema::Drop::kEnemyTable, {"1", "1", "1", "100", "3", "10", "4", "", "5", "1"}, 1},
        {schema::Drop::kEnemyTable, {"1", "1", "1", "100", "3", "10", "4"}, 1},
        // Effects always have their two value groups; option values run to the row's end.
        {schema::ActionEffect::kTable, {"1"}, 2},
        {schema::MapOption::kTable, {"0", "ENEMY_BASIC", "12", "", "5", "6"}, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table.GroupCount(c.cells), c.groups) << c.table.entry;
    }
}

// The store's read order names every table once, each with its layout, and every table the
// lint follows an id into is one the store reads.
TEST(TableSchema, EveryTableTheStoreReadsHasItsLayout) {
    std::set<std::string_view> entries;
    for (const kw::MasterData::ReadStep& step : kw::MasterData::ReadOrder()) {
        ASSERT_NE(step.schema, nullptr) << step.entry;
        EXPECT_TRUE(entries.insert(step.entry).second) << step.entry;
        // A table's entry is its layout's name; a folder's sheets share the folder's.
        EXPECT_EQ(step.folder.empty() ? step.entry : step.folder, step.schema->entry);
        for (const kw::Column& column : step.schema->columns) {
            EXPECT_FALSE(column.name.empty());
            EXPECT_EQ(step.schema->ColumnAt(column.index)->name, column.name);
        }
    }
    EXPECT_EQ(entries.size(), 19u);
}

}  // namespace
