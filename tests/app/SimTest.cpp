#include <gtest/gtest.h>

#include <limits>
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
    EXPECT_EQ(BalanceSim::RunLine(exit),
              "seed 1 turns 4 kills 0 life 30/30 exits-taken 1 end exit map 60");

    std::string error;
    EXPECT_FALSE(BalanceSim::PlayRun(Options(99, 5), 1, &error));
    EXPECT_EQ(error, "--map 99: no such map in " + (s_content->Shipped() / "masterdata").string());

    const std::string total = BalanceSim::TotalLine({budget, exit});
    EXPECT_NE(total.find("total runs 2 "), std::string::npos) << total;
    // Exits taken count every map change through an exit; exits, the runs that ended at one.
    EXPECT_NE(total.find(" exits-taken 1 exits 1 retires 0 budgets 1 stopped 0 "),
              std::string::npos)
        << total;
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
         {"seed 1 turns 83 kills 2 life 17/30 exits-taken 1 end no-way map 3",
          "seed 2 turns 46 kills 2 life 0/0 exits-taken 0 end retire map 2",
          "seed 3 turns 95 kills 2 life 0/0 exits-taken 2 end retire map 4",
          "seed 4 turns 36 kills 3 life 0/0 exits-taken 0 end retire map 2",
          "seed 5 turns 97 kills 4 life 0/0 exits-taken 2 end retire map 4",
          "seed 6 turns 44 kills 0 life 0/0 exits-taken 1 end retire map 3"}},
        {3,
         {"seed 1 turns 59 kills 1 life 0/0 exits-taken 1 end retire map 4",
          "seed 2 turns 24 kills 0 life 0/0 exits-taken 0 end retire map 3",
          "seed 3 turns 11 kills 0 life 23/30 exits-taken 0 end no-way map 3",
          "seed 4 turns 27 kills 0 life 0/0 exits-taken 0 end retire map 3",
          "seed 5 turns 11 kills 0 life 28/30 exits-taken 0 end no-way map 3",
          "seed 6 turns 53 kills 0 life 0/0 exits-taken 1 end retire map 4"}},
        {4,
         {"seed 1 turns 31 kills 0 life 17/30 exits-taken 1 end no-exit map 5",
          "seed 2 turns 23 kills 0 life 0/0 exits-taken 0 end retire map 4",
          "seed 3 turns 32 kills 1 life 15/30 exits-taken 1 end no-exit map 5",
          "seed 4 turns 28 kills 0 life 0/0 exits-taken 0 end retire map 4",
          "seed 5 turns 27 kills 0 life 18/30 exits-taken 0 end enemy-blocks map 4",
          "seed 6 turns 25 kills 0 life 0/0 exits-taken 0 end retire map 4"}},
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
    EXPECT_EQ(BalanceSim::ParseSeeds("2147483646-2147483647", &error),
              (std::vector<int32_t>{2147483646, 2147483647}));
    // Each names what is wrong, and the limit where there is one.
    const struct {
        std::string seeds;
        std::string error;
    } cases[] = {
        {"", "entry 1 is empty (a seed N or a range FIRST-LAST between commas)"},
        {"1,,2", "entry 2 is empty (a seed N or a range FIRST-LAST between commas)"},
        {"1,", "entry 2 is empty"},
        {"10-1", "the range 10-1 ends before it starts"},
        {"a", "\"a\" is not a seed (a seed N or a range FIRST-LAST, e.g. 1-100)"},
        {"1-", "\"\" is not a seed"},
        {"-3", "\"\" is not a seed"},
        {"99999999999999999999", "seed 99999999999999999999 is past the largest, 2147483647"},
        {"2147483648", "seed 2147483648 is past the largest, 2147483647"},
        {"1-2000000000",
         "more than the 100000 seeds one report plays (1-2000000000 alone has 2000000000)"},
        {"1-60000,70000-110000", "more than the 100000 seeds one report plays"},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(BalanceSim::ParseSeeds(c.seeds, &error)) << c.seeds;
        EXPECT_EQ(error.rfind("--seeds \"" + c.seeds + "\": " + c.error, 0), 0u) << error;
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
    // An endless frame would hang the sprite-animation clock; not a number is a typing slip.
    const std::pair<double, std::string> frameTimes[] = {
        {-1.0, "--frame-time -1: must be 0 to 3600 seconds"},
        {std::numeric_limits<double>::infinity(), "--frame-time inf: must be 0 to 3600 seconds"},
        {1e300, "--frame-time 1e+300: must be 0 to 3600 seconds"},
        {std::numeric_limits<double>::quiet_NaN(), "--frame-time nan: not a number of seconds"},
    };
    for (const auto& [frameTime, message] : frameTimes) {
        options.frameTime = frameTime;
        EXPECT_EQ(BalanceSim::Check(options), message);
    }
    options.frameTime = 3600.0;
    EXPECT_EQ(BalanceSim::Check(options), "");
    options.seeds.clear();
    EXPECT_EQ(BalanceSim::Check(options), "no seeds to play (--seeds, e.g. 1-100)");
}

}  // namespace
}  // namespace kw
