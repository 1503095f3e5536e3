#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// The record shape shared by the enemy, gimmick and item drop tables: how many
// draws a roll makes, the chance that one draw yields anything, and the
// weighted entries it draws from. Columns: id, least count, most count, rate in
// percent, then (id, weight) pairs.
class DropTableData : public MasterTableData {
public:
    class Table {
    public:
        class Drop {
        public:
            // The enemy, gimmick or item drawn.
            int32_t Id() const { return m_id; }
            int32_t Weight() const { return m_weight; }

        private:
            friend class DropTableData;
            std::string m_name;
            int32_t m_id = 0;
            int32_t m_weight = 0;
        };

        int32_t Id() const { return m_id; }
        int32_t MinCount() const { return m_minCount; }
        int32_t MaxCount() const { return m_maxCount; }
        // Chance in percent that one draw yields an entry.
        int32_t Rate() const { return m_rate; }
        const std::vector<Drop>& DropList() const { return m_dropList; }

    private:
        friend class DropTableData;
        int32_t m_id = 0;
        int32_t m_minCount = 0;
        int32_t m_maxCount = 0;
        int32_t m_rate = 0;
        std::vector<Drop> m_dropList;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

protected:
    DropTableData() = default;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
