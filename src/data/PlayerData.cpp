/*
 * Turns each row of the player sheet into one form record and finds records by id. Load replaces
 * the whole list at once, which ends the life of pointers that Find gave before.
 */
#include "data/PlayerData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void PlayerData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Player;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(C::SS_NAME);
        // The cell's names are matched against kAttributeNames, so one cell can give several
        // attributes.
        table.m_attributes = ReadEnumList(row, C::ATTRIBUTES, kAttributeNames);
        table.m_actionEffectId = row.Int(C::ACTION_EFFECT_ID);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const PlayerData::Table* PlayerData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
