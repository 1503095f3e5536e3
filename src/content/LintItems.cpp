/*
 * Checks the action-effect, drop, item and item-level tables for values that parse on their own
 * but do not fit together or name nothing. LintItems runs the checks one after another. They take
 * sheets and ids from the shared LintContext and add findings to its problem list, passing nothing
 * to each other, so their order decides just the order of the problems. Cells are found through
 * schema columns, and InGroup moves such a column to one of a row's repeated groups.
 */
#include <limits>

#include "content/LintChecks.h"
#include "content/LintContext.h"
#include "data/ActionEffectData.h"
#include "data/IntText.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

namespace {

using Sheet = LintContext::Sheet;
using Row = LintContext::Row;
using ValueType = ActionEffectData::ValueType;

// What the amount of an effect value names depends on its kind.
void EffectAmountRef(LintContext& _lint, const Sheet& _sheet, const Row& _row, size_t _column,
                     ValueType _kind, int32_t _amount) {
    // Kinds that name an id go to RefId with its default least id of 0, so a negative amount
    // counts as "none" and passes: STATUS_GET with 7 needs status 7, with -1 it needs nothing. A
    // kind that is not listed ends in the default case and its amount is not looked up.
    switch (_kind) {
        case ValueType::STATUS_GET:
        case ValueType::STATUS_REMOVE:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::STATUS);
            break;
        case ValueType::CREATE_MINOR:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::MINOR);
            break;
        case ValueType::CREATE_ENEMY:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::ENEMY);
            break;
        case ValueType::CREATE_GIMMICK:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::GIMMICK);
            break;
        case ValueType::CREATE_ITEM:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::ITEM);
            break;
        case ValueType::CREATE_ENEMY_LIST:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::ENEMY_DROP);
            break;
        case ValueType::CREATE_GIMMICK_LIST:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::GIMMICK_DROP);
            break;
        case ValueType::CREATE_ITEM_LIST:
            _lint.RefId(_sheet, _row, _column, _amount, TableRef::ITEM_DROP);
            break;
        case ValueType::MAP_NEXT:
        case ValueType::MAP_NEXT_CONFIRMATION:
        case ValueType::MAP_NEXT_ADVERTISEMENT:
        case ValueType::MAP_RETIRE:
            // Looked up directly instead of through RefId, which lets negative ids pass: a map
            // change to -1 is reported here. The amount holds just a map id, so no start is
            // checked.
            if (_lint.Ids(TableRef::MAP).count(_amount) == 0) {
                _lint.Problem(_sheet, _row, _column,
                              "map " + std::to_string(_amount) + " is not in MapData");
            }
            break;
        default:
            break;
    }
}

// Walks the kind and amount pairs of each row. The kind decides which table the amount is looked
// up in, so both columns must come from the same group number.
void CheckEffects(LintContext& _lint) {
    namespace A = schema::ActionEffect;
    const Sheet& sheet = _lint.Table(A::kTable);
    const size_t size = A::kTable.group.size;
    for (const auto& row : sheet.csv.rows) {
        for (size_t value = 0; value < A::kValueCount; ++value) {
            const Column kindColumn = A::VALUE_TYPE.InGroup(value, size);
            const Column amountColumn = A::VALUE_PARAM.InGroup(value, size);
            const std::string& kindName = LintContext::TextAt(row, kindColumn);
            // TextAt gives "" for a missing cell, so the size test is what tells a short row from
            // one with an empty kind. Either way the pair names no effect and the next one is
            // tried.
            if (kindColumn.index >= row.cells.size() || kindColumn.IsNone(kindName)) {
                continue;
            }
            const ValueType* kind = FindEnum(ActionEffectData::kValueTypeNames, kindName);
            if (kind == nullptr || amountColumn.index >= row.cells.size()) {
                continue;  // the table rejects both
            }
            // One amount cell may hold several alternatives: "5|8" is split into 5 and 8, and each
            // must be valid for the kind.
            const std::string& amounts = LintContext::TextAt(row, amountColumn);
            for (const auto& piece : LintContext::Split(amounts, amountColumn.separator)) {
                const std::optional<int32_t> amount = ParseInt32(piece);
                if (!amount) {
                    _lint.Problem(sheet, row, amountColumn,
                                  "amount \"" + piece +
                                      "\" is not a decimal integer (alternatives are separated "
                                      "by '|')");
                    // Goes on with the next alternative, so one bad piece does not hide problems
                    // in the others.
                    continue;
                }
                EffectAmountRef(_lint, sheet, row, amountColumn.index, *kind, *amount);
            }
        }
    }
}

// The drawn ids are checked with the other references.
void CheckDrops(LintContext& _lint, const TableSchema& _schema) {
    namespace D = schema::Drop;
    // The three drop tables share the columns of schema::Drop, so this one function reads them
    // all; a table with another layout could not be passed here.
    const Sheet& sheet = _lint.Table(_schema);
    for (const auto& row : sheet.csv.rows) {
        // Int reports a missing or unparsable cell itself and returns nothing, so the comparison
        // runs just when both bounds are known. Equal bounds pass.
        const std::optional<int32_t> least = _lint.Int(sheet, row, D::MIN_COUNT.index);
        const std::optional<int32_t> most = _lint.Int(sheet, row, D::MAX_COUNT.index);
        if (least && most && *least > *most) {
            _lint.Problem(sheet, row, D::MAX_COUNT,
                          "most draws " + std::to_string(*most) + " is below least draws " +
                              std::to_string(*least));
        }
        const std::optional<int32_t> rate = _lint.Int(sheet, row, D::RATE.index);
        if (rate && (*rate < 0 || *rate > 100)) {
            _lint.Problem(sheet, row, D::RATE, "a rate is a percentage from 0 to 100");
        }
        for (size_t pair = 0; pair < _schema.GroupCount(row.cells); ++pair) {
            const Column weight = D::WEIGHT.InGroup(pair, D::kPairs.size);
            if (*LintContext::IntAt(row, weight) < 0) {
                _lint.Problem(sheet, row, weight, "a weight cannot be negative");
            }
        }
    }
}

void CheckItems(LintContext& _lint) {
    namespace I = schema::Item;
    const Sheet& sheet = _lint.Table(I::kTable);
    for (const auto& row : sheet.csv.rows) {
        bool soundRoom = false;
        // The order of these tests matters: soundRoom holds the cell's value after ParseBool has
        // succeeded, so it is read last. A text that is not a bool fails ParseBool and is not
        // reported here.
        if (row.cells.size() > I::ENABLE_SOUND_ROOM.index &&
            LintContext::TextAt(row, I::TYPE) != "SPECIAL" &&
            TableRow::ParseBool(LintContext::TextAt(row, I::ENABLE_SOUND_ROOM), soundRoom) &&
            soundRoom) {
            _lint.Problem(sheet, row, I::ENABLE_SOUND_ROOM,
                          "only a SPECIAL item can open the sound room (the title screen looks "
                          "among special items)");
        }
    }
}

void CheckItemLevels(LintContext& _lint) {
    namespace L = schema::ItemLevel;
    const Sheet& sheet = _lint.Table(L::kTable);
    const size_t size = L::kTable.group.size;
    for (const auto& row : sheet.csv.rows) {
        // Starts at the lowest integer in every row, so levels of different items are not compared
        // with each other.
        int32_t previous = std::numeric_limits<int32_t>::min();
        for (size_t group = 0; group < L::kTable.GroupCount(row.cells); ++group) {
            const Column paramColumn = L::PARAM.InGroup(group, size);
            const std::optional<int32_t> param = LintContext::IntAt(row, paramColumn);
            if (!param) {
                // The previous param stays as it was, so the next group is compared with the last
                // one that could be read.
                continue;
            }
            // Group 0 is tested against 0 and later groups against the one before. With 5, 9, 9
            // the first is reported as a wrong start and the last as not rising, since equal
            // params do not rise.
            if (group == 0 && *param > 0) {
                _lint.Problem(sheet, row, paramColumn,
                              "the first level must start at param 0 (a new item has param 0)");
            } else if (*param <= previous) {
                _lint.Problem(sheet, row, paramColumn,
                              "level params must rise from group to group");
            }
            // Updated even after a problem, so a single dip is reported once: in 0, 10, 5, 7 the 5
            // is reported, and 7 passes because it is compared with 5.
            previous = *param;
        }
    }
}

}  // namespace

void LintItems(LintContext& _lint) {
    CheckEffects(_lint);
    CheckDrops(_lint, schema::Drop::kEnemyTable);
    CheckDrops(_lint, schema::Drop::kGimmickTable);
    CheckDrops(_lint, schema::Drop::kItemTable);
    CheckItems(_lint);
    CheckItemLevels(_lint);
}

}  // namespace kw
