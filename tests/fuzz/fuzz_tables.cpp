// Loads any sheet into any master table. The first byte picks the table, the rest is the sheet's
// text. A table may refuse rows with TableError, nothing else; what it accepts must hold up when
// the game reads it back through the lookups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/ActionEffectData.h"
#include "data/CommonSettingData.h"
#include "data/EnemyData.h"
#include "data/EnemyDropData.h"
#include "data/FileNameListData.h"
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
#include "data/TableError.h"
#include "engine/files/Csv.h"

namespace {

// Aborts in every build, where assert would vanish under NDEBUG. The fuzzer reports the abort as a
// crash and keeps the input.
void Check(bool _condition) {
    if (!_condition) {
        std::abort();
    }
}

// Ids that no sheet is likely to hold, next to ones that it might.
constexpr int32_t kProbeIds[] = {0, 1, -1, INT32_MIN, INT32_MAX};

// Every record of an id-keyed table is found by its id (the first of equal ids wins), and a
// lookup that misses gives nullptr.
template <class T>
void CheckIdLookups(const T& _table) {
    const auto& tables = _table.Tables();
    for (const auto& record : tables) {
        // With ids 5, 7, 5, looking up the third record must give the first one. Both lie in the
        // same array, so "at or before this record" can be tested by comparing addresses.
        const auto* found = _table.Find(record.Id());
        Check(found != nullptr && found->Id() == record.Id() && found <= &record);
    }
    for (const int32_t id : kProbeIds) {
        const auto* found = _table.Find(id);
        // A hit must point into the table's own array, not at a copy or past its end. For an empty
        // table no address can pass, so only nullptr is accepted.
        Check(found == nullptr || (found->Id() == id && found >= tables.data() &&
                                   found < tables.data() + tables.size()));
    }
}

// Touches every byte of a read string so a dangling one shows under ASan.
void Touch(std::string_view _text) {
    // Volatile keeps the compiler from dropping the loop, whose sum nobody uses.
    volatile unsigned sum = 0;
    for (const char c : _text) {
        sum = sum + static_cast<unsigned char>(c);
    }
}

// LoadAndProbe picks the Probe overload by table type. A new overload has to stand above that
// template: at instantiation, lookup by argument searches the table's namespace and not this one.
void Probe(const kw::MapData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        // The name is the id in decimal, so id -1 must read "-1".
        Check(record.Name() == std::to_string(record.Id()));
    }
}

void Probe(const kw::MapWalkData& _table) {
    const auto& rows = _table.Rows();
    Check(rows.size() == static_cast<size_t>(kw::MapWalkData::kSize));
    const auto param = _table.Param();
    // The row counts must agree before param is indexed with y from rows.
    Check(param.size() == rows.size());
    for (size_t y = 0; y < rows.size(); ++y) {
        Check(rows[y].Column().size() == static_cast<size_t>(kw::MapWalkData::kSize));
        for (size_t x = 0; x < rows[y].Column().size(); ++x) {
            Check(param[y][x] == rows[y].Column()[x]);
        }
    }
}

void Probe(const kw::MapOptionData& _table) {
    // One table per flag, each with at least one row.
    const auto& tables = _table.Tables();
    // Compares each flag with the later ones only, which still covers every pair once.
    for (size_t i = 0; i < tables.size(); ++i) {
        Check(!tables[i].Datas().empty());
        Check(tables[i].Name() == std::to_string(tables[i].Flag()));
        for (size_t j = i + 1; j < tables.size(); ++j) {
            Check(tables[i].Flag() != tables[j].Flag());
        }
        for (const auto& data : tables[i].Datas()) {
            Touch(data.Name());
        }
        // Find takes a list of flags. A table with flag 0 may answer in place of the one asked
        // for, so both results are accepted.
        const auto* found = _table.Find({tables[i].Flag()});
        Check(found != nullptr && (found->Flag() == tables[i].Flag() || found->Flag() == 0));
    }
    // No flag, zero, several flags and the extreme values. The results are not compared with
    // anything; the calls only have to return without a fault.
    const std::vector<std::vector<int32_t>> probes = {{}, {0}, {1, 2}, {INT32_MIN, INT32_MAX}};
    for (const auto& flags : probes) {
        (void)_table.Find(flags);
    }
}

void Probe(const kw::MapRandomData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        for (const auto& map : record.Maps()) {
            // The walk name is required, while the option name may be empty and is only read
            // through.
            Check(!map.WalkName().empty());
            Touch(map.OptionName());
        }
    }
}

void Probe(const kw::ActionEffectData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        Touch(record.SSName());
        // A record keeps at most two values, and a value without attributes is not kept.
        Check(record.Values().size() <= 2);
        for (const auto& value : record.Values()) {
            Check(!value.Attributes().empty());
            Touch(value.ParamString());
        }
    }
}

void Probe(const kw::EnemyData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        Touch(record.SSName());
        Touch(record.AIType());
    }
}

// The enemy, gimmick and item drop tables have no overload of their own, so all three are checked
// here.
void Probe(const kw::DropTableData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        for (const auto& drop : record.DropList()) {
            // Zero is an allowed weight; a negative one must have been refused at load.
            Check(drop.Weight() >= 0);
        }
    }
}

void Probe(const kw::GimmickData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        Touch(record.SSName());
        // An accepted record has at least one evolution id, so a reader may take the first without
        // a test.
        Check(!record.EvolutionIds().empty());
    }
}

void Probe(const kw::ItemData& _table) {
    CheckIdLookups(_table);
}

void Probe(const kw::ItemLevelData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        const auto& levels = record.LevelDatas();
        Check(levels.size() <= 3);
        const auto* max = record.SearchMax();
        // SearchMax must return the last level itself, compared by address, or nullptr without
        // levels. The empty case is tested first because back() on an empty list is undefined.
        Check(levels.empty() ? max == nullptr : max == &levels.back());
        for (const int32_t param : kProbeIds) {
            // Which level fits a parameter is not checked, only that the answer is nullptr or lies
            // inside this record's own list.
            const auto* level = record.Search(param);
            Check(level == nullptr ||
                  (level >= levels.data() && level < levels.data() + levels.size()));
        }
        for (const auto& level : levels) {
            (void)record.Search(level.Param());
        }
    }
}

void Probe(const kw::PlayerData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        Touch(record.SSName());
    }
}

void Probe(const kw::StatusData& _table) {
    CheckIdLookups(_table);
}

void Probe(const kw::MinorData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        Touch(record.SSName());
    }
}

void Probe(const kw::ScenarioData& _table) {
    for (const auto& command : _table.Commands()) {
        Touch(command.Name());
        // An empty name would mean a command type that the name table does not list.
        Check(!kw::EnumName(kw::ScenarioData::Command::kTypeNames, command.CommandType()).empty());
        for (const auto& param : command.Params()) {
            Touch(param);
        }
    }
}

void Probe(const kw::ScenarioInfoData& _table) {
    for (const auto& record : _table.Tables()) {
        // Compares names, not addresses, so with equal names in the sheet any one of those records
        // would pass.
        const auto* found = _table.Find(record.Name());
        Check(found != nullptr && found->Name() == record.Name());
        Touch(record.ConditionTitleScenarioName());
    }
    (void)_table.Find("");
    (void)_table.Find("99999");
}

void Probe(const kw::LocalizeData& _table) {
    CheckIdLookups(_table);
    for (const auto& record : _table.Tables()) {
        // At least one text per language, so an index below kLanguageCount is always in range.
        Check(record.TextList().size() >= static_cast<size_t>(kw::LocalizeData::kLanguageCount));
        for (const auto& text : record.TextList()) {
            Touch(text);
        }
    }
}

void Probe(const kw::CommonSettingData& _table) {
    for (const auto& data : _table.Datas()) {
        const auto* found = _table.Find(data.Key());
        Check(found != nullptr && found->Key() == data.Key());
        Touch(data.Param());
    }
    // A sheet may lack some of these keys, so a miss is no failure here.
    for (const auto key : kw::CommonSettingData::kKeys) {
        (void)_table.Find(key);
    }
}

void Probe(const kw::FileNameListData& _table) {
    for (const auto& name : _table.FileNames()) {
        Touch(name);
    }
}

// Loads the sheet; a refusal must say where and why. A second load of the same sheet replaces
// what the first one built rather than adding to it.
template <class T>
void LoadAndProbe(const engine::CsvSheet& _sheet) {
    // A new table for each input, so nothing carries over and a crash can be repeated from its
    // input alone.
    T table;
    try {
        table.Load(_sheet);
    } catch (const kw::TableError& error) {
        // Only TableError counts as a refusal. Any other exception leaves this function uncaught
        // and ends the run as a crash.
        Check(std::string_view(error.what()).find(_sheet.name) != std::string_view::npos);
        return;
    }
    Probe(table);
    // Stands outside the try on purpose: a sheet accepted once must be accepted again. If loading
    // added rows, MapWalkData would then hold twice kSize and fail its size check.
    table.Load(_sheet);
    Probe(table);
}

// The plain function pointer hides the table type, so tables of different types can share one
// array and be picked by number.
struct TableEntry {
    const char* name;
    void (*load)(const engine::CsvSheet&);
};

// The sheet name is the entry's, so refusals read as they would in the game.
constexpr TableEntry kTables[] = {
    {"MapData", LoadAndProbe<kw::MapData>},
    {"MapWalkData", LoadAndProbe<kw::MapWalkData>},
    {"MapOptionData", LoadAndProbe<kw::MapOptionData>},
    {"MapRandomData", LoadAndProbe<kw::MapRandomData>},
    {"ActionEffectData", LoadAndProbe<kw::ActionEffectData>},
    {"EnemyData", LoadAndProbe<kw::EnemyData>},
    {"EnemyDropData", LoadAndProbe<kw::EnemyDropData>},
    {"GimmickData", LoadAndProbe<kw::GimmickData>},
    {"GimmickDropData", LoadAndProbe<kw::GimmickDropData>},
    {"ItemData", LoadAndProbe<kw::ItemData>},
    {"ItemDropData", LoadAndProbe<kw::ItemDropData>},
    {"ItemLevelData", LoadAndProbe<kw::ItemLevelData>},
    {"PlayerData", LoadAndProbe<kw::PlayerData>},
    {"StatusData", LoadAndProbe<kw::StatusData>},
    {"MinorData", LoadAndProbe<kw::MinorData>},
    {"ScenarioData", LoadAndProbe<kw::ScenarioData>},
    {"ScenarioInfoData", LoadAndProbe<kw::ScenarioInfoData>},
    {"LocalizeData", LoadAndProbe<kw::LocalizeData>},
    {"CommonSettingData", LoadAndProbe<kw::CommonSettingData>},
    {"FileNameListData", LoadAndProbe<kw::FileNameListData>},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    // Without a first byte there is no table to pick, and _size - 1 below would wrap to a huge
    // length.
    if (_size == 0) {
        return 0;
    }
    constexpr size_t kCount = sizeof(kTables) / sizeof(kTables[0]);
    // The remainder keeps any byte in range: with 20 tables, byte 43 picks entry 3, MapRandomData.
    // Adding or moving entries changes which table a saved input reaches.
    const TableEntry& entry = kTables[_data[0] % kCount];
    // An input of one byte leaves an empty text, which goes through the parser like any other.
    const std::string_view text(reinterpret_cast<const char*>(_data + 1), _size - 1);
    const auto parsed = engine::Csv::Parse(text, std::string(entry.name) + ".csv");
    // Text that does not parse never reaches a table, so the tables see only well-formed sheets.
    if (!parsed.ok) {
        return 0;
    }
    entry.load(parsed.sheet);
    return 0;
}
