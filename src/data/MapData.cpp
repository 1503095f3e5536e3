/*
 * Builds the map records from a sheet, one for each row in use, and finds a record by id.
 */
#include "data/MapData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void MapData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Map;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        // An empty second cell marks a map that is not in use, whatever the rest
        // holds.
        if (row.IsEmpty(static_cast<size_t>(C::kTable.skipRowWhenEmpty))) {
            continue;
        }
        // Comes after the skip test, so a row marked as not in use may also be too short.
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        table.m_isDungeon = row.Bool(C::IS_DUNGEON);
        table.m_randomId = row.Int(C::RANDOM_ID);
        table.m_bgmCueId = row.Int(C::BGM_CUE_ID);
        table.m_nameId = row.Int(C::NAME_ID);
        tables.push_back(std::move(table));
    }
    // Replaced only after the last row has been read; a refused row leaves the previous records in
    // place.
    m_tables = std::move(tables);
}

const MapData::Table* MapData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
