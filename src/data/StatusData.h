/*
 * Holds the status table in memory: the condition types, the names a sheet uses for them, and one
 * read-only record per row. Load fills the records from a parsed sheet; Tables then gives them in
 * row order and Find picks one by id. Both give access to the same vector, so a reference or
 * pointer to a record must not be kept across another Load.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "data/MasterTableData.h"

namespace kw {

// Lasting conditions of the player: what each does is fixed by its type, how
// strong and how long by its row.
class StatusData final : public MasterTableData {
public:
    // The numbers have gaps, so they can't serve as an index or be looped over from 1 to 19.
    enum class Type : int32_t {
        DEFENSE = 1,
        HEAL = 2,
        PUNCH = 3,
        SHIELD = 4,
        EXCITEMENT = 5,
        THUNDER = 6,
        FIRE = 7,
        ICE = 8,
        DARK = 9,
        LIGHT = 10,
        FLOAT = 21,
        SKILLFUL = 22,
        LUCKY = 23,
        GREENING = 24,
        SPRIRIT = 30,
        POISON = 50,
        CONFUSION = 51,
        CORROSION = 53,
        NAUSEA = 62,
    };
    // Maps the text of a TYPE cell to its enumerator. The size 19 counts the entries, so a new
    // type needs an entry here and a larger size.
    static constexpr EnumNameTable<Type, 19> kTypeNames = {{
        {"DEFENSE", Type::DEFENSE},
        {"HEAL", Type::HEAL},
        {"PUNCH", Type::PUNCH},
        {"SHIELD", Type::SHIELD},
        {"EXCITEMENT", Type::EXCITEMENT},
        {"THUNDER", Type::THUNDER},
        {"FIRE", Type::FIRE},
        {"ICE", Type::ICE},
        {"DARK", Type::DARK},
        {"LIGHT", Type::LIGHT},
        {"FLOAT", Type::FLOAT},
        {"SKILLFUL", Type::SKILLFUL},
        {"LUCKY", Type::LUCKY},
        {"GREENING", Type::GREENING},
        {"SPRIRIT", Type::SPRIRIT},
        {"POISON", Type::POISON},
        {"CONFUSION", Type::CONFUSION},
        {"CORROSION", Type::CORROSION},
        {"NAUSEA", Type::NAUSEA},
    }};

    class Table {
    public:
        int32_t Id() const { return m_id; }
        bool IsGood() const { return m_isGood; }
        Type StatusType() const { return m_statusType; }
        int32_t Rank() const { return m_rank; }
        // 0 or less: the status lasts until it is removed.
        int32_t Turn() const { return m_turn; }
        int32_t Param() const { return m_param; }
        int32_t IconIndex() const { return m_iconIndex; }
        int32_t NameId() const { return m_nameId; }
        int32_t InfoId() const { return m_infoId; }

    private:
        // Lets Load fill the private fields directly, since the class has no setters.
        friend class StatusData;
        std::string m_name;
        int32_t m_id = 0;
        bool m_isGood = false;
        Type m_statusType = Type::DEFENSE;
        int32_t m_rank = 0;
        int32_t m_turn = 0;
        int32_t m_param = 0;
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
