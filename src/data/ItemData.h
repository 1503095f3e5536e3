#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "data/MasterTableData.h"

namespace kw {

// What each item is: how it is stored, its level row, its use effect and its
// evolution.
class ItemData final : public MasterTableData {
public:
    class Table {
    public:
        // A special item is taken at once and counted; an ordinary one goes to the
        // bag.
        enum class Type : int32_t { SPECIAL = 0, ITEM = 1 };
        static constexpr EnumNameTable<Type, 2> kTypeNames = {{
            {"SPECIAL", Type::SPECIAL},
            {"ITEM", Type::ITEM},
        }};

        int32_t Id() const { return m_id; }
        Type ItemType() const { return m_itemType; }
        int32_t LevelDataId() const { return m_levelDataId; }
        int32_t IconIndex() const { return m_iconIndex; }
        int32_t ActionEffectId() const { return m_actionEffectId; }
        // Negative: the item does not evolve.
        int32_t EvolutionId() const { return m_evolutionId; }
        int32_t EvolutionAmberCount() const { return m_evolutionAmberCount; }
        int32_t NameId() const { return m_nameId; }
        int32_t InfoTextId() const { return m_infoTextId; }
        bool EnableSoundRoom() const { return m_enableSoundRoom; }

    private:
        friend class ItemData;
        std::string m_name;
        int32_t m_id = 0;
        Type m_itemType = Type::ITEM;
        int32_t m_levelDataId = 0;
        int32_t m_iconIndex = 0;
        int32_t m_actionEffectId = 0;
        int32_t m_evolutionId = -1;
        int32_t m_evolutionAmberCount = 0;
        int32_t m_nameId = 0;
        int32_t m_infoTextId = 0;
        bool m_enableSoundRoom = false;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
