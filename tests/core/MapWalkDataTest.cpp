/*
 * Builds walk sheets with a generator and checks that the loader takes exactly 32 by 32 cells,
 * keeps them as 16-bit numbers and refuses anything smaller. The cell values depend on their
 * position, so swapped rows and columns show up as wrong numbers.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/MapWalkData.h"
#include "support/Sheets.h"

namespace {

using kw::MapWalkData;

// A walk sheet of _rows rows of _cells cells, cell (x, y) holding _value(x, y).
std::string Grid(int _rows, int _cells, const std::function<std::string(int, int)>& _value) {
    // The header cells are x0, x1 and so on; a parse error quotes them, so column 4 is reported as
    // x3.
    std::string text;
    for (int x = 0; x < _cells; ++x) {
        text += (x > 0 ? ",x" : "x") + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _cells; ++x) {
            text += (x > 0 ? "," : "") + _value(x, y);
        }
        text += "\n";
    }
    return text;
}

TEST(MapWalkData, ParamIsIndexedByRowThenColumnAndIgnoresExtraRowsAndCells) {
    MapWalkData data;
    data.Load(kwtest::Sheet("Walk", Grid(33, 34, [](int _x, int _y) {
                                // Row 32 and columns 32 and 33 hold text that is no number, so the
                                // load succeeds only if they are never parsed.
                                if (_y == 32 || _x >= 32) {
                                    return std::string("junk");
                                }
                                // Row 2, column 5 gives 205 - 1000 = -795, while the transposed
                                // cell would give 502 - 1000 = -498.
                                return std::to_string(_y * 100 + _x - 1000);
                            })));
    const auto param = data.Param();
    ASSERT_EQ(param.size(), 32u);
    ASSERT_EQ(param[0].size(), 32u);
    EXPECT_EQ(param[0][0], -1000);
    EXPECT_EQ(param[2][5], -795);  // row 2, column 5
    EXPECT_EQ(param[31][31], 2131);
    ASSERT_EQ(data.Rows().size(), 32u);
    EXPECT_EQ(data.Rows()[2].Column()[5], -795);
}

TEST(MapWalkData, CellsAreSixteenBit) {
    MapWalkData data;
    data.Load(kwtest::Sheet("Walk", Grid(32, 32, [](int _x, int _y) {
                                // Both ends of the 16-bit range are accepted, and the blanks
                                // around 32767 are dropped.
                                return _x == 1 && _y == 0 ? "-32768" : _x == 2 ? " 32767 " : "0";
                            })));
    EXPECT_EQ(data.Param()[0][1], -32768);
    EXPECT_EQ(data.Param()[5][2], 32767);

    // One past the upper end fails. Grid row 4 is sheet row 6, since the header is row 1, and x =
    // 3 is column 4.
    const auto error = kwtest::LoadError<MapWalkData>(kwtest::Sheet(
        "Walk", Grid(32, 32, [](int _x, int _y) { return _x == 3 && _y == 4 ? "32768" : "0"; })));
    EXPECT_EQ(error, "Walk row 6, column 4 (x3): expected a 16-bit integer, found \"32768\"");
}

TEST(MapWalkData, AGridSmallerThan32By32IsRefused) {
    const auto zero = [](int, int) { return std::string("0"); };
    EXPECT_EQ(kwtest::LoadError<MapWalkData>(kwtest::Sheet("Walk", Grid(31, 32, zero))),
              "Walk: expected 32 rows of the walk grid, found 31");
    std::string shortRow = Grid(32, 32, zero);
    // The last match of the pattern is the end of the last row, which drops to 31 cells and is
    // sheet row 33.
    shortRow.replace(shortRow.rfind("0,0\n"), 4, "0\n");  // the last row loses a cell
    EXPECT_EQ(kwtest::LoadError<MapWalkData>(kwtest::Sheet("Walk", shortRow)),
              "Walk row 33: expected at least 32 cells, found 31");
    // Before a load Param is empty, so its 32 by 32 size can't be relied on until then.
    EXPECT_TRUE(MapWalkData().Param().empty());
}

}  // namespace
