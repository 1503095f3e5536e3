#include "data/DropTableData.h"

#include <limits>

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

namespace {

constexpr size_t kFirstDropCell = 4;

bool ParseInt32(const std::string& _text, int32_t& _value) {
    int64_t value = 0;
    if (!TableRow::ParseInt(_text, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(), value)) {
        return false;
    }
    _value = static_cast<int32_t>(value);
    return true;
}

}  // namespace

void DropTableData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(kFirstDropCell);
        Table table;
        table.m_id = row.Int(0);
        table.m_minCount = row.Int(1);
        table.m_maxCount = row.Int(2);
        table.m_rate = row.Int(3);
        // Sheets pad rows with empty cells, so the list ends at the first pair that
        // does not hold two integers; only a weight cut off by the end of the row
        // is an error.
        for (size_t cell = kFirstDropCell; cell < row.Size(); cell += 2) {
            Table::Drop drop;
            if (!ParseInt32(row.Text(cell), drop.m_id)) {
                break;
            }
            const std::string& weight = row.Text(cell + 1);
            if (!ParseInt32(weight, drop.m_weight)) {
                break;
            }
            if (drop.m_weight < 0) {
                row.Fail(cell + 1, "a weight of 0 or more", weight);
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
