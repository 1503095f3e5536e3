/*
 * Checks the CSV reader and its row writer. A table of awkward texts pins down which rows come
 * out, then further tests cover the line numbers kept with rows and errors, and writing a row and
 * reading it back. The last test feeds thousands of growing byte strings to the parser and checks
 * only what must hold for every input.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/files/Csv.h"

namespace {

using engine::Csv;

// Drops the line numbers, so the table can compare cell text alone.
std::vector<std::vector<std::string>> Cells(const engine::CsvSheet& _sheet) {
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : _sheet.rows) {
        cells.push_back(row.cells);
    }
    return cells;
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct CsvCase {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> rows;
};

class CsvParse : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvParse, GivesTheDataRows) {
    const auto& param = GetParam();
    const auto result = Csv::Parse(param.text, "Sheet.csv");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Cells(result.sheet), param.rows);
}

// The first row that is not a comment is the header and is left out of the result. Rows need not
// be as wide as the header, and a line of bare commas is a row of empty cells, while a blank line
// is no row.
INSTANTIATE_TEST_SUITE_P(
    AwkwardInput, CsvParse,
    ::testing::Values(
        CsvCase{"plain", "id,name\n1,a\n2,b\n", {{"1", "a"}, {"2", "b"}}},
        CsvCase{"crlf_and_no_final_newline", "id,name\r\n1,a\r\n2,b", {{"1", "a"}, {"2", "b"}}},
        CsvCase{"bom", "\xEF\xBB\xBFid\n7\n", {{"7"}}},
        CsvCase{
            "quoted_comma_and_quote", "h\n\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        CsvCase{"embedded_line_break", "h\n\"one\ntwo\",x\n", {{"one\ntwo", "x"}}},
        CsvCase{"comments_anywhere", "# note\nh\n1\n#2,skipped\n3\n", {{"1"}, {"3"}}},
        CsvCase{"quoted_hash_is_data", "h\n\"#1\",x\n", {{"#1", "x"}}},
        CsvCase{"empty_cells_kept", "a,b,c\n,,\n1,,3\n", {{"", "", ""}, {"1", "", "3"}}},
        CsvCase{"blank_lines_skipped", "h\n\n1\n\r\n2\n", {{"1"}, {"2"}}},
        CsvCase{"utf8_text", "h\n\xE3\x81\x82,\xE4\xBD\xA0\n", {{"\xE3\x81\x82", "\xE4\xBD\xA0"}}},
        CsvCase{"header_only", "id,name\n", {}}),
    [](const auto& _info) { return std::string(_info.param.name); });

TEST(Csv, RowsKnowTheLineTheyStartOn) {
    const auto result = Csv::Parse("h\n\"a\nb\",1\n2,2\n", "S");
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.sheet.rows.size(), 2u);
    EXPECT_EQ(result.sheet.rows[0].line, 2);
    EXPECT_EQ(result.sheet.rows[1].line, 4);
    EXPECT_EQ(result.sheet.header, std::vector<std::string>{"h"});
}

// An unclosed quote is reported on the line where it opens, here 3, not where the text ends.
TEST(Csv, MalformedQuotingIsAnErrorWithItsLine) {
    const struct {
        std::string text;
        std::string part;
    } cases[] = {
        {"h\n1\n\"never closed,2\n", "S.csv line 3: quoted cell is never closed"},
        {"h\n\"a\"b\n", "S.csv line 2: unexpected text after a closing quote"},
        {"h\nab\"c\n", "S.csv line 2: a quote inside an unquoted cell"},
    };
    for (const auto& c : cases) {
        const auto result = Csv::Parse(c.text, "S.csv");
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_NE(result.error.find(c.part), std::string::npos) << result.error;
    }
}

TEST(Csv, FormatRowRoundTrips) {
    // Unquoted, the first cell would turn the whole row into a comment, so the writer has to quote
    // it.
    const std::vector<std::string> cells = {"#x", "a,b", "q\"q", "line\nbreak", "", "plain"};
    const auto result = Csv::Parse("h\n" + Csv::FormatRow(cells) + "\n", "S");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.sheet.rows.size(), 1u);
    EXPECT_EQ(result.sheet.rows[0].cells, cells);
}

// Whatever the bytes, a parse either gives rows, each on a line of the text and in order, or
// an error that names the sheet and the line where the text went wrong.
TEST(Csv, ArbitraryBytesGiveRowsOnTheirLinesOrAnErrorNamingTheLine) {
    std::string bytes;
    int failures = 0;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so any 256 steps in a row go through every byte value, and the data is the
        // same on each run.
        bytes.push_back(static_cast<char>((i * 7919 + 13) % 256));
        if (i % 97 == 0) {
            bytes += "\"\r\n,";
        }
        // Parses the text after each added byte, so input cut off at almost any point is tried.
        const auto result = Csv::Parse(bytes, "S");
        // A line ends at LF, CRLF or a lone CR, as editors show them.
        int lines = 1;
        // A CR followed by LF is not counted, because its LF is; a CR as the last byte counts by
        // itself.
        for (size_t c = 0; c < bytes.size(); ++c) {
            lines += bytes[c] == '\n' ||
                     (bytes[c] == '\r' && (c + 1 == bytes.size() || bytes[c + 1] != '\n'));
        }
        if (!result.ok) {
            ++failures;
            ASSERT_EQ(result.error.rfind("S line ", 0), 0u) << result.error;
            // Skips the 7 characters of "S line " to read the number after them.
            const int line = std::atoi(result.error.c_str() + 7);
            ASSERT_GE(line, 1) << result.error;
            ASSERT_LE(line, lines) << result.error;
            continue;
        }
        int previous = 0;
        for (const auto& row : result.sheet.rows) {
            ASSERT_GT(row.line, previous);
            ASSERT_LE(row.line, lines);
            ASSERT_FALSE(row.cells.empty());
            previous = row.line;
        }
    }
    // The stray quotes make most prefixes fail and some parse: both paths were taken.
    EXPECT_GT(failures, 0);
    EXPECT_LT(failures, 4096);
}

}  // namespace
