#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardGimmicks.h"
#include "board/RealBoardKit.h"

namespace kw {
namespace {

const std::string kOptions = "0,PLAYER_BASIC,1,10,10\n";

std::map<std::string, std::string> Tables() {
    return {
        {"ActionEffectData",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "1,-1,40,LINE,1,0,1,0,DAMAGE,ENEMY,4,-1,,\n"},
        {"PlayerData", "Id,SSName,Attributes,ActionEffectId\n1,player_a,GROUND+PLAYER,1\n"},
        {"CommonSettingData",
         "Key,Param\nBaseMapId,999\nBaseMapStartId,2\nPlayerMaterialIndex,1\n"
         "StatusMaxLimitTurn,20\n"},
    };
}

// The exit stands on one cell and is walkable.
class ExitGimmicks final : public kwtest::StubManager, public BoardGimmicks {
public:
    explicit ExitGimmicks(kwtest::Journal& _journal) : StubManager(ObjectType::GIMMICK, _journal) {}
    Grid m_exit{14, 10};
    std::optional<Grid> FindGimmickGrid(int32_t _id) const override {
        return _id == GameCore::kAutoModeGoalGimmickId ? std::optional<Grid>(m_exit) : std::nullopt;
    }
};

// The turn engine with the real player manager walking by itself, towards a stand-in exit.
class PlayerAutoTest : public ::testing::Test, public kwtest::RealBoard {
protected:
    PlayerAutoTest()
        : RealBoard({ObjectType::PLAYER}, kOptions, Tables(),
                    {.m_lifeMax = 30, .m_life = 20, .m_setupFrames = 10}) {
        m_exitGimmicks = &m_game.m_board.Scene()
                              .CreateNode("Gimmicks")
                              .AddComponent<ExitGimmicks>(m_game.m_journal);
        m_game.m_core->SetManager(ObjectType::GIMMICK, m_exitGimmicks);
        Start();
    }

    ExitGimmicks* m_exitGimmicks = nullptr;
};

TEST_F(PlayerAutoTest, ThePlayerWalksRoundAWallOntoTheExitAndGetsTheControlsBack) {
    // A wall straight between the player and the exit.
    m_game.m_map->m_closed = {{12, 9}, {12, 10}, {12, 11}};
    std::vector<Grid> cells;
    m_game.m_core->SetupAutoMode(true);
    const auto& autoMode = m_game.m_core->GetAutoModeData();
    ASSERT_TRUE(autoMode.m_aStarData.has_value());
    const std::vector<Grid> path = autoMode.m_aStarData->RootGrids();
    ASSERT_TRUE(m_game.m_board.Loop().RunUntil(
        [&] {
            const Grid cell = m_players->PlayerGrid();
            if (cells.empty() || cells.back() != cell) {
                cells.push_back(cell);
            }
            return !autoMode.m_isAuto && m_game.m_core->PhaseIndex() < 0;
        },
        600));
    // The walk is the path, first step first, and ends on the exit.
    EXPECT_EQ(std::vector<Grid>(path.rbegin(), path.rend()), cells);
    EXPECT_EQ(m_players->PlayerGrid(), Grid(14, 10));
    for (const Grid cell : cells) {
        EXPECT_EQ(m_game.m_map->m_closed.count({cell.x, cell.y}), 0u);
    }
    // One step sound per step, the enemies acting each turn, the controls back once at the end.
    EXPECT_EQ(m_sound.SeCues().size(), cells.size());
    EXPECT_EQ(static_cast<size_t>(
                  std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "ENEMY Action")),
              cells.size());
    EXPECT_EQ(std::count(m_game.m_journal.begin(), m_game.m_journal.end(), "AutoModeFinish"), 1);
    EXPECT_EQ(std::count(m_game.m_ui.begin(), m_game.m_ui.end(), std::make_pair(true, false)), 1);
    EXPECT_EQ(m_game.m_ui.back(), std::make_pair(true, false));
}

}  // namespace
}  // namespace kw
