/*
 * Counts where the content uses each mechanic the game has and reports the mechanics nothing uses.
 * Every Cover function first declares the names of its group with Uses::Expect and then files each
 * use it finds under them with Uses::Add, so a mechanic without content still shows up as a gap.
 * Place runs before them, because several of them count an enemy, gimmick or minor only when
 * something puts its id on the board. Use is judged from references in the tables and sheets
 * alone; nothing is played. The order of the Cover calls in Run, and of the Expect calls inside
 * them, is the order of the report.
 */
#include "content/ContentCoverage.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "content/ContentSource.h"
#include "content/SoundRecipes.h"
#include "data/ActionEffectData.h"
#include "data/BehaviourNames.h"
#include "data/CodeSoundCues.h"
#include "data/EnemyData.h"
#include "data/EnemyDropData.h"
#include "data/GimmickData.h"
#include "data/GimmickDropData.h"
#include "data/ItemData.h"
#include "data/ItemLevelData.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "data/MinorData.h"
#include "data/ScenarioData.h"
#include "data/StatusData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// A gimmick's or a minor's id is also its kind; a kind may span a range of ids.
struct Kind {
    // Doubles as the mechanic's key within its group, so two kinds of one table must not share a
    // name: their uses would run together.
    const char* name;
    // Both ends belong to the kind; a kind with a single id has first equal to last.
    int32_t first;
    int32_t last;
};

// The ranges do not overlap, so the first match KindOf finds is the only one. Ids between them,
// such as 9 or 16 to 19, belong to no kind, and CoverKinds passes over them.
constexpr Kind kGimmickKinds[] = {
    {"next-floor exit", 1, 1},  {"map exit 1", 2, 2},          {"map exit 2", 3, 3},
    {"map exit 3", 4, 4},       {"map exit 4", 5, 5},          {"map exit 5", 6, 6},
    {"map exit 6", 7, 7},       {"map exit 7", 8, 8},          {"clover", 10, 10},
    {"flower", 11, 11},         {"dandelion", 12, 12},         {"beautiful flower", 13, 13},
    {"strange flower", 14, 14}, {"mysterious flower", 15, 15}, {"plain piece", 20, 20},
    {"thorn", 30, 30},          {"poison thorn", 31, 31},      {"firewood", 36, 36},
    {"creature", 50, 98},
};

// The big tree's range 10 to 19 is repeated as plain numbers in CoverEffects; the two must change
// together.
constexpr Kind kMinorKinds[] = {
    {"gacha tree", 1, 1},         {"big tree", 10, 19},           {"guide", 30, 30},
    {"tutorial guide", 100, 199}, {"sound-room guide", 300, 399},
};

// The dialog kinds of the two status choices.
constexpr int32_t kSelectStatus = 5;
// CoverStatuses lets only these two dialog kinds through and then treats whatever is not
// kSelectStatus as this one, so a third kind would need a branch of its own there.
constexpr int32_t kSelectStatusForever = 6;

// The big tree that asks for an advertisement before it leads on.
constexpr int32_t kAdvertisementMapId = 300;

// Field _index of an AI type ("P_R_C_4"), or "".
std::string AiField(const std::string& _aiType, size_t _index) {
    // Steps past _index underscores and returns the text up to the next one. For "P_R_C_4" and
    // index 2, start moves from 0 to 2 to 4, and the result is "C".
    size_t start = 0;
    for (size_t i = 0; i < _index; ++i) {
        start = _aiType.find('_', start);
        if (start == std::string::npos) {
            return {};
        }
        ++start;
    }
    // In the last field find gives npos; npos minus start is still at least as long as the rest of
    // the text, so substr returns everything that is left.
    return _aiType.substr(start, _aiType.find('_', start) - start);
}

// Splits a parameter such as "12|30" into 12 and 30. The result is never empty: an empty text
// gives a single 0, and so does an alternative that does not start with a number.
std::vector<int32_t> Alternatives(const std::string& _text) {
    std::vector<int32_t> values;
    size_t start = 0;
    // The comparison includes the end, so that an empty text or one ending in a bar still yields
    // its last, empty alternative. For "12|30" start goes 0, 3, 6, and 6 is past the size of 5.
    while (start <= _text.size()) {
        const size_t bar = std::min(_text.find('|', start), _text.size());
        values.push_back(std::atoi(_text.substr(start, bar - start).c_str()));
        start = bar + 1;
    }
    return values;
}

// Where each mechanic is used, in a stable order and without repeats.
class Uses {
public:
    // The name must match one given to Expect exactly. A use filed under any other name is stored,
    // but Finish walks only the expected names and so never reports it.
    void Add(const std::string& _group, const std::string& _name, const std::string& _where) {
        std::vector<std::string>& list = m_uses[{_group, _name}];
        // A linear search rather than a set, because the uses stay in the order they were found,
        // which is the order Line prints them in. Callers may therefore add the same place
        // repeatedly.
        if (std::find(list.begin(), list.end(), _where) == list.end()) {
            list.push_back(_where);
        }
    }
    // Every mechanic of a group the game has, used or not, in the game's order.
    void Expect(const std::string& _group, const std::string& _name) {
        // Repeats are not filtered here: expecting a name twice would list the mechanic, and its
        // gap, twice.
        m_order.emplace_back(_group, _name);
        // Creates the empty list that marks an unused mechanic. A list that already has uses is
        // left as it is.
        m_uses[{_group, _name}];
    }
    ContentCoverage::Report Finish() const {
        ContentCoverage::Report report;
        for (const auto& [group, name] : m_order) {
            // Cannot throw, since Expect makes the map entry together with the order entry.
            const std::vector<std::string>& uses = m_uses.at({group, name});
            report.mechanics.push_back({group, name, uses});
            if (uses.empty()) {
                report.gaps.push_back("coverage: " + group + " " + name + ": no content uses it");
            }
        }
        return report;
    }

private:
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> m_uses;
    std::vector<std::pair<std::string, std::string>> m_order;
};

// Returns the kind whose range holds the id, or null when it falls outside all of them.
const Kind* KindOf(int32_t _id, const Kind* _begin, const Kind* _end) {
    const Kind* found = std::find_if(
        _begin, _end, [_id](const Kind& _kind) { return _id >= _kind.first && _id <= _kind.last; });
    return found != _end ? found : nullptr;
}

// The ids the option sheets, drop tables and create effects put on the board, each with where.
struct Placements {
    // Multimaps, because one id can be placed from many spots and each is a use of its own.
    // Repeated pairs are harmless: Uses::Add drops them.
    std::multimap<int32_t, std::string> enemies, gimmicks, minors;
    bool hasItems = false;
    bool hasDungeon = false;
};

// Collects ids by reference, one step deep. Every effect, enemy and gimmick row counts as a
// source, whether or not that row is itself reached in play.
Placements Place(const ContentSource& _source, const MasterData& _master) {
    Placements placed;
    // Lists the ids a drop table row can give. A missing table, a negative id or an unknown row
    // gives an empty list, so rows without drops place nothing.
    const auto dropIds = [](const DropTableData* _table, int32_t _id) {
        std::vector<int32_t> ids;
        const DropTableData::Table* row =
            _table != nullptr && _id >= 0 ? _table->Find(_id) : nullptr;
        if (row != nullptr) {
            for (const auto& drop : row->DropList()) {
                ids.push_back(drop.Id());
            }
        }
        return ids;
    };
    for (const ContentSource::Sheet& sheet : _source.Options().sheets) {
        for (const engine::CsvRow& row : sheet.csv.rows) {
            // The type is read from the second cell and the value from the third, so a shorter row
            // has nothing to place.
            if (row.cells.size() < 3) {
                continue;
            }
            const std::string& type = row.cells[1];
            const int32_t value = std::atoi(row.cells[2].c_str());
            if (type == "ENEMY_BASIC") {
                placed.enemies.emplace(value, sheet.name);
            } else if (type == "ENEMY_RANDOM") {
                for (const int32_t id : dropIds(_master.EnemyDropData(), value)) {
                    placed.enemies.emplace(id, sheet.name);
                }
            } else if (type == "GIMMICK_BASIC") {
                placed.gimmicks.emplace(value, sheet.name);
            } else if (type == "GIMMICK_RANDOM") {
                for (const int32_t id : dropIds(_master.GimmickDropData(), value)) {
                    placed.gimmicks.emplace(id, sheet.name);
                }
            } else if (type == "MINOR_BASIC") {
                placed.minors.emplace(value, sheet.name);
            } else if (type == "ITEM_BASIC" || type == "ITEM_RANDOM") {
                // Only the fact that some item is placed matters, for ITEM_CHECK in CoverEffects;
                // the item ids are not kept.
                placed.hasItems = true;
            }
        }
    }
    if (const ActionEffectData* effects = _master.ActionEffectData()) {
        for (const auto& row : effects->Tables()) {
            const std::string where = "effect " + std::to_string(row.Id());
            for (const auto& value : row.Values()) {
                // A create effect may name several alternatives, and each one counts as placed.
                // For the list types the alternative is a drop table id, which is opened up into
                // the ids it can give.
                for (const int32_t param : Alternatives(value.ParamString())) {
                    switch (value.Type()) {
                        case ValueType::CREATE_ENEMY:
                            placed.enemies.emplace(param, where);
                            break;
                        case ValueType::CREATE_ENEMY_LIST:
                            for (const int32_t id : dropIds(_master.EnemyDropData(), param)) {
                                placed.enemies.emplace(id, where);
                            }
                            break;
                        case ValueType::CREATE_GIMMICK:
                            placed.gimmicks.emplace(param, where);
                            break;
                        case ValueType::CREATE_GIMMICK_LIST:
                            for (const int32_t id : dropIds(_master.GimmickDropData(), param)) {
                                placed.gimmicks.emplace(id, where);
                            }
                            break;
                        case ValueType::CREATE_MINOR:
                            placed.minors.emplace(param, where);
                            break;
                        default:
                            break;
                    }
                }
            }
        }
    }
    if (const EnemyData* enemies = _master.EnemyData()) {
        for (const auto& row : enemies->Tables()) {
            const std::string where = "enemy " + std::to_string(row.Id());
            for (const int32_t id : dropIds(_master.GimmickDropData(), row.GimmickDropId())) {
                placed.gimmicks.emplace(id, where);
            }
            // A negative id means no evolution. Without this test it would be entered as a placed
            // enemy.
            if (row.EvolutionId() >= 0) {
                placed.enemies.emplace(row.EvolutionId(), where);
            }
        }
    }
    if (const GimmickData* gimmicks = _master.GimmickData()) {
        for (const auto& row : gimmicks->Tables()) {
            for (const int32_t id : row.EvolutionIds()) {
                if (id >= 0) {
                    placed.gimmicks.emplace(id, "gimmick " + std::to_string(row.Id()));
                }
            }
        }
    }
    if (const MapData* maps = _master.MapData()) {
        for (const auto& row : maps->Tables()) {
            placed.hasDungeon = placed.hasDungeon || row.IsDungeon();
        }
    }
    return placed;
}

void CoverEffects(const MasterData& _master, const Placements& _placed, Uses& _uses) {
    // Declared before the table is looked at, so that content without effect rows reports every
    // value type and form as a gap instead of leaving them out.
    for (const auto& [name, type] : ActionEffectData::kValueTypeNames) {
        _uses.Expect("value-type", std::string(name));
    }
    for (const auto& [name, type] : ActionEffectData::kFormTypeNames) {
        _uses.Expect("form", std::string(name));
    }
    const ActionEffectData* effects = _master.ActionEffectData();
    if (effects == nullptr) {
        return;
    }
    for (const auto& row : effects->Tables()) {
        const std::string where = "effect " + std::to_string(row.Id());
        _uses.Add("form",
                  std::string(EnumName(ActionEffectData::kFormTypeNames, row.ActionFormType())),
                  where);
        for (const auto& value : row.Values()) {
            _uses.Add("value-type",
                      std::string(EnumName(ActionEffectData::kValueTypeNames, value.Type())),
                      where);
        }
    }
    // Three kinds are made by the board's characters themselves rather than by an effect row:
    // they are met wherever their maker is.
    if (_placed.hasItems) {
        _uses.Add("value-type", "ITEM_CHECK", "every item placed on a floor");
    }
    if (_placed.hasDungeon) {
        _uses.Add("value-type", "MAP_RETIRE", "the player's fall on any dungeon floor");
    }
    if (const MinorData* minors = _master.MinorData()) {
        for (const auto& row : minors->Tables()) {
            // The tree must lead to the advertisement map and also stand somewhere: a minor 12
            // whose parameter is 300 counts only when Place found id 12.
            if (row.Id() >= 10 && row.Id() <= 19 && row.CommonParam() == kAdvertisementMapId &&
                _placed.minors.count(row.Id()) > 0) {
                _uses.Add("value-type", "MAP_NEXT_ADVERTISEMENT",
                          "minor " + std::to_string(row.Id()));
            }
        }
    }
}

// Several status rows can share one type, and the type is covered as soon as one of them has a
// giver.
void CoverStatuses(const MasterData& _master, Uses& _uses) {
    for (const auto& [name, type] : StatusData::kTypeNames) {
        _uses.Expect("status", std::string(name));
    }
    const StatusData* statuses = _master.StatusData();
    const ActionEffectData* effects = _master.ActionEffectData();
    if (statuses == nullptr) {
        return;
    }
    // A status row counts when something gives it: an effect, or the wish and fruit dialogs
    // (which offer every good status of the table).
    std::multimap<int32_t, std::string> givers;
    // The status choices offer rows by kind: 5 the good ones that run out, 6 the good permanent
    // ones.
    std::vector<std::pair<int32_t, std::string>> choices;
    if (effects != nullptr) {
        for (const auto& row : effects->Tables()) {
            const std::string where = "effect " + std::to_string(row.Id());
            for (const auto& value : row.Values()) {
                // The parameter is a status id for STATUS_GET but a dialog kind for the dialog
                // types, so the same number must be read by the value's type: 5 is either status 5
                // or the choice of passing statuses.
                const bool isDialog = value.Type() == ValueType::OPEN_DIALOG ||
                                      value.Type() == ValueType::OPEN_DIALOG_2;
                for (const int32_t id : Alternatives(value.ParamString())) {
                    if (value.Type() == ValueType::STATUS_GET) {
                        givers.emplace(id, where);
                    } else if (isDialog && (id == kSelectStatus || id == kSelectStatusForever)) {
                        choices.emplace_back(id, where);
                    }
                }
            }
        }
    }
    for (const auto& row : statuses->Tables()) {
        for (const auto& [dialog, where] : choices) {
            // A good row with a turn count of 10 is offered by dialog 5, one with -1 by dialog 6;
            // a row that is not good is offered by neither.
            const bool offered =
                row.IsGood() && (dialog == kSelectStatus ? row.Turn() >= 0 : row.Turn() < 0);
            if (offered) {
                givers.emplace(row.Id(), "the choice of " + where);
            }
        }
    }
    for (const auto& row : statuses->Tables()) {
        const std::string name(EnumName(StatusData::kTypeNames, row.StatusType()));
        // A row nobody gives has an empty range and adds nothing. Otherwise the use reads like
        // "status 12 by effect 40".
        const auto [first, last] = givers.equal_range(row.Id());
        for (auto it = first; it != last; ++it) {
            _uses.Add("status", name, "status " + std::to_string(row.Id()) + " by " + it->second);
        }
    }
}

// Groups the placed ids by kind. A gimmick 57 dropped by enemy 3 is filed under "creature" as "57
// in enemy 3". Uses come out in id order, since the multimap is sorted by id.
void CoverKinds(const char* _group, const Kind* _begin, const Kind* _end,
                const std::multimap<int32_t, std::string>& _placed, Uses& _uses) {
    for (const Kind* kind = _begin; kind != _end; ++kind) {
        _uses.Expect(_group, kind->name);
    }
    for (const auto& [id, where] : _placed) {
        if (const Kind* kind = KindOf(id, _begin, _end)) {
            _uses.Add(_group, kind->name, std::to_string(id) + " in " + where);
        }
    }
}

void CoverBehaviours(const MasterData& _master, const Placements& _placed, Uses& _uses) {
    for (const std::string_view selector : BehaviourNames::kSpecialSelectors) {
        _uses.Expect("behaviour", std::string(selector));
    }
    for (const std::string_view code : BehaviourNames::kMovementCodes) {
        _uses.Expect("movement", std::string(code));
    }
    // Files the behaviours of one enemy or gimmick row. Inside the lambda _placed is the bool
    // parameter, which hides the Placements of the same name.
    const auto cover = [&](const std::string& _aiType, const std::string& _where, bool _placed) {
        // An empty type or "-1" stands for a row without AI, and a row that nothing places does
        // not count as a use.
        if (_aiType.empty() || _aiType == "-1" || !_placed) {
            return;
        }
        const std::string selector = AiField(_aiType, 2);
        if (BehaviourNames::IsSpecialSelector(selector)) {
            _uses.Add("behaviour", selector, _where);
        }
        // Either field can hold a movement code. If both hold the same one, the second Add finds
        // the place already listed and does nothing.
        for (const size_t field : {size_t{1}, size_t{2}}) {
            const std::string code = AiField(_aiType, field);
            if (BehaviourNames::IsMovementCode(code)) {
                _uses.Add("movement", code, _where);
            }
        }
    };
    if (const EnemyData* enemies = _master.EnemyData()) {
        for (const auto& row : enemies->Tables()) {
            const bool placed = _placed.enemies.count(row.Id()) > 0;
            cover(row.AIType(), "enemy " + std::to_string(row.Id()), placed);
            // A boss is its selector; it counts only where a map puts it.
            if (BehaviourNames::IsSpecialSelector(AiField(row.AIType(), 2)) &&
                AiField(row.AIType(), 2)[0] == 'B') {
                const std::string name = std::to_string(row.Id());
                // Each boss row is a mechanic of its own, named by its enemy id and expected even
                // when unplaced, so a boss that no content puts on a board becomes a gap.
                _uses.Expect("boss", name);
                const auto [first, last] = _placed.enemies.equal_range(row.Id());
                for (auto it = first; it != last; ++it) {
                    // The use is the place that puts the boss there, not the enemy row as for
                    // behaviours.
                    _uses.Add("boss", name, it->second);
                }
            }
        }
    }
    if (const GimmickData* gimmicks = _master.GimmickData()) {
        for (const auto& row : gimmicks->Tables()) {
            cover(row.AIType(), "gimmick " + std::to_string(row.Id()),
                  _placed.gimmicks.count(row.Id()) > 0);
        }
    }
}

void CoverScenarios(const ContentSource& _source, Uses& _uses) {
    for (const auto& [keyword, type] : ScenarioData::Command::kKeywords) {
        _uses.Expect("scenario-command", std::string(keyword));
    }
    for (const ContentSource::Sheet& sheet : _source.Scenarios().sheets) {
        for (const engine::CsvRow& row : sheet.csv.rows) {
            // Blank rows and rows that do not begin with a keyword are skipped. The use names only
            // the script, so a command repeated within one script is listed once.
            if (!row.cells.empty() && FindEnum(ScenarioData::Command::kKeywords, row.cells[0])) {
                _uses.Add("scenario-command", row.cells[0], "script " + sheet.name);
            }
        }
    }
}

// A cue of the sound sheets is met where an effect row, a map or a script names it, or where the
// game's code plays it by itself (counted from the code's own cue list, named "code ...").
void CoverSounds(const ContentSource& _source, const MasterData& _master, Uses& _uses) {
    // Cue id to its label, the id followed by the recipe's name. Expect and Add both take the
    // label from here, which keeps the two spellings identical.
    std::map<int32_t, std::string> effects, tracks;
    for (const SoundRecipes::Effect& effect : SoundRecipes::Effects()) {
        effects[effect.cueId] = std::to_string(effect.cueId) + " " + effect.name;
        _uses.Expect("se-cue", effects[effect.cueId]);
    }
    for (const SoundRecipes::Track& track : SoundRecipes::Tracks()) {
        tracks[track.cueId] = std::to_string(track.cueId) + " " + track.name;
        _uses.Expect("bgm-cue", tracks[track.cueId]);
    }
    // A cue outside the sheets is the lint's to name; coverage only counts the sheets' own.
    const auto use = [&](const std::map<int32_t, std::string>& _cues, const char* _group,
                         int32_t _cue, const std::string& _where) {
        // Also drops the values of rows that name no cue, so callers can pass a cue id without
        // testing it first.
        if (const auto found = _cues.find(_cue); found != _cues.end()) {
            _uses.Add(_group, found->second, _where);
        }
    };
    for (const auto& [name, cue] : CodeSoundCues::kSeNames) {
        use(effects, "se-cue", static_cast<int32_t>(cue), "code SE " + std::string(name));
    }
    use(tracks, "bgm-cue", CodeSoundCues::kTitleBgm, "code title music");
    if (const ActionEffectData* rows = _master.ActionEffectData()) {
        for (const auto& row : rows->Tables()) {
            use(effects, "se-cue", row.SeCueId(), "effect " + std::to_string(row.Id()));
        }
    }
    if (const MapData* maps = _master.MapData()) {
        for (const auto& row : maps->Tables()) {
            use(tracks, "bgm-cue", row.BgmCueId(), "map " + std::to_string(row.Id()));
        }
    }
    for (const ContentSource::Sheet& sheet : _source.Scenarios().sheets) {
        for (const engine::CsvRow& row : sheet.csv.rows) {
            const std::vector<std::string>& cells = row.cells;
            if (cells.size() >= 2 && cells[0] == "se") {
                // A sound row has its cue in the second cell. A music row has it in the third,
                // after the word "play"; other music rows start no track and are not counted.
                use(effects, "se-cue", std::atoi(cells[1].c_str()), "script " + sheet.name);
            } else if (cells.size() >= 3 && cells[0] == "bgm" && cells[1] == "play") {
                use(tracks, "bgm-cue", std::atoi(cells[2].c_str()), "script " + sheet.name);
            }
        }
    }
}

}  // namespace

ContentCoverage::Report ContentCoverage::Run(const std::filesystem::path& _source) {
    const ContentSource source = ContentSource::Read(_source);
    const std::unique_ptr<MasterData> master = source.BuildMaster();
    const Placements placed = Place(source, *master);
    // Shared by all the passes below and read only by Finish, after the last of them has added its
    // uses.
    Uses uses;
    CoverEffects(*master, placed, uses);
    CoverStatuses(*master, uses);
    CoverKinds("gimmick", std::begin(kGimmickKinds), std::end(kGimmickKinds), placed.gimmicks,
               uses);
    CoverKinds("minor", std::begin(kMinorKinds), std::end(kMinorKinds), placed.minors, uses);
    CoverBehaviours(*master, placed, uses);
    CoverScenarios(source, uses);
    CoverSounds(source, *master, uses);
    return uses.Finish();
}

// Formats one mechanic as a single line of text, with "unused" in place of the list when nothing
// uses it.
std::string ContentCoverage::Line(const Mechanic& _mechanic) {
    constexpr size_t kShown = 6;
    // Keeps the line short for mechanics used all over the content: with eight uses, six are
    // printed, followed by " (+2 more)". Exactly six are printed without a tail.
    std::string line = _mechanic.group + " " + _mechanic.name + ":";
    if (_mechanic.uses.empty()) {
        return line + " unused";
    }
    for (size_t i = 0; i < std::min(kShown, _mechanic.uses.size()); ++i) {
        line += (i == 0 ? " " : ", ") + _mechanic.uses[i];
    }
    if (_mechanic.uses.size() > kShown) {
        line += " (+" + std::to_string(_mechanic.uses.size() - kShown) + " more)";
    }
    return line;
}

}  // namespace kw
