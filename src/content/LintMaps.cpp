/*
 * Checks that maps can be laid out and that what stands on them exists: layouts must name known
 * walk grids and option sheets, grid numbers must be drawable, and option rows must point to real
 * records, maps and board cells. LintMaps goes from the map tables to the walk grids and then the
 * option sheets. The centre is CheckOptionRow, which turns a row into numbers with their columns,
 * makes sure there are enough of them and then reads them by format type. The checks share the
 * facts LintContext has collected and its problem list, but no results of their own.
 */
#include <algorithm>

#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "data/EnumNames.h"
#include "data/IntText.h"
#include "data/MapOptionData.h"
#include "data/TableSchemas.h"

namespace kw {

namespace {

using Sheet = LintContext::Sheet;
using Row = LintContext::Row;
using FormatType = MapOptionData::Table::Data::FormatType;

// Sprites of one tile set: numbers 0 to 63.
constexpr int32_t kTileCount = 64;
// The last boss closes the rows above its own.
constexpr int32_t kWideBossId = 56;
// The last row that passes for this enemy: y 11 is accepted, y 12 is reported.
constexpr int32_t kWideBossLastRow = 11;
// The next-floor exit.
constexpr int32_t kNextFloorExitId = 1;

// Values an option row of each format type must carry.
size_t OptionValueCount(FormatType _type) {
    // A MAP_CONNECT row carries map, start, x and y; a MAP_ROOM row carries least and most count,
    // then least and most size; the others carry id, x and y. CheckOptionRow indexes the values
    // after testing this count, so a type that reads a further value needs a higher count here.
    switch (_type) {
        case FormatType::MAP_CONNECT:
        case FormatType::MAP_ROOM:
            return 4;
        default:
            return 3;
    }
}

// An option value and the column it came from.
struct Value {
    // Kept together because skipped cells make a value's place in the list differ from its place
    // in the row, and problems must name the real column.
    int32_t value;
    size_t column;
};

// The values of an option row (empty cells are skipped, as the table skips them).
std::vector<Value> OptionValues(const Row& _row) {
    namespace O = schema::MapOption;
    std::vector<Value> values;
    // Reads to the end of the row, from the first value column on. Cells holding "5", "" and "7"
    // give the two values 5 and 7, with 7 keeping the third cell's column. Text that is not an
    // integer is left out as well, so it shows up later as a value too few.
    for (size_t c = O::VALUE.index; c < _row.cells.size(); ++c) {
        if (const std::optional<int32_t> value = ParseInt32(_row.cells[c]);
            value && !_row.cells[c].empty()) {
            values.push_back({*value, c});
        }
    }
    return values;
}

// Follows the chain from map to random row to layout: first each map's random row must offer a
// layout, then each layout's two names must exist.
void CheckMaps(LintContext& _lint) {
    namespace M = schema::Map;
    const Sheet& maps = _lint.Table(M::kTable);
    for (const auto& row : maps.csv.rows) {
        // Rows that make no map have no layout to look for.
        if (!LintContext::IsRecord(row, M::kTable)) {
            continue;
        }
        // An unknown random id is reported with the other references.
        const std::optional<int32_t> random = LintContext::IntAt(row, M::RANDOM_ID);
        if (random && _lint.Ids(TableRef::MAP_RANDOM).count(*random) > 0) {
            const auto layouts = _lint.Facts().randomLayouts.find(*random);
            // A random id without an entry and one with an empty list both mean that the map has
            // nothing to be built from.
            if (layouts == _lint.Facts().randomLayouts.end() || layouts->second.empty()) {
                _lint.Problem(maps, row, M::RANDOM_ID,
                              "MapRandomData row " + std::to_string(*random) + " has no layout");
            }
        }
    }
    namespace R = schema::MapRandom;
    const Sheet& randoms = _lint.Table(R::kTable);
    for (const auto& row : randoms.csv.rows) {
        // Each group is one layout, a walk grid with its option sheet. The two names are tested
        // separately, so a layout wrong in both gives two problems.
        for (size_t group = 0; group < R::kTable.GroupCount(row.cells); ++group) {
            const Column walk = R::WALK_NAME.InGroup(group, R::kTable.group.size);
            const Column option = R::OPTION_NAME.InGroup(group, R::kTable.group.size);
            const std::string& walkName = LintContext::TextAt(row, walk);
            const std::string& optionName = LintContext::TextAt(row, option);
            if (_lint.Facts().walks.count(walkName) == 0) {
                _lint.Problem(randoms, row, walk,
                              "walk grid \"" + walkName + "\" is not in MapWalkData");
            }
            if (_lint.Facts().options.count(optionName) == 0) {
                _lint.Problem(randoms, row, option,
                              "option sheet \"" + optionName + "\" is not in MapOptionData");
            }
        }
    }
}

// The game reads 32 by 32 cells and ignores the rest; anything beyond is a mistake.
void CheckWalkGrids(LintContext& _lint) {
    namespace W = schema::MapWalk;
    const size_t size = W::kSize;
    for (const auto& sheet : _lint.Source().Walks().sheets) {
        // One problem stands for all surplus rows. It is placed on the first of them, which exists
        // because the size is above the limit.
        if (sheet.csv.rows.size() > size) {
            _lint.Problem(
                sheet, sheet.csv.rows[size], 0,
                "a walk grid has exactly 32 rows; the game ignores this one and the rest");
        }
        // Both limits are needed: surplus rows were reported above, and a grid with fewer rows
        // ends early.
        for (size_t y = 0; y < sheet.csv.rows.size() && y < size; ++y) {
            const Row& row = sheet.csv.rows[y];
            // Points at the first surplus cell, whose index equals the size because indexes start
            // at 0.
            if (row.cells.size() > size) {
                _lint.Problem(sheet, row, size,
                              "a walk grid row has exactly 32 cells; the game ignores the rest");
            }
            // A wall surrounded by walls keeps the grid's own number as its tile, and the tile
            // sets draw numbers 0 to 63 only: anything else would leave a hole.
            for (size_t x = 0; x < row.cells.size() && x < size; ++x) {
                // A cell that is not an integer gives no value and is passed over here. Of the
                // numbers, 63 passes while 64 and -1 are reported.
                const std::optional<int32_t> value = ParseInt32(row.cells[x]);
                if (value && (*value < 0 || *value >= kTileCount)) {
                    _lint.Problem(sheet, row, x,
                                  "tile number " + std::to_string(*value) +
                                      " is outside the tile sets (0 to " +
                                      std::to_string(kTileCount - 1) + ")");
                }
            }
        }
    }
}

// A board cell: both coordinates 0 to 31, or both -1 (a random free cell / on entry).
void CheckCell(LintContext& _lint, const Sheet& _sheet, const Row& _row, Value _x, Value _y) {
    // The pair is judged as a whole: (-1, -1) and (31, 0) pass, but (-1, 5) is neither "none" nor
    // on the board. The problem is placed on the x column even when y is the wrong one.
    const bool none = _x.value == -1 && _y.value == -1;
    const bool onBoard = _x.value >= 0 && _x.value < 32 && _y.value >= 0 && _y.value < 32;
    if (!none && !onBoard) {
        _lint.Problem(_sheet, _row, _x.column,
                      "cell (" + std::to_string(_x.value) + ", " + std::to_string(_y.value) +
                          ") is off the board (0 to 31, or -1, -1)");
    }
}

// A howler's call creates the enemies of the drop row whose id is the map it calls on.
void CallerMapLists(LintContext& _lint, const Sheet& _sheet, const Row& _row, size_t _column,
                    const std::string& _what) {
    // An option sheet can serve several maps, and each needs its own drop row: a caller in a sheet
    // used by maps 4 and 9 needs EnemyDropData rows 4 and 9. A sheet that no map uses gives no
    // problem here.
    for (int32_t map : _lint.MapsUsingOption(_sheet.name)) {
        if (_lint.Ids(TableRef::ENEMY_DROP).count(map) == 0) {
            _lint.Problem(_sheet, _row, _column,
                          _what + " calls the enemies of EnemyDropData row " + std::to_string(map) +
                              " (the id of the map it calls on), which does not exist");
        }
    }
}

// What an option row places or leads to, by its format type.
void CheckOptionRow(LintContext& _lint, const Sheet& _sheet, const Row& _row) {
    namespace O = schema::MapOption;
    const std::string& typeName = LintContext::TextAt(_row, O::TYPE);
    const FormatType* format = FindEnum(MapOptionData::Table::Data::kFormatTypeNames, typeName);
    if (format == nullptr) {
        return;  // the table rejects unknown types
    }
    const FormatType type = *format;
    const auto values = OptionValues(_row);
    const size_t needed = OptionValueCount(type);
    // Must come before any indexing below, because a short list has no element to read there.
    if (values.size() < needed) {
        _lint.Problem(_sheet, _row, O::TYPE,
                      typeName + " needs " + std::to_string(needed) + " values, found " +
                          std::to_string(values.size()));
        return;
    }
    // For every type but MAP_ROOM the first value is an id; for MAP_CONNECT it is the target map.
    const int32_t id = values[0].value;
    const size_t column = values[0].column;
    if (type == FormatType::MAP_CONNECT) {
        _lint.MapTarget(_sheet, _row, column, id, values[1].value);
        CheckCell(_lint, _sheet, _row, values[2], values[3]);
        return;
    }
    if (type == FormatType::MAP_ROOM) {
        // The first pair is the range of room counts, the second the range of sizes. 0, 3, 1, 5
        // passes, while a least size of 0 is reported. Testing the lower bounds is enough, as each
        // most value must be no smaller than its least. The row names no cell, so it returns
        // before CheckCell.
        if (values[0].value > values[1].value || values[2].value > values[3].value ||
            values[0].value < 0 || values[2].value < 1) {
            _lint.Problem(_sheet, _row, column,
                          "room counts and sizes must be least then most, sizes from 1");
        }
        return;
    }
    // The types left all hold id, x, y, so the cell is checked once for all of them.
    CheckCell(_lint, _sheet, _row, values[1], values[2]);
    switch (type) {
        case FormatType::PLAYER_BASIC:
            _lint.RefId(_sheet, _row, column, id, TableRef::PLAYER);
            break;
        case FormatType::MINOR_BASIC:
            _lint.RefId(_sheet, _row, column, id, TableRef::MINOR);
            break;
        case FormatType::ENEMY_BASIC:
            _lint.RefId(_sheet, _row, column, id, TableRef::ENEMY);
            // Tested by the enemy's behaviour and not by a fixed id, so an enemy given the calling
            // behaviour is covered without a change here.
            if (_lint.Facts().callers.count(id) > 0) {
                CallerMapLists(_lint, _sheet, _row, column, "enemy " + std::to_string(id));
            }
            if (id == kWideBossId && values[2].value > kWideBossLastRow) {
                _lint.Problem(_sheet, _row, values[2].column,
                              "enemy " + std::to_string(kWideBossId) + " closes rows 0 to " +
                                  std::to_string(kWideBossLastRow) +
                                  " and must stand in them, found row " +
                                  std::to_string(values[2].value));
            }
            break;
        case FormatType::ENEMY_RANDOM:
            _lint.RefId(_sheet, _row, column, id, TableRef::ENEMY_DROP);
            // The row draws its enemy at play time, so it is enough that one of the possible
            // enemies is a caller.
            if (_lint.Facts().dropsWithCaller.count(id) > 0) {
                CallerMapLists(_lint, _sheet, _row, column,
                               "a howler of EnemyDropData row " + std::to_string(id));
            }
            break;
        case FormatType::GIMMICK_BASIC:
            _lint.RefId(_sheet, _row, column, id, TableRef::GIMMICK);
            if (id == kNextFloorExitId) {
                // The next-floor exit leads to the map after the one being played.
                for (int32_t map : _lint.MapsUsingOption(_sheet.name)) {
                    // For a sheet used by map 12, map 13 must exist and every layout of it must
                    // have start 1. Used by several maps, the sheet is checked once for each.
                    _lint.MapTarget(_sheet, _row, column, map + 1, 1);
                }
            }
            break;
        case FormatType::GIMMICK_RANDOM:
            _lint.RefId(_sheet, _row, column, id, TableRef::GIMMICK_DROP);
            break;
        case FormatType::ITEM_BASIC:
            _lint.RefId(_sheet, _row, column, id, TableRef::ITEM);
            break;
        case FormatType::ITEM_RANDOM:
            _lint.RefId(_sheet, _row, column, id, TableRef::ITEM_DROP);
            break;
        case FormatType::SCENARIO:
        case FormatType::SCENARIO_2:
            _lint.ScenarioRef(_sheet, _row, column, id);
            break;
        default:
            break;
    }
}

void CheckOptionSheets(LintContext& _lint) {
    for (const auto& sheet : _lint.Source().Options().sheets) {
        const auto flags = _lint.Facts().optionFlags.find(sheet.name);
        // A sheet without an entry counts the same as one whose entry is false. The problem names
        // the sheet alone, as there is no row to point at, and the sheet's rows are still checked
        // afterwards.
        if (flags == _lint.Facts().optionFlags.end() || !flags->second) {
            _lint.Problem(sheet, "no rows of flag 0 (the table every map falls back to)");
        }
        for (const auto& row : sheet.csv.rows) {
            CheckOptionRow(_lint, sheet, row);
        }
    }
}

}  // namespace

void LintMaps(LintContext& _lint) {
    CheckMaps(_lint);
    CheckWalkGrids(_lint);
    CheckOptionSheets(_lint);
}

}  // namespace kw
