/*
 * Turns the status sheet into typed records, one per row in sheet order, and looks them up by id.
 */
#include "data/StatusData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void StatusData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Status;
    // Rows collect in a local vector that replaces m_tables only at the end, so a TableError on
    // one row leaves the earlier records as they were.
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        // The name is just the id in decimal: 12 gives "12".
        table.m_name = std::to_string(table.m_id);
        table.m_isGood = row.Bool(C::IS_GOOD);
        table.m_statusType = ReadEnum(row, C::TYPE, kTypeNames);
        table.m_rank = row.Int(C::RANK);
        table.m_turn = row.Int(C::TURN);
        table.m_param = row.Int(C::PARAM);
        table.m_iconIndex = row.Int(C::ICON_INDEX);
        table.m_nameId = row.Int(C::NAME_ID);
        table.m_infoId = row.Int(C::INFO_ID);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const StatusData::Table* StatusData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
