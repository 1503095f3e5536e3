/*
 * Tests a calling enemy on a board with the real player and enemy managers. Its progress is kept
 * in the saved parameters, grows as it acts, and shows as lit gauge parts; once full it arms a
 * call, and the next action empties it and asks for a new enemy, a scenario and an effect. Some
 * tests play whole turns with Punch() or Step(), while others run a single action through Act(),
 * which returns the requests without the turn engine carrying them out.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "behaviour/ActionEnemySpecial01.h"
#include "board/RealBoardKit.h"
#include "engine/base/Log.h"
#include "engine/spriteanim/SpriteAnimPlayer.h"
#include "engine/text/Format.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {
namespace {

using Caller = ActionEnemySpecial01;
using ValueType = ActionEffectData::ValueType;

// Has no AddLegionParam row: CallerBoard adds it by default, and the test of the missing setting
// passes this text as it is.
const char* kSettings =
    "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\nStatusMaxLimitTurn,20\n";

std::map<std::string, std::string> Tables(const std::string& _settings) {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,-1,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "151,-1,-1,LINE,0,0,1,0,DAMAGE,PLAYER,0,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"EnemyData",
         "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
         "IsTransform,Memory,Icon,NameId,InfoId\n"
         "2,enemy_a,5,-1,-1,P_E_E_99,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "60,enemy_a,20,-1,-1,P_E_S01_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"},
        // Map 1's list: one enemy 2.
        {"EnemyDropData", "Id,MinCount,MaxCount,Rate,Id1,Weight1\n1,1,1,100,2,1\n"},
        {"CommonSettingData", _settings},
    };
}

// The player on (10, 10) facing down, the caller four cells to its right: it notices the
// player in its entrance.
class CallerBoard : public kwtest::RealBoard {
public:
    // Steps of 1000 fill the gauge of 10000 in ten actions. The settings are an argument because
    // the tables are handed over in the constructor, before a test body could change them.
    explicit CallerBoard(const std::string& _settings = std::string(kSettings) +
                                                        "AddLegionParam,1000\n")
        : RealBoard({ObjectType::PLAYER, ObjectType::ENEMY},
                    "0,PLAYER_BASIC,1,10,10\n0,ENEMY_BASIC,60,14,10\n", Tables(_settings)) {}

    // The caller stays at the front: it is the one enemy in the map's options, and called ones
    // come after it. The list must not be empty.
    EnemyBase& CallerEnemy() const { return *Enemies().front(); }
    // A cast to a reference throws std::bad_cast when the behaviour is of another type, so a wrong
    // AI type in the tables fails the test at once.
    Caller& Behaviour() const { return dynamic_cast<Caller&>(*CallerEnemy().Behaviour()); }
    int32_t Gauge() { return Param().m_callProgress; }
    std::vector<int> LitGaugeParts() const {
        const engine::SpriteAnimInstance& instance = CallerEnemy().SS()->Player()->Instance();
        std::vector<int> lit;
        for (int i = 0; i < Caller::kGaugeParts; ++i) {
            if (instance.IsPartShown(instance.PartId(engine::Format("Gauge{0:00}", i)))) {
                lit.push_back(i);
            }
        }
        return lit;
    }
};

TEST(SpecialEnemyTest, FillsTheGaugeEveryTurnBehindThePlayerAndCallsOnceItIsFull) {
    CallerBoard board;
    board.Start();
    ASSERT_EQ(board.Enemies().size(), 1u);
    EnemyBase& caller = board.CallerEnemy();
    EXPECT_EQ(board.Behaviour().TargetChara(), board.m_players->Player());
    EXPECT_EQ(board.Behaviour().AddCallProgressParam(), 1000);
    EXPECT_EQ(board.Gauge(), 0);
    EXPECT_EQ(caller.Basic()->Grid(), Grid(14, 10));

    // Each turn one step of the gauge and a jump behind the player (facing down: one column
    // right, two rows up), facing it.
    for (int turn = 1; turn <= 9; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(board.Punch());
        EXPECT_EQ(board.Gauge(), 1000 * turn);
        EXPECT_EQ(board.LitGaugeParts(), std::vector<int>{turn});
        EXPECT_EQ(caller.Basic()->Grid(), Grid(11, 8));
        // From (11, 8) the player at (10, 10) is one column left and two rows down, hence DL.
        EXPECT_EQ(caller.Dir(), DirType::DL);
        EXPECT_TRUE(board.Scenarios().empty());
    }
    // The tenth step fills it and arms the call, which comes in the follow-up pass of the same
    // turn: the map's enemy comes on the first free cell round the player's, and the scenario
    // plays.
    ASSERT_TRUE(board.Punch());
    EXPECT_EQ(board.Gauge(), 0);
    EXPECT_EQ(board.LitGaugeParts(), std::vector<int>{0});
    EXPECT_FALSE(board.Behaviour().ContractAttack());
    EXPECT_EQ(board.Scenarios(), std::vector<std::string>{"Scenario 10000"});
    ASSERT_EQ(board.Enemies().size(), 2u);
    EXPECT_EQ(board.Enemies()[1]->Basic()->Id(), 2);
    EXPECT_EQ(board.Enemies()[1]->Basic()->Grid(), Grid(11, 10));
    // And it starts filling again.
    ASSERT_TRUE(board.Punch());
    EXPECT_EQ(board.Gauge(), 1000);
}

TEST(SpecialEnemyTest, TheCallAimsAtTheTargetsCellThenPlaysTheScenarioThenItsEffect) {
    CallerBoard board;
    // Set before Start(), whose set-up lights the gauge from the saved value: 9999 / 1000 gives
    // part 9.
    board.Param().m_callProgress = 9999;
    board.Start();
    EnemyBase& caller = board.CallerEnemy();
    EXPECT_EQ(board.LitGaugeParts(), std::vector<int>{9});

    // Any step from 9999 fills the gauge to exactly the full mark; the arming action is spent.
    EXPECT_TRUE(board.Act(caller, board.Move(DirType::DOWN)).empty());
    // 9999 + 1000 would be 10999; the gauge is held at its maximum of 10000.
    EXPECT_EQ(board.Gauge(), Caller::kCallProgressMax);
    EXPECT_TRUE(board.Behaviour().ContractAttack());
    EXPECT_EQ(board.LitGaugeParts(), (std::vector<int>{0, 9}));

    const std::vector<ObjectActionData> call = board.Act(caller, board.Move(DirType::DOWN));
    ASSERT_EQ(call.size(), 3u);
    EXPECT_EQ(call[0].ActionValueType(), ValueType::CREATE_ENEMY_LIST);
    EXPECT_EQ(call[0].GetActionParam(), 1);  // the saved map
    // The request carries the player's own cell, although it is taken; a free cell round it is
    // found when the request is carried out.
    EXPECT_EQ(*call[0].ActionEffectGrids(), std::vector<Grid>{Grid(10, 10)});
    EXPECT_EQ(call[0].CommonParam(), -1);
    EXPECT_EQ(call[1].ActionValueType(), ValueType::OPEN_DIALOG_2);
    EXPECT_EQ(call[1].GetActionParam(),
              static_cast<int32_t>(ObjectActionData::OpenDialogType::SCENARIO));
    EXPECT_EQ(call[1].CommonParam(), Caller::kCallScenarioId);
    EXPECT_EQ(call[2].ActionValueType(), ValueType::DAMAGE);
    EXPECT_EQ(*call[2].ActionEffectGrids(), std::vector<Grid>{caller.Basic()->Grid()});
    EXPECT_EQ(board.Gauge(), 0);
    EXPECT_FALSE(board.Behaviour().ContractAttack());
    EXPECT_EQ(caller.SS()->AnimId(), static_cast<int>(caller.Dir()));

    // Armed again, the player steps aside before the call: the enemy comes round the player's
    // new cell (the free cell next to the old one would have been the old cell itself).
    board.Param().m_callProgress = 9999;
    EXPECT_TRUE(board.Act(caller, board.Move(DirType::DOWN)).empty());
    ASSERT_TRUE(board.Step(DirType::RIGHT));
    EXPECT_EQ(board.PlayerCell(), Grid(11, 10));
    EXPECT_EQ(board.Scenarios(), std::vector<std::string>{"Scenario 10000"});
    ASSERT_EQ(board.Enemies().size(), 2u);
    EXPECT_EQ(board.Enemies()[1]->Basic()->Grid(), Grid(12, 10));
}

TEST(SpecialEnemyTest, TheGaugeShowsOnePartPerThousandAndBothEndsWhenFull) {
    CallerBoard board;
    board.Start();
    struct Case {
        int32_t progress;
        std::vector<int> lit;
    };
    // Whole thousands pick the part, so 999 still lights 0 and 3500 lights 3. A full gauge would
    // give 10, past the last part, and lights both ends instead.
    const Case cases[] = {{0, {0}}, {999, {0}}, {3500, {3}}, {9999, {9}}, {10000, {0, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        board.Param().m_callProgress = c.progress;
        // The progress was written directly, not by an action, so the parts must be brought in
        // line with it here.
        board.Behaviour().SetupGauge();
        EXPECT_EQ(board.LitGaugeParts(), c.lit);
    }
}

TEST(SpecialEnemyTest, WithTheCellBehindTakenItStaysButStillTurnsAndFills) {
    CallerBoard board;
    // (11, 8) is the cell behind the player while it faces down from (10, 10).
    board.m_game.m_map->m_closed.insert({11, 8});
    board.Start();
    EnemyBase& caller = board.CallerEnemy();
    // Turned away first, so that the LEFT below has to come from this action.
    caller.SetDir(DirType::UP);
    EXPECT_TRUE(board.Act(caller, board.Move(DirType::DOWN)).empty());
    EXPECT_EQ(caller.Basic()->Grid(), Grid(14, 10));
    EXPECT_EQ(caller.Dir(), DirType::LEFT);
    EXPECT_EQ(caller.SS()->AnimId(), static_cast<int>(DirType::LEFT));
    EXPECT_EQ(board.Gauge(), 1000);
}

TEST(SpecialEnemyTest, WithoutItsStepSettingTheGaugeNeverFills) {
    // Made before the board, so that it is there when the set-up logs the missing setting.
    engine::LogCapture log;
    CallerBoard board(kSettings);
    // A single step of 1000 would fill the gauge from here, so a step taken by mistake would show
    // within the three turns.
    board.Param().m_callProgress = 9000;
    board.Start();
    EXPECT_TRUE(log.Contains(
        "ActionEnemySpecial01: setting \"AddLegionParam\" is not in CommonSettingData; 0 is used"));
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(board.Punch());
    }
    EXPECT_EQ(board.Gauge(), 9000);
    EXPECT_FALSE(board.Behaviour().ContractAttack());
    EXPECT_TRUE(board.Scenarios().empty());
}

}  // namespace
}  // namespace kw
