#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/player/PlayerBase.h"
#include "board/RealBoardKit.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {
namespace {

using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Status = SaveData::Parameter::Status;

// The player enters at (10, 10), a scenario waits two cells to the right.
const std::string kOptions =
    "0,PLAYER_BASIC,1,10,10\n"
    "0,SCENARIO,900,12,10\n";

std::map<std::string, std::string> Tables() {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"StatusData",
         "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n1,true,DEFENSE,1,3,1,0,0,0\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// The turn engine with the real player manager in place of its stand-in.
class PlayerTurnTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    PlayerTurnTest()
        : RealBoard({ObjectType::PLAYER}, kOptions, Tables(),
                    {.m_lifeMax = 30, .m_life = 20, .m_setupFrames = 10}) {
        // Set before Start(), so the set-up already finds the status. The pair is status id 1 with
        // three turns left.
        Param().m_playerStatuses = {{1, 3}};
        Start();
    }

    Grid Cell() { return m_players->PlayerGrid(); }
    // A void function, since ASSERT_TRUE returns from the function it stands in. A failure here
    // ends the helper but not the calling test.
    void Drag(DirType _dir, SpeedType _speed) {
        m_game.m_core->DragEvent(m_game.Move(_dir, _speed));
        ASSERT_TRUE(m_game.RunUntilIdle());
    }
};

TEST_F(PlayerTurnTest, StepsTurnsAndTriggersThroughTheEngine) {
    ASSERT_TRUE(m_players->HasPlayer());
    EXPECT_EQ(Cell(), Grid(10, 10));

    Drag(DirType::RIGHT, SpeedType::LOW);
    EXPECT_EQ(Cell(), Grid(11, 10));
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{22}));
    // The step used up one turn of the status: 3 became 2.
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{1, 2}}));

    // A blocked step is a turn on the spot: no sound, no status turn.
    m_game.m_map->m_closed = {{12, 10}};
    Drag(DirType::RIGHT, SpeedType::LOW);
    EXPECT_EQ(Cell(), Grid(11, 10));
    EXPECT_EQ(m_sound.SeCues().size(), 1u);
    EXPECT_EQ(Param().m_playerStatuses, (std::vector<Status>{{1, 2}}));

    // Onto the trigger cell: the scenario plays after the step.
    m_game.m_map->m_closed.clear();
    // Drag() does not fit here: it waits for an idle board, while this turn goes on only after the
    // test has called the scenario's end callback.
    m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, SpeedType::LOW));
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil(
        [&] { return static_cast<bool>(m_game.m_scenarioEnd); }, 120));
    EXPECT_EQ(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "Scenario 900"), 1);
    std::exchange(m_game.m_scenarioEnd, {})();
    ASSERT_TRUE(m_game.RunUntilIdle());
    EXPECT_EQ(Cell(), Grid(12, 10));
}

TEST_F(PlayerTurnTest, APunchReachesTheEnemiesBeforeTheyAct) {
    m_game.m_core->DragEvent(m_game.Move(DirType::UP, SpeedType::STOP));
    ASSERT_TRUE(m_game.RunUntilIdle());
    // Drops the lines of the turn in place, so both searches below find lines of the punch's own
    // turn.
    m_game.m_journal.clear();
    m_game.m_core->OnAttackButtonPressed({});
    ASSERT_TRUE(m_game.RunUntilIdle());
    const auto& journal = m_game.m_journal;
    const auto hit = std::find(journal.begin(), journal.end(), "ENEMY Receive DAMAGE 4");
    const auto acts = std::find(journal.begin(), journal.end(), "ENEMY Action");
    ASSERT_NE(hit, journal.end());
    ASSERT_NE(acts, journal.end());
    EXPECT_LT(hit, acts);
    EXPECT_EQ(m_sound.SeCues(), (std::vector<int32_t>{40}));
}

TEST_F(PlayerTurnTest, DefeatRetiresTheRunToTheBase) {
    Param().m_playerStatuses.clear();
    auto cells = std::make_shared<const std::vector<Grid>>(std::vector<Grid>{{9, 10}});
    m_game.m_enemy->m_results.push_back({ObjectActionData(
        -1, ValueType::DAMAGE,
        std::make_shared<const std::vector<Attribute>>(std::vector<Attribute>{Attribute::GROUND}),
        {9, 11}, 25, "-1", -1, Grid::None, -1, cells, -1)});
    m_game.m_core->DragEvent(m_game.Move(DirType::LEFT, SpeedType::LOW));
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil(
        [&] {
            return std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "NextMap 999 2") >
                   0;
        },
        300));
    EXPECT_EQ(Param().m_life, 0);
    // The defeat fanfare and animation came first.
    EXPECT_EQ(m_sound.Calls().back(), "SE 24");
    EXPECT_EQ(m_players->Player()->SS()->AnimId(), static_cast<int>(PlayerBase::AnimType::DED));
}

}  // namespace
}  // namespace kw
