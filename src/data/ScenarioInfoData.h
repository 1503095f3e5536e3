#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// How each scenario script may be played: replays, skipping, its trophy and the
// scenario that unlocks it on the title screen.
class ScenarioInfoData final : public MasterTableData {
public:
    class Table {
    public:
        // The script's five-digit name.
        const std::string& Name() const { return m_name; }
        // Plays every time its trigger fires, not only until it has been seen.
        bool IsReplay() const { return m_isReplay; }
        bool IsEnableSkip() const { return m_isEnableSkip; }
        // -1: no trophy.
        int32_t TrophyId() const { return m_trophyId; }
        // "-1": none; otherwise the scenario whose having been seen lets this one
        // play from the title screen.
        const std::string& ConditionTitleScenarioName() const {
            return m_conditionTitleScenarioName;
        }

    private:
        friend class ScenarioInfoData;
        std::string m_name;
        bool m_isReplay = false;
        bool m_isEnableSkip = false;
        int32_t m_trophyId = -1;
        std::string m_conditionTitleScenarioName;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row named _name; nullptr after logging "Not Found:name = <name>".
    const Table* Find(std::string_view _name) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
