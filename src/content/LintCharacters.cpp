/*
 * Checks the enemy, gimmick, status and minor tables for rules that depend on a row's id, type or
 * behaviour and so go beyond a plain column layout. Four independent passes walk the rows and add
 * what they find to the shared LintContext. Enemies and summoned gimmicks share one check of the
 * behaviour descriptor's form. The further check of bosses and the caller relies on the selectors,
 * scripts and ids the context collected when it was constructed.
 */
#include <cctype>

#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "data/BehaviourNames.h"
#include "data/IntText.h"
#include "data/TableSchemas.h"

namespace kw {

namespace {

using Sheet = LintContext::Sheet;
using Row = LintContext::Row;

// What the boss and caller behaviours name by number.
constexpr int32_t kFirstBossId = 50;  // B01 is written for 50 ... B07 for 56
// Required of each of the seven boss selectors, whatever the enemy row itself names.
constexpr int32_t kBossFallEffectId = 150;
constexpr int32_t kCallEffectId = 151;
constexpr int32_t kBossScenarioId = 30902;
// Opened by boss 7 alone; bosses 1 to 6 need kBossScenarioId.
constexpr int32_t kLastBossScenarioId = 90902;
constexpr int32_t kCallScenarioId = 10000;

// The codes a behaviour cell may use in its move fields: the movement codes, the selectors of
// the bosses and the caller, and "E" and "F", the deliberate ways to stand still.
bool IsMovementCode(const std::string& _code) {
    // Both move fields are tested with this one set, so a selector is also accepted as the idle
    // move.
    return BehaviourNames::IsMovementCode(_code) || BehaviourNames::IsSpecialSelector(_code) ||
           _code == "E" || _code == "F";
}

// The first effect row with _id, or nullptr.
const Row* EffectRow(const LintContext& _lint, int32_t _id) {
    for (const auto& row : _lint.Table(schema::ActionEffect::kTable).csv.rows) {
        if (LintContext::IntAt(row, schema::ActionEffect::ID) == _id) {
            return &row;
        }
    }
    return nullptr;
}

// The kind cell of an effect row's value _value (0 or 1).
const std::string& EffectKind(const Row& _effect, size_t _value) {
    namespace A = schema::ActionEffect;
    // The type cell of value 1 lies one group size to the right of that of value 0. A row too
    // short for it yields empty text.
    return LintContext::TextAt(_effect, A::VALUE_TYPE.InGroup(_value, A::kTable.group.size));
}

// A behaviour descriptor: target_idle_chase[_distance]; the standard behaviour reads four.
void CheckAiType(LintContext& _lint, const Sheet& _sheet, const Row& _row, const Column& _column) {
    // A row that ends before this cell has no descriptor to judge and gets no message here.
    if (_column.index >= _row.cells.size()) {
        return;
    }
    const std::string& cell = LintContext::TextAt(_row, _column);
    // For example "x_R_C_5" gives idle move R, chase move C and distance 5, and passes. "x_R_B03"
    // passes with three fields, because a special selector needs no distance.
    const auto fields = LintContext::Split(cell, '_');
    if (fields.size() < 3) {
        _lint.Problem(_sheet, _row, _column,
                      "a behaviour needs at least three fields joined by '_' (target, idle move, "
                      "class or chase move), found \"" +
                          cell + "\"");
        return;
    }
    const std::string& selector = fields[2];
    const bool special = BehaviourNames::IsSpecialSelector(selector);
    // Any code the next-cell strategies do not know leaves the object standing still.
    const char* const kFieldNames[] = {"", "idle move (second field)", "chase move (third field)"};
    for (const size_t field : {size_t{1}, size_t{2}}) {
        const std::string& code = fields[field];
        if (IsMovementCode(code)) {
            continue;
        }
        // A B or S with two digits, such as B08, is taken for a misspelt class name. Only the
        // third field selects a class, so the same text as the idle move gets the general message
        // instead. The casts keep isdigit defined for bytes outside ASCII.
        const bool looksLikeSelector = code.size() == 3 && (code[0] == 'B' || code[0] == 'S') &&
                                       std::isdigit(static_cast<unsigned char>(code[1])) &&
                                       std::isdigit(static_cast<unsigned char>(code[2]));
        if (field == 2 && looksLikeSelector) {
            _lint.Problem(_sheet, _row, _column,
                          "no behaviour is named \"" + code +
                              "\" (the bosses are B01 to B07, the caller S01); the object would "
                              "get the standard behaviour and stand still");
        } else {
            _lint.Problem(_sheet, _row, _column,
                          "unknown movement code \"" + code + "\" as the " + kFieldNames[field] +
                              " (C, C2, R, W0, W4, S01, B01 to B07, or E or F to stand still); "
                              "the object would stand still");
        }
    }
    // An unknown third field is not special either, so "x_R_Q" draws two messages: one for the
    // code and one for the missing distance.
    if (!special && (fields.size() < 4 || !ParseInt32(fields[3]))) {
        _lint.Problem(_sheet, _row, _column,
                      "the standard behaviour reads a notice distance as its fourth field, found "
                      "\"" +
                          cell + "\"");
    }
}

// Boss and caller behaviours name effects and scenarios of their own, and each boss class
// handles its fall only for the one enemy id it was written for.
void CheckSpecialBehaviour(LintContext& _lint, const Sheet& _sheet, const Row& _row) {
    namespace E = schema::Enemy;
    // Read without reporting; a row whose id does not parse cannot be matched to a boss and is
    // left alone here.
    const std::optional<int32_t> id = LintContext::IntAt(_row, E::ID);
    if (_row.cells.size() <= E::AI_TYPE.index || !id) {
        return;
    }
    // The context records a selector only for descriptors of three or more fields. When none is
    // found, CheckAiType has already reported this row's descriptor as too short.
    const auto selector = _lint.Facts().selectors.find(*id);
    if (selector == _lint.Facts().selectors.end()) {
        return;
    }
    const std::string& name = selector->second;
    // Stays 0 for everything but B01 to B07. The caller goes on with 0, and all other selectors
    // leave at the next test.
    int32_t boss = 0;
    if (name.size() == 3 && name[0] == 'B' && name[1] == '0' && name[2] >= '1' && name[2] <= '7') {
        boss = name[2] - '0';
    }
    if (boss == 0 && name != LintContext::kCallerSelector) {
        return;
    }
    // _why is the verb phrase of the message, as in "B01 falls with action effect 150, which is
    // not in ActionEffectData".
    auto needEffect = [&](int32_t _effect, const std::string& _why) {
        if (_lint.Ids(TableRef::ACTION_EFFECT).count(_effect) == 0) {
            _lint.Problem(_sheet, _row, E::AI_TYPE,
                          name + " " + _why + " action effect " + std::to_string(_effect) +
                              ", which is not in ActionEffectData");
        }
    };
    auto needScenario = [&](int32_t _scenario, const std::string& _why) {
        const std::string script = LintContext::ScenarioName(_scenario);
        // Both are needed: a script without its info row is reported just like a missing script.
        // The lookup uses the zero-padded name, under which the script sheets are stored.
        if (_lint.Facts().scripts.count(script) == 0 || _lint.Facts().infos.count(script) == 0) {
            _lint.Problem(_sheet, _row, E::AI_TYPE,
                          name + " " + _why + " scenario " + std::to_string(_scenario) +
                              ", which has no script with a ScenarioInfoData row");
        }
    };
    // The caller has no fixed enemy id and no fall to check. It must leave here, because its boss
    // number 0 would give enemy id 49 below.
    if (name == LintContext::kCallerSelector) {
        needEffect(kCallEffectId, "ends its call with");
        needScenario(kCallScenarioId, "opens with its call");
        return;
    }
    // B01 gives 50 + 1 - 1 = 50 and B07 gives 50 + 7 - 1 = 56. A wrong id is reported but does not
    // stop the checks of the effect and scenario that follow.
    const int32_t bossId = kFirstBossId + boss - 1;
    if (*id != bossId) {
        _lint.Problem(_sheet, _row, E::ID,
                      "enemy " + std::to_string(*id) + " uses " + name +
                          ", which handles its fall only for enemy " + std::to_string(bossId) +
                          ": it would be removed without its finishing effect and scenario");
    }
    needEffect(kBossFallEffectId, "falls with");
    needScenario(boss == 7 ? kLastBossScenarioId : kBossScenarioId, "opens at its fall");
    // Bosses 5 and 6 summon with their normal effect: it has to create enemies.
    const std::optional<int32_t> normal = LintContext::IntAt(_row, E::NORMAL_ACTION_EFFECT_ID);
    if ((boss == 5 || boss == 6) && normal) {
        // Null when no row has this id. The loop then does not run, creates stays false, and the
        // row is reported here too.
        const Row* effect = EffectRow(_lint, *normal);
        bool creates = false;
        for (size_t value = 0; effect != nullptr && value < schema::ActionEffect::kValueCount;
             ++value) {
            const std::string& kind = EffectKind(*effect, value);
            // One creating value among the effect's values is enough; the others may be of any
            // kind.
            creates = creates || kind == "CREATE_ENEMY" || kind == "CREATE_ENEMY_LIST";
        }
        if (!creates) {
            _lint.Problem(_sheet, _row, E::NORMAL_ACTION_EFFECT_ID,
                          name + " summons with its normal effect, but effect " +
                              std::to_string(*normal) + " creates no enemies (CREATE_ENEMY or " +
                              "CREATE_ENEMY_LIST)");
        }
    }
}

// CheckAiType judges the form of the descriptor, CheckSpecialBehaviour what the selected class
// needs beyond it. A row can fail both.
void CheckEnemies(LintContext& _lint) {
    const Sheet& sheet = _lint.Table(schema::Enemy::kTable);
    for (const auto& row : sheet.csv.rows) {
        CheckAiType(_lint, sheet, row, schema::Enemy::AI_TYPE);
        CheckSpecialBehaviour(_lint, sheet, row);
    }
}

// The gimmick's id alone decides which rules apply to a row: whether an effect is required,
// whether that effect must lead to a map, and whether a behaviour is read.
void CheckGimmicks(LintContext& _lint) {
    namespace G = schema::Gimmick;
    namespace A = schema::ActionEffect;
    const Sheet& sheet = _lint.Table(G::kTable);
    for (const auto& row : sheet.csv.rows) {
        // Int reports a missing or malformed cell itself, so the row can be skipped without
        // another message. The skip also covers the behaviour check at the end of the loop.
        const std::optional<int32_t> id = _lint.Int(sheet, row, G::ID.index);
        const std::optional<int32_t> effect =
            _lint.Int(sheet, row, G::NORMAL_ACTION_EFFECT_ID.index);
        if (!id || !effect) {
            continue;
        }
        // The exits, flowers, thorns and summons act through their effect; the rest need none.
        const bool fixedExit = *id >= 2 && *id <= 7;
        const bool usesEffect = fixedExit || (*id >= 10 && *id <= 15) || *id == 30 || *id == 31;
        if (usesEffect && *effect < 0) {
            _lint.Problem(sheet, row, G::NORMAL_ACTION_EFFECT_ID,
                          "this kind of gimmick acts through its effect; name one");
        } else {
            // The last argument is the least id that is looked up. With effect 0, gimmick 10 needs
            // a row 0 in the effect table, while gimmick 20 passes, since ids below 1 mean no
            // effect there.
            _lint.RefId(sheet, row, G::NORMAL_ACTION_EFFECT_ID.index, *effect,
                        TableRef::ACTION_EFFECT, usesEffect ? 0 : 1);
        }
        // For a fixed exit, null means the effect id was negative or unknown, which has been
        // reported just above.
        const Row* effectRow = fixedExit ? EffectRow(_lint, *effect) : nullptr;
        if (effectRow != nullptr) {
            const bool hasValue = effectRow->cells.size() > A::VALUE_PARAM.index &&
                                  !A::VALUE_TYPE.IsNone(EffectKind(*effectRow, 0));
            if (!hasValue) {
                _lint.Problem(sheet, row, G::NORMAL_ACTION_EFFECT_ID,
                              "a fixed exit takes its map from its effect's first value; effect " +
                                  std::to_string(*effect) + " has none");
            } else {
                const std::string& amounts = LintContext::TextAt(*effectRow, A::VALUE_PARAM);
                // The cell may list several maps, and each must exist and offer start 1. Pieces
                // that are not integers are passed over here.
                for (const auto& piece : LintContext::Split(amounts, A::VALUE_PARAM.separator)) {
                    if (const std::optional<int32_t> map = ParseInt32(piece)) {
                        _lint.MapTarget(sheet, row, G::NORMAL_ACTION_EFFECT_ID.index, *map, 1);
                    }
                }
            }
        }
        // Summoned creatures (50 to 98) carry a behaviour.
        if (*id >= 50 && *id <= 98) {
            CheckAiType(_lint, sheet, row, G::AI_TYPE);
        }
    }
}

void CheckStatuses(LintContext& _lint) {
    namespace S = schema::Status;
    const Sheet& sheet = _lint.Table(S::kTable);
    for (const auto& row : sheet.csv.rows) {
        // Poison applies its param as an effect each turn.
        if (LintContext::TextAt(row, S::TYPE) == "POISON") {
            // The param's meaning depends on the status type, so the table it refers to is
            // attached here for poison rows only. Other types are not looked up in this pass.
            _lint.Ref(sheet, row, S::PARAM.Refers(TableRef::ACTION_EFFECT));
        }
    }
}

void CheckMinors(LintContext& _lint) {
    namespace M = schema::Minor;
    const Sheet& sheet = _lint.Table(M::kTable);
    for (const auto& row : sheet.csv.rows) {
        const std::optional<int32_t> id = _lint.Int(sheet, row, M::ID.index);
        // What this number refers to depends on the id, so it is resolved by the branches below.
        // Minor 12 with 3 needs map 3 with a start 1; minor 250 falls in no branch and is not
        // checked further.
        const std::optional<int32_t> param = _lint.Int(sheet, row, M::COMMON_PARAM.index);
        if (!id || !param) {
            continue;
        }
        // The kind, by id: the gacha tree draws from an item drop, big trees lead to a map,
        // guides and tutors play a scenario.
        if (*id == 1) {
            _lint.RefId(sheet, row, M::COMMON_PARAM.index, *param, TableRef::ITEM_DROP,
                        Column::kEveryId);
        } else if (*id >= 10 && *id <= 19) {
            _lint.MapTarget(sheet, row, M::COMMON_PARAM.index, *param, 1);
        } else if ((*id >= 100 && *id <= 199) || (*id >= 300 && *id <= 399)) {
            // No value stands for "none" here: minor 100 with 7 needs script 00007 and its info
            // row.
            _lint.ScenarioRef(sheet, row, M::COMMON_PARAM.index, *param);
        }
    }
}

}  // namespace

// The passes only read tables and collected facts and append problems, so their order decides
// nothing but the order of the messages.
void LintCharacters(LintContext& _lint) {
    CheckEnemies(_lint);
    CheckGimmicks(_lint);
    CheckStatuses(_lint);
    CheckMinors(_lint);
}

}  // namespace kw
