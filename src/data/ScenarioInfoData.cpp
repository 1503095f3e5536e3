/*
 * Loads the play rules of the scenario scripts and finds them by script name. Load swaps in the
 * new list only after every row was read, so a row that throws leaves the old one.
 */
#include "data/ScenarioInfoData.h"

#include "data/TableRow.h"
#include "data/TableSchemas.h"
#include "engine/base/Log.h"

namespace kw {

void ScenarioInfoData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::ScenarioInfo;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_name = row.Text(C::NAME);
        table.m_isReplay = row.Bool(C::IS_REPLAY);
        table.m_isEnableSkip = row.Bool(C::IS_ENABLE_SKIP);
        table.m_trophyId = row.Int(C::TROPHY_ID);
        table.m_conditionTitleScenarioName = row.Text(C::CONDITION_TITLE_SCENARIO_NAME);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

// Compares names as exact text, so leading zeros count. The pointer refers into m_tables and holds
// until the next Load.
const ScenarioInfoData::Table* ScenarioInfoData::Find(std::string_view _name) const {
    for (const auto& table : m_tables) {
        if (table.m_name == _name) {
            return &table;
        }
    }
    engine::Log::Error("Not Found:name = " + std::string(_name));
    return nullptr;
}

}  // namespace kw
