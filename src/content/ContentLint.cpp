#include "content/ContentLint.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

#include "behaviour/ActionBase.h"
#include "content/ContentError.h"
#include "content/ContentSource.h"
#include "content/RegionChains.h"
#include "data/ActionEffectData.h"
#include "data/CommonSettingData.h"
#include "data/EnumNames.h"
#include "data/MapOptionData.h"
#include "data/MasterData.h"
#include "data/ScenarioData.h"
#include "data/TableRow.h"

namespace kw {

namespace {

using Sheet = ContentSource::Sheet;
using Row = engine::CsvRow;
using IdSet = std::set<int32_t>;
using ValueType = ActionEffectData::ValueType;

// Texts the program itself shows by id, whatever the tables hold.
const int32_t kProgramTextIds[] = {
    1000,                          // the start-up screen, once the master data are read
    1100, 1101,                    // the attack button: empty hands, with items
    1200, 1201, 1210, 1211, 1212,  // confirmations: title, notice, back to title, ad, next map
    1251, 1252, 1253, 1255, 1256,  // the item page: evolve, drop, eat, level and life gauges
    1263, 1264, 1265, 1266, 1267,  // why the item page's buttons are off
    1551, 1552, 1553, 1554,        // the item found on the floor: take, eat, and why not
};

using FormatType = MapOptionData::Table::Data::FormatType;
using CommandType = ScenarioData::Command::Type;

// Values an option row of each format type must carry.
size_t OptionValueCount(FormatType _type) {
    switch (_type) {
        case FormatType::MAP_CONNECT:
        case FormatType::MAP_ROOM:
            return 4;
        default:
            return 3;
    }
}

bool ParseInt(std::string_view _text, int32_t& _value) {
    int64_t value = 0;
    if (!TableRow::ParseInt(_text, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max(), value)) {
        return false;
    }
    _value = static_cast<int32_t>(value);
    return true;
}

std::vector<std::string> Split(const std::string& _text, char _separator) {
    std::vector<std::string> pieces(1);
    for (char c : _text) {
        if (c == _separator) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

// The codes a behaviour cell may use in its move fields: the movement codes, the selectors of
// the bosses and the caller, and "E" and "F", the deliberate ways to stand still.
bool IsMovementCode(const std::string& _code) {
    return ActionBase::IsMovementCode(_code) || ActionBase::IsSpecialSelector(_code) ||
           _code == "E" || _code == "F";
}

bool IsScenarioName(const std::string& _name) {
    return _name.size() == 5 &&
           std::all_of(_name.begin(), _name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ScenarioName(int32_t _id) {
    std::string digits = std::to_string(_id);
    if (_id >= 0 && digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    return digits;
}

class Checker {
public:
    explicit Checker(const ContentSource& _source) : m_source(_source) {}

    std::vector<std::string> Run() {
        CollectIds();
        CollectOptionSheets();
        CheckDuplicateIds();
        CheckMaps();
        CheckWalkGrids();
        CheckOptionSheets();
        CheckEffects();
        CheckEnemies();
        CheckDrops("EnemyDropData", m_enemies, "EnemyData");
        CheckDrops("GimmickDropData", m_gimmicks, "GimmickData");
        CheckDrops("ItemDropData", m_items, "ItemData");
        CheckGimmicks();
        CheckItems();
        CheckItemLevels();
        CheckPlayers();
        CheckStatuses();
        CheckMinors();
        CheckScenarioInfo();
        CheckScenarioScripts();
        CheckTexts();
        CheckSettings();
        return m_problems;
    }

private:
    // Sprites of one tile set: numbers 0 to 63.
    static constexpr int32_t kTileCount = 64;
    // What the boss and caller behaviours name by number.
    static constexpr const char* kCallerSelector = "S01";
    static constexpr int32_t kFirstBossId = 50;  // B01 is written for 50 ... B07 for 56
    static constexpr int32_t kWideBossId = 56;   // closes the rows above its own
    static constexpr int32_t kWideBossLastRow = 11;
    static constexpr int32_t kBossFallEffectId = 150;
    static constexpr int32_t kCallEffectId = 151;
    static constexpr int32_t kBossScenarioId = 30902;
    static constexpr int32_t kLastBossScenarioId = 90902;
    static constexpr int32_t kCallScenarioId = 10000;

    // ---- reporting -----------------------------------------------------------------------

    void Problem(const Sheet& _sheet, const Row& _row, size_t _column, const std::string& _what) {
        m_problems.push_back(ContentLint::Where(_sheet, _row, _column) + ": " + _what);
    }
    void Problem(const Sheet& _sheet, const std::string& _what) {
        m_problems.push_back(_sheet.file + ": " + _what);
    }

    const Sheet& Table(const char* _name) const { return *m_source.Table(_name); }

    // The cell as an integer; a missing or unparsable cell is reported and gives false.
    bool Int(const Sheet& _sheet, const Row& _row, size_t _column, int32_t& _value) {
        if (_column >= _row.cells.size()) {
            Problem(_sheet, _row, _column, "the cell is missing");
            return false;
        }
        if (!ParseInt(_row.cells[_column], _value)) {
            Problem(_sheet, _row, _column,
                    "expected a decimal integer, found \"" + _row.cells[_column] + "\"");
            return false;
        }
        return true;
    }

    // An id named in a cell must exist in _ids; ids below _least mean "none" and pass.
    void Ref(const Sheet& _sheet, const Row& _row, size_t _column, const IdSet& _ids,
             const char* _table, int32_t _least = 0) {
        int32_t id = 0;
        if (Int(_sheet, _row, _column, id)) {
            RefId(_sheet, _row, _column, id, _ids, _table, _least);
        }
    }
    void RefId(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id, const IdSet& _ids,
               const char* _table, int32_t _least = 0) {
        if (_id >= _least && _ids.count(_id) == 0) {
            Problem(_sheet, _row, _column,
                    "id " + std::to_string(_id) + " is not in " + std::string(_table));
        }
    }
    void TextRef(const Sheet& _sheet, const Row& _row, size_t _column) {
        Ref(_sheet, _row, _column, m_texts, "LocalizeData", std::numeric_limits<int32_t>::min());
    }

    // A map change to (_map, _start): the map exists and every layout of it has that start.
    void MapTarget(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _map,
                   int32_t _start) {
        if (m_maps.count(_map) == 0) {
            Problem(_sheet, _row, _column, "map " + std::to_string(_map) + " is not in MapData");
            return;
        }
        if (_start < 1) {
            Problem(_sheet, _row, _column,
                    "start " + std::to_string(_start) + " on map " + std::to_string(_map) +
                        ": start ids count from 1");
            return;
        }
        const auto layouts = m_mapLayouts.find(_map);
        if (layouts == m_mapLayouts.end()) {
            return;  // the map's own row reports its missing layouts
        }
        for (const auto& option : layouts->second) {
            const auto starts = m_optionStarts.find(option);
            if (starts != m_optionStarts.end() && starts->second < _start) {
                Problem(_sheet, _row, _column,
                        "map " + std::to_string(_map) + " has no start " + std::to_string(_start) +
                            " (its option sheet " + option + " has " +
                            std::to_string(starts->second) + " PLAYER_BASIC rows)");
            }
        }
    }

    // ---- what exists ---------------------------------------------------------------------

    IdSet Ids(const char* _name) {
        IdSet ids;
        const Sheet& sheet = Table(_name);
        for (const auto& row : sheet.csv.rows) {
            int32_t id = 0;
            if (!row.cells.empty() && ParseInt(row.cells[0], id)) {
                ids.insert(id);
            }
        }
        return ids;
    }

    void CollectIds() {
        for (const auto& row : Table("MapData").csv.rows) {
            int32_t id = 0;
            // The map table skips rows whose second cell is empty.
            if (row.cells.size() > 1 && !row.cells[1].empty() && ParseInt(row.cells[0], id)) {
                m_maps.insert(id);
                int32_t random = 0;
                if (row.cells.size() > 2 && ParseInt(row.cells[2], random)) {
                    m_mapRandom.emplace(id, random);
                }
            }
        }
        m_randoms = Ids("MapRandomData");
        m_effects = Ids("ActionEffectData");
        m_enemies = Ids("EnemyData");
        m_enemyDrops = Ids("EnemyDropData");
        m_gimmicks = Ids("GimmickData");
        m_gimmickDrops = Ids("GimmickDropData");
        m_items = Ids("ItemData");
        m_itemDrops = Ids("ItemDropData");
        m_levels = Ids("ItemLevelData");
        m_players = Ids("PlayerData");
        m_statuses = Ids("StatusData");
        m_minors = Ids("MinorData");
        m_texts = Ids("LocalizeData");
        CollectBehaviours();
        for (const auto& sheet : m_source.Walks().sheets) {
            m_walks.insert(sheet.name);
        }
        for (const auto& sheet : m_source.Options().sheets) {
            m_options.insert(sheet.name);
        }
        for (const auto& sheet : m_source.Scenarios().sheets) {
            m_scripts.insert(sheet.name);
        }
        for (const auto& row : Table("ScenarioInfoData").csv.rows) {
            if (!row.cells.empty()) {
                m_infos.insert(row.cells[0]);
            }
        }
        for (const auto& row : Table("MapRandomData").csv.rows) {
            int32_t id = 0;
            if (row.cells.empty() || !ParseInt(row.cells[0], id)) {
                continue;
            }
            auto& options = m_randomLayouts[id];
            for (size_t c = 1; c + 1 < row.cells.size() && !row.cells[c].empty(); c += 4) {
                options.push_back(row.cells[c + 1]);
            }
        }
        for (const auto& [map, random] : m_mapRandom) {
            const auto layouts = m_randomLayouts.find(random);
            if (layouts != m_randomLayouts.end()) {
                m_mapLayouts[map] = layouts->second;
            }
        }
    }

    // The behaviour class each enemy row selects with the third field of its AI type.
    void CollectBehaviours() {
        for (const auto& row : Table("EnemyData").csv.rows) {
            int32_t id = 0;
            if (row.cells.size() <= 5 || !ParseInt(row.cells[0], id)) {
                continue;
            }
            const auto fields = Split(row.cells[5], '_');
            if (fields.size() >= 3) {
                m_selectors.emplace(id, fields[2]);
                if (fields[2] == kCallerSelector) {
                    m_callers.insert(id);
                }
            }
        }
        for (const auto& row : Table("EnemyDropData").csv.rows) {
            int32_t id = 0;
            if (row.cells.empty() || !ParseInt(row.cells[0], id)) {
                continue;
            }
            for (size_t c = 4; c + 1 < row.cells.size(); c += 2) {
                int32_t enemy = 0;
                int32_t weight = 0;
                if (!ParseInt(row.cells[c], enemy) || !ParseInt(row.cells[c + 1], weight)) {
                    break;
                }
                if (m_callers.count(enemy) > 0 && weight > 0) {
                    m_dropsWithCaller.insert(id);
                }
            }
        }
    }

    // A howler's call creates the enemies of the drop row whose id is the map it calls on.
    void CallerMapLists(const Sheet& _sheet, const Row& _row, size_t _column,
                        const std::string& _what) {
        for (int32_t map : MapsUsingOption(_sheet.name)) {
            if (m_enemyDrops.count(map) == 0) {
                Problem(_sheet, _row, _column,
                        _what + " calls the enemies of EnemyDropData row " + std::to_string(map) +
                            " (the id of the map it calls on), which does not exist");
            }
        }
    }

    // The values of an option row with the column each came from (empty cells are skipped).
    static std::vector<std::pair<int32_t, size_t>> OptionValues(const Row& _row) {
        std::vector<std::pair<int32_t, size_t>> values;
        for (size_t c = 2; c < _row.cells.size(); ++c) {
            int32_t value = 0;
            if (!_row.cells[c].empty() && ParseInt(_row.cells[c], value)) {
                values.emplace_back(value, c);
            }
        }
        return values;
    }

    void CollectOptionSheets() {
        for (const auto& sheet : m_source.Options().sheets) {
            std::map<int32_t, int> starts;
            for (const auto& row : sheet.csv.rows) {
                int32_t flag = 0;
                if (row.cells.size() < 2 || !ParseInt(row.cells[0], flag)) {
                    continue;
                }
                starts[flag] += row.cells[1] == "PLAYER_BASIC" ? 1 : 0;
            }
            int fewest = std::numeric_limits<int>::max();
            for (const auto& [flag, count] : starts) {
                fewest = std::min(fewest, count);
            }
            m_optionStarts[sheet.name] = starts.empty() ? 0 : fewest;
            m_optionFlags[sheet.name] = starts.count(0) > 0;
        }
    }

    // ---- the checks ----------------------------------------------------------------------

    void CheckDuplicateIds() {
        for (const char* name :
             {"MapData", "MapRandomData", "ActionEffectData", "EnemyData", "EnemyDropData",
              "GimmickData", "GimmickDropData", "ItemData", "ItemDropData", "ItemLevelData",
              "PlayerData", "StatusData", "MinorData", "ScenarioInfoData", "LocalizeData"}) {
            const Sheet& sheet = Table(name);
            std::map<std::string, int> first;
            for (const auto& row : sheet.csv.rows) {
                if (row.cells.empty() ||
                    (sheet.name == "MapData" && (row.cells.size() < 2 || row.cells[1].empty()))) {
                    continue;
                }
                std::string key = row.cells[0];
                int32_t id = 0;
                if (ParseInt(key, id)) {
                    key = std::to_string(id);
                }
                const auto [it, added] = first.emplace(key, row.line);
                if (!added) {
                    Problem(sheet, row, 0,
                            "id " + key + " repeats row " + std::to_string(it->second) +
                                " (lookups find only the first)");
                }
            }
        }
    }

    void CheckMaps() {
        const Sheet& maps = Table("MapData");
        for (const auto& row : maps.csv.rows) {
            if (row.cells.size() < 2 || row.cells[1].empty()) {
                continue;
            }
            int32_t random = 0;
            if (Int(maps, row, 2, random)) {
                if (m_randoms.count(random) == 0) {
                    Problem(maps, row, 2,
                            "id " + std::to_string(random) + " is not in MapRandomData");
                } else if (m_randomLayouts[random].empty()) {
                    Problem(maps, row, 2,
                            "MapRandomData row " + std::to_string(random) + " has no layout");
                }
            }
            TextRef(maps, row, 4);
        }
        const Sheet& randoms = Table("MapRandomData");
        for (const auto& row : randoms.csv.rows) {
            for (size_t c = 1; c < row.cells.size() && !row.cells[c].empty(); c += 4) {
                if (m_walks.count(row.cells[c]) == 0) {
                    Problem(randoms, row, c,
                            "walk grid \"" + row.cells[c] + "\" is not in MapWalkData");
                }
                if (c + 1 < row.cells.size() && m_options.count(row.cells[c + 1]) == 0) {
                    Problem(randoms, row, c + 1,
                            "option sheet \"" + row.cells[c + 1] + "\" is not in MapOptionData");
                }
            }
        }
    }

    // The game reads 32 by 32 cells and ignores the rest; anything beyond is a mistake.
    void CheckWalkGrids() {
        for (const auto& sheet : m_source.Walks().sheets) {
            if (sheet.csv.rows.size() > 32) {
                Problem(sheet, sheet.csv.rows[32], 0,
                        "a walk grid has exactly 32 rows; the game ignores this one and the rest");
            }
            for (size_t y = 0; y < sheet.csv.rows.size() && y < 32; ++y) {
                const Row& row = sheet.csv.rows[y];
                if (row.cells.size() > 32) {
                    Problem(sheet, row, 32,
                            "a walk grid row has exactly 32 cells; the game ignores the rest");
                }
                // A wall surrounded by walls keeps the grid's own number as its tile, and the
                // tile sets draw numbers 0 to 63 only: anything else would leave a hole.
                for (size_t x = 0; x < row.cells.size() && x < 32; ++x) {
                    int32_t value = 0;
                    if (ParseInt(row.cells[x], value) && (value < 0 || value >= kTileCount)) {
                        Problem(sheet, row, x,
                                "tile number " + std::to_string(value) +
                                    " is outside the tile sets (0 to " +
                                    std::to_string(kTileCount - 1) + ")");
                    }
                }
            }
        }
    }

    // The map a board is entered as, for the exits that lead one floor further.
    std::vector<int32_t> MapsUsingOption(const std::string& _option) const {
        std::vector<int32_t> maps;
        for (const auto& [map, options] : m_mapLayouts) {
            if (std::find(options.begin(), options.end(), _option) != options.end()) {
                maps.push_back(map);
            }
        }
        return maps;
    }

    void CheckOptionSheets() {
        for (const auto& sheet : m_source.Options().sheets) {
            if (!m_optionFlags[sheet.name]) {
                Problem(sheet, "no rows of flag 0 (the table every map falls back to)");
            }
            for (const auto& row : sheet.csv.rows) {
                if (row.cells.size() < 2) {
                    continue;
                }
                const FormatType* format =
                    FindEnum(MapOptionData::Table::Data::kFormatTypeNames, row.cells[1]);
                if (format == nullptr) {
                    continue;  // the table rejects unknown types
                }
                const FormatType type = *format;
                const std::string& typeName = row.cells[1];
                const auto values = OptionValues(row);
                const size_t needed = OptionValueCount(type);
                if (values.size() < needed) {
                    Problem(sheet, row, 1,
                            typeName + " needs " + std::to_string(needed) + " values, found " +
                                std::to_string(values.size()));
                    continue;
                }
                const int32_t id = values[0].first;
                const size_t column = values[0].second;
                if (type == FormatType::MAP_CONNECT) {
                    MapTarget(sheet, row, column, id, values[1].first);
                    CheckCell(sheet, row, values[2], values[3]);
                    continue;
                }
                if (type == FormatType::MAP_ROOM) {
                    if (values[0].first > values[1].first || values[2].first > values[3].first ||
                        values[0].first < 0 || values[2].first < 1) {
                        Problem(sheet, row, column,
                                "room counts and sizes must be least then most, sizes from 1");
                    }
                    continue;
                }
                CheckCell(sheet, row, values[1], values[2]);
                if (type == FormatType::PLAYER_BASIC) {
                    RefId(sheet, row, column, id, m_players, "PlayerData");
                } else if (type == FormatType::MINOR_BASIC) {
                    RefId(sheet, row, column, id, m_minors, "MinorData");
                } else if (type == FormatType::ENEMY_BASIC) {
                    RefId(sheet, row, column, id, m_enemies, "EnemyData");
                    if (m_callers.count(id) > 0) {
                        CallerMapLists(sheet, row, column, "enemy " + std::to_string(id));
                    }
                    if (id == kWideBossId && values[2].first > kWideBossLastRow) {
                        Problem(sheet, row, values[2].second,
                                "enemy " + std::to_string(kWideBossId) + " closes rows 0 to " +
                                    std::to_string(kWideBossLastRow) +
                                    " and must stand in them, found row " +
                                    std::to_string(values[2].first));
                    }
                } else if (type == FormatType::ENEMY_RANDOM) {
                    RefId(sheet, row, column, id, m_enemyDrops, "EnemyDropData");
                    if (m_dropsWithCaller.count(id) > 0) {
                        CallerMapLists(sheet, row, column,
                                       "a howler of EnemyDropData row " + std::to_string(id));
                    }
                } else if (type == FormatType::GIMMICK_BASIC) {
                    RefId(sheet, row, column, id, m_gimmicks, "GimmickData");
                    if (id == 1) {
                        // The next-floor exit leads to the map after the one being played.
                        for (int32_t map : MapsUsingOption(sheet.name)) {
                            MapTarget(sheet, row, column, map + 1, 1);
                        }
                    }
                } else if (type == FormatType::GIMMICK_RANDOM) {
                    RefId(sheet, row, column, id, m_gimmickDrops, "GimmickDropData");
                } else if (type == FormatType::ITEM_BASIC) {
                    RefId(sheet, row, column, id, m_items, "ItemData");
                } else if (type == FormatType::ITEM_RANDOM) {
                    RefId(sheet, row, column, id, m_itemDrops, "ItemDropData");
                } else if (type == FormatType::SCENARIO || type == FormatType::SCENARIO_2) {
                    ScenarioRef(sheet, row, column, id);
                }
            }
        }
    }

    // A board cell: both coordinates 0 to 31, or both -1 (a random free cell / on entry).
    void CheckCell(const Sheet& _sheet, const Row& _row, std::pair<int32_t, size_t> _x,
                   std::pair<int32_t, size_t> _y) {
        const bool none = _x.first == -1 && _y.first == -1;
        const bool onBoard = _x.first >= 0 && _x.first < 32 && _y.first >= 0 && _y.first < 32;
        if (!none && !onBoard) {
            Problem(_sheet, _row, _x.second,
                    "cell (" + std::to_string(_x.first) + ", " + std::to_string(_y.first) +
                        ") is off the board (0 to 31, or -1, -1)");
        }
    }

    void ScenarioRef(const Sheet& _sheet, const Row& _row, size_t _column, int32_t _id) {
        const std::string name = ScenarioName(_id);
        if (m_scripts.count(name) == 0) {
            Problem(
                _sheet, _row, _column,
                "scenario " + std::to_string(_id) + " has no script ScenarioData/" + name + ".csv");
        } else if (m_infos.count(name) == 0) {
            Problem(_sheet, _row, _column,
                    "scenario " + std::to_string(_id) + " has no ScenarioInfoData row");
        }
    }

    void CheckEffects() {
        const Sheet& sheet = Table("ActionEffectData");
        for (const auto& row : sheet.csv.rows) {
            TextRef(sheet, row, 7);
            for (size_t kindColumn : {size_t{8}, size_t{11}}) {
                if (kindColumn >= row.cells.size() ||
                    row.cells[kindColumn] == ActionEffectData::kNone) {
                    continue;
                }
                const ValueType* kind =
                    FindEnum(ActionEffectData::kValueTypeNames, row.cells[kindColumn]);
                const size_t amountColumn = kindColumn + 2;
                if (kind == nullptr || amountColumn >= row.cells.size()) {
                    continue;  // the table rejects both
                }
                for (const auto& piece : Split(row.cells[amountColumn], '|')) {
                    int32_t amount = 0;
                    if (!ParseInt(piece, amount)) {
                        Problem(sheet, row, amountColumn,
                                "amount \"" + piece +
                                    "\" is not a decimal integer (alternatives "
                                    "are separated by '|')");
                        continue;
                    }
                    EffectAmountRef(sheet, row, amountColumn, *kind, amount);
                }
            }
        }
    }

    void EffectAmountRef(const Sheet& _sheet, const Row& _row, size_t _column, ValueType _kind,
                         int32_t _amount) {
        switch (_kind) {
            case ValueType::STATUS_GET:
            case ValueType::STATUS_REMOVE:
                RefId(_sheet, _row, _column, _amount, m_statuses, "StatusData");
                break;
            case ValueType::CREATE_MINOR:
                RefId(_sheet, _row, _column, _amount, m_minors, "MinorData");
                break;
            case ValueType::CREATE_ENEMY:
                RefId(_sheet, _row, _column, _amount, m_enemies, "EnemyData");
                break;
            case ValueType::CREATE_GIMMICK:
                RefId(_sheet, _row, _column, _amount, m_gimmicks, "GimmickData");
                break;
            case ValueType::CREATE_ITEM:
                RefId(_sheet, _row, _column, _amount, m_items, "ItemData");
                break;
            case ValueType::CREATE_ENEMY_LIST:
                RefId(_sheet, _row, _column, _amount, m_enemyDrops, "EnemyDropData");
                break;
            case ValueType::CREATE_GIMMICK_LIST:
                RefId(_sheet, _row, _column, _amount, m_gimmickDrops, "GimmickDropData");
                break;
            case ValueType::CREATE_ITEM_LIST:
                RefId(_sheet, _row, _column, _amount, m_itemDrops, "ItemDropData");
                break;
            case ValueType::MAP_NEXT:
            case ValueType::MAP_NEXT_CONFIRMATION:
            case ValueType::MAP_NEXT_ADVERTISEMENT:
            case ValueType::MAP_RETIRE:
                if (m_maps.count(_amount) == 0) {
                    Problem(_sheet, _row, _column,
                            "map " + std::to_string(_amount) + " is not in MapData");
                }
                break;
            default:
                break;
        }
    }

    // A behaviour descriptor: target_idle_chase[_distance]; the standard behaviour reads four.
    void CheckAiType(const Sheet& _sheet, const Row& _row, size_t _column) {
        if (_column >= _row.cells.size()) {
            return;
        }
        const auto fields = Split(_row.cells[_column], '_');
        if (fields.size() < 3) {
            Problem(_sheet, _row, _column,
                    "a behaviour needs at least three fields joined by '_' (target, idle move, "
                    "class or chase move), found \"" +
                        _row.cells[_column] + "\"");
            return;
        }
        const std::string& selector = fields[2];
        const bool special = ActionBase::IsSpecialSelector(selector);
        // Any code the next-cell strategies do not know leaves the object standing still.
        const char* const kFieldNames[] = {"", "idle move (second field)",
                                           "chase move (third field)"};
        for (const size_t field : {size_t{1}, size_t{2}}) {
            const std::string& code = fields[field];
            if (IsMovementCode(code)) {
                continue;
            }
            const bool looksLikeSelector = code.size() == 3 && (code[0] == 'B' || code[0] == 'S') &&
                                           std::isdigit(static_cast<unsigned char>(code[1])) &&
                                           std::isdigit(static_cast<unsigned char>(code[2]));
            if (field == 2 && looksLikeSelector) {
                Problem(_sheet, _row, _column,
                        "no behaviour is named \"" + code +
                            "\" (the bosses are B01 to B07, the caller S01); the object would "
                            "get the standard behaviour and stand still");
            } else {
                Problem(_sheet, _row, _column,
                        "unknown movement code \"" + code + "\" as the " + kFieldNames[field] +
                            " (C, C2, R, W0, W4, S01, B01 to B07, or E or F to stand still); the "
                            "object would stand still");
            }
        }
        int32_t distance = 0;
        if (!special && (fields.size() < 4 || !ParseInt(fields[3], distance))) {
            Problem(_sheet, _row, _column,
                    "the standard behaviour reads a notice distance as its fourth field, found \"" +
                        _row.cells[_column] + "\"");
        }
    }

    void CheckEnemies() {
        const Sheet& sheet = Table("EnemyData");
        for (const auto& row : sheet.csv.rows) {
            // The behaviour looks effects up only for ids above 0.
            Ref(sheet, row, 3, m_effects, "ActionEffectData", 1);
            Ref(sheet, row, 4, m_effects, "ActionEffectData", 1);
            CheckAiType(sheet, row, 5);
            CheckSpecialBehaviour(sheet, row);
            Ref(sheet, row, 7, m_itemDrops, "ItemDropData");
            Ref(sheet, row, 8, m_gimmickDrops, "GimmickDropData");
            Ref(sheet, row, 9, m_enemies, "EnemyData");
            TextRef(sheet, row, 13);
            TextRef(sheet, row, 14);
        }
    }

    // Boss and caller behaviours name effects and scenarios of their own, and each boss class
    // handles its fall only for the one enemy id it was written for.
    void CheckSpecialBehaviour(const Sheet& _sheet, const Row& _row) {
        int32_t id = 0;
        if (_row.cells.size() <= 5 || !ParseInt(_row.cells[0], id)) {
            return;
        }
        const auto selector = m_selectors.find(id);
        if (selector == m_selectors.end()) {
            return;
        }
        const std::string& name = selector->second;
        int32_t boss = 0;
        if (name.size() == 3 && name[0] == 'B' && name[1] == '0' && name[2] >= '1' &&
            name[2] <= '7') {
            boss = name[2] - '0';
        }
        if (boss == 0 && name != kCallerSelector) {
            return;
        }
        auto needEffect = [&](int32_t _effect, const std::string& _why) {
            if (m_effects.count(_effect) == 0) {
                Problem(_sheet, _row, 5,
                        name + " " + _why + " action effect " + std::to_string(_effect) +
                            ", which is not in ActionEffectData");
            }
        };
        auto needScenario = [&](int32_t _scenario, const std::string& _why) {
            const std::string script = ScenarioName(_scenario);
            if (m_scripts.count(script) == 0 || m_infos.count(script) == 0) {
                Problem(_sheet, _row, 5,
                        name + " " + _why + " scenario " + std::to_string(_scenario) +
                            ", which has no script with a ScenarioInfoData row");
            }
        };
        if (name == kCallerSelector) {
            needEffect(kCallEffectId, "ends its call with");
            needScenario(kCallScenarioId, "opens with its call");
            return;
        }
        const int32_t bossId = kFirstBossId + boss - 1;
        if (id != bossId) {
            Problem(_sheet, _row, 0,
                    "enemy " + std::to_string(id) + " uses " + name +
                        ", which handles its fall only for enemy " + std::to_string(bossId) +
                        ": it would be removed without its finishing effect and scenario");
        }
        needEffect(kBossFallEffectId, "falls with");
        needScenario(boss == 7 ? kLastBossScenarioId : kBossScenarioId, "opens at its fall");
        // Bosses 5 and 6 summon with their normal effect: it has to create enemies.
        int32_t normal = 0;
        if ((boss == 5 || boss == 6) && _row.cells.size() > 3 && ParseInt(_row.cells[3], normal)) {
            const Row* effect = EffectRow(normal);
            bool creates = false;
            for (size_t kind : {size_t{8}, size_t{11}}) {
                creates = creates || (effect != nullptr && kind < effect->cells.size() &&
                                      (effect->cells[kind] == "CREATE_ENEMY" ||
                                       effect->cells[kind] == "CREATE_ENEMY_LIST"));
            }
            if (!creates) {
                Problem(_sheet, _row, 3,
                        name + " summons with its normal effect, but effect " +
                            std::to_string(normal) + " creates no enemies (CREATE_ENEMY or " +
                            "CREATE_ENEMY_LIST)");
            }
        }
    }

    const Row* EffectRow(int32_t _id) const {
        for (const auto& row : Table("ActionEffectData").csv.rows) {
            int32_t id = 0;
            if (!row.cells.empty() && ParseInt(row.cells[0], id) && id == _id) {
                return &row;
            }
        }
        return nullptr;
    }

    void CheckDrops(const char* _name, const IdSet& _ids, const char* _target) {
        const Sheet& sheet = Table(_name);
        for (const auto& row : sheet.csv.rows) {
            int32_t least = 0;
            int32_t most = 0;
            int32_t rate = 0;
            if (Int(sheet, row, 1, least) && Int(sheet, row, 2, most) && least > most) {
                Problem(sheet, row, 2,
                        "most draws " + std::to_string(most) + " is below least draws " +
                            std::to_string(least));
            }
            if (Int(sheet, row, 3, rate) && (rate < 0 || rate > 100)) {
                Problem(sheet, row, 3, "a rate is a percentage from 0 to 100");
            }
            // Pairs are read until a cell that is not an integer, as the table does.
            for (size_t c = 4; c + 1 < row.cells.size(); c += 2) {
                int32_t id = 0;
                int32_t weight = 0;
                if (!ParseInt(row.cells[c], id) || !ParseInt(row.cells[c + 1], weight)) {
                    break;
                }
                RefId(sheet, row, c, id, _ids, _target);
                if (weight < 0) {
                    Problem(sheet, row, c + 1, "a weight cannot be negative");
                }
            }
        }
    }

    void CheckGimmicks() {
        const Sheet& sheet = Table("GimmickData");
        std::map<int32_t, const Row*> effectsById;
        const Sheet& effects = Table("ActionEffectData");
        for (const auto& row : effects.csv.rows) {
            int32_t id = 0;
            if (!row.cells.empty() && ParseInt(row.cells[0], id)) {
                effectsById.emplace(id, &row);
            }
        }
        for (const auto& row : sheet.csv.rows) {
            int32_t id = 0;
            int32_t effect = 0;
            if (!Int(sheet, row, 0, id) || !Int(sheet, row, 4, effect)) {
                continue;
            }
            const bool fixedExit = id >= 2 && id <= 7;
            const bool usesEffect = fixedExit || (id >= 10 && id <= 15) || id == 30 || id == 31;
            if (usesEffect && effect < 0) {
                Problem(sheet, row, 4, "this kind of gimmick acts through its effect; name one");
            } else {
                RefId(sheet, row, 4, effect, m_effects, "ActionEffectData", usesEffect ? 0 : 1);
            }
            if (fixedExit && m_effects.count(effect) > 0) {
                const Row& effectRow = *effectsById[effect];
                const bool hasValue =
                    effectRow.cells.size() > 10 && effectRow.cells[8] != ActionEffectData::kNone;
                if (!hasValue) {
                    Problem(sheet, row, 4,
                            "a fixed exit takes its map from its effect's first value; effect " +
                                std::to_string(effect) + " has none");
                } else {
                    for (const auto& piece : Split(effectRow.cells[10], '|')) {
                        int32_t map = 0;
                        if (ParseInt(piece, map)) {
                            MapTarget(sheet, row, 4, map, 1);
                        }
                    }
                }
            }
            if (id >= 50 && id <= 98) {
                CheckAiType(sheet, row, 5);
            }
            if (row.cells.size() > 7) {
                for (const auto& piece : Split(row.cells[7], '|')) {
                    int32_t next = 0;
                    if (!ParseInt(piece, next)) {
                        Problem(sheet, row, 7,
                                "evolution \"" + piece +
                                    "\" is not a decimal integer (ids are separated by '|')");
                    } else {
                        RefId(sheet, row, 7, next, m_gimmicks, "GimmickData");
                    }
                }
            }
        }
    }

    void CheckItems() {
        const Sheet& sheet = Table("ItemData");
        for (const auto& row : sheet.csv.rows) {
            Ref(sheet, row, 2, m_levels, "ItemLevelData", std::numeric_limits<int32_t>::min());
            Ref(sheet, row, 4, m_effects, "ActionEffectData");
            Ref(sheet, row, 5, m_items, "ItemData");
            TextRef(sheet, row, 7);
            TextRef(sheet, row, 8);
            if (row.cells.size() > 9 && row.cells[1] != "SPECIAL") {
                bool soundRoom = false;
                if (TableRow::ParseBool(row.cells[9], soundRoom) && soundRoom) {
                    Problem(sheet, row, 9,
                            "only a SPECIAL item can open the sound room (the title screen "
                            "looks among special items)");
                }
            }
        }
    }

    void CheckItemLevels() {
        const Sheet& sheet = Table("ItemLevelData");
        for (const auto& row : sheet.csv.rows) {
            int32_t previous = std::numeric_limits<int32_t>::min();
            for (size_t c = 1; c < 13 && c < row.cells.size() && !row.cells[c].empty(); c += 4) {
                int32_t param = 0;
                if (c + 1 < row.cells.size() && ParseInt(row.cells[c + 1], param)) {
                    if (c == 1 && param > 0) {
                        Problem(sheet, row, c + 1,
                                "the first level must start at param 0 (a new item has param 0)");
                    } else if (param <= previous) {
                        Problem(sheet, row, c + 1, "level params must rise from group to group");
                    }
                    previous = param;
                }
                if (c + 3 < row.cells.size()) {
                    Ref(sheet, row, c + 3, m_effects, "ActionEffectData");
                }
            }
        }
    }

    void CheckPlayers() {
        const Sheet& sheet = Table("PlayerData");
        for (const auto& row : sheet.csv.rows) {
            Ref(sheet, row, 3, m_effects, "ActionEffectData");
        }
    }

    void CheckStatuses() {
        const Sheet& sheet = Table("StatusData");
        for (const auto& row : sheet.csv.rows) {
            if (row.cells.size() > 2 && row.cells[2] == "POISON") {
                Ref(sheet, row, 5, m_effects, "ActionEffectData",
                    std::numeric_limits<int32_t>::min());
            }
            TextRef(sheet, row, 7);
            TextRef(sheet, row, 8);
        }
    }

    void CheckMinors() {
        const Sheet& sheet = Table("MinorData");
        for (const auto& row : sheet.csv.rows) {
            int32_t id = 0;
            int32_t param = 0;
            if (!Int(sheet, row, 0, id) || !Int(sheet, row, 2, param)) {
                continue;
            }
            if (id == 1) {
                RefId(sheet, row, 2, param, m_itemDrops, "ItemDropData",
                      std::numeric_limits<int32_t>::min());
            } else if (id >= 10 && id <= 19) {
                MapTarget(sheet, row, 2, param, 1);
            } else if ((id >= 100 && id <= 199) || (id >= 300 && id <= 399)) {
                ScenarioRef(sheet, row, 2, param);
            }
        }
    }

    void CheckScenarioInfo() {
        const Sheet& sheet = Table("ScenarioInfoData");
        for (const auto& row : sheet.csv.rows) {
            if (row.cells.empty()) {
                continue;
            }
            if (m_scripts.count(row.cells[0]) == 0) {
                Problem(sheet, row, 0,
                        "no script ScenarioData/" + row.cells[0] + ".csv (names are five digits)");
            }
            if (row.cells.size() > 4 && row.cells[4] != "-1" && m_infos.count(row.cells[4]) == 0) {
                Problem(sheet, row, 4,
                        "scenario \"" + row.cells[4] + "\" has no ScenarioInfoData row");
            }
        }
    }

    void CheckScenarioScripts() {
        for (const auto& sheet : m_source.Scenarios().sheets) {
            if (!IsScenarioName(sheet.name)) {
                Problem(
                    sheet,
                    "a script is named by its scenario id in five digits (00042.csv), found \"" +
                        sheet.name + "\"");
            }
            if (m_infos.count(sheet.name) == 0) {
                Problem(sheet,
                        "no ScenarioInfoData row names this script (the player reads it "
                        "when the script opens)");
            }
            for (const auto& row : sheet.csv.rows) {
                CheckCommand(sheet, row);
            }
        }
    }

    void CheckCommand(const Sheet& _sheet, const Row& _row) {
        const std::string& keyword = _row.cells[0];
        const CommandType* command = FindEnum(ScenarioData::Command::kKeywords, keyword);
        if (command == nullptr) {
            std::string known;
            for (const auto& [name, value] : ScenarioData::Command::kKeywords) {
                known += (known.empty() ? "" : ", ") + std::string(name);
            }
            Problem(_sheet, _row, 0,
                    "unknown command \"" + keyword + "\" (" + known +
                        "; the player would read it as start)");
            return;
        }
        auto param = [&](size_t _index) -> const std::string* {
            return _index + 1 < _row.cells.size() ? &_row.cells[_index + 1] : nullptr;
        };
        int32_t value = 0;
        if (*command == CommandType::MESSAGE) {
            TextRef(_sheet, _row, 3);
        } else if (*command == CommandType::WAIT) {
            const std::string* mode = param(0);
            if (mode != nullptr && *mode == "time") {
                const std::string* seconds = param(1);
                char* end = nullptr;
                if (seconds == nullptr || seconds->empty() ||
                    (std::strtod(seconds->c_str(), &end), *end != '\0')) {
                    Problem(_sheet, _row, 2, "expected seconds as a decimal number");
                }
            } else if (mode == nullptr || *mode != "command") {
                Problem(_sheet, _row, 1,
                        "wait takes \"time\" and seconds, or \"command\" (the script would "
                        "never continue)");
            }
        } else if (*command == CommandType::SS) {
            Int(_sheet, _row, 3, value);
        } else if (*command == CommandType::TUTORIAL || *command == CommandType::SE) {
            Int(_sheet, _row, 1, value);
        } else if (*command == CommandType::BGM && param(0) != nullptr && *param(0) == "play") {
            Int(_sheet, _row, 2, value);
        }
    }

    void CheckTexts() {
        const Sheet& sheet = Table("LocalizeData");
        const char* const languages[] = {"Japanese", "English", "Chinese"};
        for (const auto& row : sheet.csv.rows) {
            for (size_t language = 0; language < 3; ++language) {
                const size_t column = language + 1;
                if (column >= row.cells.size()) {
                    Problem(sheet, row, column,
                            std::string("the ") + languages[language] + " text is missing");
                } else if (row.cells[column].empty()) {
                    Problem(sheet, row, column,
                            std::string("the ") + languages[language] + " text is empty");
                }
            }
        }
        for (int32_t id : kProgramTextIds) {
            if (m_texts.count(id) == 0) {
                Problem(sheet, "text " + std::to_string(id) + " is missing (the program shows it)");
            }
        }
    }

    void CheckSettings() {
        using Keys = CommonSettingData;
        const Sheet& sheet = Table("CommonSettingData");
        std::map<std::string, const Row*, std::less<>> rows;
        std::map<std::string, int32_t, std::less<>> values;
        for (const auto& row : sheet.csv.rows) {
            if (row.cells.size() < 2) {
                continue;
            }
            const std::string& key = row.cells[0];
            if (std::find(std::begin(Keys::kKeys), std::end(Keys::kKeys), key) ==
                std::end(Keys::kKeys)) {
                Problem(sheet, row, 0, "unknown setting \"" + key + "\" (keys match exactly)");
                continue;
            }
            const auto [it, added] = rows.emplace(key, &row);
            if (!added) {
                Problem(sheet, row, 0,
                        "setting " + key + " repeats row " + std::to_string(it->second->line) +
                            " (the game reads the first)");
                continue;
            }
            if (key == Keys::KeyPrivacyPolicyURL) {
                if (row.cells[1].rfind("https://", 0) != 0) {
                    Problem(sheet, row, 1,
                            "the privacy-policy address must be an https:// address");
                }
                continue;
            }
            int32_t value = 0;
            if (Int(sheet, row, 1, value)) {
                values.emplace(key, value);
            }
        }
        for (std::string_view key : Keys::kKeys) {
            if (rows.count(key) == 0) {
                Problem(sheet, "setting " + std::string(key) + " is missing");
            }
        }
        auto has = [&values](std::string_view _key) { return values.count(_key) > 0; };
        auto value = [&values](std::string_view _key) { return values.find(_key)->second; };
        auto at = [&rows](std::string_view _key) -> const Row& { return *rows.find(_key)->second; };
        if (has(Keys::KeyBaseMapId) && has(Keys::KeyBaseMapStartId)) {
            MapTarget(sheet, at(Keys::KeyBaseMapId), 1, value(Keys::KeyBaseMapId),
                      value(Keys::KeyBaseMapStartId));
        }
        if (has(Keys::KeySoundMapId)) {
            MapTarget(sheet, at(Keys::KeySoundMapId), 1, value(Keys::KeySoundMapId), 1);
        }
        if (has(Keys::KeyEndingScenarioId)) {
            ScenarioRef(sheet, at(Keys::KeyEndingScenarioId), 1, value(Keys::KeyEndingScenarioId));
            // The ending retires the run to the first start of map 1.
            MapTarget(sheet, at(Keys::KeyEndingScenarioId), 1, 1, 1);
        }
        if (has(Keys::KeyDefaultPlayerLifeMax) && value(Keys::KeyDefaultPlayerLifeMax) < 1) {
            Problem(sheet, at(Keys::KeyDefaultPlayerLifeMax), 1,
                    "a new player needs at least 1 life");
        }
    }

    const ContentSource& m_source;
    std::vector<std::string> m_problems;
    IdSet m_maps, m_randoms, m_effects, m_enemies, m_enemyDrops, m_gimmicks, m_gimmickDrops,
        m_items, m_itemDrops, m_levels, m_players, m_statuses, m_minors, m_texts;
    std::set<std::string> m_walks, m_options, m_scripts, m_infos;
    std::map<int32_t, std::string> m_selectors;  // enemy id: third field of its AI type
    IdSet m_callers;                             // enemies whose behaviour calls its pack
    IdSet m_dropsWithCaller;                     // enemy drop rows that can yield one
    std::map<int32_t, int32_t> m_mapRandom;      // map id: random id
    std::map<int32_t, std::vector<std::string>> m_randomLayouts;  // random id: options
    std::map<int32_t, std::vector<std::string>> m_mapLayouts;     // map id: options
    std::map<std::string, int> m_optionStarts;  // option sheet: fewest starts of any flag table
    std::map<std::string, bool> m_optionFlags;  // option sheet: has a flag 0 table
};

}  // namespace

std::string ContentLint::Where(const ContentSource::Sheet& _sheet, const engine::CsvRow& _row,
                               size_t _column) {
    std::string line = _sheet.file + ", row " + std::to_string(_row.line) + ", column " +
                       std::to_string(_column + 1);
    const std::string header = _sheet.csv.ColumnName(_column);
    if (!header.empty()) {
        line += " (" + header + ")";
    }
    return line;
}

ContentLint::Report ContentLint::Run(const std::filesystem::path& _source) {
    const ContentSource source = ContentSource::Read(_source);
    // First the game's own rules, through the same reads as the game's store: a sheet that the
    // game would refuse stops here with the table's message.
    std::string error;
    const auto master = MasterData::Build(
        [&source](const std::string& _name) -> std::optional<engine::CsvSheet> {
            const ContentSource::Sheet* sheet = source.Find(_name);
            if (sheet == nullptr) {
                return std::nullopt;
            }
            return sheet->csv;
        },
        error);
    if (!master) {
        throw ContentError(error);
    }
    Report report;
    report.problems = Checker(source).Run();
    for (auto& problem : RegionChains::Check(source)) {
        report.problems.push_back(std::move(problem));
    }
    size_t rows = 0;
    for (const auto& sheet : source.Tables()) {
        rows += sheet.csv.rows.size();
    }
    report.counts = std::to_string(source.Tables().size()) + " tables, " + std::to_string(rows) +
                    " rows, " + std::to_string(source.Walks().sheets.size()) + " walk grids, " +
                    std::to_string(source.Options().sheets.size()) + " option sheets, " +
                    std::to_string(source.Scenarios().sheets.size()) + " scenario scripts, " +
                    std::to_string(source.Table("LocalizeData")->csv.rows.size()) + " texts";
    return report;
}

}  // namespace kw
