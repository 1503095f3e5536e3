#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardEnemies.h"
#include "board/BoardGimmicks.h"
#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using Item = SaveData::Parameter::Item;
using StopReason = AutoMode::StopReason;

const std::map<std::string, std::string> kTables = {
    {"ItemData",
     "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
     "InfoTextId,EnableSoundRoom\n"
     "20,ITEM,1,1,1,-1,0,5020,5120,false\n"
     "21,ITEM,1,1,2,-1,0,5021,5121,false\n"
     "22,ITEM,1,1,3,-1,0,5022,5122,false\n"
     "23,ITEM,1,1,-1,-1,0,5023,5123,false\n"
     "24,ITEM,2,1,1,-1,0,5024,5124,false\n"},
    {"ItemLevelData",
     "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
     "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3\n"
     "1,1,0,0,-1,,,,,,,,\n"
     "2,1,0,5,-1,,,,,,,,\n"},
    // Three cells ahead of the player: damage 4, fire damage 1, a push.
    {"ActionEffectData",
     "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
     "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
     "1,-1,-1,LINE,0,1,3,0,DAMAGE,ENEMY,4,-1,,\n"
     "2,-1,-1,LINE,0,1,3,0,DAMAGE,ENEMY+FIRE,1,-1,,\n"
     "3,-1,-1,LINE,0,1,3,0,PUSH,ENEMY,1,-1,,\n"},
};

// Enemies the auto mode may aim at; each closes its own cell.
class AutoEnemies final : public kwtest::StubManager, public BoardEnemies {
public:
    explicit AutoEnemies(kwtest::Journal& _journal) : StubManager(ObjectType::ENEMY, _journal) {}
    std::vector<Enemy> m_enemies;
    std::vector<Enemy> GetEnemies() const override { return m_enemies; }
    // No characters stand behind the records, so no behaviour reaches them.
    bool IsEnemy(const CharaBase&) const override { return false; }
    std::optional<int32_t> EvolutionId(const CharaBase&) const override { return std::nullopt; }
    engine::Task<> TransformEnemy(CharaBase*, int32_t) override { co_return; }
    ObjectStatus GetObjectStatus(Grid _grid) override {
        for (const Enemy& enemy : m_enemies) {
            if (enemy.basic.Grid() == _grid) {
                return ObjectStatus::CLOSE;
            }
        }
        return ObjectStatus::NOT_EXIST;
    }
};

// Gimmicks by id and cell, walkable.
class AutoGimmicks final : public kwtest::StubManager, public BoardGimmicks {
public:
    explicit AutoGimmicks(kwtest::Journal& _journal) : StubManager(ObjectType::GIMMICK, _journal) {}
    std::vector<std::pair<int32_t, Grid>> m_gimmicks;
    std::optional<Grid> FindGimmickGrid(int32_t _id) const override {
        for (const auto& [id, grid] : m_gimmicks) {
            if (id == _id) {
                return grid;
            }
        }
        return std::nullopt;
    }
};

class GameCoreAutoTest : public ::testing::Test {
protected:
    GameCoreAutoTest() : m_game("Flag,Type,Value1,Value2,Value3\n", kTables) {
        engine::Scene& scene = m_game.m_board.Scene();
        m_enemies = &scene.CreateNode("AutoEnemy").AddComponent<AutoEnemies>(m_game.m_journal);
        m_gimmicks = &scene.CreateNode("AutoGimmick").AddComponent<AutoGimmicks>(m_game.m_journal);
        m_game.m_core->SetManager(ObjectType::ENEMY, m_enemies);
        m_game.m_core->SetManager(ObjectType::GIMMICK, m_gimmicks);
        // A player in the middle of a run: item uses are paid for from this life.
        m_game.Save().Param().m_lifeMax = 30;
        m_game.Save().Param().m_life = 30;
        m_game.Start();
    }

    const GameCore::AutoModeData& Auto() const { return m_game.m_core->GetAutoModeData(); }
    bool RunUntilAutoEnds(int _maxFrames = 600) {
        return m_game.m_board.Loop().RunUntil(
            [this] { return !Auto().m_isAuto && m_game.m_core->PhaseIndex() < 0; }, _maxFrames);
    }
    void Carry(int32_t _id, int32_t _itemId, int32_t _boxIndex, int32_t _listIndex) {
        m_game.Save().Param().m_userItems.push_back({_id, _itemId, 0, _boxIndex, _listIndex});
    }
    size_t Count(const std::string& _line) const {
        return static_cast<size_t>(
            std::count(m_game.m_journal.begin(), m_game.m_journal.end(), _line));
    }
    // The display switches raised since the start, only those that hand the controls back.
    size_t ControlsBack() const {
        return static_cast<size_t>(
            std::count(m_game.m_ui.begin(), m_game.m_ui.end(), std::make_pair(true, false)));
    }

    GameCoreBoard m_game;
    AutoEnemies* m_enemies = nullptr;
    AutoGimmicks* m_gimmicks = nullptr;
};

TEST_F(GameCoreAutoTest, StepsFollowThePathUntilTheBudgetIsUsedUp) {
    struct Case {
        const char* name;
        Grid exit;
        std::vector<Grid> cells;  // where the player stands after each step turn
        DirType dir;
        SpeedType speed;
    };
    const std::vector<Case> cases = {
        {"three steps right", {8, 5}, {{6, 5}, {7, 5}, {8, 5}}, DirType::RIGHT, SpeedType::LOW},
        {"diagonal", {7, 7}, {{6, 6}, {7, 7}}, DirType::DR, SpeedType::LOW},
        // On the exit already: an empty path, one turn played in place, then the end.
        {"on the exit", {5, 5}, {{5, 5}}, DirType::DOWN, SpeedType::STOP},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_game.m_player->m_grid = {5, 5};
        m_game.m_player->m_dir = DirType::DOWN;
        m_gimmicks->m_gimmicks = {{2, {20, 20}}, {1, test.exit}, {1, {30, 30}}};
        m_game.m_journal.clear();
        m_game.m_ui.clear();
        std::vector<Grid> cells;
        const int actionsBefore = m_game.m_player->m_actionCount;

        m_game.m_core->SetupAutoMode(true);
        // Each automatic turn starts inside the previous one's end: watch the cells frame by frame.
        const bool ended = m_game.m_board.Loop().RunUntil(
            [&] {
                if (cells.empty() || cells.back() != m_game.m_player->m_grid) {
                    cells.push_back(m_game.m_player->m_grid);
                }
                return !Auto().m_isAuto && m_game.m_core->PhaseIndex() < 0;
            },
            600);
        ASSERT_TRUE(ended);
        EXPECT_EQ(cells, test.cells);
        EXPECT_EQ(m_game.m_player->m_actionCount - actionsBefore,
                  static_cast<int>(test.cells.size()));
        EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), test.speed);
        EXPECT_EQ(m_game.m_player->m_dir, test.dir);
        // Every automatic turn is a step turn: the enemies act each time.
        EXPECT_EQ(Count("ENEMY Action"), test.cells.size());
        // The mode ends by itself: the game screen's toggle hears of it, the path is forgotten, and
        // the controls come back once, at the very end.
        EXPECT_EQ(Count("AutoModeFinish"), 1u);
        EXPECT_EQ(Auto().m_stopReason, StopReason::BUDGET);
        EXPECT_FALSE(Auto().m_aStarData.has_value());
        EXPECT_EQ(Auto().m_aStarRootIndex, -1);
        EXPECT_EQ(ControlsBack(), 1u);
        EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
    }
}

TEST_F(GameCoreAutoTest, AStepTheSearchCannotSeeBlockedFacesThePathAndCostsAStepTurn) {
    m_gimmicks->m_gimmicks = {{1, {8, 5}}};
    // The search sees a free row; the player cannot walk into (6,5) all the same, so every new
    // search from (5,5) finds the same way and keeps the steps left.
    m_game.m_player->m_walls = {{6, 5}};
    // These turns end within the call: the whole walk is over when it returns.
    m_game.m_core->SetupAutoMode(true);
    EXPECT_FALSE(Auto().m_isAuto);
    ASSERT_TRUE(RunUntilAutoEnds());
    EXPECT_EQ(m_game.m_player->m_grid, Grid(5, 5));
    EXPECT_EQ(m_game.m_player->m_dir, DirType::RIGHT);
    EXPECT_EQ(m_game.m_player->m_actionCount, 3);
    EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), SpeedType::STOP);
    // Step turns in place: the board acts each time while the budget runs out.
    EXPECT_EQ(Count("ENEMY Action"), 3u);
    EXPECT_EQ(Count("AutoModeFinish"), 1u);
    EXPECT_EQ(Auto().m_stopReason, StopReason::BUDGET);
    EXPECT_EQ(ControlsBack(), 1u);
}

TEST_F(GameCoreAutoTest, AStepOffThePathSearchesAgainFromWhereThePlayerStands) {
    struct Case {
        const char* name;
        Grid standsOn;                // where the first step leaves the player; None: where it went
        std::optional<Grid> blocker;  // an enemy that walks into the way after the first step
        std::vector<Grid> cells;      // where the player stands after each later step turn
    };
    const std::vector<Case> cases = {
        {"blocked: round the enemy", Grid::None, Grid(7, 5), {{7, 4}, {8, 5}, {9, 5}}},
        {"pushed down", {6, 7}, std::nullopt, {{7, 6}, {8, 5}, {9, 5}}},
        // Up-left is one of the eight neighbours the search tries.
        {"warped past the exit", {12, 8}, std::nullopt, {{11, 7}, {10, 6}, {9, 5}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_game.m_player->m_grid = {5, 5};
        m_game.m_player->m_walls.clear();
        m_enemies->m_enemies.clear();
        m_gimmicks->m_gimmicks = {{1, {9, 5}}};
        m_game.m_journal.clear();
        // The first step, held while the board changes under it.
        m_game.m_player->m_hold = true;
        m_game.m_core->SetupAutoMode(true);
        ASSERT_EQ(m_game.m_player->m_grid, Grid(6, 5));
        if (test.standsOn != Grid::None) {
            m_game.m_player->m_grid = test.standsOn;
        }
        if (test.blocker) {
            m_enemies->m_enemies = {{ObjectBase::BasicData(7, *test.blocker), DirType::UP, {}}};
            m_game.m_player->m_walls = {{test.blocker->x, test.blocker->y}};
        }
        m_game.m_player->m_hold = false;
        m_game.m_player->Release();
        std::vector<Grid> cells;
        Grid last = m_game.m_player->m_grid;
        const bool ended = m_game.m_board.Loop().RunUntil(
            [&] {
                if (m_game.m_player->m_grid != last) {
                    last = m_game.m_player->m_grid;
                    cells.push_back(last);
                }
                return !Auto().m_isAuto && m_game.m_core->PhaseIndex() < 0;
            },
            600);
        ASSERT_TRUE(ended);
        EXPECT_EQ(cells, test.cells);
        // Every automatic turn was a step turn the board acted in.
        EXPECT_EQ(Count("ENEMY Action"), test.cells.size() + 1);
        EXPECT_EQ(Auto().m_stopReason, StopReason::BUDGET);
    }
}

TEST_F(GameCoreAutoTest, TheModeSaysWhyItStopped) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        StopReason reason;
        const char* line;
        int turns;  // automatic turns played before the stop
    };
    const auto ring = [](Grid _centre) {
        std::vector<Grid> cells;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) {
                    cells.push_back({_centre.x + dx, _centre.y + dy});
                }
            }
        }
        return cells;
    };
    const std::vector<Case> cases = {
        {"on the exit: one turn in place",
         [this] {
             m_gimmicks->m_gimmicks = {{1, {5, 5}}};
         },
         StopReason::BUDGET, "Auto: steps used up", 1},
        {"no exit",
         [this] {
             m_gimmicks->m_gimmicks = {{2, {9, 5}}};
         },
         StopReason::NO_EXIT, "Auto: no exit on this map", 0},
        {"walled in",
         [&] {
             for (const Grid cell : ring({5, 5})) {
                 m_gimmicks->m_closed.insert({cell.x, cell.y});
             }
         },
         StopReason::NO_WAY, "Auto: no way to the exit from here", 0},
        // The search walks into a pocket it cannot leave; there the way ends.
        {"a pocket",
         [&] {
             for (const Grid cell : ring({5, 5})) {
                 m_gimmicks->m_closed.insert({cell.x, cell.y});
             }
             for (const Grid cell : ring({6, 5})) {
                 m_gimmicks->m_closed.insert({cell.x, cell.y});
             }
             m_gimmicks->m_closed.erase({5, 5});
             m_gimmicks->m_closed.erase({6, 5});
         },
         StopReason::NO_WAY, "Auto: no way to the exit from here", 1},
        {"enemies all round",
         [&] {
             for (const Grid cell : ring({5, 5})) {
                 m_enemies->m_enemies.push_back({ObjectBase::BasicData(7, cell), DirType::UP, {}});
             }
         },
         StopReason::ENEMY_BLOCKS, "Auto: an enemy blocks the only way", 0},
        // Item 24 costs 5 life a use and would hurt the enemy ahead: the player decides.
        {"life too low",
         [this] {
             Carry(1, 24, -1, 0);
             m_game.Save().Param().m_life = 5;
             m_enemies->m_enemies = {{ObjectBase::BasicData(7, {5, 7}), DirType::UP, {}}};
         },
         StopReason::LOW_LIFE, "Auto: life too low to attack", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_game.m_player->m_grid = {5, 5};
        m_game.m_player->m_dir = DirType::DOWN;
        m_game.Save().Param().m_userItems.clear();
        m_game.Save().Param().m_life = 30;
        m_enemies->m_enemies.clear();
        m_gimmicks->m_closed.clear();
        m_gimmicks->m_gimmicks = {{1, {20, 5}}};
        test.arrange();
        m_game.m_journal.clear();
        m_game.m_ui.clear();
        const int actionsBefore = m_game.m_player->m_actionCount;
        m_game.m_core->SetupAutoMode(true);
        ASSERT_TRUE(RunUntilAutoEnds());
        EXPECT_EQ(Auto().m_stopReason, test.reason);
        EXPECT_STREQ(AutoMode::StopReasonText(Auto().m_stopReason), test.line);
        EXPECT_EQ(m_game.m_player->m_actionCount - actionsBefore, test.turns);
        EXPECT_EQ(Count("AutoModeFinish"), 1u);
        EXPECT_EQ(ControlsBack(), 1u);
    }
}

TEST_F(GameCoreAutoTest, WithoutAnExitTheModeEndsAndTheControlsComeBack) {
    m_gimmicks->m_gimmicks = {{2, {8, 5}}};
    m_game.m_core->SetupAutoMode(true);
    EXPECT_FALSE(Auto().m_isAuto);
    EXPECT_FALSE(Auto().m_aStarData.has_value());
    EXPECT_EQ(m_game.m_core->PhaseIndex(), -1);
    EXPECT_EQ(m_game.m_player->m_actionCount, 0);
    EXPECT_EQ(m_game.m_journal, (kwtest::Journal{"AutoModeFinish"}));
    EXPECT_EQ(Auto().m_stopReason, StopReason::NO_EXIT);
    EXPECT_EQ(m_game.m_ui, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST_F(GameCoreAutoTest, AMapChangeForgetsThePath) {
    m_gimmicks->m_gimmicks = {{1, {8, 5}}};
    // The first step lands on a map change: that turn ends without an automatic follow-up.
    m_game.m_player->m_results.push_back(
        {ObjectActionData::Create(ActionEffectData::ValueType::MAP_NEXT, 1, 1)});
    m_game.m_core->SetupAutoMode(true);
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil([this] { return Count("NextMap 1 1") == 1; }, 120));
    m_game.m_board.Frames(30);
    EXPECT_EQ(m_game.m_player->m_actionCount, 1);
    EXPECT_TRUE(Auto().m_isAuto);
    EXPECT_TRUE(Auto().m_aStarData.has_value());

    // The new map's set-up forgets the old path: the walk goes to the exit of this map, with a
    // budget of its own.
    bool done = false;
    m_game.m_core->Setup(nullptr, [&done] { done = true; });
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil([&done] { return done; }, 10));
    EXPECT_TRUE(Auto().m_isAuto);
    EXPECT_FALSE(Auto().m_aStarData.has_value());
    m_game.m_player->m_grid = {6, 5};
    m_gimmicks->m_gimmicks = {{1, {6, 9}}};
    m_game.m_core->SetupAutoMode(true);
    ASSERT_TRUE(RunUntilAutoEnds());
    EXPECT_EQ(m_game.m_player->m_grid, Grid(6, 9));
    EXPECT_EQ(m_game.m_player->m_actionCount, 5);
    EXPECT_EQ(Count("AutoModeFinish"), 1u);
}

TEST_F(GameCoreAutoTest, SwitchedOnDuringATurnTheTurnsEndDecides) {
    m_gimmicks->m_gimmicks = {{1, {7, 5}}};
    m_game.m_player->m_hold = true;
    m_game.m_core->DragEvent(m_game.Move(DirType::UP, SpeedType::LOW));
    m_game.m_core->SetupAutoMode(true);
    EXPECT_TRUE(Auto().m_isAuto);
    EXPECT_FALSE(Auto().m_aStarData.has_value());
    EXPECT_EQ(m_game.m_player->m_actionCount, 1);
    m_game.m_player->m_hold = false;
    m_game.m_player->Release();
    ASSERT_TRUE(RunUntilAutoEnds());
    // From (5,4): down-right, then right.
    EXPECT_EQ(m_game.m_player->m_grid, Grid(7, 5));
    EXPECT_EQ(m_game.m_player->m_actionCount, 3);
    EXPECT_EQ(ControlsBack(), 1u);

    // Switched off during a turn: that turn ends as a normal one and hands the controls back.
    m_game.m_ui.clear();
    m_game.m_journal.clear();
    m_gimmicks->m_gimmicks = {{1, {9, 5}}};
    m_game.m_player->m_hold = true;
    m_game.m_core->SetupAutoMode(true);
    EXPECT_EQ(m_game.m_core->PhaseIndex(), 0);
    m_game.m_core->SetupAutoMode(false);
    EXPECT_FALSE(Auto().m_aStarData.has_value());
    m_game.m_player->m_hold = false;
    m_game.m_player->Release();
    ASSERT_TRUE(m_game.RunUntilIdle());
    m_game.m_board.Frames(30);
    EXPECT_EQ(m_game.m_player->m_grid, Grid(8, 5));
    EXPECT_EQ(m_game.m_player->m_actionCount, 4);
    EXPECT_EQ(Count("AutoModeFinish"), 0u);
    EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
}

TEST_F(GameCoreAutoTest, AttacksWithTheEarliestItemThatHurtsAnEnemyInReach) {
    struct Case {
        const char* name;
        Grid enemy;
        std::vector<Attribute> attributes;
        std::optional<int32_t> attack;  // the bar position used; none for a step
    };
    const std::vector<Case> cases = {
        // Item 21 (bar 1) comes first, but its fire damage of 1 is halved to nothing.
        {"fire enemy", {5, 7}, {Attribute::GROUND, Attribute::ENEMY, Attribute::FIRE}, 2},
        {"plain enemy", {5, 7}, {Attribute::GROUND, Attribute::ENEMY}, 1},
        {"out of reach", {5, 9}, {Attribute::GROUND, Attribute::ENEMY}, std::nullopt},
        {"beside the line", {6, 6}, {Attribute::GROUND, Attribute::ENEMY}, std::nullopt},
    };
    // A push (bar 0), fire damage (bar 1), damage (bars 2 and 3), no effect (bar 4); a boxed
    // damage item comes first in the list but is not carried on the bar.
    Carry(1, 20, 0, 0);
    Carry(2, 22, -1, 0);
    Carry(3, 21, -1, 1);
    Carry(4, 20, -1, 2);
    Carry(5, 20, -1, 3);
    Carry(6, 23, -1, 4);
    m_gimmicks->m_gimmicks = {{1, {15, 5}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_game.m_player->m_grid = {5, 5};
        m_game.m_player->m_dir = DirType::DOWN;
        m_game.m_player->m_attacks.clear();
        m_enemies->m_enemies = {
            {ObjectBase::BasicData(7, {12, 12}), DirType::DOWN, {}},
            {ObjectBase::BasicData(7, test.enemy), DirType::UP, test.attributes}};
        // Hold the turn to look at the first decision only.
        m_game.m_player->m_hold = true;
        m_game.m_core->SetupAutoMode(true);
        const int32_t budget = Auto().m_stepBudget;
        if (test.attack) {
            EXPECT_EQ(m_game.m_player->m_attacks, std::vector<int32_t>{*test.attack});
            // An attack costs no step.
            EXPECT_EQ(budget, 10);
        } else {
            EXPECT_TRUE(m_game.m_player->m_attacks.empty());
            EXPECT_EQ(m_game.m_player->m_lastMoveParam->MoveSpeedType(), SpeedType::LOW);
            EXPECT_EQ(budget, 9);
        }
        m_game.m_core->SetupAutoMode(false);
        m_game.m_player->m_hold = false;
        m_game.m_player->Release();
        ASSERT_TRUE(m_game.RunUntilIdle());
    }
}

TEST_F(GameCoreAutoTest, AnItemWhoseUseWouldCostTheLastLifeIsPassedOver) {
    // Item 24 (bar 0) costs 5 life a use; item 20 (bar 1) costs nothing; both reach the enemy.
    Carry(1, 24, -1, 0);
    Carry(2, 20, -1, 1);
    m_gimmicks->m_gimmicks = {{1, {15, 5}}};
    for (const auto& [life, bar] : {std::pair{6, 0}, {5, 1}}) {
        SCOPED_TRACE(life);
        m_game.Save().Param().m_life = life;
        m_game.m_player->m_grid = {5, 5};
        m_game.m_player->m_dir = DirType::DOWN;
        m_game.m_player->m_attacks.clear();
        m_enemies->m_enemies = {{ObjectBase::BasicData(7, {5, 7}), DirType::UP, {}}};
        m_game.m_player->m_hold = true;
        m_game.m_core->SetupAutoMode(true);
        EXPECT_EQ(m_game.m_player->m_attacks, std::vector<int32_t>{bar});
        m_game.m_core->SetupAutoMode(false);
        m_game.m_player->m_hold = false;
        m_game.m_player->Release();
        ASSERT_TRUE(m_game.RunUntilIdle());
    }
}

TEST_F(GameCoreAutoTest, TurnsThatEndWithinTheCallNeitherStallNorPileUpOnTheStack) {
    // An enemy that never falls, in reach of a carried item, on a board where every kind reports
    // at once: each attack turn ends inside the call that started it, and attacks cost no step.
    Carry(1, 20, -1, 0);
    m_gimmicks->m_gimmicks = {{1, {15, 5}}};
    m_enemies->m_enemies = {{ObjectBase::BasicData(7, {5, 6}), DirType::UP, {Attribute::ENEMY}}};
    m_game.m_core->SetupAutoMode(true);
    const size_t first = m_game.m_player->m_attacks.size();
    EXPECT_EQ(first, static_cast<size_t>(GameCore::kAutoTurnsPerCall));
    m_game.m_board.Frames(5);
    EXPECT_EQ(m_game.m_player->m_attacks.size(),
              first + 5 * static_cast<size_t>(GameCore::kAutoTurnsPerCall));
    EXPECT_EQ(ControlsBack(), 0u);

    // Switched off while the next decision waits for its frame: the controls come back.
    m_game.m_core->SetupAutoMode(false);
    m_game.m_board.Frames(2);
    const size_t last = m_game.m_player->m_attacks.size();
    m_game.m_board.Frames(2);
    EXPECT_EQ(m_game.m_player->m_attacks.size(), last);
    EXPECT_EQ(m_game.m_core->PhaseIndex(), -1);
    EXPECT_EQ(ControlsBack(), 1u);

    // A step on that board walks the whole path, a few steps a frame.
    m_enemies->m_enemies.clear();
    m_game.m_player->m_walls = {{6, 5}};
    m_gimmicks->m_gimmicks = {{1, {25, 5}}};
    m_game.m_core->SetupAutoMode(true);
    ASSERT_TRUE(RunUntilAutoEnds(60));
    EXPECT_EQ(Count("AutoModeFinish"), 1u);
    EXPECT_EQ(m_game.m_player->m_grid, Grid(5, 5));
}

}  // namespace
}  // namespace kw
