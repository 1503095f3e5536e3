#include "data/DropTableData.h"

#include "data/IntText.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void DropTableData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Drop;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kRequiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_minCount = row.Int(C::MIN_COUNT);
        table.m_maxCount = row.Int(C::MAX_COUNT);
        table.m_rate = row.Int(C::RATE);
        // Sheets pad rows with empty cells, so the list ends at the first pair that
        // does not hold two integers; only a weight cut off by the end of the row
        // is an error.
        for (size_t pair = 0; C::kPairs.first + pair * C::kPairs.size < row.Size(); ++pair) {
            const Column id = C::DROP_ID.InGroup(pair, C::kPairs.size);
            const Column weight = C::WEIGHT.InGroup(pair, C::kPairs.size);
            Table::Drop drop;
            if (!ParseInt32(row.Text(id), drop.m_id)) {
                break;
            }
            if (!ParseInt32(row.Text(weight), drop.m_weight)) {
                break;
            }
            if (drop.m_weight < 0) {
                row.Fail(weight, "a weight of 0 or more", row.Text(weight));
            }
            drop.m_name = std::to_string(drop.m_id);
            table.m_dropList.push_back(std::move(drop));
        }
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const DropTableData::Table* DropTableData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
