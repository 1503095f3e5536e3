/*
 * Runs the player's punch and item use against small in-memory master tables and checks the action
 * requests they return along with what they do to the save data. The CSV strings feed the master
 * fixture, whose data feeds the board services, and the attack code reads both through the
 * context. The save parameter is the shared state: tests set life, items and statuses there before
 * a call and read life and item growth back after it. Since an item use changes that state, tests
 * that compare several uses reset it in between.
 */
#include "actors/player/PlayerAttack.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using ValueType = ActionEffectData::ValueType;
using Item = SaveData::Parameter::Item;
using Cells = std::vector<Grid>;

// 1: the punch; 20: an item's strike with a push; 21: a random rain of five cells.
const std::string kEffects =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
    "1,effect_punch,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
    "20,effect_strike,41,LINE,1,0,2,0,DAMAGE,ENEMY+FIRE,6,PUSH,ENEMY,1\n"
    "21,effect_rain,42,RANDOM_5,0,0,4,0,DAMAGE,ENEMY,2,-1,,\n";
// An ActionEffectId of -1 gives the second form no punch at all.
const std::string kPlayers =
    "Id,SSName,Attributes,ActionEffectId\n"
    "1,player_a,GROUND+PLAYER,1\n"
    "2,player_b,GROUND+PLAYER,-1\n";
// The three items share level row 1, so they grow and cost alike and differ in their effect: a
// strike, a rain, or none (-1).
const std::string kItems =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "10,ITEM,1,7,20,-1,0,0,0,false\n"
    "11,ITEM,1,8,21,-1,0,0,0,false\n"
    "12,ITEM,1,9,-1,-1,0,0,0,false\n";
// Each level is a group of columns in one row. ParamN is the item param at which the level starts,
// and MagicN is the life one use costs at that level.
const std::string kLevels =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,Eat2,Level3,Param3,Magic3,Eat3\n"
    "1,1,0,2,-1,2,3,3,-1,3,5,4,-1\n";
const std::string kStatuses =
    "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
    "1,true,PUNCH,1,5,3,0,0,0\n"
    "2,true,LUCKY,1,5,50,0,0,0\n"
    "3,true,EXCITEMENT,1,5,50,0,0,0\n";

class PlayerAttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Param().m_lifeMax = 30;
        // Ten life missing out of 30 is what the EXCITEMENT status turns into extra punch damage.
        Param().m_life = 20;
        // Bar slots 0 and 2; the boxed one is not on the bar.
        Param().m_userItems = {{0, 10, 0, -1, 2}, {1, 11, 4, -1, 0}, {2, 10, 0, 0, 1}};
    }
    SaveData::Parameter& Param() { return m_services.Save().Param(); }
    // The lookup result is dereferenced at once, so the id must be a row of kPlayers.
    const PlayerData::Table& Form(int32_t _id) {
        return *m_master.Master().PlayerData()->Find(_id);
    }

    // Must stay declared before m_services, which is constructed from its master data; members are
    // initialised in declaration order.
    kwtest::MasterFixture m_master{{{"ActionEffectData", kEffects},
                                    {"PlayerData", kPlayers},
                                    {"ItemData", kItems},
                                    {"ItemLevelData", kLevels},
                                    {"StatusData", kStatuses}}};
    // The board's context, with the fixture's master data.
    kwtest::BoardServices m_services{m_master.Master()};
    const BoardContext& Context() { return m_services.Context(); }
};

TEST_F(PlayerAttackTest, PunchUsesTheFormsEffectStrengthenedByItsStatuses) {
    auto punch = PlayerAttack::Punch(Context(), Form(1), {5, 5}, DirType::RIGHT);
    ASSERT_EQ(punch.size(), 1u);
    EXPECT_EQ(punch[0].ActionValueType(), ValueType::DAMAGE);
    EXPECT_EQ(punch[0].GetActionParam(), 4);
    // Offset 1 with range 0 to 1 reaches one cell: one step right of (5,5).
    EXPECT_EQ(*punch[0].ActionEffectGrids(), (Cells{{6, 5}}));
    EXPECT_EQ(punch[0].SeCueId(), 40);

    // Punch 3, and half of the 10 missing life.
    Param().m_playerStatuses = {{1, 5}, {3, 5}};
    punch = PlayerAttack::Punch(Context(), Form(1), {5, 5}, DirType::RIGHT);
    ASSERT_EQ(punch.size(), 1u);
    // 4 from the effect, 3 from PUNCH and 50 percent of the missing 10 from EXCITEMENT make 12.
    EXPECT_EQ(punch[0].GetActionParam(), 12);
    // A form without a punch makes no requests, whatever its statuses.
    EXPECT_TRUE(PlayerAttack::Punch(Context(), Form(2), {5, 5}, DirType::RIGHT).empty());
    EXPECT_EQ(Param().m_life, 20);
}

TEST_F(PlayerAttackTest, AnItemUseCostsLifeAndGrowsTheItem) {
    const auto use = PlayerAttack::UseItem(Context(), 2, {5, 5}, DirType::DOWN);
    ASSERT_TRUE(use.has_value());
    EXPECT_EQ(use->m_itemId, 10);
    EXPECT_EQ(use->m_iconIndex, 7);
    // Effect 20 fills both value columns, so one strike yields two requests in column order, yet a
    // single shown action.
    ASSERT_EQ(use->m_actions.size(), 2u);
    EXPECT_EQ(use->m_actions[0].ActionValueType(), ValueType::DAMAGE);
    EXPECT_EQ(use->m_actions[1].ActionValueType(), ValueType::PUSH);
    EXPECT_EQ(*use->m_actions[0].ActionEffectGrids(), (Cells{{5, 6}, {5, 7}}));
    ASSERT_EQ(use->m_shownActions.size(), 1u);
    EXPECT_EQ(use->m_shownActions[0].SSName(), "effect_strike");
    EXPECT_EQ(Param().m_userItems[0].m_param, 1);
    EXPECT_EQ(Param().m_life, 18);
    // The boxed item of the same kind is untouched.
    EXPECT_EQ(Param().m_userItems[2].m_param, 0);
}

TEST_F(PlayerAttackTest, LevelsAndTheirNoticeAndCost) {
    struct Case {
        int32_t param;
        int32_t grown;
        bool notice;
        int32_t cost;
    };
    // Levels start at params 0, 3 and 5 and cost 2, 3 and 4.
    const Case cases[] = {{0, 1, false, 2}, {2, 3, true, 2},  {3, 4, false, 3},
                          {4, 5, true, 3},  {5, 5, false, 4}, {9, 9, false, 4}};
    for (const Case& c : cases) {
        Param().m_userItems[0].m_param = c.param;
        Param().m_life = 20;
        const auto use = PlayerAttack::UseItem(Context(), 2, {5, 5}, DirType::DOWN);
        ASSERT_TRUE(use.has_value());
        // The cost follows the level before growth. At param 2 the use pays level 1's 2 life, then
        // grows to 3, where level 2 starts, so the notice appears; the next use pays 3. Growth
        // stops at 5, the last level's start, and a larger param such as 9 is left as it is.
        EXPECT_EQ(Param().m_userItems[0].m_param, c.grown) << "param " << c.param;
        EXPECT_EQ(Param().m_life, 20 - c.cost) << "param " << c.param;
        const ObjectActionData& last = use->m_actions.back();
        const bool notice = last.ActionValueType() == ValueType::OPEN_DIALOG;
        EXPECT_EQ(notice, c.notice) << "param " << c.param;
        if (notice) {
            // The notice comes after the strike's DAMAGE and PUSH requests.
            EXPECT_EQ(use->m_actions.size(), 3u);
            EXPECT_EQ(last.GetActionParam(),
                      static_cast<int32_t>(ObjectActionData::OpenDialogType::NOTIFICATION));
            EXPECT_EQ(last.CommonParam(), 2);  // the slot of the item
        }
    }
}

TEST_F(PlayerAttackTest, LifeHasNoFloorForAnItemsCost) {
    Param().m_life = 1;
    ASSERT_TRUE(PlayerAttack::UseItem(Context(), 2, {5, 5}, DirType::DOWN).has_value());
    // A level 1 use costs 2, so 1 life becomes -1 and the use still goes through.
    EXPECT_EQ(Param().m_life, -1);
}

TEST_F(PlayerAttackTest, TheItemsParamSeedsItsRandomReachAndLuckRepeatsTheSameUse) {
    // The use grows the param that seeds the reach, so it goes back to 0 before every use compared
    // here. Starting from the fixture's 4 would also reach level 3 and append a notice, breaking
    // the count of one action.
    Param().m_userItems[1].m_param = 0;
    const auto first = PlayerAttack::UseItem(Context(), 0, {10, 10}, DirType::DOWN);
    Param().m_userItems[1].m_param = 0;
    // Reseeding the shared generator between the uses shows that the reach doesn't depend on its
    // state.
    m_services.Random().Seed(999);
    const auto again = PlayerAttack::UseItem(Context(), 0, {10, 10}, DirType::DOWN);
    ASSERT_TRUE(first.has_value() && again.has_value());
    ASSERT_EQ(first->m_actions.size(), 1u);
    EXPECT_EQ(*first->m_actions[0].ActionEffectGrids(), *again->m_actions[0].ActionEffectGrids());

    Param().m_userItems[1].m_param = 0;
    Param().m_playerStatuses = {{2, 5}};
    const auto lucky = PlayerAttack::UseItem(Context(), 0, {10, 10}, DirType::DOWN);
    ASSERT_TRUE(lucky.has_value());
    ASSERT_EQ(lucky->m_actions.size(), 2u);
    EXPECT_EQ(lucky->m_shownActions.size(), 2u);
    EXPECT_EQ(*lucky->m_actions[1].ActionEffectGrids(), *first->m_actions[0].ActionEffectGrids());
    // Luck doubles the effect, not the price or the growth.
    EXPECT_EQ(Param().m_userItems[1].m_param, 1);
    // Three uses at 2 life each take 20 down to 14.
    EXPECT_EQ(Param().m_life, 14);
}

TEST_F(PlayerAttackTest, AnEmptySlotOrAnItemWithoutEffect) {
    engine::LogCapture log;
    EXPECT_FALSE(PlayerAttack::UseItem(Context(), 4, {5, 5}, DirType::DOWN).has_value());
    EXPECT_TRUE(log.Contains("Not Found:listIndex = 4"));

    // An item without an effect still grows and costs.
    Param().m_userItems = {{0, 12, 0, -1, 0}};
    const auto use = PlayerAttack::UseItem(Context(), 0, {5, 5}, DirType::DOWN);
    ASSERT_TRUE(use.has_value());
    EXPECT_TRUE(use->m_actions.empty());
    EXPECT_EQ(Param().m_userItems[0].m_param, 1);
    EXPECT_EQ(Param().m_life, 18);
}

}  // namespace
}  // namespace kw
