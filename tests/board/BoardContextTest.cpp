#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/RealBoardKit.h"
#include "support/CharaTestKit.h"

namespace kw {
namespace {

std::map<std::string, std::string> Tables() {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"
         "2,-1,41,LINE,1,0,1,0,DAMAGE,PLAYER,3,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"EnemyData",
         "Id,SSName,HP,Normal,Special,AIType,Attributes,ItemDrop,GimmickDrop,Evolution,"
         "IsTransform,Memory,Icon,NameId,InfoId\n"
         "1,enemy_a,8,2,-1,P_E_C_5,GROUND+ENEMY,-1,-1,-1,FALSE,-1,0,0,0\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// A player and four enemies, two of them placed at random cells: where they stand and how they
// face come from the board's generator, what the player has left from its save.
class Board : public kwtest::RealBoard {
public:
    Board(uint32_t _seed, int32_t _life)
        : RealBoard({ObjectType::PLAYER, ObjectType::ENEMY},
                    "0,PLAYER_BASIC,1,10,10\n0,ENEMY_BASIC,1,14,10\n0,ENEMY_BASIC,1,6,12\n"
                    "0,ENEMY_BASIC,1,-1,-1\n0,ENEMY_BASIC,1,-1,-1\n",
                    Tables(), Options(_life)) {
        m_game.m_board.Random().Seed(_seed);
    }

    // Sets the map up without running the frames: the test runs them.
    void BeginSetup() {
        m_game.Initialize();
        m_game.m_core->Setup(nullptr, [this] { m_setUp = true; });
    }
    bool SetUp() const { return m_setUp; }
    void Frame() { m_game.m_board.Loop().RunFrame(); }

    // What the board's state is: every enemy's cell and facing, the player's life and cell, the
    // save's turn count.
    std::string Snapshot() {
        std::string text = "life " + std::to_string(Param().m_life) + " turns " +
                           std::to_string(Param().m_dungeonRecode.m_totalTurn) + " player " +
                           std::to_string(PlayerCell().x) + "," + std::to_string(PlayerCell().y);
        for (const EnemyBase* enemy : Enemies()) {
            const Grid cell = enemy->Basic()->Grid();
            text += " enemy " + std::to_string(cell.x) + "," + std::to_string(cell.y) + "/" +
                    std::to_string(static_cast<int>(enemy->Dir()));
        }
        return text;
    }

private:
    static kwtest::RealBoardOptions Options(int32_t _life) {
        kwtest::RealBoardOptions options;
        options.m_lifeMax = 90;
        options.m_life = _life;
        return options;
    }

    bool m_setUp = false;
};

// Plays a board alone: its set-up, then three punches and a step; the snapshot after each.
std::vector<std::string> Alone(uint32_t _seed, int32_t _life) {
    Board board(_seed, _life);
    board.Start();
    std::vector<std::string> snapshots = {board.Snapshot()};
    for (int i = 0; i < 3; ++i) {
        board.Punch();
        snapshots.push_back(board.Snapshot());
    }
    board.Step(DirType::DOWN);
    snapshots.push_back(board.Snapshot());
    return snapshots;
}

// Two boards in one process, each with its own save, generator and entrances: set up in the same
// frames and played turn by turn in turn, each plays exactly as it does alone.
TEST(BoardContextTest, TwoBoardsSideBySidePlayAsEachDoesAlone) {
    const std::vector<std::string> first = Alone(3, 20);
    const std::vector<std::string> second = Alone(11, 70);
    // The two runs differ, so a board that read the other's state would show it.
    ASSERT_NE(first.front(), second.front());

    Board one(3, 20);
    Board two(11, 70);
    one.BeginSetup();
    two.BeginSetup();
    for (int frame = 0; frame < 600 && !(one.SetUp() && two.SetUp()); ++frame) {
        one.Frame();
        two.Frame();
    }
    ASSERT_TRUE(one.SetUp() && two.SetUp());
    std::vector<std::string> together[2] = {{one.Snapshot()}, {two.Snapshot()}};
    for (int i = 0; i < 3; ++i) {
        one.Punch();
        two.Punch();
        together[0].push_back(one.Snapshot());
        together[1].push_back(two.Snapshot());
    }
    two.Step(DirType::DOWN);
    one.Step(DirType::DOWN);
    together[0].push_back(one.Snapshot());
    together[1].push_back(two.Snapshot());

    EXPECT_EQ(together[0], first);
    EXPECT_EQ(together[1], second);
}

// A board set up without one of its services stops at once and names the service, rather than
// playing on with a stand-in (an unseeded generator, a lost event, no sound, no icons).
TEST(BoardContextDeathTest, ABoardSetUpWithoutAServiceStopsNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Parts = BoardContext::Services;
    const std::vector<std::pair<std::string, std::function<void(Parts&)>>> cases = {
        {"master data", [](Parts& _parts) { _parts.master = nullptr; }},
        {"save data", [](Parts& _parts) { _parts.save = nullptr; }},
        {"random generator", [](Parts& _parts) { _parts.random = nullptr; }},
        {"analytics", [](Parts& _parts) { _parts.analytics = nullptr; }},
        {"common functions", [](Parts& _parts) { _parts.common = nullptr; }},
        {"board sound", [](Parts& _parts) { _parts.sound = nullptr; }},
        {"sprite animations", [](Parts& _parts) { _parts.sprites = nullptr; }},
        {"icon list", [](Parts& _parts) { _parts.icons[1] = nullptr; }},
        {"clock", [](Parts& _parts) { _parts.clock = nullptr; }},
    };
    for (const auto& [name, leaveOut] : cases) {
        EXPECT_DEATH(
            {
                kwtest::GameCoreBoard game;
                leaveOut(game.m_board.Services().Parts());
                game.Initialize();
            },
            "GameCore::Initialize: board context has no " + name)
            << name;
    }
}

// A manager made without the context (and so every character it would make) stops naming
// itself the first time it needs a service.
TEST(BoardContextDeathTest, AManagerWithoutAContextStopsNamingItself) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            kwtest::BoardScene board;
            board.Scene().CreateNode("Enemies").AddComponent<kwtest::TestCharaManager>().Context();
        },
        "Enemies: no board context was handed in at set-up");
}

}  // namespace
}  // namespace kw
