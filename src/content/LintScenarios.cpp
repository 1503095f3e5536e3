/*
 * Checks the story scripts and their info rows, the localized texts and the common settings for
 * references and values that would fail during play. The link between script and info row is
 * tested from both ends: CheckScenarioInfo looks for the script of each row, CheckScenarioScripts
 * for the row of each script. CheckSettings first gathers the settings and then tests those that
 * depend on maps, scenarios or limits. All four checks read the facts of LintContext, which must
 * be collected beforehand, and report into its problem list.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "data/CommonSettingData.h"
#include "data/EnumNames.h"
#include "data/ScenarioData.h"
#include "data/TableSchemas.h"

namespace kw {

namespace {

using Sheet = LintContext::Sheet;
using Row = LintContext::Row;
using CommandType = ScenarioData::Command::Type;

// Texts the program itself shows by id, whatever the tables hold.
const int32_t kProgramTextIds[] = {
    1000,                          // the start-up screen, once the master data are read
    1100, 1101,                    // the attack button: empty hands, with items
    1200, 1201, 1210, 1211, 1212,  // confirmations: title, notice, back to title, ad, next map
    1251, 1252, 1253, 1255, 1256,  // the item page: evolve, drop, eat, level and life gauges
    1263, 1264, 1265, 1266, 1267,  // why the item page's buttons are off
    1551, 1552, 1553, 1554,        // the item found on the floor: take, eat, and why not
};

// "00042" passes; "42" and "0004a" do not. Names are compared as text elsewhere, so the leading
// zeros matter.
bool IsScenarioName(const std::string& _name) {
    return _name.size() == 5 &&
           std::all_of(_name.begin(), _name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Parameter _number of a command (1 is the first cell after the keyword).
Column Param(size_t _number) {
    // Numbers start at 1 and groups at 0. Passing 0 would wrap around, as size_t has no negative
    // values.
    return schema::Scenario::PARAM.InGroup(_number - 1, 1);
}

void CheckScenarioInfo(LintContext& _lint) {
    namespace S = schema::ScenarioInfo;
    const Sheet& sheet = _lint.Table(S::kTable);
    for (const auto& row : sheet.csv.rows) {
        if (row.cells.empty()) {
            continue;
        }
        const std::string& name = LintContext::TextAt(row, S::NAME);
        if (_lint.Facts().scripts.count(name) == 0) {
            _lint.Problem(sheet, row, S::NAME,
                          "no script ScenarioData/" + name + ".csv (names are five digits)");
        }
        const std::string& condition = LintContext::TextAt(row, S::CONDITION_TITLE_SCENARIO_NAME);
        // A row too short to hold the condition has none, so the size is tested before the text is
        // looked up.
        if (row.cells.size() > S::CONDITION_TITLE_SCENARIO_NAME.index &&
            !S::CONDITION_TITLE_SCENARIO_NAME.IsNone(condition) &&
            _lint.Facts().infos.count(condition) == 0) {
            _lint.Problem(sheet, row, S::CONDITION_TITLE_SCENARIO_NAME,
                          "scenario \"" + condition + "\" has no ScenarioInfoData row");
        }
    }
}

void CheckCommand(LintContext& _lint, const Sheet& _sheet, const Row& _row) {
    const std::string& keyword = LintContext::TextAt(_row, schema::Scenario::COMMAND);
    const CommandType* command = FindEnum(ScenarioData::Command::kKeywords, keyword);
    if (command == nullptr) {
        // The list of keywords is built just for the message, with no comma before the first.
        std::string known;
        for (const auto& [name, value] : ScenarioData::Command::kKeywords) {
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        _lint.Problem(_sheet, _row, schema::Scenario::COMMAND,
                      "unknown command \"" + keyword + "\" (" + known +
                          "; the player would read it as start)");
        // Without a known command the parameters have no meaning to check them by.
        return;
    }
    // Gives a null pointer for a cell the row lacks, which keeps it apart from an empty one. The
    // pointer leads into the row itself.
    auto param = [&](size_t _number) -> const std::string* {
        return _row.cells.size() > Param(_number).index ? &_row.cells[Param(_number).index]
                                                        : nullptr;
    };
    // What a parameter refers to depends on the command, so the text table is attached to the
    // column here before Ref follows it.
    if (*command == CommandType::MESSAGE) {
        // message, speaker, colour, text id
        _lint.Ref(_sheet, _row, Param(3).Refers(TableRef::LOCALIZE));
    } else if (*command == CommandType::WAIT) {
        const std::string* mode = param(1);
        if (mode != nullptr && *mode == "time") {
            const std::string* seconds = param(2);
            char* end = nullptr;
            // strtod leaves end at the first character it could not read, so "1.5" ends at the
            // terminator and passes while "1.5s" stops at the s. The empty text is tested first
            // because it would also leave end at the terminator. The comma makes strtod run before
            // end is read.
            if (seconds == nullptr || seconds->empty() ||
                (std::strtod(seconds->c_str(), &end), *end != '\0')) {
                _lint.Problem(_sheet, _row, Param(2), "expected seconds as a decimal number");
            }
        } else if (mode == nullptr || *mode != "command") {
            _lint.Problem(_sheet, _row, Param(1),
                          "wait takes \"time\" and seconds, or \"command\" (the script would "
                          "never continue)");
        }
    } else if (*command == CommandType::SS) {
        // The number itself is not needed: Int is called because it reports a missing or
        // unparsable cell.
        _lint.Int(_sheet, _row, Param(3).index);
    } else if (*command == CommandType::TUTORIAL || *command == CommandType::SE) {
        // Other BGM modes fall through the chain unchecked, since just "play" is followed by a
        // number here.
        _lint.Int(_sheet, _row, Param(1).index);
    } else if (*command == CommandType::BGM && param(1) != nullptr && *param(1) == "play") {
        _lint.Int(_sheet, _row, Param(2).index);
    }
}

void CheckScenarioScripts(LintContext& _lint) {
    for (const auto& sheet : _lint.Source().Scenarios().sheets) {
        if (!IsScenarioName(sheet.name)) {
            _lint.Problem(
                sheet, "a script is named by its scenario id in five digits (00042.csv), found \"" +
                           sheet.name + "\"");
        }
        if (_lint.Facts().infos.count(sheet.name) == 0) {
            _lint.Problem(sheet,
                          "no ScenarioInfoData row names this script (the player reads it when "
                          "the script opens)");
        }
        for (const auto& row : sheet.csv.rows) {
            CheckCommand(_lint, sheet, row);
        }
    }
}

void CheckTexts(LintContext& _lint) {
    namespace L = schema::Localize;
    const Sheet& sheet = _lint.Table(L::kTable);
    for (const auto& row : sheet.csv.rows) {
        // A missing cell and an empty one are told apart, and the size test comes first because a
        // missing cell cannot be read.
        for (const Column& language : {L::JAPANESE, L::ENGLISH, L::CHINESE}) {
            if (language.index >= row.cells.size()) {
                _lint.Problem(sheet, row, language,
                              "the " + std::string(language.name) + " text is missing");
            } else if (row.cells[language.index].empty()) {
                _lint.Problem(sheet, row, language,
                              "the " + std::string(language.name) + " text is empty");
            }
        }
    }
    // No cell refers to these ids, so the reference checks cannot notice that one is gone.
    for (int32_t id : kProgramTextIds) {
        if (_lint.Ids(TableRef::LOCALIZE).count(id) == 0) {
            _lint.Problem(sheet,
                          "text " + std::to_string(id) + " is missing (the program shows it)");
        }
    }
}

// Works in three steps: keep the first row of each known key, report the keys without a row, then
// test the settings that name something or have a limit.
void CheckSettings(LintContext& _lint) {
    using Keys = CommonSettingData;
    namespace C = schema::CommonSetting;
    const Sheet& sheet = _lint.Table(C::kTable);
    // Two maps, because a setting can have a row but no usable number. The pointers lead into the
    // sheet's rows, and std::less<> lets the keys be looked up by string_view.
    std::map<std::string, const Row*, std::less<>> rows;
    std::map<std::string, int32_t, std::less<>> values;
    for (const auto& row : sheet.csv.rows) {
        if (row.cells.size() < C::kTable.requiredCells) {
            // A short row is not recorded, so its key is reported as missing below unless another
            // row holds it.
            continue;
        }
        const std::string& key = LintContext::TextAt(row, C::KEY);
        if (std::find(std::begin(Keys::kKeys), std::end(Keys::kKeys), key) ==
            std::end(Keys::kKeys)) {
            _lint.Problem(sheet, row, C::KEY,
                          "unknown setting \"" + key + "\" (keys match exactly)");
            continue;
        }
        // emplace leaves an existing entry alone, so the first row stays and the iterator gives
        // its line for the message.
        const auto [it, added] = rows.emplace(key, &row);
        if (!added) {
            _lint.Problem(sheet, row, C::KEY,
                          "setting " + key + " repeats row " + std::to_string(it->second->line) +
                              " (the game reads the first)");
            continue;
        }
        // This setting is text and must leave the loop before Int, which would report it. rfind
        // from position 0 can match just at the start, which makes it a prefix test.
        if (key == Keys::KeyPrivacyPolicyURL) {
            if (LintContext::TextAt(row, C::PARAM).rfind("https://", 0) != 0) {
                _lint.Problem(sheet, row, C::PARAM,
                              "the privacy-policy address must be an https:// address");
            }
            continue;
        }
        if (const std::optional<int32_t> value = _lint.Int(sheet, row, C::PARAM.index)) {
            values.emplace(key, *value);
        }
    }
    // Looks in rows, not values, so a setting with an unparsable number is not called missing as
    // well.
    for (std::string_view key : Keys::kKeys) {
        if (rows.count(key) == 0) {
            _lint.Problem(sheet, "setting " + std::string(key) + " is missing");
        }
    }
    // value and at use the found entry untested, so has must be asked first. It covers both, since
    // a key enters values after it has entered rows.
    auto has = [&values](std::string_view _key) { return values.count(_key) > 0; };
    auto value = [&values](std::string_view _key) { return values.find(_key)->second; };
    auto at = [&rows](std::string_view _key) -> const Row& { return *rows.find(_key)->second; };
    const size_t param = C::PARAM.index;
    // The map and its start make sense just as a pair; if either has no number, that has been
    // reported already. The problem is placed on the map's row.
    if (has(Keys::KeyBaseMapId) && has(Keys::KeyBaseMapStartId)) {
        _lint.MapTarget(sheet, at(Keys::KeyBaseMapId), param, value(Keys::KeyBaseMapId),
                        value(Keys::KeyBaseMapStartId));
    }
    if (has(Keys::KeySoundMapId)) {
        _lint.MapTarget(sheet, at(Keys::KeySoundMapId), param, value(Keys::KeySoundMapId), 1);
    }
    if (has(Keys::KeyEndingScenarioId)) {
        _lint.ScenarioRef(sheet, at(Keys::KeyEndingScenarioId), param,
                          value(Keys::KeyEndingScenarioId));
        // The ending retires the run to the first start of map 1.
        _lint.MapTarget(sheet, at(Keys::KeyEndingScenarioId), param, 1, 1);
    }
    // A value of 1 passes; 0 and negative numbers are reported.
    if (has(Keys::KeyDefaultPlayerLifeMax) && value(Keys::KeyDefaultPlayerLifeMax) < 1) {
        _lint.Problem(sheet, at(Keys::KeyDefaultPlayerLifeMax), C::PARAM,
                      "a new player needs at least 1 life");
    }
}

}  // namespace

void LintScenarios(LintContext& _lint) {
    CheckScenarioInfo(_lint);
    CheckScenarioScripts(_lint);
    CheckTexts(_lint);
    CheckSettings(_lint);
}

}  // namespace kw
