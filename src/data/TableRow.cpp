#include "data/TableRow.h"

#include <cctype>
#include <limits>

namespace kw {

namespace {

std::string_view Trim(std::string_view _text) {
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.front()))) {
        _text.remove_prefix(1);
    }
    while (!_text.empty() && std::isspace(static_cast<unsigned char>(_text.back()))) {
        _text.remove_suffix(1);
    }
    return _text;
}

}  // namespace

void TableRow::Fail(size_t _column, const std::string& _expectation,
                    std::string_view _found) const {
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

const std::string& TableRow::Text(size_t _column) const {
    if (_column >= m_row.cells.size()) {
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

bool TableRow::ParseInt(std::string_view _text, int64_t _min, int64_t _max, int64_t& _value) {
    std::string_view text = Trim(_text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > (int64_t{1} << 40)) {
            return false;
        }
    }
    value = negative ? -value : value;
    if (value < _min || value > _max) {
        return false;
    }
    _value = value;
    return true;
}

bool TableRow::ParseBool(std::string_view _text, bool& _value) {
    std::string lower;
    for (char c : Trim(_text)) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lower == "true" || lower == "false") {
        _value = lower == "true";
        return true;
    }
    return false;
}

int32_t TableRow::Int(size_t _column) const {
    int64_t value = 0;
    const std::string& text = Text(_column);
    if (!ParseInt(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                  value)) {
        Fail(_column, "a 32-bit integer", text);
    }
    return static_cast<int32_t>(value);
}

int16_t TableRow::Int16(size_t _column) const {
    int64_t value = 0;
    const std::string& text = Text(_column);
    if (!ParseInt(text, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(),
                  value)) {
        Fail(_column, "a 16-bit integer", text);
    }
    return static_cast<int16_t>(value);
}

bool TableRow::Bool(size_t _column) const {
    bool value = false;
    const std::string& text = Text(_column);
    if (!ParseBool(text, value)) {
        Fail(_column, "true or false", text);
    }
    return value;
}

std::vector<std::string> TableRow::SplitList(const std::string& _cell) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t plus = _cell.find('+', start);
        if (plus == std::string::npos) {
            pieces.push_back(_cell.substr(start));
            break;
        }
        pieces.push_back(_cell.substr(start, plus - start));
        start = plus + 1;
    }
    return pieces;
}

std::vector<int32_t> TableRow::IntList(size_t _column) const {
    std::vector<int32_t> values;
    for (const auto& piece : SplitList(Text(_column))) {
        int64_t value = 0;
        if (!ParseInt(piece, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max(), value)) {
            Fail(_column, "a '+' list of integers", Text(_column));
        }
        values.push_back(static_cast<int32_t>(value));
    }
    return values;
}

}  // namespace kw
