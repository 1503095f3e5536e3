/*
 * Collects what the content defines and offers the lint checks one set of cell readers, reference
 * lookups and a single problem list. The constructor fills the id sets and known facts from the
 * source and reports nothing; lookups then work from those facts instead of rereading the tables.
 * CheckLayouts applies the rules that follow from the table schemas, and the checks of the table
 * families use the same helpers for rules of their own. Problems are appended in the order they
 * are found.
 */
#include "content/LintContext.h"

#include <algorithm>
#include <limits>

#include "content/ContentLint.h"
#include "data/IntText.h"
#include "data/MasterData.h"
#include "data/TableSchemas.h"

namespace kw {

namespace {

// The table each kind of id cell refers to, with its name as messages say it.
struct RefTable {
    TableRef ref;
    const TableSchema* schema;
};
// The id sets and the table names in messages both come from this list. A kind of reference left
// out would have no ids, so its references would be reported as missing from a table with an empty
// name.
constexpr RefTable kRefTables[] = {
    {TableRef::MAP, &schema::Map::kTable},
    {TableRef::MAP_RANDOM, &schema::MapRandom::kTable},
    {TableRef::ACTION_EFFECT, &schema::ActionEffect::kTable},
    {TableRef::ENEMY, &schema::Enemy::kTable},
    {TableRef::ENEMY_DROP, &schema::Drop::kEnemyTable},
    {TableRef::GIMMICK, &schema::Gimmick::kTable},
    {TableRef::GIMMICK_DROP, &schema::Drop::kGimmickTable},
    {TableRef::ITEM, &schema::Item::kTable},
    {TableRef::ITEM_DROP, &schema::Drop::kItemTable},
    {TableRef::ITEM_LEVEL, &schema::ItemLevel::kTable},
    {TableRef::PLAYER, &schema::Player::kTable},
    {TableRef::STATUS, &schema::Status::kTable},
    {TableRef::MINOR, &schema::Minor::kTable},
    {TableRef::LOCALIZE, &schema::Localize::kTable},
};

// TextAt returns a reference, so its answer for a cell beyond the row's end must be an object that
// outlives the call.
const std::string kEmpty;

}  // namespace

// Each of the three reads the source alone and fills facts of its own, so none depends on another
// having run.
LintContext::LintContext(const ContentSource& _source) : m_source(_source) {
    CollectIds();
    CollectBehaviours();
    CollectOptionSheets();
}

const LintContext::Sheet& LintContext::Table(const TableSchema& _schema) const {
    // Precondition: the source holds a sheet under the schema's entry name.
    return *m_source.Table(_schema.entry);
}

const LintContext::IdSet& LintContext::Ids(TableRef _table) const {
    // Static so that a reference can be returned for a kind of table with no collected set.
    static const IdSet kNone;
    const auto found = m_ids.find(_table);
    return found != m_ids.end() ? found->second : kNone;
}

const char* LintContext::TableName(TableRef _table) {
    for (const RefTable& table : kRefTables) {
        if (table.ref == _table) {
            return table.schema->entry.data();
        }
    }
    return "";
}

std::string LintContext::ScenarioName(int32_t _id) {
    std::string digits = std::to_string(_id);
    // Pads to five digits: 902 becomes "00902" and 30902 stays as it is. A negative id keeps its
    // sign and is not padded.
    if (_id >= 0 && digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    return digits;
}

// ---- reporting ---------------------------------------------------------------------------

void LintContext::Problem(const Sheet& _sheet, const Row& _row, size_t _column,
                          const std::string& _what) {
    m_problems.push_back(ContentLint::Where(_sheet, _row, _column) + ": " + _what);
}

void LintContext::Problem(const Sheet& _sheet, const std::string& _what) {
    m_problems.push_back(_sheet.file + ": " + _what);
}

// ---- cells -------------------------------------------------------------------------------

const std::string& LintContext::TextAt(const Row& _row, size_t _column) {
    // A missing cell reads the same as an empty one. Callers that must tell them apart compare the
    // column with the row's size first.
    return _column < _row.cells.size() ? _row.cells[_column] : kEmpty;
}

// The silent reader: missing and malformed cells both give nullopt. Int is the one to use when the
// cell's own state should be reported.
std::optional<int32_t> LintContext::IntAt(const Row& _row, size_t _column) {
    if (_column >= _row.cells.size()) {
        return std::nullopt;
    }
    return ParseInt32(_row.cells[_column]);
}

std::optional<int32_t> LintContext::Int(const Sheet& _sheet, const Row& _row, size_t _column) {
    // Both failures are reported here with their own message, so a caller that receives nullopt
    // only has to stop.
    if (_column >= _row.cells.size()) {
        Problem(_sheet, _row, _column, "the cell is missing");
        return std::nullopt;
    }
    const std::optional<int32_t> value = ParseInt32(_row.cells[_column]);
    if (!value) {
        Problem(_sheet, _row, _column,
                "expected a decimal integer, found \"" + _row.cells[_column] + "\"");
    }
    return value;
}

std::vector<std::string> LintContext::Split(const std::string& _text, char _separator) {
    // Starting with one piece means the result is never empty and holds one piece more than there
    // are separators. "a__b" gives "a", "" and "b", and a separator at the end adds an empty last
    // piece.
    std::vector<std::string> pieces(1);
    for (char c : _text) {
        if (c == _separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

// ---- references --------------------------------------------------------------------------

void LintContext::RefId(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id,
                        TableRef _table, int32_t _least) {
    // Ids below _least mean "no reference" and pass. With _least 1, the ids 0 and -1 are ignored,
    // while 7 must exist in the table.
    if (_id >= _least && Ids(_table).count(_id) == 0) {
        Problem(_sheet, _row, _column,
                "id " + std::to_string(_id) + " is not in " + std::string(TableName(_table)));
    }
}

void LintContext::Ref(const Sheet& _sheet, const Row& _row, const Column& _column) {
    // List pieces that do not parse are skipped without a message. A single id goes through Int
    // instead, which reports a cell that is missing or not a number.
    if (_column.type == CellType::INT_LIST) {
        for (const std::string& piece : Split(TextAt(_row, _column), _column.separator)) {
            if (const std::optional<int32_t> id = ParseInt32(piece)) {
                RefId(_sheet, _row, _column.index, *id, _column.ref, _column.noneBelow);
            }
        }
        return;
    }
    if (const std::optional<int32_t> id = Int(_sheet, _row, _column.index)) {
        RefId(_sheet, _row, _column.index, *id, _column.ref, _column.noneBelow);
    }
}

void LintContext::MapTarget(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _map,
                            int32_t _start) {
    if (Ids(TableRef::MAP).count(_map) == 0) {
        Problem(_sheet, _row, _column, "map " + std::to_string(_map) + " is not in MapData");
        return;
    }
    // Tested before the layouts, because the comparison below asks only for too few starts and
    // would let 0 or a negative start pass.
    if (_start < 1) {
        Problem(_sheet, _row, _column,
                "start " + std::to_string(_start) + " on map " + std::to_string(_map) +
                    ": start ids count from 1");
        return;
    }
    const auto layouts = m_known.mapLayouts.find(_map);
    if (layouts == m_known.mapLayouts.end()) {
        return;  // the map's own row reports its missing layouts
    }
    for (const auto& option : layouts->second) {
        const auto starts = m_known.optionStarts.find(option);
        // The start must exist in each option sheet the map can use, and each sheet that falls
        // short is reported separately. A sheet recorded with 2 starts passes for start 2 and is
        // reported for start 3. A name without a recorded sheet is passed over here.
        if (starts != m_known.optionStarts.end() && starts->second < _start) {
            Problem(_sheet, _row, _column,
                    "map " + std::to_string(_map) + " has no start " + std::to_string(_start) +
                        " (its option sheet " + option + " has " + std::to_string(starts->second) +
                        " PLAYER_BASIC rows)");
        }
    }
}

// Takes each id as a real reference, with no lower bound as in RefId. The script is looked for
// first, and the info row only when the script exists, so an id yields at most one message.
void LintContext::ScenarioRef(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id) {
    const std::string name = ScenarioName(_id);
    if (m_known.scripts.count(name) == 0) {
        Problem(_sheet, _row, _column,
                "scenario " + std::to_string(_id) + " has no script ScenarioData/" + name + ".csv");
    } else if (m_known.infos.count(name) == 0) {
        Problem(_sheet, _row, _column,
                "scenario " + std::to_string(_id) + " has no ScenarioInfoData row");
    }
}

std::vector<int32_t> LintContext::MapsUsingOption(const std::string& _option) const {
    std::vector<int32_t> maps;
    for (const auto& [map, options] : m_known.mapLayouts) {
        // Stops at the first match, so a map that lists the option in several groups is returned
        // once.
        if (std::find(options.begin(), options.end(), _option) != options.end()) {
            maps.push_back(map);
        }
    }
    return maps;
}

// ---- the rules every table shares ----------------------------------------------------------

void LintContext::CheckLayouts() {
    for (const MasterData::ReadStep& step : MasterData::ReadOrder()) {
        // A step without a folder is a single table and gets all the shared checks.
        if (step.folder.empty()) {
            const Sheet& sheet = Table(*step.schema);
            CheckHeader(sheet, *step.schema);
            if (step.schema->keyed) {
                CheckKeys(sheet, *step.schema);
            }
            CheckReferences(sheet, *step.schema);
            continue;
        }
        // The sheets of a folder share one schema and have only their headers checked here, not
        // their keys or references.
        for (const Sheet& sheet : m_source.FolderOf(step.folder).sheets) {
            CheckHeader(sheet, *step.schema);
        }
    }
}

// A header that names another column than the table reads there is a column in the wrong
// place: the game would read it as something else without a word.
void LintContext::CheckHeader(const Sheet& _sheet, const TableSchema& _schema) {
    const std::vector<std::string>& header = _sheet.csv.header;
    // Runs over the header cells present, so columns missing at the end are not reported. An empty
    // expected name means the schema names nothing at that position, and any heading is accepted.
    // Messages count columns from 1.
    for (size_t column = 0; column < header.size(); ++column) {
        const std::string expected = _schema.HeaderOf(column);
        if (!expected.empty() && header[column] != expected) {
            Problem(_sheet, "column " + std::to_string(column + 1) + " is headed \"" +
                                header[column] + "\", but the game reads " + expected + " there");
        }
    }
}

void LintContext::CheckKeys(const Sheet& _sheet, const TableSchema& _schema) {
    const Column& keyColumn = _schema.KeyColumn();
    std::map<std::string, int> first;
    for (const auto& row : _sheet.csv.rows) {
        // Rows that are too short for the key, or that the table skips, cannot collide with
        // others.
        if (row.cells.size() <= keyColumn.index || !IsRecord(row, _schema)) {
            continue;
        }
        std::string key = TextAt(row, keyColumn);
        // Numeric keys are compared by value, so two spellings that parse to the same number count
        // as a repeat. Other keys are compared as text.
        if (const std::optional<int32_t> id = ParseInt32(key)) {
            key = std::to_string(*id);
        }
        // The map keeps the line of the first row with a key, so a third occurrence also points
        // back to the first and not to the second.
        const auto [it, added] = first.emplace(key, row.line);
        if (!added) {
            Problem(_sheet, row, keyColumn,
                    "id " + key + " repeats row " + std::to_string(it->second) +
                        " (lookups find only the first)");
        }
    }
}

bool LintContext::IsRecord(const Row& _row, const TableSchema& _schema) {
    // A negative skipRowWhenEmpty means the table skips no rows; otherwise it is the index of the
    // cell whose emptiness makes the row no record.
    return _schema.skipRowWhenEmpty < 0 ||
           !TextAt(_row, static_cast<size_t>(_schema.skipRowWhenEmpty)).empty();
}

void LintContext::CheckReferences(const Sheet& _sheet, const TableSchema& _schema) {
    for (const auto& row : _sheet.csv.rows) {
        if (!IsRecord(row, _schema)) {
            continue;
        }
        // Counted from this row's own cells, because rows of a grouped table may hold different
        // numbers of groups.
        const size_t groups = _schema.GroupCount(row.cells);
        for (const Column& column : _schema.columns) {
            if (column.ref == TableRef::NONE) {
                continue;
            }
            // Columns from group.first on repeat in steps of the group size. With first 2, size 3
            // and three groups, column 3 is checked at 3, 6 and 9, while column 1 is checked once.
            const bool grouped = _schema.group.size > 0 && column.index >= _schema.group.first;
            for (size_t group = 0; group < (grouped ? groups : 1); ++group) {
                Ref(_sheet, row, grouped ? column.InGroup(group, _schema.group.size) : column);
            }
        }
    }
}

// ---- what exists -------------------------------------------------------------------------

void LintContext::CollectIds() {
    namespace M = schema::Map;
    for (const RefTable& table : kRefTables) {
        IdSet& ids = m_ids[table.ref];
        const Sheet& sheet = Table(*table.schema);
        for (const auto& row : sheet.csv.rows) {
            // The map table skips rows whose second cell is empty.
            if (!IsRecord(row, *table.schema)) {
                continue;
            }
            // A key that does not parse is left out without a message, so references to that row
            // count as missing.
            if (const std::optional<int32_t> id = IntAt(row, table.schema->KeyColumn())) {
                ids.insert(*id);
            }
        }
    }
    for (const auto& sheet : m_source.Walks().sheets) {
        // Sheets are known by name from here on, which is how maps and scenario ids refer to them.
        m_known.walks.insert(sheet.name);
    }
    for (const auto& sheet : m_source.Options().sheets) {
        m_known.options.insert(sheet.name);
    }
    for (const auto& sheet : m_source.Scenarios().sheets) {
        m_known.scripts.insert(sheet.name);
    }
    for (const auto& row : Table(schema::ScenarioInfo::kTable).csv.rows) {
        if (!row.cells.empty()) {
            m_known.infos.insert(TextAt(row, schema::ScenarioInfo::NAME));
        }
    }
    namespace R = schema::MapRandom;
    for (const auto& row : Table(R::kTable).csv.rows) {
        const std::optional<int32_t> id = IntAt(row, R::ID);
        if (!id) {
            continue;
        }
        // The entry is created even when the row holds no groups, which leaves the id known with
        // an empty list.
        auto& options = m_known.randomLayouts[*id];
        const size_t size = R::kTable.group.size;
        for (size_t group = 0; group < R::kTable.GroupCount(row.cells); ++group) {
            options.push_back(TextAt(row, R::OPTION_NAME.InGroup(group, size)));
        }
    }
    // Must follow the loop above, since it copies the option lists collected there. A map whose
    // random id is unknown gets no entry, which MapTarget takes as the sign of missing layouts.
    for (const auto& row : Table(M::kTable).csv.rows) {
        const std::optional<int32_t> id = IntAt(row, M::ID);
        const std::optional<int32_t> random = IntAt(row, M::RANDOM_ID);
        if (!IsRecord(row, M::kTable) || !id || !random) {
            continue;
        }
        const auto layouts = m_known.randomLayouts.find(*random);
        if (layouts != m_known.randomLayouts.end()) {
            m_known.mapLayouts[*id] = layouts->second;
        }
    }
}

// The behaviour class each enemy row selects with the third field of its AI type.
void LintContext::CollectBehaviours() {
    namespace E = schema::Enemy;
    for (const auto& row : Table(E::kTable).csv.rows) {
        const std::optional<int32_t> id = IntAt(row, E::ID);
        if (!id || row.cells.size() <= E::AI_TYPE.index) {
            continue;
        }
        const auto fields = Split(TextAt(row, E::AI_TYPE), '_');
        if (fields.size() >= 3) {
            // emplace keeps the selector of the first row with an id, in line with lookups that
            // find only the first.
            m_known.selectors.emplace(*id, fields[2]);
            if (fields[2] == kCallerSelector) {
                m_known.callers.insert(*id);
            }
        }
    }
    namespace D = schema::Drop;
    // Comes after the enemy rows, because the set of callers has to be complete before drops can
    // be matched against it.
    for (const auto& row : Table(D::kEnemyTable).csv.rows) {
        const std::optional<int32_t> id = IntAt(row, D::ID);
        if (!id) {
            continue;
        }
        for (size_t pair = 0; pair < D::kEnemyTable.GroupCount(row.cells); ++pair) {
            const int32_t enemy = *IntAt(row, D::ENEMY_ID.InGroup(pair, D::kPairs.size));
            const int32_t weight = *IntAt(row, D::WEIGHT.InGroup(pair, D::kPairs.size));
            // A caller listed with weight 0 does not mark the drop; one pair with a positive
            // weight is enough.
            if (m_known.callers.count(enemy) > 0 && weight > 0) {
                m_known.dropsWithCaller.insert(*id);
            }
        }
    }
}

// Counts the PLAYER_BASIC rows of each flag in a sheet and keeps the smallest count, so that a
// start accepted by MapTarget exists under whichever flag is used. Two such rows for flag 0 and
// one for flag 1 give 1, and start 2 is then reported.
void LintContext::CollectOptionSheets() {
    namespace O = schema::MapOption;
    for (const auto& sheet : m_source.Options().sheets) {
        std::map<int32_t, int> starts;
        for (const auto& row : sheet.csv.rows) {
            const std::optional<int32_t> flag = IntAt(row, O::FLAG);
            if (row.cells.size() <= O::TYPE.index || !flag) {
                continue;
            }
            // Adding 0 still creates the flag's entry. A flag whose rows hold no PLAYER_BASIC
            // therefore counts as 0 and brings the sheet's minimum down to 0.
            starts[*flag] += TextAt(row, O::TYPE) == "PLAYER_BASIC" ? 1 : 0;
        }
        int fewest = std::numeric_limits<int>::max();
        for (const auto& [flag, count] : starts) {
            fewest = std::min(fewest, count);
        }
        // Without usable rows, fewest would still be the largest int and every start would seem to
        // exist, so 0 is stored instead.
        m_known.optionStarts[sheet.name] = starts.empty() ? 0 : fewest;
        // Records whether the sheet has a usable row with flag 0, whatever the row's type.
        m_known.optionFlags[sheet.name] = starts.count(0) > 0;
    }
}

}  // namespace kw
