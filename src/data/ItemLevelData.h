#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// How an item grows with use: up to three levels, each reached at a least item
// param.
class ItemLevelData final : public MasterTableData {
public:
    class Table {
    public:
        class LevelData {
        public:
            int32_t Level() const { return m_level; }
            // Least item param at which this level is reached.
            int32_t Param() const { return m_param; }
            // Life paid per use from the item bar.
            int32_t NecessaryMagic() const { return m_necessaryMagic; }
            // Negative: the item cannot be eaten at this level.
            int32_t EatActionEffectId() const { return m_eatActionEffectId; }

        private:
            friend class ItemLevelData;
            std::string m_name;
            int32_t m_level = 0;
            int32_t m_param = 0;
            int32_t m_necessaryMagic = 0;
            int32_t m_eatActionEffectId = -1;
        };

        int32_t Id() const { return m_id; }
        const std::vector<LevelData>& LevelDatas() const { return m_levelDatas; }

        // The level of an item with _param: the group before the first one whose
        // Param exceeds _param, or the last group when none does. nullptr when
        // _param is below the first group's Param (or the row has no groups).
        const LevelData* Search(int32_t _param) const;
        // The top level; nullptr for a row without groups.
        const LevelData* SearchMax() const;

    private:
        friend class ItemLevelData;
        int32_t m_id = 0;
        std::vector<LevelData> m_levelDatas;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
