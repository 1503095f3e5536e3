#pragma once

#include "engine/files/Csv.h"

namespace kw {

// Base of every master table: built once from its sheet's data rows, then only read.
// Load throws TableError on a row that does not hold what the table reads.
class MasterTableData {
public:
    virtual ~MasterTableData() = default;
    virtual void Load(const engine::CsvSheet& _csv) = 0;
};

}  // namespace kw
