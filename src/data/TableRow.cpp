/*
 * Reads one sheet row cell by cell and turns text into typed values, throwing at the first cell
 * that does not fit. The overloads taking a Column check the declared type through Expect, then
 * pass on to the ones taking a position. Those fetch the cell through Text, which rejects a
 * missing cell, parse it, and hand bad text to Fail. Sheet and row are held by reference, so both
 * must outlive the reader.
 */
#include "data/TableRow.h"

#include <cctype>
#include <limits>
#include <stdexcept>

#include "data/IntText.h"

namespace kw {

void TableRow::Fail(size_t _column, const std::string& _expectation,
                    std::string_view _found) const {
    // Columns count from 0 in code and from 1 in messages: index 2 is reported as column 3.
    std::string where = m_sheet.name + " row " + std::to_string(m_row.line) + ", column " +
                        std::to_string(_column + 1);
    const std::string header = m_sheet.ColumnName(_column);
    if (!header.empty()) {
        where += " (" + header + ")";
    }
    throw TableError(where + ": expected " + _expectation + ", found \"" + std::string(_found) +
                     "\"");
}

void TableRow::Require(size_t _columnCount) const {
    if (m_row.cells.size() < _columnCount) {
        std::string where = m_sheet.name + " row " + std::to_string(m_row.line);
        throw TableError(where + ": expected at least " + std::to_string(_columnCount) +
                         " cells, found " + std::to_string(m_row.cells.size()));
    }
}

void TableRow::Expect(const Column& _column, CellType _type) {
    if (_column.type != _type) {
        throw std::logic_error("column " + std::string(_column.name) +
                               " is read as another type than its schema gives");
    }
}

const std::string& TableRow::Text(size_t _column) const {
    if (_column >= m_row.cells.size()) {
        // Builds its own message instead of calling Fail, because there is no cell text to quote
        // as found.
        std::string where = m_sheet.name + " row " + std::to_string(m_row.line) + ", column " +
                            std::to_string(_column + 1);
        const std::string header = m_sheet.ColumnName(_column);
        if (!header.empty()) {
            where += " (" + header + ")";
        }
        throw TableError(where + ": the cell is missing (the row has " +
                         std::to_string(m_row.cells.size()) + " cells)");
    }
    return m_row.cells[_column];
}

bool TableRow::IsEmpty(size_t _column) const {
    return Text(_column).empty();
}

bool TableRow::ParseBool(std::string_view _text, bool& _value) {
    // The cast to unsigned char is needed: std::isspace and std::tolower are undefined for
    // negative char values, which non-ASCII bytes can be.
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.front()))) {
        _text.remove_prefix(1);
    }
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.back()))) {
        _text.remove_suffix(1);
    }
    std::string lower;
    for (char c : _text) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // " TRUE " is accepted as true, while "1" or an empty cell is refused and leaves _value
    // untouched.
    if (lower == "true" || lower == "false") {
        _value = lower == "true";
        return true;
    }
    return false;
}

int32_t TableRow::Int(size_t _column) const {
    const std::string& text = Text(_column);
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value) {
        Fail(_column, "a 32-bit integer", text);
    }
    return *value;
}

int32_t TableRow::Int(const Column& _column) const {
    Expect(_column, CellType::INT);
    return Int(_column.index);
}

int16_t TableRow::Int16(size_t _column) const {
    int64_t value = 0;
    const std::string& text = Text(_column);
    // The limits -32768 to 32767 go into the parse, so a cell such as 40000 ends in Fail rather
    // than being cut down by the cast.
    if (!ParseInt(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                  value)) {
        Fail(_column, "a 16-bit integer", text);
    }
    return static_cast<int16_t>(value);
}

int16_t TableRow::Int16(const Column& _column) const {
    Expect(_column, CellType::INT16);
    return Int16(_column.index);
}

bool TableRow::Bool(size_t _column) const {
    bool value = false;
    const std::string& text = Text(_column);
    if (!ParseBool(text, value)) {
        Fail(_column, "true or false", text);
    }
    return value;
}

bool TableRow::Bool(const Column& _column) const {
    Expect(_column, CellType::BOOL);
    return Bool(_column.index);
}

std::vector<std::string> TableRow::SplitList(const std::string& _cell, char _separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // For "3+5" the first pass finds the separator at 1, stores "3" and moves start to 2; the
    // second finds none and stores the rest, "5". A trailing separator yields an empty last piece:
    // "3+" gives "3" and "".
    while (true) {
        const size_t at = _cell.find(_separator, start);
        if (at == std::string::npos) {
            pieces.push_back(_cell.substr(start));
            break;
        }
        pieces.push_back(_cell.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

std::vector<int32_t> TableRow::IntList(size_t _column, char _separator) const {
    std::vector<int32_t> values;
    for (const auto& piece : SplitList(Text(_column), _separator)) {
        const std::optional<int32_t> value = ParseInt32(piece);
        // One bad piece rejects the whole list, and the message quotes the full cell rather than
        // the piece.
        if (!value) {
            Fail(_column, std::string("a '") + _separator + "' list of integers", Text(_column));
        }
        values.push_back(*value);
    }
    return values;
}

std::vector<int32_t> TableRow::IntList(const Column& _column) const {
    Expect(_column, CellType::INT_LIST);
    return IntList(_column.index, _column.separator);
}

}  // namespace kw
