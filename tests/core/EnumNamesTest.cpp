/*
 * Pins the name tables that translate sheet words into enum numbers, in both directions.
 * ExpectNames takes a table and a hand-written list of pairs, looks up each name, compares its
 * number and then turns the value back into the name. The lists repeat the numbers on purpose: a
 * renumbered, renamed, added or removed entry fails here until the list is changed as well. A last
 * test covers look-ups that find nothing.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/ActionEffectData.h"
#include "data/BoardTypeNames.h"
#include "data/ItemData.h"
#include "data/StatusData.h"

namespace {

// Each sheet name must stand for its fixed number: content and saves store the
// numbers, the sheets the names.
template <class E, size_t N>
void ExpectNames(const kw::EnumNameTable<E, N>& _names,
                 const std::vector<std::pair<std::string, int>>& _expected) {
    // The loop below visits just the expected names, so an entry added to the table alone would go
    // unnoticed without this size check.
    EXPECT_EQ(_names.size(), _expected.size());
    std::set<int> numbers;
    for (const auto& [name, number] : _expected) {
        const E* value = kw::FindEnum(_names, name);
        // A failed assertion leaves this helper, not the calling test, so the tables after this
        // one are still checked.
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(static_cast<int>(*value), number) << name;
        EXPECT_EQ(kw::EnumName(_names, *value), name);
        numbers.insert(number);
    }
    // The set drops repeats: if two of six names shared a number, it would hold five and the sizes
    // would differ.
    EXPECT_EQ(numbers.size(), _expected.size()) << "two names share a number";
}

TEST(EnumNames, SheetNamesStandForTheirNumbers) {
    ExpectNames(
        kw::ActionEffectData::kFormTypeNames,
        {{"ALL", 0}, {"LINE", 1}, {"LINE2", 2}, {"CIRCLE", 3}, {"RANDOM_5", 4}, {"RANDOM_20", 5}});
    // The numbers have gaps, such as 2 to 4 and 4 to 10, so they cannot be worked out from the
    // position in the list. MAP_NEXT_ADVERTISEMENT has 41, apart from MAP_NEXT at 32 and its
    // confirmation at 33. A new name needs a number of its own and must leave the others as they
    // are.
    ExpectNames(kw::ActionEffectData::kValueTypeNames,
                {{"DAMAGE", 1},          {"DEATH", 2},
                 {"LIFE_MAX", 4},        {"PUSH", 10},
                 {"WARP", 11},           {"EVOLUTION", 12},
                 {"CHANGE", 13},         {"DROP", 14},
                 {"CREATE_MINOR", 20},   {"CREATE_MINOR_LIST", 21},
                 {"CREATE_ENEMY", 22},   {"CREATE_ENEMY_LIST", 23},
                 {"CREATE_GIMMICK", 24}, {"CREATE_GIMMICK_LIST", 25},
                 {"CREATE_ITEM", 26},    {"CREATE_ITEM_LIST", 27},
                 {"STATUS_GET", 30},     {"STATUS_REMOVE", 31},
                 {"MAP_NEXT", 32},       {"MAP_NEXT_CONFIRMATION", 33},
                 {"ITEM_CHECK", 40},     {"MAP_NEXT_ADVERTISEMENT", 41},
                 {"MAP_RETIRE", 42},     {"OPEN_DIALOG", 50},
                 {"OPEN_DIALOG_2", 51}});
    // Names are looked up letter for letter, so SPRIRIT has to be spelled in the table as it is
    // here. THUNDER to LIGHT are 6 to 10 in this table but 10 to 14 among the attributes below, so
    // a number means nothing without its table.
    ExpectNames(kw::StatusData::kTypeNames, {{"DEFENSE", 1},
                                             {"HEAL", 2},
                                             {"PUNCH", 3},
                                             {"SHIELD", 4},
                                             {"EXCITEMENT", 5},
                                             {"THUNDER", 6},
                                             {"FIRE", 7},
                                             {"ICE", 8},
                                             {"DARK", 9},
                                             {"LIGHT", 10},
                                             {"FLOAT", 21},
                                             {"SKILLFUL", 22},
                                             {"LUCKY", 23},
                                             {"GREENING", 24},
                                             {"SPRIRIT", 30},
                                             {"POISON", 50},
                                             {"CONFUSION", 51},
                                             {"CORROSION", 53},
                                             {"NAUSEA", 62}});
    ExpectNames(kw::ItemData::Table::kTypeNames, {{"SPECIAL", 0}, {"ITEM", 1}});
    ExpectNames(kw::kAttributeNames, {{"GROUND", 1},
                                      {"FLOAT", 2},
                                      {"PLAYER", 3},
                                      {"ENEMY", 4},
                                      {"THUNDER", 10},
                                      {"FIRE", 11},
                                      {"ICE", 12},
                                      {"DARK", 13},
                                      {"LIGHT", 14}});
}

// A miss is reported through the return value: a null pointer for an unknown name, an empty text
// for an unknown number. Callers have to test for these themselves.
TEST(EnumNames, LookupsMissQuietly) {
    EXPECT_EQ(kw::FindEnum(kw::kAttributeNames, "ground"), nullptr);
    EXPECT_EQ(kw::FindEnum(kw::kAttributeNames, ""), nullptr);
    // 5 falls in the gap between ENEMY at 4 and THUNDER at 10, so no name belongs to it.
    EXPECT_EQ(kw::EnumName(kw::kAttributeNames, static_cast<kw::Attribute>(5)), "");
}

}  // namespace
