#include "data/MapRandomData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void MapRandomData::Load(const engine::CsvSheet& _csv) {
    constexpr size_t kGroupSize = 4;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        for (size_t first = 1; row.Has(first) && !row.IsEmpty(first); first += kGroupSize) {
            // A started group must be complete: a half layout would point nowhere.
            row.Require(first + kGroupSize);
            Table::Map map;
            map.m_walkName = row.Text(first);
            map.m_optionName = row.Text(first + 1);
            map.m_bgDataId = row.Int(first + 2);
            map.m_tileTextureId = row.Int(first + 3);
            table.m_maps.push_back(std::move(map));
        }
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const MapRandomData::Table* MapRandomData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
