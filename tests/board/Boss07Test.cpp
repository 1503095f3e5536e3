#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "behaviour/ActionEnemyBoss07.h"
#include "board/RealBoardKit.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/text/TextLabel.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {
namespace {

using Boss = ActionEnemyBoss07;
using Phase = ActionEnemyBoss07::ValueType;
using Anim = ActionEnemyBoss07::AnimType;

const char* kSettings =
    "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\nStatusMaxLimitTurn,20\n";

std::map<std::string, std::string> Tables(const std::string& _settings) {
    return {
        // The punch takes 4; the boss strikes sideways for 2, rises for 3; the finishing effect
        // is told apart by its 7.
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,-1,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "20,-1,-1,LINE,1,0,1,0,DAMAGE,PLAYER,2,-1,,\n"
         "21,-1,-1,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"
         "150,-1,-1,LINE,0,0,1,0,DAMAGE,ENEMY,7,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"EnemyData",
         "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
         "IsTransform,Memory,Icon,NameId,InfoId\n"
         "56,enemy_a,16,20,21,P_E_B07_99,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"
         "57,enemy_a,16,20,21,P_E_B07_99,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"},
        {"CommonSettingData", _settings},
    };
}

// The boss on row 11 and the player somewhere below it.
class Boss07Board : public kwtest::RealBoard {
public:
    Boss07Board(int32_t _bossId, Grid _boss, Grid _player,
                const std::string& _settings = std::string(kSettings) + "Enemy56Endurance,10\n")
        : RealBoard({ObjectType::PLAYER, ObjectType::ENEMY},
                    "0,PLAYER_BASIC,1," + std::to_string(_player.x) + "," +
                        std::to_string(_player.y) + "\n0,ENEMY_BASIC," + std::to_string(_bossId) +
                        "," + std::to_string(_boss.x) + "," + std::to_string(_boss.y) + "\n",
                    Tables(_settings)) {}

    EnemyBase* BossEnemy() const { return Enemies().empty() ? nullptr : Enemies().front(); }
    Boss& Behaviour() const { return dynamic_cast<Boss&>(*BossEnemy()->Behaviour()); }
    std::string ShownText() const {
        return BossEnemy()
            ->UIObject()
            ->Find(CharaBase::kDamageTextPath)
            ->GetComponent<engine::TextLabel>()
            ->Text();
    }
};

std::string PhaseName(Phase _phase) {
    static const char* const kNames[] = {"WAIT",     "MOVE",     "DAMAGE_1",
                                         "DAMAGE_2", "DAMAGE_3", "DAMAGE_4"};
    return kNames[static_cast<int>(_phase)];
}

// The player punches the boss from right below it and steps along row 12 after it whenever it
// has moved aside; one line per punch: what the boss showed, its life, its phase after the whole
// turn and what the turn cost the player. Stops when the board opens a scenario or the boss
// leaves.
std::vector<std::string> Fight(Boss07Board& _board, bool& _triedRow11) {
    std::vector<std::string> punches;
    for (int turn = 0; turn < 60 && _board.Scenarios().empty(); ++turn) {
        EnemyBase* boss = _board.BossEnemy();
        if (boss == nullptr) {
            break;
        }
        const int32_t dx = boss->Basic()->Grid().x - _board.PlayerCell().x;
        if (dx != 0) {
            if (!_triedRow11) {
                // The boss's body closes the rows above the player, not only its own cell.
                _triedRow11 = true;
                const Grid before = _board.PlayerCell();
                EXPECT_TRUE(_board.Step(DirType::UP));
                EXPECT_EQ(_board.PlayerCell(), before);
                continue;
            }
            EXPECT_TRUE(_board.Step(dx > 0 ? DirType::RIGHT : DirType::LEFT));
            continue;
        }
        EXPECT_TRUE(_board.Turn(DirType::UP));
        const int32_t life = _board.Param().m_life;
        EXPECT_TRUE(_board.Punch());
        if (_board.BossEnemy() == nullptr) {
            punches.push_back("gone");
            break;
        }
        punches.push_back(_board.ShownText() + "/" + boss->UIAnimator()->CurrentState() + " hp " +
                          std::to_string(_board.Behaviour().HP()) + " " +
                          PhaseName(_board.Behaviour().Phase()) + " life " +
                          std::to_string(_board.Param().m_life - life));
    }
    return punches;
}

TEST(Boss07Test, TheFightBreaksItsEnduranceTwiceAndEndsWithItsScenario) {
    Boss07Board board(56, Grid(15, 11), Grid(15, 12));
    board.Start();
    ASSERT_NE(board.BossEnemy(), nullptr);
    EXPECT_EQ(board.Behaviour().Endurance(), 10);
    EXPECT_EQ(board.Behaviour().TargetChara(), board.m_players->Player());
    EXPECT_EQ(board.BossEnemy()->SS()->AnimId(), static_cast<int>(Anim::WAIT));

    bool triedRow11 = false;
    const std::vector<std::string> punches = Fight(board, triedRow11);
    const std::vector<std::string> expected = {
        // Standing, the hits only wear the endurance down (10 - 4 - 4); the boss steps aside.
        "0/ObjectNoDamage hp 16 WAIT life 0",
        "0/ObjectNoDamage hp 16 WAIT life 0",
        // The breaking hit knocks it down; its own action of the turn lies on.
        "/ReactionHit hp 16 DAMAGE_2 life 0",
        "-4/ObjectDamage hp 12 DAMAGE_3 life 0",
        "-4/ObjectDamage hp 8 DAMAGE_4 life 0",
        // After the fourth down phase it rises with a blow on the player below.
        "-4/ObjectDamage hp 4 WAIT life -3",
        "0/ObjectNoDamage hp 4 WAIT life 0",
        "0/ObjectNoDamage hp 4 WAIT life 0",
        "/ReactionHit hp 4 DAMAGE_2 life 0",
        // The finishing hit: the body stays with 1 life.
        "-4/ObjectDamage hp 1 DAMAGE_2 life 0",
    };
    EXPECT_EQ(punches, expected);
    EXPECT_TRUE(triedRow11);
    EXPECT_EQ(board.Scenarios(), std::vector<std::string>{"Scenario 90902"});
    const auto& journal = board.m_game.m_journal;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "MAP Receive DAMAGE 7"), journal.end());
    ASSERT_EQ(board.Enemies().size(), 1u);
    EXPECT_TRUE(board.Behaviour().IsDed());
    EXPECT_EQ(board.Param().m_dungeonRecode.m_killEnemyCount, 0);

    // Fallen, it neither acts nor takes hits; its body closes the top rows until its scenario
    // plays DED once.
    const Grid bossCell = board.BossEnemy()->Basic()->Grid();
    EXPECT_TRUE(board.Punch());
    EXPECT_EQ(board.Behaviour().HP(), 1);
    EXPECT_EQ(board.BossEnemy()->Basic()->Grid(), bossCell);
    EXPECT_EQ(board.m_enemies->GetObjectStatus(Grid(0, 11)), ObjectStatus::CLOSE);
    bool fell = false;
    board.m_game.m_core->SetupScenarioCore({"enemy", "ss", "0", "once", "9"},
                                           [&fell] { fell = true; });
    ASSERT_TRUE(board.m_game.m_board.Loop().RunUntil([&fell] { return fell; }, 60));
    EXPECT_EQ(board.BossEnemy()->SS()->AnimId(), static_cast<int>(Anim::DED));
    EXPECT_EQ(board.m_enemies->GetObjectStatus(Grid(0, 11)), ObjectStatus::NOT_EXIST);
    EXPECT_EQ(board.m_enemies->GetObjectStatus(bossCell), ObjectStatus::NOT_EXIST);
}

TEST(Boss07Test, UnderAnotherIdTheBossFallsLikeAnyEnemy) {
    Boss07Board board(57, Grid(15, 11), Grid(15, 12));
    board.Start();
    bool triedRow11 = true;
    const std::vector<std::string> punches = Fight(board, triedRow11);
    ASSERT_FALSE(punches.empty());
    EXPECT_EQ(punches.back(), "gone");
    EXPECT_TRUE(board.Scenarios().empty());
    EXPECT_EQ(board.Param().m_dungeonRecode.m_killEnemyCount, 1);
}

TEST(Boss07Test, RightAboveThePlayerItStepsSidewaysAwayFromTheNearerSide) {
    struct Case {
        int32_t column;
        int32_t least;
        int32_t most;
    };
    for (const Case c : {Case{13, 0, 2}, Case{15, -2, 2}, Case{17, -2, 0}}) {
        SCOPED_TRACE(c.column);
        Boss07Board board(56, Grid(c.column, 11), Grid(c.column, 12));
        board.Start();
        EnemyBase& boss = *board.BossEnemy();
        std::set<int32_t> offsets;
        for (int i = 0; i < 30; ++i) {
            boss.Basic()->SetGrid(Grid(c.column, 11));
            // Waiting, not hit: only the target right below makes it move.
            ASSERT_EQ(board.Behaviour().Phase(), Phase::WAIT);
            EXPECT_TRUE(board.Act(boss, board.Move(DirType::DOWN)).empty());
            EXPECT_EQ(boss.Dir(), DirType::DOWN);
            EXPECT_EQ(boss.Basic()->Grid().y, 11);
            offsets.insert(boss.Basic()->Grid().x - c.column);
        }
        EXPECT_EQ(*offsets.begin(), c.least);
        EXPECT_EQ(*offsets.rbegin(), c.most);
        EXPECT_EQ(offsets.size(), static_cast<size_t>(c.most - c.least + 1));
    }
}

TEST(Boss07Test, StrikesToTheSideFacingThePlayerDiagonallyBelowAndOtherwiseWaits) {
    struct Case {
        int32_t playerColumn;
        DirType back;  // the step that brings the player diagonally below the boss
        Anim attack;
    };
    for (const Case c :
         {Case{17, DirType::UL, Anim::ATTACK_RIGHT}, Case{13, DirType::UR, Anim::ATTACK_LEFT}}) {
        SCOPED_TRACE(c.playerColumn);
        Boss07Board board(56, Grid(15, 11), Grid(c.playerColumn, 12));
        board.Start();
        EnemyBase& boss = *board.BossEnemy();
        std::set<int> played;
        board.m_everyFrame = [&] { played.insert(boss.SS()->AnimId()); };
        const int32_t life = board.Param().m_life;
        // Two columns aside it faces the player's side but neither reaches nor moves.
        EXPECT_TRUE(board.Step(DirType::DOWN));
        EXPECT_EQ(boss.Basic()->Grid(), Grid(15, 11));
        EXPECT_EQ(board.Param().m_life, life);
        EXPECT_EQ(played, std::set<int>{static_cast<int>(Anim::WAIT)});
        // Diagonally below, it arms and strikes in the same turn, from where it stands.
        EXPECT_TRUE(board.Step(c.back));
        EXPECT_EQ(GameCommonFunc::GetDistanceCount(board.PlayerCell(), Grid(15, 11)), 1);
        EXPECT_EQ(boss.Basic()->Grid(), Grid(15, 11));
        EXPECT_EQ(board.Param().m_life, life - 2);
        EXPECT_FALSE(board.Behaviour().ContractAttack());
        EXPECT_EQ(played,
                  (std::set<int>{static_cast<int>(Anim::WAIT), static_cast<int>(c.attack)}));
        EXPECT_EQ(boss.SS()->AnimId(), static_cast<int>(Anim::WAIT));
    }
}

TEST(Boss07Test, WithoutItsEnduranceSettingEveryHitKnocksItDown) {
    engine::LogCapture log;
    Boss07Board board(56, Grid(15, 11), Grid(15, 12), kSettings);
    board.Start();
    EXPECT_TRUE(log.Contains(
        "ActionEnemyBoss07: setting \"Enemy56Endurance\" is not in CommonSettingData; 0 is used"));
    EXPECT_FALSE(log.Contains("Not Found:key"));
    ASSERT_NE(board.BossEnemy(), nullptr);
    EXPECT_TRUE(board.Turn(DirType::UP));
    EXPECT_TRUE(board.Punch());
    EXPECT_EQ(board.Behaviour().Phase(), Phase::DAMAGE_2);
    EXPECT_EQ(board.Behaviour().HP(), 16);
}

}  // namespace
}  // namespace kw
