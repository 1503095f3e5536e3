/*
 * Checks the text sheet, where a row is an id followed by one text per language. The position of a
 * text in the row is its language number, so the order of the columns and the numbers of
 * LanguageType have to agree. The tests cover line breaks, quoting, short rows and repeated ids.
 */
#include <gtest/gtest.h>

#include "data/LocalizeData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::LocalizeData;

const std::string kHeader = "Id,Japanese,English,Chinese\n";

TEST(LocalizeData, TextsFollowTheLanguageOrderWithLineBreaks) {
    // Checked at compile time, because these numbers index TextList: a reordered enum would show
    // texts in the wrong language without any error.
    static_assert(static_cast<int>(LocalizeData::LanguageType::JA) == 0);
    static_assert(static_cast<int>(LocalizeData::LanguageType::EN) == 1);
    static_assert(static_cast<int>(LocalizeData::LanguageType::ZH) == 2);
    LocalizeData data;
    // In the sheet itself, \\n is a backslash and an n, which the load turns into a line break.
    // The quotes keep the comma inside the third text. Unlike the surplus cells of other sheets,
    // the fifth cell is kept, as a fourth text.
    data.Load(kwtest::Sheet("LocalizeData", kHeader + "5,ja,A\\nB,\"zh, \\\\n\",extra\n"
                                                      "7,,Floor {0},\\n\n"));
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& five = data.Tables()[0];
    EXPECT_EQ(five.Id(), 5);
    EXPECT_EQ(five.Name(), "5");
    // A backslash before the n is no escape of its own: it is kept, and its "\n" pair with the
    // following n becomes the line break.
    EXPECT_EQ(five.TextList(), (std::vector<std::string>{"ja", "A\nB", "zh, \\\n", "extra"}));
    // The empty first text stays in the list; dropping it would move English into the Japanese
    // place.
    EXPECT_EQ(data.Tables()[1].TextList(), (std::vector<std::string>{"", "Floor {0}", "\n"}));
}

TEST(LocalizeData, RowsNeedAnIdAndThreeTexts) {
    EXPECT_EQ(kwtest::LoadError<LocalizeData>(kwtest::Sheet("LocalizeData", kHeader + "5,ja,en\n")),
              "LocalizeData row 2: expected at least 4 cells, found 3");
    EXPECT_NE(kwtest::LoadError<LocalizeData>(kwtest::Sheet("LocalizeData", kHeader + "id,a,b,c\n"))
                  .find("column 1 (Id): expected a 32-bit integer"),
              std::string::npos);
}

TEST(LocalizeData, FindReturnsTheEarlierRowAndLogsAMiss) {
    LocalizeData data;
    data.Load(kwtest::Sheet("LocalizeData", kHeader + "5,a,b,c\n5,d,e,f\n"));
    engine::LogCapture log;
    ASSERT_NE(data.Find(5), nullptr);
    EXPECT_EQ(data.Find(5)->TextList()[0], "a");
    EXPECT_EQ(data.Find(123456), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 123456"), 1);
}

}  // namespace
