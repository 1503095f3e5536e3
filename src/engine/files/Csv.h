#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CsvRow {
    int line = 0;  // 1-based line of the sheet on which the row starts
    std::vector<std::string> cells;
    bool firstCellQuoted = false;  // a quoted first cell is data even when it starts with '#'
};

// A parsed sheet: the header row's cells and the data rows, comment rows already dropped.
struct CsvSheet {
    std::string name;
    std::vector<std::string> header;
    std::vector<CsvRow> rows;

    // Header text of a 0-based column, or empty when the header is shorter.
    std::string ColumnName(size_t _column) const;
};

struct CsvResult {
    bool ok = false;
    std::string error;  // "<name> line N: ..." when !ok
    CsvSheet sheet;
};

// RFC 4180 reader: quoted cells with "" escapes, embedded commas and line breaks, CRLF or LF
// line ends, UTF-8 with or without a byte-order mark. The first non-comment row is the header;
// rows whose first cell starts with '#' are comments. Blank lines are skipped. Never crashes on
// any byte string; malformed quoting is reported as an error with its line.
class Csv {
public:
    static CsvResult Parse(std::string_view _text, std::string _name);
    // Splits into records only (no header or comment handling); used by Parse and tests.
    static bool SplitRecords(std::string_view _text, std::vector<CsvRow>& _rows,
                             std::string& _error);
    // Writes one record with RFC 4180 quoting where needed (no line end).
    static std::string FormatRow(const std::vector<std::string>& _cells);
};

}  // namespace engine
