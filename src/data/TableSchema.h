#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// What a cell of a master sheet holds. The loaders read each cell as its column's type, the
// content lint and the art build find cells by the same columns, so a table's layout is written
// once, in TableSchemas.h.
enum class CellType : uint8_t {
    INT,        // a 32-bit decimal integer, optional sign, white space around allowed
    INT16,      // the same in 16 bits (walk grids)
    BOOL,       // true or false in any letter case
    TEXT,       // taken as it stands
    NAME,       // one enumerator name, letter case exact
    NAME_LIST,  // enumerator names joined by the column's separator
    INT_LIST,   // integers joined by the column's separator
};

// The table an id cell names, for the reference checks of the lint.
enum class TableRef : uint8_t {
    NONE,
    MAP,
    MAP_RANDOM,
    ACTION_EFFECT,
    ENEMY,
    ENEMY_DROP,
    GIMMICK,
    GIMMICK_DROP,
    ITEM,
    ITEM_DROP,
    ITEM_LEVEL,
    PLAYER,
    STATUS,
    MINOR,
    LOCALIZE,
};

// One column of a sheet. Columns of a repeated group carry the position of the first group and
// a name in which '#' stands for the group's number.
struct Column {
    static constexpr int32_t kEveryId = std::numeric_limits<int32_t>::min();

    constexpr Column(uint16_t _index, std::string_view _name, CellType _type)
        : index(_index), name(_name), type(_type) {}

    // The same column naming ids of _ref, ids below _noneBelow naming nothing.
    constexpr Column Refers(TableRef _ref, int32_t _noneBelow = kEveryId) const {
        Column column = *this;
        column.ref = _ref;
        column.noneBelow = _noneBelow;
        return column;
    }
    constexpr Column Separated(char _separator) const {
        Column column = *this;
        column.separator = _separator;
        return column;
    }
    constexpr Column NoneText(std::string_view _none) const {
        Column column = *this;
        column.none = _none;
        return column;
    }
    // The same column in group _group (0-based) of groups _groupSize cells wide.
    constexpr Column InGroup(size_t _group, size_t _groupSize) const {
        Column column = *this;
        column.index = static_cast<uint16_t>(index + _group * _groupSize);
        return column;
    }
    bool IsNone(std::string_view _text) const { return !none.empty() && _text == none; }

    uint16_t index = 0;
    std::string_view name;
    CellType type = CellType::TEXT;
    // Between the pieces of a list cell.
    char separator = '\0';
    // What an id cell refers to, and the ids below noneBelow that refer to nothing.
    TableRef ref = TableRef::NONE;
    int32_t noneBelow = kEveryId;
    // The text that stands for "no value" in this cell, if any.
    std::string_view none;
};

// How a row's repeated groups end.
enum class GroupEnd : uint8_t {
    NONE,         // the table has no repeated groups
    FIXED,        // exactly `count` groups (a group whose first cell is its none text is unused)
    FIRST_EMPTY,  // at the first group whose first cell is missing or empty, at most `count`
    NOT_INT,      // at the first group whose cells are not all integers
    ROW_END,      // every cell to the end of the row (empty cells skipped where the table says)
};

struct ColumnGroup {
    uint16_t first = 0;  // first cell of the first group
    uint16_t size = 0;   // cells per group
    uint16_t count = 0;  // most groups (0: no limit)
    GroupEnd end = GroupEnd::NONE;
    int firstNumber = 1;  // the number '#' stands for in the first group's names
};

// The layout of one master table: its entry name, columns and row rules.
struct TableSchema {
    constexpr TableSchema(std::string_view _entry, std::span<const Column> _columns)
        : entry(_entry), columns(_columns) {}

    constexpr TableSchema Required(size_t _cells) const {
        TableSchema schema = *this;
        schema.requiredCells = _cells;
        return schema;
    }
    constexpr TableSchema Groups(ColumnGroup _group) const {
        TableSchema schema = *this;
        schema.group = _group;
        return schema;
    }
    constexpr TableSchema SkipRowWhenEmpty(int _column) const {
        TableSchema schema = *this;
        schema.skipRowWhenEmpty = _column;
        return schema;
    }
    constexpr TableSchema Keyed() const {
        TableSchema schema = *this;
        schema.keyed = true;
        return schema;
    }
    constexpr TableSchema Rows(size_t _rows) const {
        TableSchema schema = *this;
        schema.rows = _rows;
        return schema;
    }

    // The header text the sheet should carry over _column ("" past the layout).
    std::string HeaderOf(size_t _column) const;
    // The column of the layout at cell _column (a group column moved to its group), if any.
    std::optional<Column> ColumnAt(size_t _column) const;
    // The column lookups find a record by: the first one.
    const Column& KeyColumn() const { return columns.front(); }
    // How many repeated groups a row with _cells holds, by the group's end rule.
    size_t GroupCount(const std::vector<std::string>& _cells) const;
    // Where group _group (0-based) starts.
    size_t GroupStart(size_t _group) const { return group.first + _group * group.size; }

    std::string_view entry;
    // The fixed columns first, then the columns of the first repeated group.
    std::span<const Column> columns;
    // Cells every row must have.
    size_t requiredCells = 0;
    ColumnGroup group;
    // A row whose cell here is empty is not a record (-1: no such rule).
    int skipRowWhenEmpty = -1;
    // Rows the table reads, the first ones of the sheet (0: all).
    size_t rows = 0;
    // The key column's values must not repeat: a lookup finds only the first row.
    bool keyed = false;
};

}  // namespace kw
