/*
 * Turns sheet rows into enemy records and finds one by id. Load reads cells by fixed position into
 * a local list and replaces m_tables after the last row, so the old records stay in place until
 * then. Records reached earlier through Tables() do not survive another Load.
 */
#include "data/EnemyData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void EnemyData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        // The highest index read below is 14, so a new column must raise this count.
        row.Require(15);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(1);
        table.m_hp = row.Int(2);
        table.m_normalActionEffectId = row.Int(3);
        table.m_specialActionEffectId = row.Int(4);
        table.m_aiType = row.Text(5);
        table.m_attributes = ReadEnumList(row, 6, kAttributeNames);
        table.m_itemDropId = row.Int(7);
        table.m_gimmickDropId = row.Int(8);
        table.m_evolutionId = row.Int(9);
        table.m_isTransform = row.Bool(10);
        table.m_memoryId = row.Int(11);
        table.m_iconIndex = row.Int(12);
        table.m_nameId = row.Int(13);
        table.m_infoId = row.Int(14);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const EnemyData::Table* EnemyData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
