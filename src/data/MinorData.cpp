/*
 * Fills the minor table from its sheet, one record per data row in sheet order, and lets callers
 * look records up by id.
 */
#include "data/MinorData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void MinorData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Minor;
    // Rows gather in a local list, so a TableError halfway leaves m_tables as it was.
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(C::SS_NAME);
        table.m_commonParam = row.Int(C::COMMON_PARAM);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const MinorData::Table* MinorData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
