#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "data/MasterTableData.h"

namespace kw {

// The option rows of one layout (rooms, exits, start positions, objects,
// scenario triggers), grouped by flag: the player's seen scenarios pick which
// group of rows a map uses.
class MapOptionData final : public MasterTableData {
public:
    class Table {
    public:
        class Data {
        public:
            enum class FormatType : int32_t {
                MAP_CONNECT = 0,
                MAP_ROOM = 1,
                PLAYER_BASIC = 2,
                MINOR_BASIC = 3,
                MINOR_RANDOM = 4,
                ENEMY_BASIC = 5,
                ENEMY_RANDOM = 6,
                GIMMICK_BASIC = 7,
                GIMMICK_RANDOM = 8,
                ITEM_BASIC = 9,
                ITEM_RANDOM = 10,
                SCENARIO = 11,
                SCENARIO_2 = 12,
            };
            static constexpr EnumNameTable<FormatType, 13> kFormatTypeNames = {{
                {"MAP_CONNECT", FormatType::MAP_CONNECT},
                {"MAP_ROOM", FormatType::MAP_ROOM},
                {"PLAYER_BASIC", FormatType::PLAYER_BASIC},
                {"MINOR_BASIC", FormatType::MINOR_BASIC},
                {"MINOR_RANDOM", FormatType::MINOR_RANDOM},
                {"ENEMY_BASIC", FormatType::ENEMY_BASIC},
                {"ENEMY_RANDOM", FormatType::ENEMY_RANDOM},
                {"GIMMICK_BASIC", FormatType::GIMMICK_BASIC},
                {"GIMMICK_RANDOM", FormatType::GIMMICK_RANDOM},
                {"ITEM_BASIC", FormatType::ITEM_BASIC},
                {"ITEM_RANDOM", FormatType::ITEM_RANDOM},
                {"SCENARIO", FormatType::SCENARIO},
                {"SCENARIO_2", FormatType::SCENARIO_2},
            }};

            // "<sheet position>:<type name>", e.g. "3:ENEMY_BASIC".
            const std::string& Name() const { return m_name; }
            FormatType Type() const { return m_type; }
            const std::vector<int32_t>& Values() const { return m_values; }

        private:
            friend class MapOptionData;
            std::string m_name;
            FormatType m_type = FormatType::MAP_CONNECT;
            std::vector<int32_t> m_values;
        };

        const std::string& Name() const { return m_name; }
        int32_t Flag() const { return m_flag; }
        const std::vector<Data>& Datas() const { return m_datas; }

    private:
        friend class MapOptionData;
        std::string m_name;
        int32_t m_flag = 0;
        std::vector<Data> m_datas;
    };

    // Cell 0 flag, cell 1 format type, then the values (empty cells skipped).
    // Tables are in order of their flag's first row, rows in sheet order.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The table of the highest of _flags that has one, else the table of flag 0;
    // nullptr after logging "Not Found:flags = <flags>" when not even flag 0 has
    // a table.
    const Table* Find(const std::vector<int32_t>& _flags) const;

    // Text form of a flag list as the miss line shows it: "[150, 100]".
    static std::string FlagsText(const std::vector<int32_t>& _flags);

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
