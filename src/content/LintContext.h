#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/ContentSource.h"
#include "data/TableSchema.h"

namespace kw {

// What the content lint's checks share: the sheets, what exists in them (ids, sheet names,
// layouts), the problem list and the ways of reporting and following a reference. Cells are
// found by the columns of the tables' schemas, as the game's loaders find them. The checks of
// each table family (LintChecks.h) run on it after the game's own tables have accepted every
// sheet, so a cell the checks read but cannot parse has already been reported by its table.
class LintContext {
public:
    using Sheet = ContentSource::Sheet;
    using Row = engine::CsvRow;
    using IdSet = std::set<int32_t>;

    // What exists in the content, collected before any check runs.
    struct Known {
        std::set<std::string> walks, options, scripts, infos;
        std::map<int32_t, std::string> selectors;  // enemy id: third field of its AI type
        IdSet callers;                             // enemies whose behaviour calls its pack
        IdSet dropsWithCaller;                     // enemy drop rows that can yield one
        std::map<int32_t, std::vector<std::string>> randomLayouts;  // random id: options
        std::map<int32_t, std::vector<std::string>> mapLayouts;     // map id: options
        std::map<std::string, int> optionStarts;  // option sheet: fewest starts of any flag
        std::map<std::string, bool> optionFlags;  // option sheet: has a flag 0 table
    };

    // What the boss and caller behaviours name by number.
    static constexpr const char* kCallerSelector = "S01";

    explicit LintContext(const ContentSource& _source);

    const ContentSource& Source() const { return m_source; }
    const Known& Facts() const { return m_known; }
    // The sheet of a plain table.
    const Sheet& Table(const TableSchema& _schema) const;
    const IdSet& Ids(TableRef _table) const;
    std::vector<std::string> TakeProblems() { return std::move(m_problems); }

    // ---- reporting -----------------------------------------------------------------------

    // "file, row N, column C (header): what".
    void Problem(const Sheet& _sheet, const Row& _row, size_t _column, const std::string& _what);
    void Problem(const Sheet& _sheet, const Row& _row, const Column& _column,
                 const std::string& _what) {
        Problem(_sheet, _row, _column.index, _what);
    }
    // "file: what".
    void Problem(const Sheet& _sheet, const std::string& _what);

    // ---- cells ---------------------------------------------------------------------------

    // The cell's text, or "" when the row lacks it.
    static const std::string& TextAt(const Row& _row, size_t _column);
    static const std::string& TextAt(const Row& _row, const Column& _column) {
        return TextAt(_row, _column.index);
    }
    // The cell as an integer; nothing when it is missing or not an integer.
    static std::optional<int32_t> IntAt(const Row& _row, size_t _column);
    static std::optional<int32_t> IntAt(const Row& _row, const Column& _column) {
        return IntAt(_row, _column.index);
    }
    // The same, but a missing or unparsable cell is reported.
    std::optional<int32_t> Int(const Sheet& _sheet, const Row& _row, size_t _column);
    // The row makes a record of its table (the map table leaves some rows out).
    static bool IsRecord(const Row& _row, const TableSchema& _schema);
    // The parts of a text joined by _separator.
    static std::vector<std::string> Split(const std::string& _text, char _separator);

    // ---- references ----------------------------------------------------------------------

    // An id named at a cell must exist in _table; ids below _least mean "none" and pass.
    void RefId(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id, TableRef _table,
               int32_t _least = 0);
    // The cell (an id of the column's table) refers to a record, unless the column's none rule
    // says it names nothing.
    void Ref(const Sheet& _sheet, const Row& _row, const Column& _column);
    // A map change to (_map, _start): the map exists and every layout of it has that start.
    void MapTarget(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _map,
                   int32_t _start);
    // A scenario id has its script and its ScenarioInfoData row.
    void ScenarioRef(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id);
    // The maps a board is entered as when it uses the option sheet _option.
    std::vector<int32_t> MapsUsingOption(const std::string& _option) const;

    static const char* TableName(TableRef _table);
    // The script name of a scenario id: five digits.
    static std::string ScenarioName(int32_t _id);

    // ---- the rules every table shares ------------------------------------------------------

    // Every sheet of the store: its header names the columns the table reads, keys do not
    // repeat, and every id cell of the layout refers to a record.
    void CheckLayouts();

private:
    void CheckHeader(const Sheet& _sheet, const TableSchema& _schema);
    void CheckKeys(const Sheet& _sheet, const TableSchema& _schema);
    void CheckReferences(const Sheet& _sheet, const TableSchema& _schema);
    void CollectIds();
    void CollectBehaviours();
    void CollectOptionSheets();

    const ContentSource& m_source;
    std::vector<std::string> m_problems;
    std::map<TableRef, IdSet> m_ids;
    Known m_known;
};

}  // namespace kw
