/*
 * Reads level rows made of repeated cell groups and picks the level that fits a param. Load keeps
 * the groups in sheet order and does not sort them, while Search depends on params that rise from
 * group to group. Find gives the row to search.
 */
#include "data/ItemLevelData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

// With params 0, 10 and 30, a _param of 15 stops at 30 and returns the level at 10; 30 or more
// runs off the end and returns the last level; -1 stops at once with nullptr.
const ItemLevelData::Table::LevelData* ItemLevelData::Table::Search(int32_t _param) const {
    const LevelData* previous = nullptr;
    for (const auto& level : m_levelDatas) {
        if (level.Param() > _param) {
            return previous;
        }
        previous = &level;
    }
    return SearchMax();
}

const ItemLevelData::Table::LevelData* ItemLevelData::Table::SearchMax() const {
    return m_levelDatas.empty() ? nullptr : &m_levelDatas.back();
}

void ItemLevelData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::ItemLevel;
    constexpr size_t kGroupCells = C::kTable.group.size;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        Table table;
        table.m_id = row.Int(C::ID);
        // An empty first cell ends the row's levels, so groups after a gap are not read.
        for (size_t group = 0; group < C::kTable.group.count; ++group) {
            const Column first = C::LEVEL.InGroup(group, kGroupCells);
            // The first cell of a group that would be read must exist, even when it
            // is empty.
            if (row.IsEmpty(first)) {
                break;
            }
            Table::LevelData level;
            level.m_level = row.Int(first);
            level.m_name = std::to_string(level.m_level);
            level.m_param = row.Int(C::PARAM.InGroup(group, kGroupCells));
            level.m_necessaryMagic = row.Int(C::NECESSARY_MAGIC.InGroup(group, kGroupCells));
            level.m_eatActionEffectId =
                row.Int(C::EAT_ACTION_EFFECT_ID.InGroup(group, kGroupCells));
            table.m_levelDatas.push_back(std::move(level));
        }
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const ItemLevelData::Table* ItemLevelData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
