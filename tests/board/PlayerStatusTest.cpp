/*
 * Checks the rules for the player's timed statuses and life on the saved parameters alone, with no
 * player object or scene. A test writes statuses and life into the save, calls a static function
 * of PlayerStatus or PlayerLife with the board context, and then compares the save or the returned
 * requests. Both sides reach the same save through one BoardServices. A saved status holds just an
 * id and the turns left; its type and strength come from the status table below.
 */
#include "actors/player/PlayerStatus.h"

#include <gtest/gtest.h>

#include "actors/player/PlayerLife.h"
#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using ValueType = ActionEffectData::ValueType;
using Status = SaveData::Parameter::Status;
using Statuses = std::vector<Status>;
using Attributes = std::vector<Attribute>;

// 9: the poison's sting on the player's own cell; 10: an attack with two elements.
const std::string kEffects =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
    "9,-1,-1,CIRCLE,0,0,1,0,DAMAGE,PLAYER,3,-1,,\n"
    "10,-1,-1,LINE,1,0,1,0,DAMAGE,ENEMY+FIRE+ICE,10,PUSH,ENEMY+FIRE,1\n";

// Turn 0 marks a status that does not run out. Param is an amount for PUNCH and the elements and a
// percentage for EXCITEMENT; for POISON it is the id of the effect that stings, so the damage is
// effect 9's 3 and not 9.
const std::string kStatuses =
    "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
    "1,true,DEFENSE,1,3,2,0,0,0\n"
    "2,true,PUNCH,1,5,4,0,0,0\n"
    "3,true,FLOAT,1,0,0,0,0,0\n"
    "4,true,EXCITEMENT,1,5,15,0,0,0\n"
    "5,true,FIRE,1,5,3,0,0,0\n"
    "6,true,ICE,1,5,5,0,0,0\n"
    "7,true,SPRIRIT,1,5,0,0,0,0\n"
    "8,false,POISON,1,2,9,0,0,0\n"
    "9,true,THUNDER,1,5,7,0,0,0\n";

const std::string kSettings = "Key,Param\nStatusMaxLimitTurn,6\n";

class PlayerStatusTest : public ::testing::Test {
protected:
    // Declared before the services because they are built from it, and members are built in
    // declaration order.
    kwtest::MasterFixture m_master{{{"ActionEffectData", kEffects},
                                    {"StatusData", kStatuses},
                                    {"CommonSettingData", kSettings}}};
    // The board's context, with the fixture's master data.
    kwtest::BoardServices m_services{m_master.Master()};
    const BoardContext& Context() { return m_services.Context(); }
    SaveData::Parameter& Param() { return m_services.Save().Param(); }
};

TEST_F(PlayerStatusTest, CountDownTakesOneTurnAndRemovesWhatRunsOut) {
    // A status with one turn left goes, and the walk goes on with the one after it; a status
    // without turns stays.
    Param().m_playerStatuses = {{1, 3}, {2, 1}, {3, 0}, {5, 2}};
    EXPECT_TRUE(PlayerStatus::CountDown(Context(), {5, 5}, DirType::DOWN).empty());
    EXPECT_EQ(Param().m_playerStatuses, (Statuses{{1, 2}, {3, 0}, {5, 1}}));

    // Status 5 runs out on the first of these two calls and status 1 on the second.
    PlayerStatus::CountDown(Context(), {5, 5}, DirType::DOWN);
    PlayerStatus::CountDown(Context(), {5, 5}, DirType::DOWN);
    EXPECT_EQ(Param().m_playerStatuses, (Statuses{{3, 0}}));
}

// The call that takes the last of the 2 turns still returns a sting, and the one after it returns
// none.
TEST_F(PlayerStatusTest, PoisonStingsAtEveryTurnEndIncludingTheLast) {
    ASSERT_TRUE(Param().AddStatus(m_master.Master(), 8));
    for (int turn = 0; turn < 2; ++turn) {
        const auto requests = PlayerStatus::CountDown(Context(), {7, 4}, DirType::LEFT);
        ASSERT_EQ(requests.size(), 1u) << "turn " << turn;
        EXPECT_EQ(requests[0].ActionValueType(), ValueType::DAMAGE);
        EXPECT_EQ(requests[0].GetActionParam(), 3);
        EXPECT_TRUE(requests[0].IsReceive({7, 4}, Attributes{Attribute::PLAYER}));
    }
    EXPECT_TRUE(Param().m_playerStatuses.empty());
    EXPECT_TRUE(PlayerStatus::CountDown(Context(), {7, 4}, DirType::LEFT).empty());
}

// AddStatus answers true for a new status and false when it extends one already held, so false is
// no failure here: the turns still grow, 3 + 3 = 6, and then 9 is cut to 6.
TEST_F(PlayerStatusTest, RegainingTheSameRankStacksTurnsUpToTheCapThenCountsDown) {
    ASSERT_TRUE(Param().AddStatus(m_master.Master(), 1));   // 3 turns
    EXPECT_FALSE(Param().AddStatus(m_master.Master(), 1));  // 6
    EXPECT_FALSE(Param().AddStatus(m_master.Master(), 1));  // capped at 6
    EXPECT_EQ(Param().m_playerStatuses, (Statuses{{1, 6}}));
    for (int turn = 0; turn < 5; ++turn) {
        PlayerStatus::CountDown(Context(), {5, 5}, DirType::DOWN);
    }
    EXPECT_EQ(Param().m_playerStatuses, (Statuses{{1, 1}}));
    PlayerStatus::CountDown(Context(), {5, 5}, DirType::DOWN);
    EXPECT_TRUE(Param().m_playerStatuses.empty());
}

// The result drops GROUND and puts FLOAT at the end, and the comparison depends on that order.
TEST_F(PlayerStatusTest, FloatReplacesTheFirstGroundOnly) {
    const Attributes form{Attribute::GROUND, Attribute::PLAYER};
    EXPECT_EQ(PlayerStatus::Attributes(Context(), form), form);
    Param().m_playerStatuses = {{3, 0}};
    EXPECT_EQ(PlayerStatus::Attributes(Context(), form),
              (Attributes{Attribute::PLAYER, Attribute::FLOAT}));
    // Already floating, or nothing to lift: unchanged.
    const Attributes floating{Attribute::GROUND, Attribute::FLOAT};
    EXPECT_EQ(PlayerStatus::Attributes(Context(), floating), floating);
    EXPECT_EQ(PlayerStatus::Attributes(Context(), Attributes{Attribute::PLAYER}),
              Attributes{Attribute::PLAYER});
}

TEST_F(PlayerStatusTest, PunchGrowsByPunchAndByMissingLifeUnderExcitement) {
    Param().m_lifeMax = 30;
    Param().m_life = 11;
    EXPECT_EQ(PlayerStatus::PunchAmount(Context(), 5), 5);
    Param().m_playerStatuses = {{2, 5}};
    EXPECT_EQ(PlayerStatus::PunchAmount(Context(), 5), 9);
    // 19 missing at 15 percent is 2.85: truncated to 2.
    Param().m_playerStatuses = {{2, 5}, {4, 5}};
    EXPECT_EQ(PlayerStatus::PunchAmount(Context(), 5), 11);
    // At full life nothing is missing, so EXCITEMENT adds 0 and the sum is 5 + 4 = 9.
    Param().m_life = 30;
    EXPECT_EQ(PlayerStatus::PunchAmount(Context(), 5), 9);
}

TEST_F(PlayerStatusTest, ElementStatusesStrengthenOnlyDamageOfTheirElement) {
    auto requests = ObjectActionData::Create(Context(), 10, {5, 5}, DirType::RIGHT);
    ASSERT_TRUE(requests.has_value());
    // Effect 10 gives two requests, one for each value, and effect 9 gives one. The temporary list
    // lives to the end of the statement, long enough for its first request to be copied.
    requests->push_back(*ObjectActionData::Create(Context(), 9, {5, 5}, DirType::RIGHT)->begin());
    Param().m_playerStatuses = {{5, 5}, {6, 5}, {9, 5}};
    PlayerStatus::StrengthenElements(Context(), *requests);
    ASSERT_EQ(requests->size(), 3u);
    EXPECT_EQ((*requests)[0].GetActionParam(), 18);  // FIRE 3 and ICE 5; no THUNDER on it
    EXPECT_EQ((*requests)[1].GetActionParam(), 1);   // a push is not damage
    EXPECT_EQ((*requests)[2].GetActionParam(), 3);   // damage without an element
}

// A positive amount takes life down to 0 at the lowest, a negative one heals up to the maximum: 28
// + 5 stops at 30. The spirit status acts when the result would be below 0, so 10 - 13 ends at 1.
TEST_F(PlayerStatusTest, DamageAndHealingOfLife) {
    struct Case {
        int32_t life;
        int32_t amount;
        bool spirit;
        int32_t expected;
    };
    const Case cases[] = {
        {10, 4, false, 6},   {10, 13, false, 0},  {10, 13, true, 1},  // spirit saves below 0
        {10, 10, true, 0},                                            // but not at exactly 0
        {10, -5, false, 15}, {28, -5, false, 30}, {10, 0, true, 10},
    };
    for (const Case& c : cases) {
        Param().m_lifeMax = 30;
        Param().m_life = c.life;
        Param().m_playerStatuses.clear();
        if (c.spirit) {
            Param().m_playerStatuses = {{7, 5}};
        }
        PlayerLife::Damage(Context(), c.amount);
        EXPECT_EQ(Param().m_life, c.expected) << c.life << " hit by " << c.amount;
        EXPECT_EQ(PlayerLife::IsDefeated(Context()), c.expected <= 0);
    }
}

// A gain is added to life in full and both numbers are then capped separately: 990/997 plus 5
// gives 995/999, although the maximum itself grew by just 2. A loss cuts life only where it lies
// above the new maximum, so 20/30 less 4 is 20/26.
TEST_F(PlayerStatusTest, LifeMaxGrowsWithLifeAndIsCappedAt999) {
    struct Case {
        int32_t life;
        int32_t lifeMax;
        int32_t amount;
        int32_t life2;
        int32_t lifeMax2;
    };
    const Case cases[] = {
        {20, 30, 5, 25, 35},      {997, 997, 5, 999, 999}, {990, 997, 5, 995, 999},
        {30, 30, -4, 26, 26},     {20, 30, -4, 20, 26},    {20, 30, 0, 20, 30},
        {995, 999, 10, 999, 999},
    };
    for (const Case& c : cases) {
        Param().m_life = c.life;
        Param().m_lifeMax = c.lifeMax;
        // The return value is the maximum before the change.
        EXPECT_EQ(PlayerLife::ChangeLifeMax(Context(), c.amount), c.lifeMax);
        EXPECT_EQ(Param().m_life, c.life2) << c.life << "/" << c.lifeMax << " by " << c.amount;
        EXPECT_EQ(Param().m_lifeMax, c.lifeMax2)
            << c.life << "/" << c.lifeMax << " by " << c.amount;
    }
}

}  // namespace
}  // namespace kw
