#include "data/ItemLevelData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

namespace {

// Level groups: level, param, necessary magic, eat effect, from cell 1 on.
constexpr size_t kFirstGroupCell = 1;
constexpr size_t kGroupCells = 4;
constexpr size_t kMaxGroups = 3;

}  // namespace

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
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        Table table;
        table.m_id = row.Int(0);
        for (size_t group = 0; group < kMaxGroups; ++group) {
            const size_t first = kFirstGroupCell + group * kGroupCells;
            // The first cell of a group that would be read must exist, even when it
            // is empty.
            if (row.IsEmpty(first)) {
                break;
            }
            Table::LevelData level;
            level.m_level = row.Int(first);
            level.m_name = std::to_string(level.m_level);
            level.m_param = row.Int(first + 1);
            level.m_necessaryMagic = row.Int(first + 2);
            level.m_eatActionEffectId = row.Int(first + 3);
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
