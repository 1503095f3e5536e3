/*
 * Checks the balance sheet in two ways: by reading the fixture's own sheet directly, and by
 * running the whole content lint over sheets that each hold one bad row. Each test body builds its
 * own FixtureContent, and both the reader and WriteSheet use the same relative path beneath it.
 * Messages are compared whole, with file, row and column.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/ContentLint.h"
#include "data/BalanceSheet.h"
#include "support/FixtureContent.h"

namespace {

constexpr const char* kHeader = "Region,FirstMap,UntilMap,Player,Measure,Low,High\n";

void WriteSheet(const kwtest::FixtureContent& _content, const std::string& _rows) {
    // Opening the stream replaces the sheet, and the temporary closes at the end of the statement,
    // so the rows are written out before the lint reads them. The header is row 1, which makes the
    // first data row 2.
    std::ofstream(_content.Source() / kw::BalanceSheet::kRelativePath, std::ios::binary)
        << kHeader << _rows;
}

TEST(BalanceSheet, TheShippedSheetReadsWithEveryRegionOnDungeonFloors) {
    kwtest::FixtureContent content;
    const auto sheet =
        kw::BalanceSheet::Read(content.Source() / kw::BalanceSheet::kRelativePath, nullptr);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    // targets[3] is read next, so a shorter list has to end the test here.
    ASSERT_GT(sheet.targets.size(), 3u);
    EXPECT_EQ(kw::BalanceSheet::MeasureName(sheet.targets[3]), "boss:5");
    EXPECT_TRUE(kw::ContentLint::Run(content.Source()).Ok());
}

// Each faulty row is refused with the row and column; the lint reports it as a content fault.
TEST(BalanceSheet, AFaultyRowIsNamed) {
    struct Case {
        const char* row;
        const char* message;  // after "<file>, row 2, "
    };
    // Each row differs from woods,2,6,skilled,clear,50,90 in one field, or in Low and High
    // swapped, so exactly one problem is due.
    const Case cases[] = {
        {"woods,2,6,expert,clear,50,90\n", "column 4 (Player): \"expert\": skilled or auto"},
        {"woods,2,6,skilled,wins,50,90\n",
         "column 5 (Measure): \"wins\": clear, death, turns, boss:M or first-floor"},
        {"woods,2,6,skilled,clear,50,120\n",
         "column 7 (High): a share lies between 0 and 100 percent, turns at 0 or more"},
        {"woods,2,6,skilled,clear,90,50\n", "column 7 (High): the range ends below its start"},
        {"woods,1,6,skilled,clear,50,90\n",
         "column 2 (FirstMap): map 1 is no dungeon floor of the content"},
        {"woods,2,6,skilled,boss:1,50,90\n",
         "column 5 (Measure): \"boss:1\": boss:M names a dungeon floor M"},
        {"woods,2,6,skilled,clear,half,90\n", "column 6 (Low): \"half\" is not a number"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        kwtest::FixtureContent content;
        WriteSheet(content, testCase.row);
        const auto problems = kw::ContentLint::Run(content.Source()).problems;
        ASSERT_EQ(problems.size(), 1u);
        const std::string file = (content.Source() / kw::BalanceSheet::kRelativePath).string();
        EXPECT_EQ(problems.front(), file + ", row 2, " + testCase.message);
    }
}

}  // namespace
