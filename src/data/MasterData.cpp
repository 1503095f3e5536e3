/*
 * Fills the master tables from a package or another sheet source, in one fixed order, and empties
 * or summarises them. Reader drives both ways of loading: Next names the entry to read, and Store
 * puts its sheet into the right field and moves on. A step is either a single table or a name
 * list, whose names become the following reads and fill a dictionary. The package load is a
 * coroutine that reports through callbacks, while Build runs straight through and returns a new
 * object or null. The list in Steps also serves Clear, ReadOrder and Summary.
 */
#include "data/MasterData.h"

#include <set>
#include <utility>

#include "data/FileNameListData.h"
#include "data/TableError.h"
#include "data/TableSchemas.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/tasks/Invoke.h"

namespace kw {

// Walks the store's read order: which entry comes next and where its table
// goes. The package load and the synchronous build both drive it, so there is
// one place that knows the order and one way of building a table from a sheet.
class MasterData::Reader {
public:
    explicit Reader(MasterData& _master) : m_master(_master) {}

    // Entry name of the next read, or nothing when every step is done.
    std::optional<std::string> Next() {
        // Next moves on only when a list is used up, so repeated calls without a Store give the
        // same name. An empty list falls through to the following step at once.
        if (m_inList) {
            if (m_nameIndex < m_names.size()) {
                return m_names[m_nameIndex];
            }
            m_inList = false;
            ++m_step;
        }
        if (m_step >= Steps().size()) {
            return std::nullopt;
        }
        return std::string(Steps()[m_step].order.entry);
    }

    // Stores the result of the read Next() named; nullptr for an entry the
    // package lacks. Throws TableError when the table refuses the sheet (the
    // field is then left as it was).
    void Store(const engine::CsvSheet* _sheet) {
        // Relies on a preceding Next that returned a name; past the last step there is nothing to
        // index.
        const Step& step = Steps()[m_step];
        // While a list is being read, m_step stays on its folder step and only the name index
        // advances.
        if (m_inList) {
            step.store(m_master, m_names[m_nameIndex], _sheet);
            ++m_nameIndex;
            return;
        }
        // An empty folder marks a single table; otherwise the sheet just read is a list of names.
        if (step.order.folder.empty()) {
            step.store(m_master, std::string(step.order.entry), _sheet);
            ++m_step;
            return;
        }
        StartList(step, _sheet);
    }

    // One read of the store and what it fills. For a name list, `store` puts each
    // listed entry into the folder's dictionary and `clear` empties it.
    struct Step {
        ReadStep order;
        void (*store)(MasterData&, const std::string&, const engine::CsvSheet*);
        void (*clear)(MasterData&);
        void (*describe)(const MasterData&, Contents&);
    };

    // Every table of the store, in its read order: the one list of them.
    static std::span<const Step> Steps();

private:
    // The field is a template argument, so the lambdas capture nothing and convert to the plain
    // function pointers in Step.
    template <auto Field>
    static constexpr Step Table(const TableSchema& _schema) {
        return {{_schema.entry, {}, &_schema},
                [](MasterData& _master, const std::string&, const engine::CsvSheet* _sheet) {
                    Put(_master.*Field, _sheet);
                },
                [](MasterData& _master) { (_master.*Field).reset(); },
                [](const MasterData& _master, Contents& _contents) {
                    const auto& table = _master.*Field;
                    _contents.loaded = table != nullptr;
                    _contents.records = table ? Records(*table) : 0;
                }};
    }

    template <auto Field>
    static constexpr Step Folder(std::string_view _entry, const TableSchema& _schema) {
        return {{_entry, _schema.entry, &_schema},
                [](MasterData& _master, const std::string& _name, const engine::CsvSheet* _sheet) {
                    Put(_master.*Field, _name, _sheet);
                },
                [](MasterData& _master) { (_master.*Field).clear(); },
                [](const MasterData& _master, Contents& _contents) {
                    // A dictionary is a plain member that exists even when empty, so it counts as
                    // loaded; the number of records tells whether it holds anything.
                    _contents.loaded = true;
                    // The names come out in the map's sorted order, not in that of the name list.
                    for (const auto& [name, table] : _master.*Field) {
                        _contents.names.push_back(name);
                    }
                    _contents.records = _contents.names.size();
                }};
    }

    template <class T>
    static size_t Records(const T& _table) {
        // Picks the accessor at compile time: Tables() where the type has it, otherwise Datas().
        if constexpr (requires { _table.Tables(); }) {
            return _table.Tables().size();
        } else {
            return _table.Datas().size();
        }
    }

    template <class T>
    static void Put(std::unique_ptr<T>& _field, const engine::CsvSheet* _sheet) {
        if (_sheet == nullptr) {
            // An entry the package lacks also removes the table of an earlier load, so no old data
            // remains under it.
            _field.reset();
            return;
        }
        // Loaded into a new object first: if Load throws, the field still holds the previous
        // table.
        auto table = std::make_unique<T>();
        table->Load(*_sheet);
        _field = std::move(table);
    }

    template <class T>
    static void Put(std::map<std::string, T>& _field, const std::string& _name,
                    const engine::CsvSheet* _sheet) {
        // Nothing has to be removed here, since StartList emptied the dictionary; the listed name
        // is just absent from it.
        if (_sheet == nullptr) {
            return;
        }
        T table;
        table.Load(*_sheet);
        _field.insert_or_assign(_name, std::move(table));
    }

    // A name list starts a new dictionary that the following reads fill, one
    // entry per name.
    void StartList(const Step& _step, const engine::CsvSheet* _sheet) {
        FileNameListData list;
        // Without a sheet the list stays empty: the dictionary is still cleared and Next goes on
        // to the following step.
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
        // Cleared only after the check for repeated names, so a refused list leaves the old
        // dictionary as it was.
        _step.clear(m_master);
        m_names = list.FileNames();
        m_nameIndex = 0;
        m_inList = true;
    }

    MasterData& m_master;
    size_t m_step = 0;
    bool m_inList = false;
    std::vector<std::string> m_names;
    size_t m_nameIndex = 0;
};

std::span<const MasterData::Reader::Step> MasterData::Reader::Steps() {
    // A table added here takes part in loading, clearing, the read order and the summary alike. A
    // folder step gives the entry of its name list first; the schema supplies the folder.
    static constexpr Step kSteps[] = {
        Table<&MasterData::m_mapData>(schema::Map::kTable),
        Folder<&MasterData::m_mapWalkDatas>("MapWalkDataNames", schema::MapWalk::kTable),
        Folder<&MasterData::m_mapOptionDatas>("MapOptionDataNames", schema::MapOption::kTable),
        Table<&MasterData::m_mapRandomData>(schema::MapRandom::kTable),
        Table<&MasterData::m_actionEffectData>(schema::ActionEffect::kTable),
        Table<&MasterData::m_enemyData>(schema::Enemy::kTable),
        Table<&MasterData::m_enemyDropData>(schema::Drop::kEnemyTable),
        Table<&MasterData::m_gimmickData>(schema::Gimmick::kTable),
        Table<&MasterData::m_gimmickDropData>(schema::Drop::kGimmickTable),
        Table<&MasterData::m_itemData>(schema::Item::kTable),
        Table<&MasterData::m_itemDropData>(schema::Drop::kItemTable),
        Table<&MasterData::m_itemLevelData>(schema::ItemLevel::kTable),
        Table<&MasterData::m_playerData>(schema::Player::kTable),
        Table<&MasterData::m_statusData>(schema::Status::kTable),
        Table<&MasterData::m_minorData>(schema::Minor::kTable),
        Folder<&MasterData::m_scenarioDatas>("ScenarioDataNames", schema::Scenario::kTable),
        Table<&MasterData::m_scenarioInfoData>(schema::ScenarioInfo::kTable),
        Table<&MasterData::m_localizeData>(schema::Localize::kTable),
        Table<&MasterData::m_commonSettingData>(schema::CommonSetting::kTable),
    };
    return kSteps;
}

MasterData::MasterData() = default;

const MapRandomData::Table::Map* MasterData::MapLayout(int32_t _mapId, int32_t _randomIndex) const {
    // Follows the map's row to its random id and then to that row's layouts: a map with random id
    // 3 and index 1 gives the second layout of row 3. A missing table, a missing row or an index
    // out of range gives null.
    const MapData::Table* map = m_mapData ? m_mapData->Find(_mapId) : nullptr;
    const MapRandomData::Table* random =
        map != nullptr && m_mapRandomData ? m_mapRandomData->Find(map->RandomId()) : nullptr;
    if (random == nullptr || _randomIndex < 0 ||
        static_cast<std::size_t>(_randomIndex) >= random->Maps().size()) {
        return nullptr;
    }
    return &random->Maps()[static_cast<std::size_t>(_randomIndex)];
}
MasterData::~MasterData() = default;

// The package and callbacks are taken by value so that they live in the coroutine's frame across
// the awaits. The object itself is not kept alive by it and must outlast the load.
engine::Task<> MasterData::Load(std::shared_ptr<engine::Package> _package,
                                std::function<void()> _success, std::function<void()> _failed) {
    m_package = std::move(_package);
    m_lastError.clear();
    Reader reader(*this);
    while (std::optional<std::string> name = reader.Next()) {
        // Tested before each read, because m_package can be null from the start or become so
        // through Unload while a read was awaited.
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
        // No error and no entry means the package lacks it. That is not a failure: the reader gets
        // null and the load goes on.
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
            // Only the message leaves the handler, so the failure callback runs after the
            // exception has been dealt with.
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
    // Recorded before the callback runs, so the callback already finds it set. Tables stored up to
    // this point stay in place, as does the package.
    m_lastError = _error;
    engine::Log::Error(_error);
    engine::Invoke(_failed);
}

void MasterData::Unload() {
    // Makes a second call harmless. It also means that an object from Build, which has no package,
    // keeps its tables.
    if (!m_package) {
        return;
    }
    // The local pointer keeps the package alive until the tables are cleared and Release has been
    // called.
    std::shared_ptr<engine::Package> package = std::move(m_package);
    m_package.reset();
    Clear();
    package->Release();
}

void MasterData::Clear() {
    for (const Reader::Step& step : Reader::Steps()) {
        step.clear(*this);
    }
}

std::span<const MasterData::ReadStep> MasterData::ReadOrder() {
    // Built once on the first call and kept for the rest of the program, so the returned span
    // stays valid.
    static const std::vector<ReadStep> order = [] {
        std::vector<ReadStep> steps;
        for (const Reader::Step& step : Reader::Steps()) {
            steps.push_back(step.order);
        }
        return steps;
    }();
    return order;
}

std::vector<MasterData::Contents> MasterData::Summary() const {
    std::vector<Contents> summary;
    // Steps whose table is missing are listed as well, with loaded false and 0 records.
    for (const Reader::Step& step : Reader::Steps()) {
        Contents contents;
        contents.step = step.order;
        step.describe(*this, contents);
        summary.push_back(std::move(contents));
    }
    return summary;
}

std::unique_ptr<MasterData> MasterData::Build(const SheetSource& _source, std::string& _error) {
    auto master = std::make_unique<MasterData>();
    Reader reader(*master);
    try {
        while (std::optional<std::string> name = reader.Next()) {
            // The sheet lives in this local until Store returns. A source that returns nothing is
            // treated like a package without the entry.
            std::optional<engine::CsvSheet> sheet = _source(*name);
            reader.Store(sheet ? &*sheet : nullptr);
        }
    } catch (const TableError& error) {
        // The partly filled object is destroyed on return, so a caller gets a complete build or
        // null with the message. Only TableError is caught; other exceptions pass through.
        _error = error.what();
        return nullptr;
    }
    _error.clear();
    return master;
}

}  // namespace kw
