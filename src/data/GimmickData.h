#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BoardTypes.h"
#include "data/MasterTableData.h"

namespace kw {

// The fixtures of a map: exits, flowers, thorns, firewood and summoned
// creatures. A gimmick's id is also its kind.
class GimmickData final : public MasterTableData {
public:
    class Table {
    public:
        int32_t Id() const { return m_id; }
        const std::string& SSName() const { return m_ssName; }
        // True: the gimmick's cell can be entered; false: it blocks.
        bool IsWalk() const { return m_isWalk; }
        int32_t HP() const { return m_hp; }
        int32_t NormalActionEffectId() const { return m_normalActionEffectId; }
        // Behaviour descriptor of a summoned gimmick.
        const std::string& AIType() const { return m_aiType; }
        const std::vector<Attribute>& Attributes() const { return m_attributes; }
        // Ids it may turn into on evolution; a negative entry means no change.
        const std::vector<int32_t>& EvolutionIds() const { return m_evolutionIds; }

    private:
        friend class GimmickData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_ssName;
        bool m_isWalk = false;
        int32_t m_hp = 0;
        int32_t m_normalActionEffectId = -1;
        std::string m_aiType;
        std::vector<Attribute> m_attributes;
        std::vector<int32_t> m_evolutionIds;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
