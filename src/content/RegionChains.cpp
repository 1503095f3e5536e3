/*
 * Follows the ways on from map to map, starting where a big tree or a fixed exit gimmick leads,
 * and reports chains that loop or stop short of the ending scenario. Run first calls Collect,
 * which indexes the tables into maps, option sheets, guardians and entrances; the walk only reads
 * these. Walk then goes depth first through WaysOn, with the current path in a vector passed by
 * reference and the maps already dealt with in m_finished, which all entrances share. Problems
 * gather in m_problems in the order they are found.
 */
#include "content/RegionChains.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "content/ContentLint.h"
#include "content/ContentSource.h"
#include "data/IntText.h"
#include "data/TableRow.h"

namespace kw {

namespace {

using Sheet = ContentSource::Sheet;
using Row = engine::CsvRow;

// The next-floor exit, the guardians' fall that creates it and the ids the guardians have.
constexpr int32_t kNextFloorGimmickId = 1;
constexpr int32_t kBossFallEffectId = 150;
constexpr int32_t kFirstBossId = 50;  // B01 ... B07 are written for 50 ... 56
constexpr int32_t kFirstBigTreeId = 10;
constexpr int32_t kLastBigTreeId = 19;
constexpr int32_t kFirstFixedExitId = 2;
constexpr int32_t kLastFixedExitId = 7;

// False for a column past the end of a short row, in which case _value keeps what the caller put
// there.
bool Int(const Row& _row, size_t _column, int32_t& _value) {
    return _column < _row.cells.size() && ParseInt32(_row.cells[_column], _value);
}

// Splits a cell at '|' and keeps the pieces that parse, so "12|40" gives 12 and 40. The loop runs
// on <= so that the piece after the last bar is looked at too; begin then becomes size + 1 and
// ends the loop.
std::vector<int32_t> Alternatives(const std::string& _text) {
    std::vector<int32_t> values;
    size_t begin = 0;
    while (begin <= _text.size()) {
        size_t end = _text.find('|', begin);
        end = end == std::string::npos ? _text.size() : end;
        Row piece;
        piece.cells.push_back(_text.substr(begin, end - begin));
        int32_t value = 0;
        if (Int(piece, 0, value)) {
            values.push_back(value);
        }
        begin = end + 1;
    }
    return values;
}

// An option row's values (empty cells are skipped, as the table does).
std::vector<int32_t> OptionValues(const Row& _row) {
    std::vector<int32_t> values;
    // Column 1 is the row's type, which ForEachOptionRow passes on by itself. Skipped cells close
    // up, so index 0 of the result is the first cell from column 2 on that parses, not necessarily
    // column 2.
    for (size_t c = 2; c < _row.cells.size(); ++c) {
        int32_t value = 0;
        if (!_row.cells[c].empty() && Int(_row, c, value)) {
            values.push_back(value);
        }
    }
    return values;
}

// Keeps pointers to rows and sheets of the source, so the source has to outlive the walker.
// Nothing is reset between runs, so one walker serves one Run.
class Walker {
public:
    explicit Walker(const ContentSource& _source) : m_source(_source) {}

    std::vector<std::string> Run() {
        Collect();
        // Without an ending id no chain could be judged, so nothing is walked.
        if (m_ending < 0) {
            return m_problems;  // the settings check reports a missing ending
        }
        // The multimap gives the entrances in ascending map id. When two lead to the same map, the
        // second walk returns at once if the first finished that map.
        for (const auto& [start, from] : m_entrances) {
            const auto map = m_maps.find(start);
            // Passed over are unknown maps, maps that are no dungeon, the ending itself and maps
            // with neither a next-floor exit nor a guardian.
            if (map == m_maps.end() || !map->second.dungeon || IsEnding(start) ||
                !IsRegion(start)) {
                continue;
            }
            std::vector<int32_t> path;
            Walk(start, start, from, path);
        }
        return m_problems;
    }

private:
    struct Map {
        bool dungeon = false;
        const Row* row = nullptr;
        std::vector<std::string> options;
    };

    // The pointer is dereferenced as it comes, so the tables named in this class must be present
    // in the source.
    const Sheet& Table(const char* _name) const { return *m_source.Table(_name); }

    void Collect() {
        // When an id occurs twice the first usable row wins, because the count test skips the
        // later one.
        for (const auto& row : Table("MapData").csv.rows) {
            int32_t id = 0;
            int32_t random = 0;
            // The map table skips rows whose second cell is empty.
            if (row.cells.size() < 3 || row.cells[1].empty() || !Int(row, 0, id) ||
                !Int(row, 2, random) || m_maps.count(id) > 0) {
                continue;
            }
            Map map;
            map.row = &row;
            TableRow::ParseBool(row.cells[1], map.dungeon);
            for (const auto& layout : Table("MapRandomData").csv.rows) {
                int32_t layoutId = 0;
                if (!Int(layout, 0, layoutId) || layoutId != random) {
                    continue;
                }
                // Groups of four cells start at column 1, and the second cell of a group is the
                // option sheet's name: columns 2, 6, 10 and so on. A group with an empty first
                // cell ends the list.
                for (size_t c = 1; c + 1 < layout.cells.size() && !layout.cells[c].empty();
                     c += 4) {
                    map.options.push_back(layout.cells[c + 1]);
                }
                // The first layout row with the wanted id decides; later ones are not read.
                break;
            }
            m_maps.emplace(id, std::move(map));
        }
        for (const auto& sheet : m_source.Options().sheets) {
            m_options.emplace(sheet.name, &sheet);
        }
        for (const auto& row : Table("EnemyData").csv.rows) {
            int32_t id = 0;
            if (row.cells.size() <= 5 || !Int(row, 0, id)) {
                continue;
            }
            // The boss classes open the way on only for the enemy they were written for.
            const std::string& ai = row.cells[5];
            // The selector is the third part of the cell between '_' signs: "A_B_B03_C" gives
            // "B03", which counts only on enemy 50 + 2 = 52. Without a third '_' the computed
            // length is huge and substr cuts it at the end of the text.
            const size_t first = ai.find('_');
            const size_t second = first == std::string::npos ? first : ai.find('_', first + 1);
            if (second != std::string::npos) {
                const std::string selector =
                    ai.substr(second + 1, ai.find('_', second + 1) - second - 1);
                if (selector.size() == 3 && selector[0] == 'B' && selector[1] == '0' &&
                    selector[2] >= '1' && selector[2] <= '7' &&
                    id == kFirstBossId + (selector[2] - '1')) {
                    m_bosses.insert(id);
                }
            }
        }
        // Worked out once, since the same fall effect stands behind all guardians in WaysOn.
        m_bossOpensWay = EffectCreatesExit(kBossFallEffectId);
        for (const auto& row : Table("MinorData").csv.rows) {
            int32_t id = 0;
            int32_t target = 0;
            if (Int(row, 0, id) && id >= kFirstBigTreeId && id <= kLastBigTreeId &&
                Int(row, 2, target)) {
                m_entrances.emplace(target, "big tree " + std::to_string(id));
            }
        }
        for (const auto& row : Table("GimmickData").csv.rows) {
            int32_t id = 0;
            int32_t effect = 0;
            if (!Int(row, 0, id) || id < kFirstFixedExitId || id > kLastFixedExitId ||
                !Int(row, 4, effect)) {
                continue;
            }
            // Column 10 of the effect's row can list several target maps, and each becomes an
            // entrance of its own.
            const Row* effectRow = EffectRow(effect);
            if (effectRow != nullptr && effectRow->cells.size() > 10) {
                for (int32_t target : Alternatives(effectRow->cells[10])) {
                    m_entrances.emplace(target, "the path of gimmick " + std::to_string(id));
                }
            }
        }
        // If the setting is absent, m_ending stays -1 and Run stops early.
        for (const auto& row : Table("CommonSettingData").csv.rows) {
            if (row.cells.size() > 1 && row.cells[0] == "EndingScenarioId") {
                Int(row, 1, m_ending);
            }
        }
    }

    // Null when no row has the id, so callers have to test the result.
    const Row* EffectRow(int32_t _id) const {
        for (const auto& row : Table("ActionEffectData").csv.rows) {
            int32_t id = 0;
            if (Int(row, 0, id) && id == _id) {
                return &row;
            }
        }
        return nullptr;
    }

    bool EffectCreatesExit(int32_t _effect) const {
        const Row* row = EffectRow(_effect);
        if (row == nullptr) {
            return false;
        }
        // The kind is read at columns 8 and 11, with its ids two columns further on, at 10 and 13.
        // Either place may create the next-floor exit.
        for (size_t kind : {size_t{8}, size_t{11}}) {
            if (kind + 2 < row->cells.size() && row->cells[kind] == "CREATE_GIMMICK") {
                const auto ids = Alternatives(row->cells[kind + 2]);
                if (std::find(ids.begin(), ids.end(), kNextFloorGimmickId) != ids.end()) {
                    return true;
                }
            }
        }
        return false;
    }

    // Calls _f with the type and values of the rows in the map's option sheets, sheet by sheet. An
    // unknown map or sheet gives no calls, so to the callers it looks like a map without options.
    template <typename F>
    void ForEachOptionRow(int32_t _map, F&& _f) const {
        const auto map = m_maps.find(_map);
        if (map == m_maps.end()) {
            return;
        }
        for (const auto& name : map->second.options) {
            const auto sheet = m_options.find(name);
            if (sheet == m_options.end()) {
                continue;  // the lint reports the missing sheet
            }
            for (const auto& row : sheet->second->csv.rows) {
                if (row.cells.size() > 1) {
                    _f(row.cells[1], OptionValues(row));
                }
            }
        }
    }

    // The maps the ways on of _map lead to, in sheet order without repeats.
    std::vector<int32_t> WaysOn(int32_t _map) const {
        std::vector<int32_t> next;
        auto add = [&next](int32_t _target) {
            if (std::find(next.begin(), next.end(), _target) == next.end()) {
                next.push_back(_target);
            }
        };
        ForEachOptionRow(_map, [&](const std::string& _type, const std::vector<int32_t>& _v) {
            if (_v.empty()) {
                return;
            }
            if (_type == "MAP_CONNECT") {
                add(_v[0]);
            } else if (_type == "GIMMICK_BASIC" && _v[0] == kNextFloorGimmickId) {
                // The exit names no target: the next floor is the map with the following id. On
                // map 12 an exit and a guardian both give 13, which add keeps once.
                add(_map + 1);
            } else if (_type == "ENEMY_BASIC" && m_bossOpensWay && m_bosses.count(_v[0]) > 0) {
                add(_map + 1);
            }
        });
        return next;
    }

    bool IsEnding(int32_t _map) const {
        // The callback cannot stop the loop, so the flag is or-ed and stays true after the first
        // match.
        bool ending = false;
        ForEachOptionRow(_map, [&](const std::string& _type, const std::vector<int32_t>& _v) {
            ending = ending || ((_type == "SCENARIO" || _type == "SCENARIO_2") && !_v.empty() &&
                                _v[0] == m_ending);
        });
        return ending;
    }

    // A region is what a next-floor exit or a guardian leads through; a map left only by a map
    // exit (the training grove's way home) is a side map.
    bool IsRegion(int32_t _map) const {
        // Unlike WaysOn, this does not ask m_bossOpensWay. A map whose guardian opens nothing
        // still counts as a region, so Walk can report that it has no way on.
        bool region = false;
        ForEachOptionRow(_map, [&](const std::string& _type, const std::vector<int32_t>& _v) {
            region = region ||
                     (!_v.empty() && ((_type == "GIMMICK_BASIC" && _v[0] == kNextFloorGimmickId) ||
                                      (_type == "ENEMY_BASIC" && m_bosses.count(_v[0]) > 0)));
        });
        return region;
    }

    // A _path of 3, 4 with _last 5 gives "3 -> 4 -> 5".
    static std::string Path(const std::vector<int32_t>& _path, int32_t _last) {
        std::string text;
        for (int32_t map : _path) {
            text += std::to_string(map) + " -> ";
        }
        return text + std::to_string(_last);
    }

    // Places the problem at the map's row, or at the MapData file when the map has no row. An
    // identical line is added once only.
    void Report(int32_t _map, const std::string& _what) {
        const auto map = m_maps.find(_map);
        const Sheet& sheet = Table("MapData");
        std::string line =
            map != m_maps.end() ? ContentLint::Where(sheet, *map->second.row, 0) : sheet.file;
        line += ": " + _what;
        if (std::find(m_problems.begin(), m_problems.end(), line) == m_problems.end()) {
            m_problems.push_back(line);
        }
    }

    // _path holds the maps from _start up to the one before _map. The recursion ends because each
    // level adds a map that was not yet on the path, and meeting one that is stops it.
    void Walk(int32_t _map, int32_t _start, const std::string& _from, std::vector<int32_t>& _path) {
        const std::string region =
            "the region entered at map " + std::to_string(_start) + " (through " + _from + ")";
        // A map joins m_finished only after its ways on have returned, so one that is still on the
        // path is not in it and this test cannot hide a circle.
        if (m_finished.count(_map) > 0) {
            return;
        }
        // With 3 -> 4 -> 5 and a way from 5 back to 3, the problem goes to map 5's row and shows
        // "3 -> 4 -> 5 -> 3". The path cannot be empty here, as the map was found in it.
        if (std::find(_path.begin(), _path.end(), _map) != _path.end()) {
            Report(_path.back(), "the way on leads back to map " + std::to_string(_map) + ": " +
                                     region + " goes round in a circle (" + Path(_path, _map) +
                                     ") and never reaches the ending");
            return;
        }
        if (IsEnding(_map)) {
            m_finished.insert(_map);
            return;
        }
        const auto map = m_maps.find(_map);
        if (map == m_maps.end()) {
            return;  // the exit's own row reports the missing map
        }
        const std::vector<int32_t> next = WaysOn(_map);
        // Comes after the IsEnding test because the ending map needs no way on of its own.
        if (!map->second.dungeon || next.empty()) {
            Report(_map, region + " ends here (" + Path(_path, _map) + "): map " +
                             std::to_string(_map) +
                             (map->second.dungeon ? " has no way on (a next-floor exit, a guardian "
                                                    "or a map exit)"
                                                  : " is no dungeon floor") +
                             " and does not play the ending scenario " + std::to_string(m_ending));
            return;
        }
        _path.push_back(_map);
        for (int32_t target : next) {
            Walk(target, _start, _from, _path);
        }
        _path.pop_back();
        // Set even when a problem was reported further along, so another entrance that joins the
        // chain here does not report the same stretch again.
        m_finished.insert(_map);
    }

    const ContentSource& m_source;
    std::vector<std::string> m_problems;
    std::map<int32_t, Map> m_maps;
    std::map<std::string, const Sheet*> m_options;
    std::set<int32_t> m_bosses;
    bool m_bossOpensWay = false;
    std::multimap<int32_t, std::string> m_entrances;  // entered map: what leads there
    std::set<int32_t> m_finished;                     // maps whose every way on was walked
    int32_t m_ending = -1;
};

}  // namespace

std::vector<std::string> RegionChains::Check(const ContentSource& _source) {
    return Walker(_source).Run();
}

}  // namespace kw
