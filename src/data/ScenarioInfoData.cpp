#include "data/ScenarioInfoData.h"

#include "data/TableRow.h"
#include "engine/Log.h"

namespace kw {

void ScenarioInfoData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(5);
        Table table;
        table.m_name = row.Text(0);
        table.m_isReplay = row.Bool(1);
        table.m_isEnableSkip = row.Bool(2);
        table.m_trophyId = row.Int(3);
        table.m_conditionTitleScenarioName = row.Text(4);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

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
