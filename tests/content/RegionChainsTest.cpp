#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/ContentLint.h"
#include "support/FixtureContent.h"

namespace {

// A region of its own beside the shipped one: big tree 19 leads to map 70, whose next-floor exit
// leads to map 71; how map 71 goes on is the case. Map 72 plays the ending scenario.
struct RegionCase {
    const char* what;
    const char* mapRows;   // the option rows of map 71 after its start
    const char* expected;  // the problem at map 71's row after "MapData.csv, row N, column 1
                           // (Id): "; empty when the lint is clean
};

std::vector<std::string> LintWithRegion(const RegionCase& _case, kwtest::FixtureContent& _content) {
    _content.Append("MinorData.csv", "19,minor_bigtree,70\n");
    _content.AddOpenRoom(70, "Region_First", "0,PLAYER_BASIC,1,5,5\n0,GIMMICK_BASIC,1,10,5\n");
    _content.AddOpenRoom(71, "Region_Second",
                         std::string("0,PLAYER_BASIC,1,5,5\n") + _case.mapRows);
    _content.AddOpenRoom(72, "Region_End", "0,PLAYER_BASIC,1,5,5\n0,SCENARIO,90001,8,5\n");
    return kw::ContentLint::Run(_content.Source()).problems;
}

TEST(RegionChains, EveryWayOnMustReachTheEndingWithoutGoingRound) {
    const RegionCase cases[] = {
        {"a map exit on to the ending", "0,MAP_CONNECT,72,1,10,5\n", ""},
        {"a next-floor exit and a guardian both lead on to the ending",
         "0,GIMMICK_BASIC,1,10,5\n0,ENEMY_BASIC,50,15,15\n", ""},
        {"back to the first floor", "0,MAP_CONNECT,70,1,10,5\n",
         "the way on leads back to map 70: the region entered at map 70 (through big tree 19) "
         "goes round in a circle (70 -> 71 -> 70) and never reaches the ending"},
        {"no way on", "0,ENEMY_BASIC,1,10,5\n",
         "the region entered at map 70 (through big tree 19) ends here (70 -> 71): map 71 has no "
         "way on (a next-floor exit, a guardian or a map exit) and does not play the ending "
         "scenario 90001"},
        {"out to the camp", "0,MAP_CONNECT,1,1,10,5\n",
         "the region entered at map 70 (through big tree 19) ends here (70 -> 71 -> 1): map 1 is "
         "no dungeon floor and does not play the ending scenario 90001"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        kwtest::FixtureContent content;
        const auto problems = LintWithRegion(testCase, content);
        if (std::string(testCase.expected).empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        const std::string& problem = problems.front();
        const std::string where = (content.Master() / "MapData.csv").string() + ", row ";
        EXPECT_EQ(problem.rfind(where, 0), 0u) << problem;
        EXPECT_NE(problem.find(", column 1 (Id): " + std::string(testCase.expected)),
                  std::string::npos)
            << problem;
    }
}

}  // namespace
