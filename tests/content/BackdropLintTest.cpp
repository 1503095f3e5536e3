#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/ContentLint.h"
#include "support/FixtureContent.h"

namespace {

// A region's layouts name a background that the backdrop list does not hold: the lint names the
// file and every layout that would show the bare night behind the board.
TEST(BackdropLint, ALayoutsBackgroundNeedsItsBackdropRow) {
    kwtest::FixtureContent content;
    std::ofstream(content.Source() / "board" / "MapBgData.json", std::ios::binary)
        << R"({"datas": [{"name": "1", "id": 1, "center": "MapBgCamp"},
  {"name": "2", "id": 2, "center": "MapBgWoods", "center2": "MapBgWoodsMist"}]})";
    const auto problems = kw::ContentLint::Run(content.Source()).problems;
    ASSERT_EQ(problems.size(), 1u);
    const std::string& problem = problems.front();
    EXPECT_EQ(problem.rfind((content.Source() / "board" / "MapBgData.json").string() +
                                ": no backdrop row for layout 6 names background 3",
                            0),
              0u)
        << problem;
    EXPECT_NE(problem.find("layout 21 names background 6"), std::string::npos) << problem;
}

}  // namespace
