#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "behaviour/ActionEnemyBoss.h"
#include "behaviour/ActionEnemyBoss02.h"
#include "behaviour/ActionEnemyBoss03.h"
#include "behaviour/ActionEnemyBoss05.h"
#include "board/BossTestKit.h"
#include "engine/base/Log.h"

namespace kw {
namespace {

using kwtest::BossBoard;

constexpr int kLife = 999;

int Loop(EnemyBase* _enemy) {
    return _enemy->SS()->AnimId();
}

TEST(BossBehaviourTest, BossOneWindsUpTwiceReaimsAndStrikesWhereItLastAimed) {
    BossBoard board("0,ENEMY_BASIC,50,12,10\n");
    EnemyBase* boss = board.Enemy(50);
    ASSERT_NE(BossBoard::Boss(boss), nullptr);
    EXPECT_EQ(boss->Behaviour()->TargetChara(), board.Player());
    EXPECT_EQ(boss->Dir(), DirType::LEFT);
    board.Turn(DirType::RIGHT);

    board.Punch();
    EXPECT_EQ(BossBoard::Cell(boss), Grid(11, 10));
    // In reach now: a wind-up of two more turns begins, facing the player.
    board.Random().Seed(kwtest::SeedDrawing(1, 3, 2));
    board.Punch();
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 2);
    EXPECT_EQ(Loop(boss), ActionEnemyBoss::kWindUpAnimation + static_cast<int>(DirType::LEFT));
    // The player steps aside: the boss re-aims with the wind-up loop of the new direction.
    board.Step(DirType::UP);
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 1);
    EXPECT_EQ(boss->Dir(), DirType::UL);
    EXPECT_EQ(Loop(boss), ActionEnemyBoss::kWindUpAnimation + static_cast<int>(DirType::UL));
    // It arms and strikes in the same turn, where it aimed: the player has stepped back.
    board.Step(DirType::DOWN);
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 0);
    EXPECT_FALSE(boss->GetIsContractAttack());
    EXPECT_EQ(board.Param().m_life, kLife);
    EXPECT_EQ(Loop(boss), static_cast<int>(DirType::UL));

    // A wind-up of one: it arms in the next turn and the strike lands. No sound of its own.
    board.Random().Seed(kwtest::SeedDrawing(1, 3, 1));
    board.Punch();
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 1);
    EXPECT_EQ(board.Param().m_life, kLife);
    board.Punch();
    EXPECT_EQ(board.Param().m_life, kLife - 3);
    EXPECT_EQ(BossBoard::Cell(boss), Grid(11, 10));
    const std::vector<int32_t> cues = board.m_sound.SeCues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), 41), 0) << testing::PrintToString(cues);
}

TEST(BossBehaviourTest, BossOneKeepsItsArmedBlowThroughAHit) {
    // Enemy 7 (first in the list) strikes the player and the boss beside it before the boss's
    // own blow, in both turns.
    BossBoard board("0,ENEMY_BASIC,7,10,11\n0,ENEMY_BASIC,50,11,10\n");
    EnemyBase* boss = board.Enemy(50);
    board.Turn(DirType::UP);
    board.Random().Seed(kwtest::SeedDrawing(1, 3, 1));
    board.Punch();
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 1);
    EXPECT_EQ(board.Param().m_life, kLife - 2);
    board.Turn(DirType::UP);
    board.Punch();
    ASSERT_NE(board.Enemy(7), nullptr);
    EXPECT_EQ(boss->Behaviour()->HP(), 8);
    EXPECT_EQ(board.Param().m_life, kLife - 2 - 2 - 3);
}

TEST(BossBehaviourTest, BossFourTakesThePlayerFromAfarAndAWindUpOfNoneChasesOn) {
    BossBoard board("0,ENEMY_BASIC,53,20,10\n");
    EnemyBase* boss = board.Enemy(53);
    EXPECT_EQ(boss->Behaviour()->TargetChara(), board.Player());
    EXPECT_EQ(boss->Dir(), DirType::LEFT);
    board.Turn(DirType::DOWN);
    for (int column = 19; column >= 11; --column) {
        board.Punch();
        EXPECT_EQ(BossBoard::Cell(boss), Grid(column, 10));
    }
    // In reach, but no wind-up: it chases round the player, whose cell is taken.
    board.Random().Seed(kwtest::SeedDrawing(0, 2, 0));
    board.Punch();
    EXPECT_EQ(BossBoard::Cell(boss), Grid(10, 9));
    EXPECT_EQ(BossBoard::Boss(boss)->Value(), 0);
    EXPECT_EQ(boss->Dir(), DirType::DOWN);
    board.Random().Seed(kwtest::SeedDrawing(0, 2, 1));
    board.Punch();
    EXPECT_EQ(BossBoard::Cell(boss), Grid(10, 9));
    EXPECT_EQ(Loop(boss), ActionEnemyBoss::kWindUpAnimation + static_cast<int>(DirType::DOWN));
    EXPECT_EQ(board.Param().m_life, kLife);
    board.Punch();
    EXPECT_EQ(board.Param().m_life, kLife - 3);
}

TEST(BossBehaviourTest, BossTwoDashesRoundThePlayerClosingInThenStrikesAndStartsOver) {
    BossBoard board("0,ENEMY_BASIC,51,16,10\n");
    EnemyBase* boss = board.Enemy(51);
    auto* script = BossBoard::Boss(boss);
    EXPECT_EQ(boss->Behaviour()->TargetChara(), board.Player());
    board.Turn(DirType::UP);
    // Each dash lands that far from the player on one of the eight lines, facing it.
    for (const int distance : {4, 3, 2}) {
        SCOPED_TRACE(distance);
        board.Punch();
        const Grid cell = BossBoard::Cell(boss);
        const DirType facing = boss->Dir();
        EXPECT_EQ(GameCommonFunc::GetGrid(cell, facing, distance), board.PlayerCell());
        EXPECT_EQ(board.Param().m_life, kLife);
    }
    EXPECT_EQ(script->Value(), static_cast<int32_t>(ActionEnemyBoss02::ValueType::MOVE_4));
    // Two cells away on a line: it arms and strikes, then the circle starts again.
    const Grid before = BossBoard::Cell(boss);
    board.Punch();
    EXPECT_EQ(board.Param().m_life, kLife - 7);
    EXPECT_EQ(BossBoard::Cell(boss), before);
    EXPECT_EQ(script->Value(), static_cast<int32_t>(ActionEnemyBoss02::ValueType::MOVE_1));
    // The step ahead of the fourth phase is not reached here; after the strike the next
    // dash is four cells out again.
    board.Punch();
    EXPECT_EQ(GameCommonFunc::GetDistanceCount(BossBoard::Cell(boss), board.PlayerCell()), 4);
}

TEST(BossBehaviourTest, BossTwoDashesOntoWallsWithoutItsShadowAndNeverOffTheBoard) {
    {
        BossBoard board("0,ENEMY_BASIC,51,16,10\n");
        // Every cell four away from the player on the eight lines is a wall.
        for (int d = 0; d < 8; ++d) {
            const Grid wall = GameCommonFunc::GetGrid(Grid(10, 10), static_cast<DirType>(d), 4);
            board.m_game.m_map->m_closed.insert({wall.x, wall.y});
        }
        EnemyBase* boss = board.Enemy(51);
        board.Turn(DirType::UP);
        board.Punch();
        const Grid cell = BossBoard::Cell(boss);
        EXPECT_EQ(board.m_game.m_map->m_closed.count({cell.x, cell.y}), 1u);
        EXPECT_FALSE(BossBoard::ShadowDrawn(boss));
        board.Punch();
        EXPECT_EQ(GameCommonFunc::GetDistanceCount(BossBoard::Cell(boss), board.PlayerCell()), 3);
        EXPECT_TRUE(BossBoard::ShadowDrawn(boss));
    }
    // Drawn up and left of a player in the corner, the dash stops at the board's edge.
    BossBoard board("0,ENEMY_BASIC,51,6,6\n", 1, "0,PLAYER_BASIC,1,1,1\n");
    EnemyBase* boss = board.Enemy(51);
    board.Turn(DirType::DOWN);
    board.Random().Seed(kwtest::SeedDrawing(0, 8, static_cast<int>(DirType::UL)));
    board.Punch();
    EXPECT_EQ(BossBoard::Cell(boss), Grid(0, 0));
}

TEST(BossBehaviourTest, BossThreeLeapsBehindThePlayerAndWrapsAfterTheSixthPhase) {
    BossBoard board("0,ENEMY_BASIC,52,14,10\n");
    EnemyBase* boss = board.Enemy(52);
    auto* script = BossBoard::Boss(boss);
    board.Turn(DirType::RIGHT);
    engine::LogCapture log;
    struct Turn {
        bool step;  // a step right instead of a punch
        Grid cell;
        int32_t value;
    };
    // Leaps 3, 4 and 2 cells behind the player with a rest after each; in the last rest the
    // player has stepped out of reach, so the round wraps.
    const Turn turns[] = {
        {false, {7, 10}, 1}, {false, {7, 10}, 2}, {false, {6, 10}, 3}, {false, {6, 10}, 4},
        {false, {8, 10}, 5}, {true, {8, 10}, 0},  {false, {8, 10}, 1}, {false, {8, 10}, 2},
        {false, {7, 10}, 3}, {false, {7, 10}, 4}, {false, {9, 10}, 5},
    };
    int index = 0;
    for (const Turn& turn : turns) {
        SCOPED_TRACE(index++);
        if (turn.step) {
            board.Step(DirType::RIGHT);
        } else {
            board.Punch();
        }
        EXPECT_EQ(BossBoard::Cell(boss), turn.cell);
        EXPECT_EQ(script->Value(), turn.value);
        EXPECT_EQ(boss->Dir(), DirType::RIGHT);
    }
    EXPECT_EQ(log.Count("m_value = 6"), 1);
    EXPECT_EQ(log.Count("m_value = 1"), 2);
    EXPECT_EQ(board.Param().m_life, kLife);
    // Two cells behind in the last rest: it arms, strikes, and starts the round again.
    board.Punch();
    EXPECT_EQ(board.Param().m_life, kLife - 7);
    EXPECT_EQ(script->Value(), static_cast<int32_t>(ActionEnemyBoss03::ValueType::TYPE_A1));
    EXPECT_EQ(log.Count("m_value = 6"), 1);
}

TEST(BossBehaviourTest, BossesTwoAndThreeNeverLandOnAPlayerAtTheEdge) {
    {
        // Behind a player on the left edge who faces right is off the board: the clamp would
        // land on the player, so the leap stays.
        BossBoard board("0,ENEMY_BASIC,52,5,10\n", 1, "0,PLAYER_BASIC,1,0,10\n");
        EnemyBase* boss = board.Enemy(52);
        board.Turn(DirType::RIGHT);
        board.Punch();
        EXPECT_EQ(BossBoard::Cell(boss), Grid(5, 10));
        EXPECT_EQ(BossBoard::Boss(boss)->Value(), 1);
    }
    // Drawn to the left of a player on the left edge, the dash stays too.
    BossBoard board("0,ENEMY_BASIC,51,6,6\n", 1, "0,PLAYER_BASIC,1,0,6\n");
    EnemyBase* boss = board.Enemy(51);
    board.Turn(DirType::DOWN);
    board.Random().Seed(kwtest::SeedDrawing(0, 8, static_cast<int>(DirType::LEFT)));
    board.Punch();
    EXPECT_EQ(BossBoard::Cell(boss), Grid(6, 6));
    EXPECT_EQ(board.PlayerCell(), Grid(0, 6));
}

TEST(BossBehaviourTest, AHitSendsBossesTwoAndThreeBackToTheirFirstPhase) {
    struct Case {
        int32_t id;
        int steps;      // turns before the hit, the player stepping
        int32_t after;  // the phase at the end of the hit's turn
    };
    const Case cases[] = {
        {51, 2, 1},  // back to the first dash, then dashed: second phase
        {52, 2, 1},  // back to the first leap, then leapt
        {52, 1, 2},  // a hit in the first rest changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " after " << c.steps);
        BossBoard board("0,ENEMY_BASIC," + std::to_string(c.id) + ",14,10\n", 8);
        EnemyBase* boss = board.Enemy(c.id);
        for (int i = 0; i < c.steps; ++i) {
            board.Step(i % 2 == 0 ? DirType::LEFT : DirType::RIGHT);
        }
        EXPECT_EQ(boss->Behaviour()->HP(), 12);
        board.Punch();
        EXPECT_EQ(boss->Behaviour()->HP(), 8);
        EXPECT_EQ(BossBoard::Boss(boss)->Value(), c.after);
    }
}

TEST(BossBehaviourTest, BossFiveStrikesInItsOwnFacingAndSummonsAfterAHitThatDisarmedIt) {
    {
        BossBoard board("0,ENEMY_BASIC,54,12,10\n");
        EnemyBase* boss = board.Enemy(54);
        board.Turn(DirType::UP);
        board.Punch();
        EXPECT_EQ(board.Param().m_life, kLife - 7);
        EXPECT_EQ(BossBoard::Cell(boss), Grid(12, 10));
    }
    // Enemy 7 (first in the list) strikes the player and hits the armed boss beside it before
    // the boss's own blow.
    BossBoard board("0,ENEMY_BASIC,7,10,11\n0,ENEMY_BASIC,54,11,10\n");
    EnemyBase* boss = board.Enemy(54);
    auto* script = BossBoard::Boss(boss);
    board.Turn(DirType::UP);
    board.Punch();
    EXPECT_EQ(board.Param().m_life, kLife - 2);
    EXPECT_EQ(boss->Behaviour()->HP(), 10);
    EXPECT_FALSE(boss->GetIsContractAttack());
    EXPECT_EQ(script->Value(), static_cast<int32_t>(ActionEnemyBoss05::ValueType::CREATE_ENEMY));
    // The player knocks out enemy 7; the boss takes three random steps, then summons.
    board.Turn(DirType::DOWN);
    std::vector<Grid> cells = {BossBoard::Cell(boss)};
    board.Command([&] { board.m_game.m_core->OnAttackButtonPressed({}); },
                  [&] {
                      if (board.Enemy(54) != nullptr && BossBoard::Cell(boss) != cells.back()) {
                          cells.push_back(BossBoard::Cell(boss));
                      }
                  });
    EXPECT_EQ(cells.size(), 4u);
    EXPECT_EQ(board.Enemy(7), nullptr);
    EXPECT_NE(board.Enemy(1), nullptr);
    EXPECT_EQ(script->Value(), static_cast<int32_t>(ActionEnemyBoss05::ValueType::MOVE));
    EXPECT_EQ(board.Param().m_life, kLife - 2);
}

TEST(BossBehaviourTest, BossSixTurnsToArmAndWarpsOnceBeforeItsSummon) {
    BossBoard board("0,ENEMY_BASIC,55,12,10\n");
    EnemyBase* boss = board.Enemy(55);
    auto* script = BossBoard::Boss(boss);
    EXPECT_EQ(boss->Dir(), DirType::LEFT);
    // The player steps below its left: the boss turns there, arms and strikes.
    board.Step(DirType::DR);
    EXPECT_EQ(board.PlayerCell(), Grid(11, 11));
    EXPECT_EQ(boss->Dir(), DirType::DL);
    EXPECT_EQ(BossBoard::Cell(boss), Grid(12, 10));
    EXPECT_EQ(board.Param().m_life, kLife - 7);
    // Hit, it warps once and summons in the same turn.
    board.Turn(DirType::UR);
    int moves = 0;
    Grid last = BossBoard::Cell(boss);
    board.Command([&] { board.m_game.m_core->OnAttackButtonPressed({}); },
                  [&] {
                      if (BossBoard::Cell(boss) != last) {
                          last = BossBoard::Cell(boss);
                          ++moves;
                      }
                  });
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(boss->Behaviour()->HP(), 8);
    EXPECT_NE(board.Enemy(1), nullptr);
    EXPECT_EQ(script->Value(), 0);
}

}  // namespace
}  // namespace kw
