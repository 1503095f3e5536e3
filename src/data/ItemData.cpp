/*
 * Builds item records from a sheet by the columns of schema::Item and finds one by id. Load fills
 * a local list and moves it into m_tables at the end, which destroys the earlier records, so
 * pointers into them must not be kept across a Load.
 */
#include "data/ItemData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void ItemData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Item;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        // Only the names in kTypeNames are accepted, letter case included; "item" fails the row.
        table.m_itemType = ReadEnum(row, C::TYPE, Table::kTypeNames);
        table.m_levelDataId = row.Int(C::LEVEL_DATA_ID);
        table.m_iconIndex = row.Int(C::ICON_INDEX);
        table.m_actionEffectId = row.Int(C::ACTION_EFFECT_ID);
        table.m_evolutionId = row.Int(C::EVOLUTION_ID);
        table.m_evolutionAmberCount = row.Int(C::EVOLUTION_AMBER_COUNT);
        table.m_nameId = row.Int(C::NAME_ID);
        table.m_infoTextId = row.Int(C::INFO_TEXT_ID);
        table.m_enableSoundRoom = row.Bool(C::ENABLE_SOUND_ROOM);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const ItemData::Table* ItemData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
