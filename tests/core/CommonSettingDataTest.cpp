/*
 * Checks the key and value table of settings and the plain list of file names. Settings can be
 * read in two ways, and both are tested for result and log output: Find() gives the row of a key,
 * and IntSetting() turns the parameter into a number, with a message that names the reader when it
 * cannot.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/CommonSettingData.h"
#include "data/FileNameListData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::CommonSettingData;
using kw::FileNameListData;

TEST(CommonSettingData, FindMatchesTheKeyExactlyAndReturnsTheEarlierRow) {
    CommonSettingData data;
    data.Load(kwtest::Sheet("CommonSettingData",
                            "Key,Param\n"
                            "BaseMapId,1,ignored\n"
                            "PrivacyPolicyURL,https://example.org/a,b\n"
                            "BaseMapId,2\n"));
    // Both BaseMapId rows are kept; a repeated key is settled at lookup, not at loading.
    ASSERT_EQ(data.Datas().size(), 3u);
    engine::LogCapture log;
    const auto* base = data.Find(CommonSettingData::KeyBaseMapId);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->Param(), "1");
    // A comma ends the cell even inside an address, so the "b" after it lands in a third cell,
    // which is ignored.
    EXPECT_EQ(data.Find(CommonSettingData::KeyPrivacyPolicyURL)->Param(), "https://example.org/a");
    EXPECT_TRUE(log.Lines().empty());
    // The lookup is case-sensitive.
    EXPECT_EQ(data.Find("basemapid"), nullptr);
    EXPECT_EQ(log.Count("Not Found:key = basemapid"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(CommonSettingData, RowsNeedKeyAndParamAndKeysAreDistinct) {
    EXPECT_EQ(kwtest::LoadError<CommonSettingData>(
                  kwtest::Sheet("CommonSettingData", "Key,Param\nBaseMapId\n")),
              "CommonSettingData row 2: expected at least 2 cells, found 1");
    const std::set<std::string_view> keys(std::begin(CommonSettingData::kKeys),
                                          std::end(CommonSettingData::kKeys));
    // A set drops repeats, so two equal keys among the twelve would leave 11.
    EXPECT_EQ(keys.size(), 12u);
    EXPECT_EQ(CommonSettingData::KeyEnemy56Endurance, "Enemy56Endurance");
}

// The one integer reader of settings: the first row of the key, one log line naming the reader
// when the key, its table or its number is missing, and the fallback the reader uses said so.
TEST(CommonSettingData, IntSettingReadsTheFirstRowAndSaysWhatIsWrong) {
    CommonSettingData data;
    data.Load(kwtest::Sheet("CommonSettingData",
                            "Key,Param\n"
                            "BaseMapId, 7 \n"
                            "BaseMapId,8\n"
                            "SoundMapId,seven\n"));
    engine::LogCapture log;
    // The cell is " 7 ": spaces around the number are accepted, and the later row with 8 is not
    // used.
    EXPECT_EQ(CommonSettingData::IntSetting(&data, CommonSettingData::KeyBaseMapId, "Test"), 7);
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(CommonSettingData::IntSetting(&data, CommonSettingData::KeySoundMapId, "Test"),
              std::nullopt);
    EXPECT_EQ(log.Count("Test: setting \"SoundMapId\" = \"seven\" is not an integer"), 1);
    // With a fallback of 3, a missing key gives 3 and the log line says so; without one, as in the
    // other calls, the result is empty.
    EXPECT_EQ(CommonSettingData::IntSetting(&data, CommonSettingData::KeyGachaAmberCost, "Test", 3),
              3);
    EXPECT_EQ(log.Count("Test: setting \"GachaAmberCost\" is not in CommonSettingData; 3 is used"),
              1);
    // A null table is allowed and is reported like a missing key.
    EXPECT_EQ(CommonSettingData::IntSetting(nullptr, CommonSettingData::KeyBaseMapId, "Test"),
              std::nullopt);
    EXPECT_EQ(log.Count("Test: setting \"BaseMapId\" is not in CommonSettingData"), 1);
    // One line each, and none of them the plain lookup's miss line.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_FALSE(log.Contains("Not Found:key"));
}

TEST(FileNameListData, TakesTheFirstCellOfEachRow) {
    FileNameListData list;
    list.Load(kwtest::Sheet("MapWalkDataNames", "Name\nBase01_Walk,x\nDungeon01_Walk\n"));
    EXPECT_EQ(list.FileNames(), (std::vector<std::string>{"Base01_Walk", "Dungeon01_Walk"}));
    // Loading again replaces the earlier names, so a sheet with just a header leaves the list
    // empty.
    list.Load(kwtest::Sheet("MapWalkDataNames", "Name\n"));
    EXPECT_TRUE(list.FileNames().empty());
}

}  // namespace
