#include "data/PlayerData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void PlayerData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(4);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(1);
        table.m_attributes = ReadEnumList(row, 2, kAttributeNames);
        table.m_actionEffectId = row.Int(3);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const PlayerData::Table* PlayerData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
