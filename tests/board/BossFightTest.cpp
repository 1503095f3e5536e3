#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "behaviour/ActionEnemyBoss.h"
#include "board/BossTestKit.h"

namespace kw {
namespace {

using kwtest::BossBoard;

// The player hits every cell up to four around it each turn until the enemy has gone; the
// enemy fights back in between.
TEST(BossFightTest, EachBossFallsToPunchesAndOnlyItsOwnIdOpensTheScenario) {
    struct Case {
        int32_t id;
        bool isBoss;
    };
    const Case cases[] = {
        {50, true},  {51, true},  {52, true},  {53, true},  {54, true},  {55, true},
        {61, false}, {62, false}, {63, false}, {64, false}, {65, false}, {66, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        BossBoard board("0,ENEMY_BASIC," + std::to_string(c.id) + ",13,10\n", 8);
        EnemyBase* enemy = board.Enemy(c.id);
        ASSERT_NE(BossBoard::Boss(enemy), nullptr);
        ActionEnemyBoss* boss = BossBoard::Boss(enemy);
        bool fell = false;
        int turns = 0;
        for (; turns < 60 && board.Enemy(c.id) != nullptr; ++turns) {
            board.Command([&] { board.m_game.m_core->OnAttackButtonPressed({}); },
                          [&] {
                              // The last look before the board removes it.
                              if (board.Enemy(c.id) != nullptr) {
                                  fell = boss->HP() <= 0;
                              }
                          });
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_TRUE(fell) << "still standing after " << turns << " turns";
        EXPECT_EQ(board.Enemy(c.id), nullptr);
        EXPECT_GE(board.Param().m_dungeonRecode.m_killEnemyCount, 1);
        const auto& journal = board.m_game.m_journal;
        EXPECT_EQ(board.Scenarios(ActionEnemyBoss::kDefeatScenarioId), c.isBoss ? 1 : 0)
            << testing::PrintToString(journal);
        if (c.isBoss) {
            // The finishing effect went over the board before the scenario.
            const auto finishing =
                std::find(journal.begin(), journal.end(), "ITEM Receive DAMAGE 0");
            const auto scenario = std::find(journal.begin(), journal.end(), "Scenario 30902");
            EXPECT_LT(finishing, scenario);
        }
    }
}

}  // namespace
}  // namespace kw
