/*
 * Answers layout questions from a table's schema: which column a cell position belongs to, what
 * header it should carry, and how many repeated groups a row holds. Only the first group's columns
 * are stored, so later positions are mapped back onto it by division and remainder.
 */
#include "data/TableSchema.h"

#include "data/IntText.h"

namespace kw {

std::optional<Column> TableSchema::ColumnAt(size_t _column) const {
    if (group.size == 0 || _column < group.first) {
        for (const Column& column : columns) {
            if (column.index == _column) {
                return column;
            }
        }
        return std::nullopt;
    }
    // With first 4 and size 3, cell 9 is in group 5 / 3 = 1 and matches the stored column 4 + 5 %
    // 3 = 6, which InGroup moves back to 9.
    const size_t number = (_column - group.first) / group.size;
    if (group.count > 0 && number >= group.count) {
        return std::nullopt;
    }
    const size_t first = group.first + (_column - group.first) % group.size;
    for (const Column& column : columns) {
        if (column.index == first) {
            return column.InGroup(number, group.size);
        }
    }
    return std::nullopt;
}

std::string TableSchema::HeaderOf(size_t _column) const {
    const std::optional<Column> column = ColumnAt(_column);
    if (!column) {
        return {};
    }
    std::string name(column->name);
    const size_t mark = name.find('#');
    if (mark != std::string::npos) {
        const size_t number = (_column - group.first) / group.size;
        // The group is 0-based here: with firstNumber 1, group 1 is shown as 2.
        name.replace(mark, 1, std::to_string(static_cast<int>(number) + group.firstNumber));
    }
    return name;
}

size_t TableSchema::GroupCount(const std::vector<std::string>& _cells) const {
    const size_t limit = group.count > 0 ? group.count : _cells.size();
    size_t count = 0;
    switch (group.end) {
        case GroupEnd::NONE:
            return 0;
        case GroupEnd::FIXED:
            return group.count;
        case GroupEnd::FIRST_EMPTY:
            while (count < limit && GroupStart(count) < _cells.size() &&
                   !_cells[GroupStart(count)].empty()) {
                ++count;
            }
            return count;
        case GroupEnd::NOT_INT:
            // A group counts only when each of its cells parses, so a partly filled one ends the
            // count.
            for (; count < limit; ++count) {
                for (size_t cell = 0; cell < group.size; ++cell) {
                    const size_t at = GroupStart(count) + cell;
                    if (at >= _cells.size() || !ParseInt32(_cells[at])) {
                        return count;
                    }
                }
            }
            return count;
        case GroupEnd::ROW_END:
            // Rounds up so that an incomplete last group counts: 10 cells with first 4 and size 4
            // give (6 + 3) / 4 = 2.
            return _cells.size() > group.first
                       ? (_cells.size() - group.first + group.size - 1) / group.size
                       : 0;
    }
    return 0;
}

}  // namespace kw
