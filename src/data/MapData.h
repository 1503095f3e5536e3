#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// Each map: its kind, music, name text and the layout list it draws from.
class MapData final : public MasterTableData {
public:
    class Table {
    public:
        const std::string& Name() const { return m_name; }
        int32_t Id() const { return m_id; }
        // Turns are counted and the item bar is shown only in a dungeon.
        bool IsDungeon() const { return m_isDungeon; }
        // Id of the layout list in the random-map table.
        int32_t RandomId() const { return m_randomId; }
        int32_t BgmCueId() const { return m_bgmCueId; }
        int32_t NameId() const { return m_nameId; }

    private:
        friend class MapData;
        std::string m_name;
        int32_t m_id = 0;
        bool m_isDungeon = false;
        int32_t m_randomId = 0;
        int32_t m_bgmCueId = 0;
        int32_t m_nameId = 0;
    };

    // Rows whose second cell is empty are left out.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
