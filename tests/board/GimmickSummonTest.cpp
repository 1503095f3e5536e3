#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actors/gimmick/GimmickManager.h"
#include "behaviour/ActionBase.h"
#include "board/RealBoardKit.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;

std::map<std::string, std::string> Tables() {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "2,-1,41,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"GimmickData",
         "Id,SSName,IsWalk,HP,Normal,AIType,Attributes,EvolutionIds\n"
         "50,gimmick_a,false,8,2,P_E_C_5,GROUND+ENEMY,20\n"
         "20,gimmick_a,false,0,-1,,GROUND,-1\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// The turn engine with the real player and gimmick managers: a summoned creature next to the
// player acts through its behaviour.
class GimmickSummonTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    GimmickSummonTest()
        : RealBoard({ObjectType::PLAYER, ObjectType::GIMMICK},
                    "0,PLAYER_BASIC,1,10,10\n0,GIMMICK_BASIC,50,11,10\n", Tables(),
                    {.m_sprites = {{"player_a", kwtest::SpriteAnimFixture::Character(40, 6)},
                                   {"gimmick_a", kwtest::SpriteAnimFixture::Character(20, 6)}},
                     .m_lifeMax = 30,
                     .m_life = 20,
                     .m_start = true}) {}
};

TEST_F(GimmickSummonTest, ACreatureArmsAndStrikesInTheFollowUpPassAndEvolvesIntoAPlainPiece) {
    ASSERT_EQ(m_gimmicks->Gimmicks().size(), 1u);
    GimmickBase* creature = m_gimmicks->Gimmicks().front();
    ASSERT_NE(creature->Behaviour(), nullptr);
    EXPECT_EQ(creature->GetObjectStatus({11, 10}), ObjectStatus::CLOSE);

    // A punch into the empty cell below: the creature beside the player arms its attack in
    // its pass and strikes in the follow-up pass of the same turn; then the flag is down.
    m_game.m_core->DragEvent(m_game.Move(DirType::DOWN, SpeedType::STOP));
    ASSERT_TRUE(m_game.RunUntilIdle(600));
    m_game.m_core->OnAttackButtonPressed({});
    ASSERT_TRUE(m_game.RunUntilIdle(600));
    EXPECT_EQ(m_game.Save().Param().m_life, 17);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{40, 41}));
    EXPECT_FALSE(m_gimmicks->IsAddActionRequest());
    EXPECT_FALSE(creature->GetIsContractAttack());

    // A hit is taken as by any piece: the creature keeps its life. Evolving it into a plain
    // piece drops the behaviour.
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::STOP));
    ASSERT_TRUE(m_game.RunUntilIdle(600));
    m_game.m_core->OnAttackButtonPressed({});
    ASSERT_TRUE(m_game.RunUntilIdle(600));
    ASSERT_EQ(m_gimmicks->Gimmicks().size(), 1u);
    EXPECT_EQ(creature->Behaviour()->HP(), 8);

    const ObjectActionData evolution(
        -1, ActionEffectData::ValueType::EVOLUTION,
        std::make_shared<const ObjectActionData::AttributeList>(
            ObjectActionData::AttributeList{Attribute::ENEMY}),
        Grid::None, 0, "-1", -1, Grid::None, -1,
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{{11, 10}}),
        -1);
    bool reported = false;
    m_gimmicks->Initialize(
        [&reported](ObjectType, std::vector<ObjectActionData>) { reported = true; },
        [this](ObjectType _type) { return m_game.m_core->GetManager(_type); }, nullptr, nullptr);
    m_gimmicks->Receive(evolution);
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil([&reported] { return reported; }, 120));
    EXPECT_EQ(creature->Basic()->Id(), 20);
    EXPECT_EQ(creature->Behaviour(), nullptr);
    EXPECT_FALSE(creature->GetIsContractAttack());
}

}  // namespace
}  // namespace kw
