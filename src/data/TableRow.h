#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/TableError.h"
#include "data/TableSchema.h"
#include "engine/files/Csv.h"

namespace kw {

// Typed, checked access to the cells of one sheet row. Every reader throws TableError with the
// sheet name, the row's line, the column (1-based, with its header text) and the expectation.
//
// The master tables read by the columns of their schema (TableSchemas.h): a column read as
// another type than its schema gives is a fault of the program and throws std::logic_error.
// Sheets without a schema (the art recipes) read by position.
class TableRow {
public:
    TableRow(const engine::CsvSheet& _sheet, const engine::CsvRow& _row)
        : m_sheet(_sheet), m_row(_row) {}

    size_t Size() const { return m_row.cells.size(); }
    bool Has(size_t _column) const { return _column < m_row.cells.size(); }
    bool Has(const Column& _column) const { return Has(_column.index); }
    int Line() const { return m_row.line; }
    const std::vector<std::string>& Cells() const { return m_row.cells; }

    // Cell text as it stands, whatever the column's type; the cell must exist.
    const std::string& Text(size_t _column) const;
    const std::string& Text(const Column& _column) const { return Text(_column.index); }
    bool IsEmpty(size_t _column) const;
    bool IsEmpty(const Column& _column) const { return IsEmpty(_column.index); }
    // The cell holds the column's "no value" text.
    bool IsNone(const Column& _column) const { return _column.IsNone(Text(_column)); }

    int32_t Int(size_t _column) const;
    int32_t Int(const Column& _column) const;
    int16_t Int16(size_t _column) const;
    int16_t Int16(const Column& _column) const;
    bool Bool(size_t _column) const;
    bool Bool(const Column& _column) const;
    // Integers joined by '+' (by position) or by the column's separator.
    std::vector<int32_t> IntList(size_t _column) const { return IntList(_column, '+'); }
    std::vector<int32_t> IntList(const Column& _column) const;

    // Throws a TableError about this row and column.
    [[noreturn]] void Fail(size_t _column, const std::string& _expectation,
                           std::string_view _found) const;
    [[noreturn]] void Fail(const Column& _column, const std::string& _expectation,
                           std::string_view _found) const {
        Fail(_column.index, _expectation, _found);
    }
    // Throws a TableError about this row when a cell is missing.
    void Require(size_t _columnCount) const;

    // The pieces of a list cell; an empty cell is one empty piece.
    static std::vector<std::string> SplitList(const std::string& _cell, char _separator = '+');
    static bool ParseBool(std::string_view _text, bool& _value);
    // Throws std::logic_error unless _column is of _type.
    static void Expect(const Column& _column, CellType _type);

private:
    std::vector<int32_t> IntList(size_t _column, char _separator) const;

    const engine::CsvSheet& m_sheet;
    const engine::CsvRow& m_row;
};

}  // namespace kw
