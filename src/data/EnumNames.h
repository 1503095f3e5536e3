#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/TableRow.h"

namespace kw {

// Every enumerator of an enumeration with its exact declared name. The tables
// parse cells with it and the content tool prints and checks names with the
// same table, so each enumeration has exactly one list of names.
template <class E, size_t N>
using EnumNameTable = std::array<std::pair<std::string_view, E>, N>;

// The enumerator named _name, or nullptr when the table has no such name
// (letter case matters).
template <class E, size_t N>
const E* FindEnum(const EnumNameTable<E, N>& _names, std::string_view _name) {
    for (const auto& entry : _names) {
        if (entry.first == _name) {
            return &entry.second;
        }
    }
    return nullptr;
}

// The declared name of _value, or "" for a value the table does not name.
template <class E, size_t N>
std::string_view EnumName(const EnumNameTable<E, N>& _names, E _value) {
    for (const auto& [name, value] : _names) {
        if (value == _value) {
            return name;
        }
    }
    return {};
}

// Parses _text as one enumerator of _names; a text that names none fails the
// row at _column with the list of accepted names.
template <class E, size_t N>
E ParseEnum(const TableRow& _row, size_t _column, std::string_view _text,
            const EnumNameTable<E, N>& _names) {
    if (const E* value = FindEnum(_names, _text)) {
        return *value;
    }
    std::string expected = "one of";
    for (const auto& entry : _names) {
        expected.append(" ").append(entry.first);
    }
    _row.Fail(_column, expected, _text);
}

// The cell at _column as one enumerator name.
template <class E, size_t N>
E ReadEnum(const TableRow& _row, size_t _column, const EnumNameTable<E, N>& _names) {
    return ParseEnum(_row, _column, _row.Text(_column), _names);
}

// The cell at _column as a list of enumerator names joined by _separator; an
// empty cell is one empty piece and fails.
template <class E, size_t N>
std::vector<E> ReadEnumList(const TableRow& _row, size_t _column, const EnumNameTable<E, N>& _names,
                            char _separator = '+') {
    std::vector<E> values;
    for (const auto& piece : TableRow::SplitList(_row.Text(_column), _separator)) {
        values.push_back(ParseEnum(_row, _column, piece, _names));
    }
    return values;
}

// The same by a column of a table's schema, which must be of the matching type.
template <class E, size_t N>
E ReadEnum(const TableRow& _row, const Column& _column, const EnumNameTable<E, N>& _names) {
    TableRow::Expect(_column, CellType::NAME);
    return ReadEnum(_row, _column.index, _names);
}

template <class E, size_t N>
std::vector<E> ReadEnumList(const TableRow& _row, const Column& _column,
                            const EnumNameTable<E, N>& _names) {
    TableRow::Expect(_column, CellType::NAME_LIST);
    return ReadEnumList(_row, _column.index, _names, _column.separator);
}

}  // namespace kw
