#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/TableError.h"
#include "engine/Csv.h"

namespace kw {

// Typed, checked access to the cells of one sheet row. Every reader throws TableError with the
// sheet name, the row's line, the column (1-based, with its header text) and the expectation.
class TableRow {
public:
    TableRow(const engine::CsvSheet& _sheet, const engine::CsvRow& _row)
        : m_sheet(_sheet), m_row(_row) {}

    size_t Size() const { return m_row.cells.size(); }
    bool Has(size_t _column) const { return _column < m_row.cells.size(); }
    int Line() const { return m_row.line; }
    const std::vector<std::string>& Cells() const { return m_row.cells; }

    // Cell text as it stands; the cell must exist.
    const std::string& Text(size_t _column) const;
    bool IsEmpty(size_t _column) const;

    int32_t Int(size_t _column) const;
    int16_t Int16(size_t _column) const;
    bool Bool(size_t _column) const;
    std::vector<int32_t> IntList(size_t _column) const;

    // Throws a TableError about this row and column.
    [[noreturn]] void Fail(size_t _column, const std::string& _expectation,
                           std::string_view _found) const;
    // Throws a TableError about this row when a cell is missing.
    void Require(size_t _columnCount) const;

    static std::vector<std::string> SplitList(const std::string& _cell);
    // Parses a decimal integer with optional sign and surrounding white space.
    static bool ParseInt(std::string_view _text, int64_t _min, int64_t _max, int64_t& _value);
    static bool ParseBool(std::string_view _text, bool& _value);

private:
    const engine::CsvSheet& m_sheet;
    const engine::CsvRow& m_row;
};

}  // namespace kw
