/*
 * Checks how a TableRow turns the text cells of one sheet row into typed values, and what it
 * reports when a cell does not fit. Sheet builds a one-row sheet, a TableRow reads it by column
 * index or by a typed Column, and ErrorOf turns a thrown TableError into its text. Bad data raises
 * TableError, while reading a typed column as another type raises std::logic_error.
 */
#include <gtest/gtest.h>

#include "data/EnumNames.h"
#include "data/TableRow.h"

namespace {

using kw::TableError;
using kw::TableRow;

enum class Kind { ONE = 1, TWO = 2 };
constexpr kw::EnumNameTable<Kind, 2> kKindNames = {{{"ONE", Kind::ONE}, {"TWO", Kind::TWO}}};

// The row carries its own number, 5, which the error texts repeat. The header names three columns,
// so cells from the fourth on have no name to report.
engine::CsvSheet Sheet(std::vector<std::string> _cells) {
    engine::CsvSheet sheet;
    sheet.name = "Things.csv";
    sheet.header = {"Id", "Flag", "Kinds"};
    sheet.rows.push_back({5, std::move(_cells)});
    return sheet;
}

// Gives an empty string when _read does not throw. Only TableError is caught; an exception of an
// unrelated type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& _read) {
    try {
        _read();
    } catch (const TableError& error) {
        return error.what();
    }
    return "";
}

TEST(TableRow, ReadsTypedCells) {
    const auto sheet = Sheet({" -12 ", "TRUE", "ONE+TWO", "3+5", "7"});
    const TableRow row(sheet, sheet.rows[0]);
    EXPECT_EQ(row.Int(0), -12);
    EXPECT_TRUE(row.Bool(1));
    EXPECT_EQ(kw::ReadEnumList(row, 2, kKindNames), (std::vector<Kind>{Kind::ONE, Kind::TWO}));
    EXPECT_EQ(row.IntList(3), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(row.IntList(4), (std::vector<int32_t>{7}));
}

TEST(TableRow, ErrorsNameSheetRowColumnAndExpectation) {
    // "3++5" has an empty item between its signs, and 2147483648 is one more than the largest
    // 32-bit integer.
    const auto sheet = Sheet({"x1", "1", "one", "3++5", "2147483648"});
    const TableRow row(sheet, sheet.rows[0]);
    EXPECT_EQ(ErrorOf([&] { row.Int(0); }),
              "Things.csv row 5, column 1 (Id): expected a 32-bit integer, found \"x1\"");
    EXPECT_EQ(ErrorOf([&] { row.Bool(1); }),
              "Things.csv row 5, column 2 (Flag): expected true or false, found \"1\"");
    EXPECT_EQ(ErrorOf([&] { kw::ReadEnum(row, 2, kKindNames); }),
              "Things.csv row 5, column 3 (Kinds): expected one of ONE TWO, found \"one\"");
    EXPECT_NE(ErrorOf([&] { row.IntList(3); }).find("a '+' list of integers"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { row.Int(4); }).find("32-bit integer"), std::string::npos);
    // Index 9 is column 10 in the message, as indexes count from 0. With no header there, the name
    // in brackets is left out.
    EXPECT_EQ(ErrorOf([&] { row.Text(9); }),
              "Things.csv row 5, column 10: the cell is missing (the row has 5 cells)");
}

TEST(TableRow, IntegerLimits) {
    // -32769 is one below the 16-bit minimum. An empty cell is an error both as an integer and as
    // a list, not 0 or an empty list.
    const auto sheet = Sheet({"-2147483648", "32767", "-32769", ""});
    const TableRow row(sheet, sheet.rows[0]);
    EXPECT_EQ(row.Int(0), INT32_MIN);
    EXPECT_EQ(row.Int16(1), 32767);
    EXPECT_THROW(row.Int16(2), TableError);
    EXPECT_THROW(row.Int(3), TableError);
    EXPECT_THROW(row.IntList(3), TableError);
}

}  // namespace

namespace {

using kw::CellType;
using kw::Column;

// The schema's columns carry their type: a loader that reads one as something else is a fault
// of the program, caught the first time the row is read, whatever the cell holds.
TEST(TableRow, ColumnsOfTheSchemaAreReadAsTheirType) {
    const auto sheet = Sheet({"5", "TRUE", "3|4"});
    const TableRow row(sheet, sheet.rows[0]);
    const Column id(0, "Id", CellType::INT);
    const Column flag(1, "Flag", CellType::BOOL);
    const Column ids = Column(2, "Ids", CellType::INT_LIST).Separated('|');
    EXPECT_EQ(row.Int(id), 5);
    EXPECT_TRUE(row.Bool(flag));
    EXPECT_EQ(row.IntList(ids), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(row.Text(ids), "3|4");  // any column reads as its text
    EXPECT_THROW(row.Bool(id), std::logic_error);
    EXPECT_THROW(row.Int(flag), std::logic_error);
    EXPECT_THROW(kw::ReadEnum(row, id, kKindNames), std::logic_error);
    const auto plus = Sheet({"1", "0", "3+4"});
    const TableRow other(plus, plus.rows[0]);
    // The separator comes from the Column, so '+' is refused here. The name in the message comes
    // from the sheet's header (Kinds), not from the Column (Ids).
    EXPECT_EQ(ErrorOf([&] { other.IntList(ids); }),
              "Things.csv row 5, column 3 (Kinds): expected a '|' list of integers, found "
              "\"3+4\"");
}

}  // namespace
