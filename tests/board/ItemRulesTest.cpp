/*
 * Checks the rules for growing, using and evolving items by running ItemRules against two small
 * CSV tables held as strings. The level, use and evolution-state checks pass an item id and a
 * growth value straight in. The evolve and Amber checks instead work on the parameter block of the
 * save, where records are changed in place and the balance is kept.
 */
#include "save/ItemRules.h"

#include <gtest/gtest.h>

#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using Amber = SaveData::Parameter::SpecialItem;

// LevelDataId points at an Id in kLevels, and EvolutionId points back at an Id in this table. Item
// 13 names level row 99, which kLevels does not have.
const std::string kItems =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "1,SPECIAL,-1,0,-1,-1,0,0,0,false\n"
    "10,ITEM,1,3,100,11,30,0,0,false\n"   // three levels, evolves into 11 for 30 Amber
    "11,ITEM,2,4,100,-1,0,0,0,false\n"    // two levels, no evolution
    "12,ITEM,3,5,100,-1,0,0,0,false\n"    // a single level: never grows
    "13,ITEM,99,5,100,-1,0,0,0,false\n";  // its level row is missing
// Each level takes four columns, and ParamN is the growth at which level N starts. Row 1 starts
// its levels at 0, 10 and 30, with magic costs 2, 3 and 5. Rows 2 and 3 stop early, leaving the
// levels they lack blank.
const std::string kLevels =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,Eat2,Level3,Param3,Magic3,Eat3\n"
    "1,1,0,2,300,2,10,3,301,3,30,5,-1\n"
    "2,1,0,4,-1,2,5,6,-1,\n"
    "3,1,0,7,-1,\n";

class ItemRulesTest : public ::testing::Test {
protected:
    // Must stay declared before m_services, whose initializer reads it; members are built in
    // declaration order.
    kwtest::MasterFixture m_master{{{"ItemData", kItems}, {"ItemLevelData", kLevels}}};
    // The board's context, with the fixture's master data.
    kwtest::BoardServices m_services{m_master.Master()};
    const BoardContext& Context() { return m_services.Context(); }
};

TEST_F(ItemRulesTest, LevelFollowsTheParamThresholds) {
    struct Case {
        int32_t itemId;
        int32_t param;
        int32_t level;
    };
    // A threshold belongs to the level it opens: item 10 is level 1 at 9 and level 2 at 10. Growth
    // far past the last threshold, such as 500, stays on the top level.
    const Case cases[] = {{10, 0, 1},   {10, 9, 1}, {10, 10, 2}, {10, 29, 2}, {10, 30, 3},
                          {10, 500, 3}, {11, 4, 1}, {11, 5, 2},  {11, 90, 2}, {12, 40, 1}};
    for (const Case& c : cases) {
        const auto* level = ItemRules::FindLevel(m_master.Master(), c.itemId, c.param);
        ASSERT_NE(level, nullptr) << c.itemId << " at " << c.param;
        EXPECT_EQ(level->Level(), c.level) << c.itemId << " at " << c.param;
    }
    // Item 13 exists but its level row does not, while 77 has no item row at all; both give null.
    EXPECT_EQ(ItemRules::FindLevel(m_master.Master(), 13, 0), nullptr);
    EXPECT_EQ(ItemRules::FindLevel(m_master.Master(), 77, 0), nullptr);
}

TEST_F(ItemRulesTest, UseGrowsUntilTheTopLevelAndPaysTheLevelBeforeTheUse) {
    struct Case {
        int32_t itemId;
        int32_t param;
        int32_t grown;
        bool levelUp;
        int32_t magic;
    };
    // The cost comes from the growth before the use: item 10 at 9 pays 2, although it ends at 10,
    // where the next use costs 3. Growth already past the top threshold is kept, so 31 is not
    // pulled back to 30.
    const Case cases[] = {
        {10, 0, 1, false, 2},   {10, 9, 10, true, 2},  // the use that levels up costs level 1
        {10, 10, 11, false, 3}, {10, 29, 30, true, 3},
        {10, 30, 30, false, 5},  // at the top: no growth, no notice
        {10, 31, 31, false, 5}, {11, 4, 5, true, 4},
        {11, 5, 5, false, 6},   {12, 0, 0, false, 7},  // one level is already the top
        {13, 3, 3, false, 0},  // no level row: nothing changes, nothing paid
    };
    for (const Case& c : cases) {
        const ItemRules::Growth growth = ItemRules::Use(m_master.Master(), c.itemId, c.param);
        EXPECT_EQ(growth.m_param, c.grown) << c.itemId << " at " << c.param;
        EXPECT_EQ(growth.m_isLevelUp, c.levelUp) << c.itemId << " at " << c.param;
        EXPECT_EQ(growth.m_necessaryMagic, c.magic) << c.itemId << " at " << c.param;
    }
}

TEST_F(ItemRulesTest, EvolutionStateIsTestedLevelThenAmberThenEvolution) {
    using S = ItemRules::EvolutionState;
    struct Case {
        int32_t itemId;
        int32_t param;
        int32_t amber;
        S state;
    };
    // Rows that fail several tests fix the order. Item 10 at 29 with 0 Amber lacks both level and
    // Amber, and the level is reported. Growth of -1 lies below the first threshold and also
    // counts as not at the top.
    const Case cases[] = {
        {10, 30, 30, S::ENABLE},         {10, 99, 100, S::ENABLE},
        {10, 29, 100, S::LEVEL_NOT_MAX}, {10, 29, 0, S::LEVEL_NOT_MAX},
        {10, 30, 29, S::AMBER_SHORT},    {11, 5, 0, S::NO_EVOLUTION},
        {11, 4, 0, S::LEVEL_NOT_MAX},    {12, 0, 0, S::NO_EVOLUTION},
        {13, 0, 100, S::LEVEL_NOT_MAX},  {10, -1, 100, S::LEVEL_NOT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemRules::GetEvolutionState(m_master.Master(), c.itemId, c.param, c.amber),
                  c.state)
            << c.itemId << " at " << c.param << " with " << c.amber;
    }
}

TEST_F(ItemRulesTest, EvolveChangesTheRecordInPlaceAndPaysAmber) {
    SaveData::Parameter& param = m_services.Save().Param();
    // Evolve finds the record by its first field, not by its place in the list: 4 is the second
    // entry here. Growth restarts at 0, while the other fields keep their values.
    param.m_userItems = {{0, 12, 3, -1, 0}, {4, 10, 35, -1, 2}};
    param.m_specialItems = {{7, 2}, {static_cast<int32_t>(Amber::Type::Amber), 100}};
    EXPECT_EQ(ItemRules::AmberCount(param), 100);

    ASSERT_TRUE(ItemRules::Evolve(m_master.Master(), param, 4));
    EXPECT_EQ(param.m_userItems[1], (SaveData::Parameter::Item{4, 11, 0, -1, 2}));
    EXPECT_EQ(ItemRules::AmberCount(param), 70);
    EXPECT_EQ(param.m_specialItems[0], (Amber{7, 2}));

    // Nothing to evolve into, or no such record: nothing changes.
    const SaveData::Parameter before = param;
    // Record 4 now holds item 11, record 0 holds item 12, and neither evolves; no record is
    // numbered 9.
    EXPECT_FALSE(ItemRules::Evolve(m_master.Master(), param, 4));
    EXPECT_FALSE(ItemRules::Evolve(m_master.Master(), param, 0));
    EXPECT_FALSE(ItemRules::Evolve(m_master.Master(), param, 9));
    EXPECT_EQ(param, before);
}

TEST_F(ItemRulesTest, AmberCountIsZeroWithoutAnEntry) {
    SaveData::Parameter& param = m_services.Save().Param();
    EXPECT_EQ(ItemRules::AmberCount(param), 0);
    param.m_userItems = {{0, 10, 30, -1, 0}};
    ASSERT_TRUE(ItemRules::Evolve(m_master.Master(), param, 0));
    // Paid without an entry: the balance goes below zero instead of the item coming free.
    EXPECT_EQ(ItemRules::AmberCount(param), -30);
}

}  // namespace
}  // namespace kw
