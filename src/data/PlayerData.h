#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BoardTypes.h"
#include "data/MasterTableData.h"

namespace kw {

// The player's forms: the start position or a change effect chooses one by id.
class PlayerData final : public MasterTableData {
public:
    class Table {
    public:
        int32_t Id() const { return m_id; }
        const std::string& SSName() const { return m_ssName; }
        const std::vector<Attribute>& Attributes() const { return m_attributes; }
        // Bare-handed attack; negative: the form cannot attack bare-handed.
        int32_t ActionEffectId() const { return m_actionEffectId; }

    private:
        friend class PlayerData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_ssName;
        std::vector<Attribute> m_attributes;
        int32_t m_actionEffectId = -1;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
