#include "data/GimmickData.h"

#include <limits>

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

namespace {

constexpr size_t kEvolutionIdsCell = 7;

// The evolution list separates its ids with '|', unlike the '+' lists of other
// cells.
std::vector<int32_t> ReadEvolutionIds(const TableRow& _row) {
    const std::string& cell = _row.Text(kEvolutionIdsCell);
    std::vector<int32_t> ids;
    size_t start = 0;
    while (true) {
        const size_t bar = cell.find('|', start);
        const std::string piece = cell.substr(start, bar == std::string::npos ? bar : bar - start);
        int64_t id = 0;
        if (!TableRow::ParseInt(piece, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max(), id)) {
            _row.Fail(kEvolutionIdsCell, "a '|' list of integers", cell);
        }
        ids.push_back(static_cast<int32_t>(id));
        if (bar == std::string::npos) {
            return ids;
        }
        start = bar + 1;
    }
}

}  // namespace

void GimmickData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(kEvolutionIdsCell + 1);
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(1);
        table.m_isWalk = row.Bool(2);
        table.m_hp = row.Int(3);
        table.m_normalActionEffectId = row.Int(4);
        table.m_aiType = row.Text(5);
        table.m_attributes = ReadEnumList(row, 6, kAttributeNames);
        table.m_evolutionIds = ReadEvolutionIds(row);
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const GimmickData::Table* GimmickData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
