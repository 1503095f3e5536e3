/*
 * Checks the drop rolls of enemies, gimmicks and items against small weight tables, and the choice
 * among alternatives in an action value. Tests that depend on chance seed the shared random source
 * first, and some replay the same seed on a second generator to pin down the number and order of
 * draws as well as the results. That order matters because whoever uses the source next continues
 * from the state a roll leaves behind.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board/GameCommonFunc.h"
#include "engine/base/Log.h"
#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

const std::string kHeader = "Id,MinCount,MaxCount,Rate,Id1,Weight1,Id2,Weight2,Id3,Weight3\n";

class DropRollTest : public ::testing::Test {
protected:
    // After the id, a row holds the least and greatest count, the percentage with which a draw
    // yields, and pairs of id and weight; later pairs may be left out.
    kwtest::MasterFixture m_master{{
        {"EnemyDropData", kHeader + "1,1,3,100,5,1,6,1\n"  // counts and halves
                                    "2,3,3,0,5,1\n"        // never yields
                                    "3,2,2,100,8,4\n"      // one entry: always it
                                    "4,4,4,100,5,0,6,3\n"  // a zero weight is never drawn
                                    "5,5,5,100,5,0\n"      // weights sum to 0: nothing
                                    "6,2,4,50,1,2,2,3,3,5\n"},
        {"GimmickDropData", kHeader + "3,1,1,100,30,1\n"},
        {"ItemDropData", kHeader + "3,1,1,100,40,1\n"},
    }};
    kwtest::BoardServices m_services;

    DropRollTest() { m_services.UseMaster(m_master.Master()); }
    const BoardContext& Context() { return m_services.Context(); }
};

TEST_F(DropRollTest, CountGrowsOnlyWithAPositiveAddCount) {
    std::map<int, std::set<size_t>> sizes;
    for (int seed = 0; seed < 200; ++seed) {
        for (const int add : {-1, 0, 2}) {
            m_services.Random().Seed(seed);
            // Seeding before each roll gives the three add counts the same draws. Row 1 has counts
            // 1 to 3, so adding 2 shifts them to 3 to 5, while -1 takes nothing away.
            sizes[add].insert(GameCommonFunc::DropEnemy(Context(), 1, add)->size());
        }
    }
    EXPECT_EQ(sizes[-1], (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(sizes[0], (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(sizes[2], (std::set<size_t>{3, 4, 5}));
}

TEST_F(DropRollTest, RatesAndWeightsAreHonoured) {
    std::map<int32_t, int> counts;
    for (int seed = 0; seed < 300; ++seed) {
        m_services.Random().Seed(seed);
        EXPECT_TRUE(GameCommonFunc::DropEnemy(Context(), 2, 5)->empty());
        EXPECT_EQ(*GameCommonFunc::DropEnemy(Context(), 3, -1), (std::vector<int32_t>{8, 8}));
        EXPECT_EQ(*GameCommonFunc::DropEnemy(Context(), 4, -1), (std::vector<int32_t>{6, 6, 6, 6}));
        EXPECT_TRUE(GameCommonFunc::DropEnemy(Context(), 5, -1)->empty());
        const auto drawn = GameCommonFunc::DropEnemy(Context(), 1, 0);
        for (const int32_t id : *drawn) {
            ++counts[id];
        }
    }
    ASSERT_EQ(counts.size(), 2u);
    const int total = counts[5] + counts[6];
    // Equal weights should split the drops evenly. About 600 ids are drawn, 300 rolls of 2 on
    // average, so 0.06 leaves room for chance.
    EXPECT_NEAR(static_cast<double>(counts[5]) / total, 0.5, 0.06);
}

TEST_F(DropRollTest, DrawsComeInTheFixedOrder) {
    // Replays the roll: the count, then per draw the rate test and, on success, the weight.
    for (const int seed : {1, 2, 3, 99, 1234}) {
        engine::Random replay(seed);
        std::vector<int32_t> expected;
        // Range leaves out its upper end, so this gives 2 to 4.
        const int count = replay.Range(2, 5);
        for (int i = 0; i < count; ++i) {
            if (replay.Range(0, 100) >= 50) {
                // A failed rate test uses up no weight draw.
                continue;
            }
            const int pick = replay.Range(0, 10);
            // Weights 2, 3 and 5 split the picks 0 to 9: 0 and 1 give id 1, 2 to 4 give id 2, 5 to
            // 9 give id 3.
            expected.push_back(pick < 2 ? 1 : pick < 5 ? 2 : 3);
        }
        m_services.Random().Seed(seed);
        EXPECT_EQ(*GameCommonFunc::DropEnemy(Context(), 6, -1), expected) << seed;
        // The roll used exactly those draws.
        EXPECT_EQ(m_services.Random().NextUInt(), replay.NextUInt()) << seed;
    }
}

TEST_F(DropRollTest, EachKindReadsItsOwnTableAndAMissingRowGivesNothing) {
    EXPECT_EQ(*GameCommonFunc::DropGimmick(Context(), 3, -1), std::vector<int32_t>{30});
    EXPECT_EQ(*GameCommonFunc::DropItem(Context(), 3, -1), std::vector<int32_t>{40});
    engine::LogCapture log;
    EXPECT_FALSE(GameCommonFunc::DropEnemy(Context(), 42, -1).has_value());
    // Id 1 exists among the enemy drops but not here, which shows the tables are kept apart. A
    // missing row gives an empty optional, while a roll that yields nothing gives an empty list.
    EXPECT_FALSE(GameCommonFunc::DropItem(Context(), 1, -1).has_value());
    EXPECT_EQ(log.Count("Not Found:id = 42"), 1);
    EXPECT_EQ(log.Count("Not Found:id = 1"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(DropRollTest, ActionValueParamDrawsOnlyForAlternatives) {
    engine::Random untouched(7);
    m_services.Random().Seed(7);
    EXPECT_EQ(GameCommonFunc::DropActionValueParam(m_services.Random(), "7"), 7);
    EXPECT_EQ(GameCommonFunc::DropActionValueParam(m_services.Random(), " -4 "), -4);
    EXPECT_EQ(m_services.Random().NextUInt(), untouched.NextUInt());

    std::set<int32_t> seen;
    for (int seed = 0; seed < 60; ++seed) {
        m_services.Random().Seed(seed);
        engine::Random replay(seed);
        const int32_t value = GameCommonFunc::DropActionValueParam(m_services.Random(), "1|2|3");
        // The draw picks a position from 0 to 2, and the alternatives equal their position plus 1.
        EXPECT_EQ(value, replay.Range(0, 3) + 1);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));

    engine::LogCapture log;
    EXPECT_EQ(GameCommonFunc::DropActionValueParam(m_services.Random(), "x"), 0);
    EXPECT_TRUE(log.Contains("\"x\""));
}

}  // namespace
}  // namespace kw
