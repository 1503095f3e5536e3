#include "data/PriorityGridData.h"

#include "data/TableRow.h"
#include "engine/files/Csv.h"

namespace kw {

std::vector<Grid> PriorityGridData::Read(const engine::CsvSheet& _csv) {
    std::vector<Grid> grids;
    grids.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(2);
        const Grid grid(row.Int(0), row.Int(1));
        // Placement tries entry 0 first and must land on the wanted cell when it is free.
        if (grids.empty() && grid != Grid(0, 0)) {
            row.Fail(0, "the zero offset 0,0 as the first entry", row.Text(0) + "," + row.Text(1));
        }
        grids.push_back(grid);
    }
    return grids;
}

}  // namespace kw
