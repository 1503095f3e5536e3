/*
 * Reads the square walk grid of a layout and hands it out as a widened copy. Load fills a local
 * grid first, so a refused sheet leaves the old one standing.
 */
#include "data/MapWalkData.h"

#include <string>

#include "data/TableError.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void MapWalkData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::MapWalk;
    // The row check uses the schema's count while the loops run to kSize; the two must agree or
    // the loops could pass the checked rows.
    static_assert(C::kSize == kSize);
    if (_csv.rows.size() < C::kTable.rows) {
        throw TableError(_csv.name + ": expected " + std::to_string(kSize) +
                         " rows of the walk grid, found " + std::to_string(_csv.rows.size()));
    }
    std::vector<Row> rows(kSize);
    for (int y = 0; y < kSize; ++y) {
        const TableRow row(_csv, _csv.rows[y]);
        row.Require(C::kTable.requiredCells);
        rows[y].m_column.reserve(kSize);
        for (int x = 0; x < kSize; ++x) {
            rows[y].m_column.push_back(row.Int16(C::CELL.InGroup(x, 1)));
        }
    }
    m_param = std::move(rows);
}

std::vector<std::vector<int32_t>> MapWalkData::Param() const {
    if (m_param.empty()) {
        return {};
    }
    // The first row sets the width: shorter rows would be padded with 0 and longer ones cut. After
    // Load, rows are all kSize wide.
    const size_t width = m_param.front().m_column.size();
    std::vector<std::vector<int32_t>> cells(m_param.size(), std::vector<int32_t>(width, 0));
    for (size_t y = 0; y < m_param.size(); ++y) {
        const auto& column = m_param[y].m_column;
        for (size_t x = 0; x < width && x < column.size(); ++x) {
            cells[y][x] = column[x];
        }
    }
    return cells;
}

}  // namespace kw
