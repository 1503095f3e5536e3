#include "data/ItemData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

void ItemData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(10);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_itemType = ReadEnum(row, 1, Table::kTypeNames);
        table.m_levelDataId = row.Int(2);
        table.m_iconIndex = row.Int(3);
        table.m_actionEffectId = row.Int(4);
        table.m_evolutionId = row.Int(5);
        table.m_evolutionAmberCount = row.Int(6);
        table.m_nameId = row.Int(7);
        table.m_infoTextId = row.Int(8);
        table.m_enableSoundRoom = row.Bool(9);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const ItemData::Table* ItemData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
