/*
 * Builds gimmick records from a sheet, using the column layout in schema::Gimmick, and finds one
 * by id. A row is checked for its cell count, then for its values, before it joins the local list.
 * That list replaces m_tables once the last row is read.
 */
#include "data/GimmickData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void GimmickData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Gimmick;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(C::SS_NAME);
        table.m_isWalk = row.Bool(C::IS_WALK);
        table.m_hp = row.Int(C::HP);
        // Zero passes and -1 fails the row, so readers of HP() need not expect a negative value.
        if (table.m_hp < 0) {
            // Life below zero is no life to start with: the character would be gone at once.
            row.Fail(C::HP, "0 or more", row.Text(C::HP));
        }
        table.m_normalActionEffectId = row.Int(C::NORMAL_ACTION_EFFECT_ID);
        table.m_aiType = row.Text(C::AI_TYPE);
        table.m_attributes = ReadEnumList(row, C::ATTRIBUTES, kAttributeNames);
        table.m_evolutionIds = row.IntList(C::EVOLUTION_IDS);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const GimmickData::Table* GimmickData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
