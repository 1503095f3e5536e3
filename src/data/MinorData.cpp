#include "data/MinorData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void MinorData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(3);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(1);
        table.m_commonParam = row.Int(2);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const MinorData::Table* MinorData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
