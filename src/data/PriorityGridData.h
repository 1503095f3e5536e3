#pragma once

#include <vector>

#include "data/Grid.h"

namespace engine {
struct CsvSheet;
}

namespace kw {

// The board's priority offsets (board/PriorityGrid.csv of the bundle): where a thing placed on
// a taken cell goes instead, in trial order. Read here, below the board, so that the content
// tool checks the sheet by the rules the game reads it with.
class PriorityGridData {
public:
    // Reads the offsets from a sheet with the columns x, y. Throws TableError naming the row
    // and column when a cell is not an integer or the first entry is not the zero offset.
    static std::vector<Grid> Read(const engine::CsvSheet& _csv);
};

}  // namespace kw
