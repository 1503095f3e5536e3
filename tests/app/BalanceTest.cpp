#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentBuilder.h"
#include "data/BalanceSheet.h"
#include "sim/BalanceGate.h"
#include "sim/BalanceSim.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
namespace {

// The shipped content plus open rooms whose next-floor exits lead on: in map 62 a great mossling
// (12 life) stands between the player and the exit to map 63, whose exit leads to a map the
// content does not have; in map 66 (whose next map is missing too) a web spider, which never moves
// and spits poison four cells down its eight lines, watches the straight way to the exit.
class BalanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_content = std::make_unique<kwtest::FixtureContent>();
        s_content->AddOpenRoom(62, "Skilled_Option",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,ENEMY_BASIC,2,10,5\n"
                               "0,GIMMICK_BASIC,1,15,5\n");
        s_content->AddOpenRoom(63, "Skilled_Next_Option",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,GIMMICK_BASIC,1,8,5\n");
        s_content->AddOpenRoom(66, "Skilled_Spider_Option",
                               "0,PLAYER_BASIC,1,5,10\n"
                               "0,ENEMY_BASIC,7,16,7\n"
                               "0,GIMMICK_BASIC,1,26,10\n");
        ContentBuilder::Build(
            s_content->Source(), s_content->Shipped(),
            ContentBuilder::MASTER | ContentBuilder::BUNDLE | ContentBuilder::ART);
    }
    static void TearDownTestSuite() { s_content.reset(); }

    BalanceSim::Options Skilled(int32_t _mapId) const {
        BalanceSim::Options options;
        options.shippedDir = s_content->Shipped();
        options.dataDir = m_dataDir.Path();
        options.mapId = _mapId;
        options.budget = 200;
        options.player = BalanceSim::Player::SKILLED;
        return options;
    }

    static std::unique_ptr<kwtest::FixtureContent> s_content;
    kwtest::TempDir m_dataDir;
};

std::unique_ptr<kwtest::FixtureContent> BalanceTest::s_content;

TEST_F(BalanceTest, TheSkilledPlayerFightsItsWayToTheExit) {
    std::string error;
    const auto sim = BalanceSim::Create(Skilled(62), &error);
    ASSERT_NE(sim, nullptr) << error;
    for (const int32_t seed : {1, 2, 3}) {
        const auto run = sim->Play(seed, &error);
        ASSERT_TRUE(run) << error;
        SCOPED_TRACE(BalanceSim::RunLine(*run));
        EXPECT_EQ(run->end, BalanceSim::End::EXIT);
        EXPECT_EQ(run->maps, (std::vector<int32_t>{62, 63}));
        EXPECT_EQ(run->kills, 1);
        // The mossling bites for 4 or 5 a blow and takes six plain blows: a fair trade leaves
        // the player standing.
        EXPECT_GT(run->life, 0);
        // The same seed plays the same run again.
        const auto again = sim->Play(seed, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(BalanceSim::RunLine(*again), BalanceSim::RunLine(*run));
    }
}

TEST_F(BalanceTest, TheSkilledPlayerKeepsOutOfAStillEnemysLongReach) {
    std::string error;
    const auto sim = BalanceSim::Create(Skilled(66), &error);
    ASSERT_NE(sim, nullptr) << error;
    const auto run = sim->Play(1, &error);
    ASSERT_TRUE(run) << error;
    SCOPED_TRACE(BalanceSim::RunLine(*run));
    EXPECT_EQ(run->end, BalanceSim::End::EXIT);
    // The spider never comes closer: the way round its lines costs a few steps and no life.
    EXPECT_EQ(run->life, run->lifeMax);
}

TEST_F(BalanceTest, AnUntilMapEndsTheRunOnArrival) {
    BalanceSim::Options options = Skilled(62);
    options.untilMap = 63;
    const auto run = BalanceSim::PlayRun(options, 1, nullptr);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->end, BalanceSim::End::ARRIVE);
    EXPECT_EQ(run->maps, (std::vector<int32_t>{62, 63}));
    EXPECT_NE(BalanceSim::RunLine(*run).find(" end arrive map 63"), std::string::npos);
    EXPECT_NE(BalanceSim::TotalLine({*run}).find(" arrivals 1"), std::string::npos);
}

// A run that stood on _maps in order and ended as _end.
BalanceSim::Run Ran(BalanceSim::End _end, int32_t _turns, std::vector<int32_t> _maps) {
    BalanceSim::Run value;
    value.end = _end;
    value.turns = _turns;
    value.exitsTaken = static_cast<int32_t>(_maps.size()) - 1;
    value.maps = std::move(_maps);
    return value;
}

TEST(BalanceGateMeasure, EachMeasureOverRuns) {
    const auto run = Ran;
    using End = BalanceSim::End;
    // Region 2..6 with its guardian on map 5: one clears it, one falls at the guardian, one
    // falls on the first floor, one clears it slowly.
    const std::vector<BalanceSim::Run> runs = {
        run(End::ARRIVE, 100, {2, 3, 4, 5, 6}), run(End::RETIRE, 80, {2, 3, 4, 5}),
        run(End::RETIRE, 10, {2}), run(End::ARRIVE, 300, {2, 3, 4, 5, 6})};
    struct Case {
        const char* measure;
        int32_t bossMap;
        double value;
        int32_t over;
    };
    const Case cases[] = {
        {"clear", 0, 50.0, 4},       {"death", 0, 50.0, 4},       {"turns", 0, 300.0, 2},
        {"boss", 5, 200.0 / 3.0, 3}, {"first-floor", 0, 75.0, 4},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.measure);
        BalanceSheet::Target target;
        target.measure = testCase.measure;
        target.bossMap = testCase.bossMap;
        target.low = 60.0;
        target.high = 100.0;
        const BalanceGate::Result result = BalanceGate::Measure(target, runs);
        EXPECT_DOUBLE_EQ(result.value, testCase.value);
        EXPECT_EQ(result.runs, testCase.over);
        EXPECT_EQ(result.ok, testCase.value >= 60.0 && testCase.value <= 100.0);
    }
}

// A floor counts as dead only when no run ever left it: not when most fall there (3), not when
// the one run that went there came back from it (7), and never the map the runs arrive on (9).
TEST(BalanceGateMeasure, AFloorNoRunLeavesIsNamed) {
    using End = BalanceSim::End;
    const std::vector<BalanceSim::Run> runs = {
        Ran(End::RETIRE, 50, {2, 3, 4}), Ran(End::BUDGET, 900, {2, 3, 4}),
        Ran(End::RETIRE, 20, {2, 3}),    Ran(End::RETIRE, 70, {2, 3, 7, 3, 7}),
        Ran(End::ARRIVE, 90, {2, 9}),    Ran(End::RETIRE, 30, {2, 8}),
    };
    EXPECT_EQ(BalanceGate::DeadFloors("woods", 9, runs),
              (std::vector<std::string>{"woods floor 4: stood on in 2 skilled runs, its exit "
                                        "reached in none",
                                        "woods floor 8: stood on in 1 skilled runs, its exit "
                                        "reached in none"}));
    // Once one run gets off floor 4, only floor 8 is left.
    std::vector<BalanceSim::Run> better = runs;
    better.push_back(Ran(End::ARRIVE, 120, {2, 3, 4, 9}));
    EXPECT_EQ(BalanceGate::DeadFloors("woods", 9, better),
              (std::vector<std::string>{"woods floor 8: stood on in 1 skilled runs, its exit "
                                        "reached in none"}));
    BalanceGate::Report report;
    report.deadFloors = BalanceGate::DeadFloors("woods", 9, runs);
    EXPECT_FALSE(report.Ok());
}

// The shipped campaign over a short seed set lands inside every range of its balance sheet:
// the skilled player wins most regions at a believable rate, the auto mode does not.
TEST_F(BalanceTest, TheShippedCampaignHoldsItsBalanceSheet) {
    const BalanceSheet::ReadResult sheet =
        BalanceSheet::Read(s_content->Source() / BalanceSheet::kRelativePath, nullptr);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    std::vector<int32_t> seeds;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        seeds.push_back(seed);
    }
    std::string error;
    const auto report =
        BalanceGate::Run(sheet.targets, s_content->Shipped(), m_dataDir.Path(), seeds, &error);
    ASSERT_TRUE(report) << error;
    std::string table;
    for (const std::string& line : BalanceGate::Table(*report)) {
        table += line + "\n";
    }
    EXPECT_TRUE(report->Ok()) << table;
}

}  // namespace
}  // namespace kw
