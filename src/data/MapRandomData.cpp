/*
 * Reads the layout variants of each map from repeated cell groups in a row and finds a row by id.
 * The new list replaces the old one only when the whole sheet has been read.
 */
#include "data/MapRandomData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void MapRandomData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::MapRandom;
    constexpr size_t kGroupSize = C::kTable.group.size;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        // The row itself ends the loop. With the id in cell 0 and groups of four, walk names sit
        // in cells 1, 5, 9 and so on; a group after an empty walk name is not read.
        for (size_t group = 0;; ++group) {
            const Column walk = C::WALK_NAME.InGroup(group, kGroupSize);
            if (!row.Has(walk) || row.IsEmpty(walk)) {
                break;
            }
            // A started group must be complete: a half layout would point nowhere.
            row.Require(C::kTable.GroupStart(group + 1));
            Table::Map map;
            map.m_walkName = row.Text(walk);
            map.m_optionName = row.Text(C::OPTION_NAME.InGroup(group, kGroupSize));
            map.m_bgDataId = row.Int(C::BG_DATA_ID.InGroup(group, kGroupSize));
            map.m_tileTextureId = row.Int(C::TILE_TEXTURE_ID.InGroup(group, kGroupSize));
            table.m_maps.push_back(std::move(map));
        }
        // A row without any layout is still kept, with an empty list of maps.
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const MapRandomData::Table* MapRandomData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
