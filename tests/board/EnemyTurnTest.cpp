#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/RealBoardKit.h"

namespace kw {
namespace {

std::map<std::string, std::string> Tables() {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "2,-1,41,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"
         "3,-1,42,LINE,1,0,1,0,PUSH,PLAYER,2,-1,,\n"
         "5,-1,43,LINE,1,0,1,0,DAMAGE,PLAYER,7,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"EnemyData",
         "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
         "IsTransform,Memory,Icon,NameId,InfoId\n"
         "1,enemy_a,8,2,-1,P_E_C_5,GROUND+ENEMY,3,-1,-1,FALSE,-1,0,0,0\n"
         "2,enemy_a,20,3,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "3,enemy_a,20,2,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "4,enemy_a,20,2,5,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "5,enemy_a,20,-1,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "6,enemy_a,20,-1,-1,P_E_E_3,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "7,enemy_a,20,99,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"},
        {"ItemDropData", "Id,MinCount,MaxCount,Rate,Id1,Weight1\n3,1,1,100,40,1\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// The fights start at once with 20 of 30 life; they open no scenario, so one that opens is a
// fault rather than something to close.
kwtest::RealBoardOptions StartedWithTwentyLife() {
    kwtest::RealBoardOptions options;
    options.m_lifeMax = 30;
    options.m_life = 20;
    options.m_start = true;
    return options;
}

class EnemyTurnTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    explicit EnemyTurnTest(const std::string& _enemies)
        : RealBoard({ObjectType::PLAYER, ObjectType::ENEMY}, "0,PLAYER_BASIC,1,10,10\n" + _enemies,
                    Tables(), StartedWithTwentyLife()) {}
    void TearDown() override { EXPECT_TRUE(Scenarios().empty()); }
};

class OneEnemyTurnTest : public EnemyTurnTest {
protected:
    OneEnemyTurnTest() : EnemyTurnTest("0,ENEMY_BASIC,1,14,10\n") {}
};

TEST_F(OneEnemyTurnTest, NoticesChasesArmsAndStrikesThenFallsAndDropsItsItem) {
    ASSERT_EQ(Enemies().size(), 1u);
    EnemyBase* enemy = Enemies().front();
    // It noticed the player during its entrance, without moving.
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(14, 10));
    EXPECT_EQ(enemy->Behaviour()->TargetChara(), m_players->Player());
    EXPECT_EQ(enemy->Dir(), DirType::LEFT);

    // Turning in place costs no turn; punches into the empty cell ahead do. One cell a turn.
    Turn(DirType::RIGHT);
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(14, 10));
    for (const int column : {13, 12, 11}) {
        Punch();
        EXPECT_EQ(enemy->Basic()->Grid(), Grid(column, 10));
        EXPECT_EQ(Param().m_life, 20);
    }
    // The punch takes half its life; the enemy, now in reach, arms its attack and strikes in the
    // follow-up pass of the same turn.
    Punch();
    ASSERT_EQ(Enemies().size(), 1u);
    EXPECT_EQ(enemy->Behaviour()->HP(), 4);
    EXPECT_EQ(Param().m_life, 17);
    EXPECT_EQ(m_sound.SeCues().back(), 41);
    EXPECT_FALSE(m_enemies->IsAddActionRequest());
    EXPECT_FALSE(enemy->GetIsContractAttack());

    // The second punch defeats it: it leaves the board and its item lands on its cell.
    Punch();
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(Param().m_life, 17);
    EXPECT_EQ(Param().m_dungeonRecode.m_killEnemyCount, 1);
    EXPECT_EQ(m_enemies->GetObjectStatus(Grid(11, 10)), ObjectStatus::NOT_EXIST);
    const auto& creates = m_game.m_items->m_creates;
    EXPECT_NE(std::find(creates.begin(), creates.end(), "basic 40 (11,10) 0"), creates.end())
        << ::testing::PrintToString(creates);
}

class TwoEnemiesTurnTest : public EnemyTurnTest {
protected:
    // A pusher right of the player, a biter above it.
    TwoEnemiesTurnTest() : EnemyTurnTest("0,ENEMY_BASIC,2,11,10\n0,ENEMY_BASIC,3,10,9\n") {}
};

TEST_F(TwoEnemiesTurnTest, PendingAttacksStrikeInListOrderAndATargetOutOfReachSpendsTheTurn) {
    ASSERT_EQ(Enemies().size(), 2u);
    Turn(DirType::DOWN);
    Punch();
    // Both armed; the pusher struck first and pushed the player out of the biter's reach, so
    // the biter spent its attack; a last follow-up pass found nobody and cleared the flag.
    EXPECT_EQ(PlayerCell(), Grid(8, 10));
    EXPECT_EQ(Param().m_life, 20);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{40, 42}));
    EXPECT_FALSE(m_enemies->IsAddActionRequest());
    for (EnemyBase* enemy : Enemies()) {
        EXPECT_FALSE(enemy->GetIsContractAttack());
    }
    // Next turn both chase the player again.
    Punch();
    EXPECT_EQ(Enemies()[0]->Basic()->Grid(), Grid(10, 10));
}

class SpecialEnemyTurnTest : public EnemyTurnTest {
protected:
    // An enemy with both attacks, one with none and one whose attack is not in the effect table,
    // all next to the player.
    SpecialEnemyTurnTest()
        : EnemyTurnTest("0,ENEMY_BASIC,4,11,10\n0,ENEMY_BASIC,5,9,10\n0,ENEMY_BASIC,7,10,9\n") {}
};

TEST_F(SpecialEnemyTurnTest, TheSpecialAttackComesFirstAndAnEnemyWithoutAttacksNeverArms) {
    Turn(DirType::DOWN);
    Punch();
    EXPECT_EQ(Param().m_life, 13);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{40, 43}));
    ASSERT_EQ(Enemies().size(), 3u);
    // Without attacks (or with one the table lacks) they only chase: the player's cell is
    // taken, so they stay beside it.
    for (EnemyBase* enemy : {Enemies()[1], Enemies()[2]}) {
        EXPECT_FALSE(enemy->GetIsContractAttack());
        EXPECT_EQ(GameCommonFunc::GetDistanceCount(enemy->Basic()->Grid(), PlayerCell()), 1);
    }
    Punch();
    EXPECT_EQ(Param().m_life, 6);  // only the first enemy strikes again
}

class WatchingEnemyTurnTest : public EnemyTurnTest {
protected:
    // An enemy that never moves and notices the player within 3 cells.
    WatchingEnemyTurnTest() : EnemyTurnTest("0,ENEMY_BASIC,6,13,10\n") {}
};

TEST_F(WatchingEnemyTurnTest, LosesThePlayerBeyondItsNoticeDistanceAndFindsItAgain) {
    ASSERT_EQ(Enemies().size(), 1u);
    EnemyBase* enemy = Enemies().front();
    EXPECT_EQ(enemy->Behaviour()->TargetChara(), m_players->Player());
    Step(DirType::LEFT);
    EXPECT_EQ(PlayerCell(), Grid(9, 10));
    EXPECT_EQ(enemy->Behaviour()->TargetChara(), nullptr);
    Step(DirType::RIGHT);
    EXPECT_EQ(enemy->Behaviour()->TargetChara(), m_players->Player());
    EXPECT_EQ(enemy->Dir(), DirType::LEFT);
    // Lost again, then idle: a code that keeps it in place turns it to face DOWN.
    Step(DirType::LEFT);
    Step(DirType::LEFT);
    EXPECT_EQ(enemy->Behaviour()->TargetChara(), nullptr);
    EXPECT_EQ(enemy->Dir(), DirType::DOWN);
    EXPECT_EQ(enemy->Basic()->Grid(), Grid(13, 10));
}

}  // namespace
}  // namespace kw
