#pragma once

#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// A list of entry names (walk grids, option sheets, scripts): the store reads
// one entry per name.
class FileNameListData final : public MasterTableData {
public:
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<std::string>& FileNames() const { return m_fileNames; }

private:
    std::vector<std::string> m_fileNames;
};

}  // namespace kw
