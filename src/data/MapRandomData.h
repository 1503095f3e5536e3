#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// The layouts (variants) of each map; the save data's layout index picks one of
// them.
class MapRandomData final : public MasterTableData {
public:
    class Table {
    public:
        class Map {
        public:
            // Entry name of the walk grid in the store's walk dictionary.
            const std::string& WalkName() const { return m_walkName; }
            // Entry name of the option sheet in the store's option dictionary.
            const std::string& OptionName() const { return m_optionName; }
            int32_t BgDataId() const { return m_bgDataId; }
            // 0 or less: the board's tiles are not set up.
            int32_t TileTextureId() const { return m_tileTextureId; }

        private:
            friend class MapRandomData;
            std::string m_walkName;
            std::string m_optionName;
            int32_t m_bgDataId = 0;
            int32_t m_tileTextureId = 0;
        };

        const std::string& Name() const { return m_name; }
        int32_t Id() const { return m_id; }
        const std::vector<Map>& Maps() const { return m_maps; }

    private:
        friend class MapRandomData;
        std::string m_name;
        int32_t m_id = 0;
        std::vector<Map> m_maps;
    };

    // Cell 0 is the id; then groups of four cells (walk, option, background, tile
    // set) until a group whose first cell is missing or empty.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
