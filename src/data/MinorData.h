#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// The friendly, stationary characters of a map. A minor's id is also its kind.
class MinorData final : public MasterTableData {
public:
    class Table {
    public:
        int32_t Id() const { return m_id; }
        const std::string& SSName() const { return m_ssName; }
        // The kind's number: gacha parameter, target map id or scenario id.
        int32_t CommonParam() const { return m_commonParam; }

    private:
        friend class MinorData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_ssName;
        int32_t m_commonParam = 0;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
