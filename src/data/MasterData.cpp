#include "data/MasterData.h"

#include <set>
#include <utility>

#include "data/FileNameListData.h"
#include "data/TableError.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/Package.h"

namespace kw {

// Walks the store's read order: which entry comes next and where its table
// goes. The package load and the synchronous build both drive it, so there is
// one place that knows the order and one way of building a table from a sheet.
class MasterData::Reader {
public:
    explicit Reader(MasterData& _master) : m_master(_master) {}

    // Entry name of the next read, or nothing when every step is done.
    std::optional<std::string> Next() {
        if (m_inList) {
            if (m_nameIndex < m_names.size()) {
                return m_names[m_nameIndex];
            }
            m_inList = false;
            ++m_step;
        }
        if (m_step >= STEP_COUNT) {
            return std::nullopt;
        }
        return std::string(kStepNames[m_step]);
    }

    // Stores the result of the read Next() named; nullptr for an entry the
    // package lacks. Throws TableError when the table refuses the sheet (the
    // field is then left as it was).
    void Store(const engine::CsvSheet* _sheet) {
        if (m_inList) {
            const std::string& name = m_names[m_nameIndex];
            switch (m_step) {
                case WALK_NAMES:
                    Put(m_master.m_mapWalkDatas, name, _sheet);
                    break;
                case OPTION_NAMES:
                    Put(m_master.m_mapOptionDatas, name, _sheet);
                    break;
                default:
                    Put(m_master.m_scenarioDatas, name, _sheet);
                    break;
            }
            ++m_nameIndex;
            return;
        }
        switch (m_step) {
            case MAP:
                Put(m_master.m_mapData, _sheet);
                break;
            case WALK_NAMES:
                StartList(m_master.m_mapWalkDatas, _sheet);
                return;
            case OPTION_NAMES:
                StartList(m_master.m_mapOptionDatas, _sheet);
                return;
            case MAP_RANDOM:
                Put(m_master.m_mapRandomData, _sheet);
                break;
            case ACTION_EFFECT:
                Put(m_master.m_actionEffectData, _sheet);
                break;
            case ENEMY:
                Put(m_master.m_enemyData, _sheet);
                break;
            case ENEMY_DROP:
                Put(m_master.m_enemyDropData, _sheet);
                break;
            case GIMMICK:
                Put(m_master.m_gimmickData, _sheet);
                break;
            case GIMMICK_DROP:
                Put(m_master.m_gimmickDropData, _sheet);
                break;
            case ITEM:
                Put(m_master.m_itemData, _sheet);
                break;
            case ITEM_DROP:
                Put(m_master.m_itemDropData, _sheet);
                break;
            case ITEM_LEVEL:
                Put(m_master.m_itemLevelData, _sheet);
                break;
            case PLAYER:
                Put(m_master.m_playerData, _sheet);
                break;
            case STATUS:
                Put(m_master.m_statusData, _sheet);
                break;
            case MINOR:
                Put(m_master.m_minorData, _sheet);
                break;
            case SCENARIO_NAMES:
                StartList(m_master.m_scenarioDatas, _sheet);
                return;
            case SCENARIO_INFO:
                Put(m_master.m_scenarioInfoData, _sheet);
                break;
            case LOCALIZE:
                Put(m_master.m_localizeData, _sheet);
                break;
            case COMMON_SETTING:
                Put(m_master.m_commonSettingData, _sheet);
                break;
            default:
                break;
        }
        ++m_step;
    }

private:
    enum Step : size_t {
        MAP,
        WALK_NAMES,
        OPTION_NAMES,
        MAP_RANDOM,
        ACTION_EFFECT,
        ENEMY,
        ENEMY_DROP,
        GIMMICK,
        GIMMICK_DROP,
        ITEM,
        ITEM_DROP,
        ITEM_LEVEL,
        PLAYER,
        STATUS,
        MINOR,
        SCENARIO_NAMES,
        SCENARIO_INFO,
        LOCALIZE,
        COMMON_SETTING,
        STEP_COUNT,
    };

public:
    static constexpr const char* kStepNames[STEP_COUNT] = {
        "MapData",          "MapWalkDataNames", "MapOptionDataNames", "MapRandomData",
        "ActionEffectData", "EnemyData",        "EnemyDropData",      "GimmickData",
        "GimmickDropData",  "ItemData",         "ItemDropData",       "ItemLevelData",
        "PlayerData",       "StatusData",       "MinorData",          "ScenarioDataNames",
        "ScenarioInfoData", "LocalizeData",     "CommonSettingData",
    };

    template <class T>
    static void Put(std::unique_ptr<T>& _field, const engine::CsvSheet* _sheet) {
        if (_sheet == nullptr) {
            _field.reset();
            return;
        }
        auto table = std::make_unique<T>();
        table->Load(*_sheet);
        _field = std::move(table);
    }

    template <class T>
    static void Put(std::map<std::string, T>& _field, const std::string& _name,
                    const engine::CsvSheet* _sheet) {
        if (_sheet == nullptr) {
            return;
        }
        T table;
        table.Load(*_sheet);
        _field.insert_or_assign(_name, std::move(table));
    }

    // A name list starts a new dictionary that the following reads fill, one
    // entry per name.
    template <class T>
    void StartList(std::map<std::string, T>& _field, const engine::CsvSheet* _sheet) {
        FileNameListData list;
        if (_sheet != nullptr) {
            list.Load(*_sheet);
            // A name listed twice would silently read one entry over the other.
            std::set<std::string> seen;
            for (size_t i = 0; i < list.FileNames().size(); ++i) {
                if (!seen.insert(list.FileNames()[i]).second) {
                    throw TableError(_sheet->name + " row " + std::to_string(_sheet->rows[i].line) +
                                     ": the name \"" + list.FileNames()[i] + "\" is listed twice");
                }
            }
        }
        _field = {};
        m_names = list.FileNames();
        m_nameIndex = 0;
        m_inList = true;
    }

    MasterData& m_master;
    size_t m_step = MAP;
    bool m_inList = false;
    std::vector<std::string> m_names;
    size_t m_nameIndex = 0;
};

MasterData::MasterData() = default;
MasterData::~MasterData() = default;

engine::Task<> MasterData::Load(std::shared_ptr<engine::Package> _package,
                                std::function<void()> _success, std::function<void()> _failed) {
    m_package = std::move(_package);
    m_lastError.clear();
    Reader reader(*this);
    while (std::optional<std::string> name = reader.Next()) {
        if (!m_package) {
            Fail("MasterData: no package to read \"" + *name + "\" from", _failed);
            co_return;
        }
        engine::PackageReadResult result =
            co_await m_package->Read(*name, engine::PackageEntryType::TABLE);
        if (!result.error.empty()) {
            Fail("MasterData: reading \"" + *name + "\" failed: " + result.error, _failed);
            co_return;
        }
        std::string error;
        if (!result.entry) {
            reader.Store(nullptr);
            continue;
        }
        engine::CsvResult csv = engine::Csv::Parse(result.entry->Bytes(), result.entry->Path());
        if (!csv.ok) {
            Fail(csv.error, _failed);
            co_return;
        }
        try {
            reader.Store(&csv.sheet);
        } catch (const TableError& tableError) {
            error = tableError.what();
        }
        if (!error.empty()) {
            Fail(error, _failed);
            co_return;
        }
    }
    engine::Invoke(_success);
}

void MasterData::Fail(const std::string& _error, const std::function<void()>& _failed) {
    m_lastError = _error;
    engine::Log::Error(_error);
    engine::Invoke(_failed);
}

void MasterData::Unload() {
    if (!m_package) {
        return;
    }
    std::shared_ptr<engine::Package> package = std::move(m_package);
    m_package.reset();
    Clear();
    package->Release();
}

void MasterData::Clear() {
    m_mapData.reset();
    m_mapWalkDatas.clear();
    m_mapOptionDatas.clear();
    m_mapRandomData.reset();
    m_actionEffectData.reset();
    m_enemyData.reset();
    m_enemyDropData.reset();
    m_gimmickData.reset();
    m_gimmickDropData.reset();
    m_itemData.reset();
    m_itemDropData.reset();
    m_itemLevelData.reset();
    m_playerData.reset();
    m_statusData.reset();
    m_minorData.reset();
    m_scenarioDatas.clear();
    m_scenarioInfoData.reset();
    m_localizeData.reset();
    m_commonSettingData.reset();
}

std::span<const char* const> MasterData::ReadOrder() {
    return Reader::kStepNames;
}

std::unique_ptr<MasterData> MasterData::Build(const SheetSource& _source, std::string& _error) {
    auto master = std::make_unique<MasterData>();
    Reader reader(*master);
    try {
        while (std::optional<std::string> name = reader.Next()) {
            std::optional<engine::CsvSheet> sheet = _source(*name);
            reader.Store(sheet ? &*sheet : nullptr);
        }
    } catch (const TableError& error) {
        _error = error.what();
        return nullptr;
    }
    _error.clear();
    return master;
}

}  // namespace kw
