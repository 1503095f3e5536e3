#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BoardTypes.h"
#include "data/MasterTableData.h"

namespace kw {

// The enemies: life, attacks, behaviour, attributes, loot and encyclopedia
// entry.
class EnemyData final : public MasterTableData {
public:
    class Table {
    public:
        int32_t Id() const { return m_id; }
        const std::string& SSName() const { return m_ssName; }
        int32_t HP() const { return m_hp; }
        int32_t NormalActionEffectId() const { return m_normalActionEffectId; }
        int32_t SpecialActionEffectId() const { return m_specialActionEffectId; }
        // Behaviour descriptor, fields separated by '_'; the behaviour factory
        // reads it.
        const std::string& AIType() const { return m_aiType; }
        const std::vector<Attribute>& Attributes() const { return m_attributes; }
        // -1: no item drop at defeat.
        int32_t ItemDropId() const { return m_itemDropId; }
        // -1: no gimmick drop at defeat.
        int32_t GimmickDropId() const { return m_gimmickDropId; }
        // Negative: the enemy does not evolve.
        int32_t EvolutionId() const { return m_evolutionId; }
        bool IsTransform() const { return m_isTransform; }
        // Negative: no encyclopedia entry.
        int32_t MemoryId() const { return m_memoryId; }
        int32_t IconIndex() const { return m_iconIndex; }
        int32_t NameId() const { return m_nameId; }
        int32_t InfoId() const { return m_infoId; }

    private:
        friend class EnemyData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_ssName;
        int32_t m_hp = 0;
        int32_t m_normalActionEffectId = -1;
        int32_t m_specialActionEffectId = -1;
        std::string m_aiType;
        std::vector<Attribute> m_attributes;
        int32_t m_itemDropId = -1;
        int32_t m_gimmickDropId = -1;
        int32_t m_evolutionId = -1;
        bool m_isTransform = false;
        int32_t m_memoryId = -1;
        int32_t m_iconIndex = 0;
        int32_t m_nameId = 0;
        int32_t m_infoId = 0;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
