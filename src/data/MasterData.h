#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ActionEffectData.h"
#include "data/CommonSettingData.h"
#include "data/EnemyData.h"
#include "data/EnemyDropData.h"
#include "data/GimmickData.h"
#include "data/GimmickDropData.h"
#include "data/ItemData.h"
#include "data/ItemDropData.h"
#include "data/ItemLevelData.h"
#include "data/LocalizeData.h"
#include "data/MapData.h"
#include "data/MapOptionData.h"
#include "data/MapRandomData.h"
#include "data/MapWalkData.h"
#include "data/MinorData.h"
#include "data/PlayerData.h"
#include "data/ScenarioData.h"
#include "data/ScenarioInfoData.h"
#include "data/StatusData.h"
#include "engine/files/Csv.h"
#include "engine/tasks/Task.h"

namespace engine {
class Package;
}

namespace kw {

struct TableSchema;

// Every master table of the game, read from the master-data package in one
// fixed order. A table that the package lacks stays empty (nullptr, or an empty
// dictionary); the readers expect all of them, and the content tool's lint
// checks that they are there.
//
// The accessors carry the tables' own names, so inside this class the types are
// always written with their namespace.
class MasterData {
public:
    // Gives the sheet of an entry for the synchronous build, or nothing when
    // there is no such table entry. It may throw kw::TableError (a sheet that
    // does not parse, say); the build then fails with that message.
    using SheetSource =
        std::function<std::optional<engine::CsvSheet>(const std::string& _entryName)>;

    MasterData();
    ~MasterData();
    MasterData(const MasterData&) = delete;
    MasterData& operator=(const MasterData&) = delete;

    const kw::MapData* MapData() const { return m_mapData.get(); }
    // Walk grids by entry name (the names listed in "MapWalkDataNames").
    const std::map<std::string, kw::MapWalkData>& MapWalkDatas() const { return m_mapWalkDatas; }
    // Option sheets by entry name (the names listed in "MapOptionDataNames").
    const std::map<std::string, kw::MapOptionData>& MapOptionDatas() const {
        return m_mapOptionDatas;
    }
    const kw::MapRandomData* MapRandomData() const { return m_mapRandomData.get(); }
    // The layout variant _randomIndex of map _mapId (what a save's m_mapId and m_mapRandomIndex
    // stand on), or null when the map, its layouts or that variant do not exist.
    const kw::MapRandomData::Table::Map* MapLayout(int32_t _mapId, int32_t _randomIndex) const;
    const kw::ActionEffectData* ActionEffectData() const { return m_actionEffectData.get(); }
    const kw::EnemyData* EnemyData() const { return m_enemyData.get(); }
    const kw::EnemyDropData* EnemyDropData() const { return m_enemyDropData.get(); }
    const kw::GimmickData* GimmickData() const { return m_gimmickData.get(); }
    const kw::GimmickDropData* GimmickDropData() const { return m_gimmickDropData.get(); }
    const kw::ItemData* ItemData() const { return m_itemData.get(); }
    const kw::ItemDropData* ItemDropData() const { return m_itemDropData.get(); }
    const kw::ItemLevelData* ItemLevelData() const { return m_itemLevelData.get(); }
    const kw::PlayerData* PlayerData() const { return m_playerData.get(); }
    const kw::StatusData* StatusData() const { return m_statusData.get(); }
    const kw::MinorData* MinorData() const { return m_minorData.get(); }
    // Scripts by entry name: the scenario id in five digits ("30902").
    const std::map<std::string, kw::ScenarioData>& ScenarioDatas() const { return m_scenarioDatas; }
    const kw::ScenarioInfoData* ScenarioInfoData() const { return m_scenarioInfoData.get(); }
    const kw::LocalizeData* LocalizeData() const { return m_localizeData.get(); }
    const kw::CommonSettingData* CommonSettingData() const { return m_commonSettingData.get(); }
    // The package the tables were read from, until Unload.
    const std::shared_ptr<engine::Package>& Package() const { return m_package; }

    // Reads every table from _package, one entry at a time, each read awaited,
    // then calls _success. A read that fails, a sheet that does not parse or a
    // table that refuses its rows logs the message, calls _failed and ends: the
    // fields read before keep their new tables, the later ones are unchanged.
    // Either callback may be empty. The task uses this object until it ends, so
    // its owner must not outlive the store.
    engine::Task<> Load(std::shared_ptr<engine::Package> _package, std::function<void()> _success,
                        std::function<void()> _failed);

    // Releases the held package and empties every table field, so nothing refers
    // to tables of a released package. Does nothing when no package is held.
    void Unload();

    // Message of the last failed Load (names the entry, or the sheet, row and
    // column); empty after a Load that succeeded.
    const std::string& LastError() const { return m_lastError; }

    // The same reads in the same order, synchronously from _source (the content
    // tool, tests). nullptr with _error set when a table refuses its rows.
    static std::unique_ptr<MasterData> Build(const SheetSource& _source, std::string& _error);

    // One read of the store: a table, or a name list (folder not empty) whose entries, the
    // sheets of that folder, are read right after it. The schema is the column layout of the
    // table or of each sheet of the folder.
    struct ReadStep {
        std::string_view entry;
        std::string_view folder;
        const TableSchema* schema = nullptr;
    };
    // The entries the store reads, in its order.
    static std::span<const ReadStep> ReadOrder();

    // What one read left in the store, for reports: a table and its record count, or a folder
    // and the names of its entries.
    struct Contents {
        ReadStep step;
        bool loaded = false;  // a table: it was there; a folder: always
        size_t records = 0;
        std::vector<std::string> names;  // a folder's entries, sorted
    };
    // Every read of the store, in its order.
    std::vector<Contents> Summary() const;

private:
    class Reader;

    void Clear();
    void Fail(const std::string& _error, const std::function<void()>& _failed);

    std::unique_ptr<kw::MapData> m_mapData;
    std::map<std::string, kw::MapWalkData> m_mapWalkDatas;
    std::map<std::string, kw::MapOptionData> m_mapOptionDatas;
    std::unique_ptr<kw::MapRandomData> m_mapRandomData;
    std::unique_ptr<kw::ActionEffectData> m_actionEffectData;
    std::unique_ptr<kw::EnemyData> m_enemyData;
    std::unique_ptr<kw::EnemyDropData> m_enemyDropData;
    std::unique_ptr<kw::GimmickData> m_gimmickData;
    std::unique_ptr<kw::GimmickDropData> m_gimmickDropData;
    std::unique_ptr<kw::ItemData> m_itemData;
    std::unique_ptr<kw::ItemDropData> m_itemDropData;
    std::unique_ptr<kw::ItemLevelData> m_itemLevelData;
    std::unique_ptr<kw::PlayerData> m_playerData;
    std::unique_ptr<kw::StatusData> m_statusData;
    std::unique_ptr<kw::MinorData> m_minorData;
    std::map<std::string, kw::ScenarioData> m_scenarioDatas;
    std::unique_ptr<kw::ScenarioInfoData> m_scenarioInfoData;
    std::unique_ptr<kw::LocalizeData> m_localizeData;
    std::unique_ptr<kw::CommonSettingData> m_commonSettingData;
    std::shared_ptr<engine::Package> m_package;
    std::string m_lastError;
};

}  // namespace kw
