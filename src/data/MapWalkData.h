#pragma once

#include <cstdint>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// The 32 by 32 plan of walls and floors of one layout: 0 and 48-63 are floor,
// anything else wall. Cell (x, y) of the board is Param()[y][x].
class MapWalkData final : public MasterTableData {
public:
    static constexpr int kSize = 32;

    class Row {
    public:
        // Cells of the row, leftmost first.
        const std::vector<int16_t>& Column() const { return m_column; }

    private:
        friend class MapWalkData;
        std::vector<int16_t> m_column;
    };

    // Reads the first 32 rows and of each its first 32 cells (16-bit); fewer of
    // either is an error.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Row>& Rows() const { return m_param; }
    // A new array [row][column] sized by the row count and the first row's
    // length; empty before Load.
    std::vector<std::vector<int32_t>> Param() const;

private:
    std::vector<Row> m_param;
};

}  // namespace kw
