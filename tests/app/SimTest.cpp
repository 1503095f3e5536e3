#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/ContentBuilder.h"
#include "sim/BalanceSim.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
namespace {

// The shipped content plus map 60: an open room whose exit, five cells right of the player,
// leads on to map 61, which the content does not have.
class SimTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_content = std::make_unique<kwtest::FixtureContent>();
        s_content->AddOpenRoom(60, "Sim_Option",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,GIMMICK_BASIC,1,10,5\n");
        ContentBuilder::Build(
            s_content->Source(), s_content->Shipped(),
            ContentBuilder::MASTER | ContentBuilder::BUNDLE | ContentBuilder::ART);
    }
    static void TearDownTestSuite() { s_content.reset(); }

    BalanceSim::Options Options(int32_t _mapId, int32_t _budget) const {
        BalanceSim::Options options;
        options.shippedDir = s_content->Shipped();
        options.dataDir = m_dataDir.Path();
        options.mapId = _mapId;
        options.budget = _budget;
        return options;
    }

    BalanceSim::Run Play(const BalanceSim::Options& _options, int32_t _seed) {
        std::string error;
        const auto run = BalanceSim::PlayRun(_options, _seed, &error);
        EXPECT_TRUE(run) << error;
        return run.value_or(BalanceSim::Run{});
    }

    static std::unique_ptr<kwtest::FixtureContent> s_content;
    kwtest::TempDir m_dataDir;
};

std::unique_ptr<kwtest::FixtureContent> SimTest::s_content;

TEST_F(SimTest, TheSameSeedGivesTheSameReport) {
    const BalanceSim::Options options = Options(2, 12);
    const BalanceSim::Run first = Play(options, 7);
    const BalanceSim::Run second = Play(options, 7);
    EXPECT_EQ(BalanceSim::RunLine(first), BalanceSim::RunLine(second));
    EXPECT_EQ(BalanceSim::TotalLine({first}), BalanceSim::TotalLine({second}));
    EXPECT_GT(first.turns, 0);
    EXPECT_EQ(BalanceSim::RunLine(first).rfind("seed 7 turns ", 0), 0u)
        << BalanceSim::RunLine(first);

    // Runs one after another on the same loaded content, and the game's own short frames,
    // give that run too.
    for (const double frameTime : {BalanceSim::kFrameTime, 0.0}) {
        BalanceSim::Options shared = options;
        shared.frameTime = frameTime;
        std::string error;
        const auto sim = BalanceSim::Create(shared, &error);
        ASSERT_NE(sim, nullptr) << error;
        for (const int32_t seed : {3, 7}) {
            const auto run = sim->Play(seed, &error);
            ASSERT_TRUE(run) << error;
            if (seed == 7) {
                EXPECT_EQ(BalanceSim::RunLine(*run), BalanceSim::RunLine(first)) << frameTime;
                // Long frames end every wait at once; 1/60 s frames play each one out.
                if (frameTime > 0.0) {
                    EXPECT_EQ(run->frames, first.frames);
                } else {
                    EXPECT_GT(run->frames, 5 * first.frames);
                }
            }
        }
    }
}

TEST_F(SimTest, RunsEndAtTheBudgetOrAtAnExitWithNowhereToGo) {
    const BalanceSim::Run budget = Play(Options(2, 3), 1);
    EXPECT_EQ(budget.end, BalanceSim::End::BUDGET) << BalanceSim::RunLine(budget);
    EXPECT_EQ(budget.turns, 3);
    EXPECT_GT(budget.life, 0);

    // Five steps to the exit; the next map is not in the content. The step onto the exit ends in
    // the map change, which the save does not count as a turn.
    const BalanceSim::Run exit = Play(Options(60, 50), 1);
    EXPECT_EQ(BalanceSim::RunLine(exit), "seed 1 turns 4 kills 0 life 30/30 maps 1 end exit");

    std::string error;
    EXPECT_FALSE(BalanceSim::PlayRun(Options(99, 5), 1, &error));
    EXPECT_EQ(error, "--map 99: no such map in " + (s_content->Shipped() / "masterdata").string());

    const std::string total = BalanceSim::TotalLine({budget, exit});
    EXPECT_NE(total.find("total runs 2 "), std::string::npos) << total;
    EXPECT_NE(total.find(" exits 1 retires 0 budgets 1 stopped 0 "), std::string::npos) << total;
    const auto times = BalanceSim::TimeLines({budget, exit});
    ASSERT_EQ(times.size(), 4u);
    EXPECT_EQ(times[1].rfind("turns-per-second ", 0), 0u);
    EXPECT_EQ(times[2].rfind("frames-per-turn ", 0), 0u);
    EXPECT_EQ(times[3].rfind("board-setup-per-run ", 0), 0u);
}

// Reports recorded before pictures were decoded lazily and poses evaluated only when drawn: a
// run that draws nothing must play exactly as one that evaluated every pose in every frame. (A
// change of the rules or the content changes these lines, and they are recorded anew.)
TEST_F(SimTest, ReportsOfTheShippedMapsMatchTheRecordedOnes) {
    const std::pair<int32_t, std::vector<std::string>> recorded[] = {
        {2,
         {"seed 1 turns 51 kills 3 life 0/0 maps 1 end retire",
          "seed 2 turns 36 kills 2 life 0/0 maps 0 end retire",
          "seed 3 turns 97 kills 2 life 0/0 maps 2 end retire",
          "seed 4 turns 36 kills 3 life 0/0 maps 0 end retire",
          "seed 5 turns 92 kills 4 life 0/0 maps 2 end retire",
          "seed 6 turns 44 kills 0 life 0/0 maps 1 end retire"}},
        {3,
         {"seed 1 turns 68 kills 1 life 15/30 maps 1 end stopped",
          "seed 2 turns 15 kills 0 life 30/30 maps 0 end stopped",
          "seed 3 turns 52 kills 0 life 23/30 maps 0 end stopped",
          "seed 4 turns 47 kills 0 life 2/30 maps 0 end stopped",
          "seed 5 turns 12 kills 0 life 28/30 maps 0 end stopped",
          "seed 6 turns 29 kills 0 life 10/30 maps 0 end stopped"}},
        {4,
         {"seed 1 turns 31 kills 0 life 17/30 maps 1 end stopped",
          "seed 2 turns 23 kills 0 life 0/0 maps 0 end retire",
          "seed 3 turns 32 kills 1 life 21/30 maps 0 end stopped",
          "seed 4 turns 45 kills 0 life 3/30 maps 0 end stopped",
          "seed 5 turns 45 kills 0 life 18/30 maps 0 end stopped",
          "seed 6 turns 25 kills 0 life 0/0 maps 0 end retire"}},
    };
    for (const auto& [map, lines] : recorded) {
        std::string error;
        std::unique_ptr<BalanceSim> sim = BalanceSim::Create(Options(map, 1000), &error);
        ASSERT_NE(sim, nullptr) << error;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto run = sim->Play(static_cast<int32_t>(i + 1), &error);
            ASSERT_TRUE(run) << error;
            EXPECT_EQ(BalanceSim::RunLine(*run), lines[i]) << "map " << map;
        }
    }
}

// A run's outcome may depend on its seed and inputs only: the game's own 1/60 s frames, short
// frames and the simulator's long ones must give the same lines. These seeds once ended
// differently (the camera shake drew from the game's generator every frame, and the enemies'
// first turns after their appearance waits were taken in the order the waits ran out).
TEST_F(SimTest, TheFrameTimeDoesNotChangeARun) {
    const std::pair<int32_t, std::vector<int32_t>> diverged[] = {
        {2, {14, 26, 76}}, {3, {11, 82}}, {4, {3, 4, 9, 11, 12, 19, 24, 29}}};
    for (const auto& [map, seeds] : diverged) {
        std::vector<std::string> expected;
        for (const double frameTime : {BalanceSim::kFrameTime, 0.0, 0.05}) {
            BalanceSim::Options options = Options(map, 1000);
            options.frameTime = frameTime;
            std::string error;
            const auto sim = BalanceSim::Create(options, &error);
            ASSERT_NE(sim, nullptr) << error;
            std::vector<std::string> lines;
            for (const int32_t seed : seeds) {
                const auto run = sim->Play(seed, &error);
                ASSERT_TRUE(run) << error;
                lines.push_back(BalanceSim::RunLine(*run));
            }
            if (expected.empty()) {
                expected = lines;
            } else {
                EXPECT_EQ(lines, expected) << "map " << map << ", frame time " << frameTime;
            }
        }
    }
}

TEST(SimOptions, SeedsAndBadOptionsAreNamed) {
    std::string error;
    EXPECT_EQ(BalanceSim::ParseSeeds("3", &error), (std::vector<int32_t>{3}));
    EXPECT_EQ(BalanceSim::ParseSeeds("1-3,9", &error), (std::vector<int32_t>{1, 2, 3, 9}));
    for (const std::string bad : {"", "5-1", "a", "1-", "1,,2", "-3"}) {
        error.clear();
        EXPECT_FALSE(BalanceSim::ParseSeeds(bad, &error)) << bad;
        EXPECT_NE(error.find("--seeds \"" + bad + "\""), std::string::npos) << error;
    }

    BalanceSim::Options options;
    options.seeds = {1};
    EXPECT_EQ(BalanceSim::Check(options), "");
    options.budget = 0;
    EXPECT_EQ(BalanceSim::Check(options), "--budget 0: a run needs at least one turn");
    options.budget = 10;
    options.mapId = 0;
    EXPECT_EQ(BalanceSim::Check(options), "--map 0: map ids start at 1");
    options.mapId = 2;
    options.seeds.clear();
    EXPECT_EQ(BalanceSim::Check(options), "no seeds to play (--seeds, e.g. 1-100)");
}

}  // namespace
}  // namespace kw
