/*
 * Feeds small comma-separated sheets to the scenario command list and the scenario info table,
 * then compares the rows they hold. Commands are read by position and keep odd rows, while info
 * rows are typed by column and a bad cell makes the load fail. The expected errors give row and
 * column, so they depend on the sheet layout built here.
 */
#include <gtest/gtest.h>

#include "data/ScenarioData.h"
#include "data/ScenarioInfoData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::ScenarioData;
using kw::ScenarioInfoData;
using Type = ScenarioData::Command::Type;

// "Message" differs from a keyword only by its capital and "fade" is no keyword: both become START
// instead of failing the load.
TEST(ScenarioData, KeywordsAreExactAndUnknownOnesReadAsStart) {
    ScenarioData data;
    data.Load(kwtest::Sheet("10001",
                            "Command,Param1,Param2,Param3\n"
                            "start,setup\n"
                            "message,2,#ffffff,7001\n"
                            "wait,command,,\n"
                            "ss,once,anim,3\n"
                            "core,move,1,2\n"
                            "camera,pan\n"
                            "tutorial,4,true\n"
                            "bgm,stop\n"
                            "se,5\n"
                            "Message,2,#fff,1\n"
                            "fade,1\n"
                            "end\n"));
    const Type expected[] = {Type::START, Type::MESSAGE, Type::WAIT,     Type::SS,
                             Type::CORE,  Type::CAMERA,  Type::TUTORIAL, Type::BGM,
                             Type::SE,    Type::START,   Type::START,    Type::END};
    // Has to stop the test on a mismatch, because the loop below indexes both lists.
    ASSERT_EQ(data.Commands().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(data.Commands()[i].CommandType(), expected[i]) << data.Commands()[i].Name();
    }
    // A name is the zero-based row number, a colon and the keyword as written, so "9:Message"
    // still shows the text that was not recognised.
    EXPECT_EQ(data.Commands()[0].Name(), "0:start");
    EXPECT_EQ(data.Commands()[0].Params(), (std::vector<std::string>{"setup"}));
    EXPECT_EQ(data.Commands()[1].Params(), (std::vector<std::string>{"2", "#ffffff", "7001"}));
    // Empty cells written in the row count as parameters, while cells the row leaves out do not:
    // "wait,command,," gives three and "start,setup" gives one.
    EXPECT_EQ(data.Commands()[2].Params(), (std::vector<std::string>{"command", "", ""}));
    EXPECT_EQ(data.Commands()[9].Name(), "9:Message");
    EXPECT_TRUE(data.Commands()[11].Params().empty());
    EXPECT_EQ(kw::EnumName(ScenarioData::Command::kTypeNames, Type::TUTORIAL), "TUTORIAL");
}

const std::string kInfoHeader = "Name,IsReplay,IsEnableSkip,TrophyId,ConditionTitleScenarioName\n";

TEST(ScenarioInfoData, ReadsColumnsAndFindsByName) {
    ScenarioInfoData data;
    // True and false are read in any of the letter cases used here. The name 10001 appears twice:
    // both rows stay in the table, and Find returns the first, with trophy -1 and not 9.
    data.Load(kwtest::Sheet("ScenarioInfoData", kInfoHeader + "10001,FALSE,True,-1,-1\n"
                                                              "90001,true,false,3,10001\n"
                                                              "10001,true,true,9,-1\n"));
    ASSERT_EQ(data.Tables().size(), 3u);
    const auto& ending = data.Tables()[1];
    EXPECT_EQ(ending.Name(), "90001");
    EXPECT_TRUE(ending.IsReplay());
    EXPECT_FALSE(ending.IsEnableSkip());
    EXPECT_EQ(ending.TrophyId(), 3);
    EXPECT_EQ(ending.ConditionTitleScenarioName(), "10001");

    engine::LogCapture log;
    ASSERT_NE(data.Find("10001"), nullptr);
    EXPECT_EQ(data.Find("10001")->TrophyId(), -1);
    EXPECT_FALSE(data.Find("10001")->IsReplay());
    EXPECT_TRUE(data.Find("10001")->IsEnableSkip());
    // Names match whole, so "1001" does not find "10001". The miss returns null and leaves one log
    // line.
    EXPECT_EQ(data.Find("1001"), nullptr);
    EXPECT_EQ(log.Count("Not Found:name = 1001"), 1);
}

TEST(ScenarioInfoData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // Rows and columns in the messages count from 1 and the header is row 1, so the single data
    // row is row 2. A number is not taken as a boolean, and a short row is refused, not padded.
    const Case cases[] = {
        {"10001,1,true,-1,-1", "row 2, column 2 (IsReplay): expected true or false, found \"1\""},
        {"10001,true,true,-1", "ScenarioInfoData row 2: expected at least 5 cells, found 4"},
        {"10001,true,true,none,-1", "column 4 (TrophyId): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error = kwtest::LoadError<ScenarioInfoData>(
            kwtest::Sheet("ScenarioInfoData", kInfoHeader + c.row + "\n"));
        // Looks for a fragment, since the full message may carry more text around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

}  // namespace
