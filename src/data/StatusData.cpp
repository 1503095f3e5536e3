#include "data/StatusData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void StatusData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(9);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_isGood = row.Bool(1);
        table.m_statusType = ReadEnum(row, 2, kTypeNames);
        table.m_rank = row.Int(3);
        table.m_turn = row.Int(4);
        table.m_param = row.Int(5);
        table.m_iconIndex = row.Int(6);
        table.m_nameId = row.Int(7);
        table.m_infoId = row.Int(8);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const StatusData::Table* StatusData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
