#include "data/MapData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void MapData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        // An empty second cell marks a map that is not in use, whatever the rest
        // holds.
        if (row.IsEmpty(1)) {
            continue;
        }
        row.Require(5);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_isDungeon = row.Bool(1);
        table.m_randomId = row.Int(2);
        table.m_bgmCueId = row.Int(3);
        table.m_nameId = row.Int(4);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const MapData::Table* MapData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
