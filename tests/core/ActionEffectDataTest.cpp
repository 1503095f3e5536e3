/*
 * Checks how the action effect table turns CSV rows into typed records, what it reports for
 * malformed rows and how it looks up an id. Good rows go through Load(), which puts the shared
 * header in front; bad rows go through kwtest::LoadError with the same header, and the message is
 * compared. A row holds up to two values, each made of a kind, attributes and a parameter.
 */
#include <gtest/gtest.h>

#include "data/ActionEffectData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::ActionEffectData;
using kw::Attribute;
using FormType = ActionEffectData::FormType;
using ValueType = ActionEffectData::ValueType;

// Fourteen columns, with the two kinds at 9 and 12. The expected errors quote these names and
// positions, as in "column 10 (Attributes1)", so a change here must be carried over to them.
const std::string kHeader =
    "Id,SSName,SeCueId,Form,Offset,RangeStart,RangeEnd,"
    "InfoTextId,Kind1,Attributes1,Param1,Kind2,"
    "Attributes2,Param2\n";

ActionEffectData Load(const std::string& _rows) {
    ActionEffectData data;
    data.Load(kwtest::Sheet("ActionEffectData", kHeader + _rows));
    return data;
}

TEST(ActionEffectData, ReadsARowWithTwoValues) {
    // The row has fifteen cells, and the last one, "extra", is ignored.
    const auto data = Load(
        "100,effect_fire,612,CIRCLE,1,0,2,3001,DAMAGE,GROUND+"
        "FLOAT+FIRE,5|10|15,PUSH,ENEMY,1,"
        "extra\n");
    ASSERT_EQ(data.Tables().size(), 1u);
    const auto& row = data.Tables()[0];
    EXPECT_EQ(row.Id(), 100);
    EXPECT_EQ(row.SSName(), "effect_fire");
    EXPECT_EQ(row.SeCueId(), 612);
    EXPECT_EQ(row.ActionFormType(), FormType::CIRCLE);
    EXPECT_EQ(row.Offset(), 1);
    EXPECT_EQ(row.RangeStart(), 0);
    EXPECT_EQ(row.RangeEnd(), 2);
    EXPECT_EQ(row.InfoTextId(), 3001);
    ASSERT_EQ(row.Values().size(), 2u);
    EXPECT_EQ(row.Values()[0].Type(), ValueType::DAMAGE);
    // The attributes are split at "+" and keep their written order, while the parameter below
    // stays raw text with its "|" signs.
    EXPECT_EQ(row.Values()[0].Attributes(),
              (std::vector<Attribute>{Attribute::GROUND, Attribute::FLOAT, Attribute::FIRE}));
    EXPECT_EQ(row.Values()[0].ParamString(), "5|10|15");
    EXPECT_EQ(row.Values()[1].Type(), ValueType::PUSH);
    EXPECT_EQ(row.Values()[1].Attributes(), (std::vector<Attribute>{Attribute::ENEMY}));
    EXPECT_EQ(row.Values()[1].ParamString(), "1");
}

TEST(ActionEffectData, MinusOneKindsAreSkippedWithoutReadingTheirCells) {
    const auto data = Load(
        // No first value, a real second one: the second becomes the only value.
        "1,-1,-1,LINE,0,1,4,0,-1,,,STATUS_GET,PLAYER,7\n"
        // No values at all; the skipped cells may hold anything, and 12 cells are
        // enough.
        "2,-1,-1,ALL,0,0,0,0,-1,not an attribute,x,-1\n"
        // A first value only; the unread second value's cells may be absent.
        "3,-1,-1,RANDOM_20,0,1,3,0,DEATH,ENEMY,,-1\n");
    ASSERT_EQ(data.Tables().size(), 3u);
    // Values() holds just the values that exist, so an index is not a column number: here the
    // second kind of the row sits at index 0.
    const auto& second = data.Tables()[0].Values();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Type(), ValueType::STATUS_GET);
    EXPECT_EQ(second[0].Attributes(), (std::vector<Attribute>{Attribute::PLAYER}));
    EXPECT_EQ(second[0].ParamString(), "7");
    // In a text column "-1" stays the text "-1"; it is not turned into an empty name.
    EXPECT_EQ(data.Tables()[0].SSName(), "-1");
    EXPECT_EQ(data.Tables()[0].SeCueId(), -1);
    EXPECT_TRUE(data.Tables()[1].Values().empty());
    ASSERT_EQ(data.Tables()[2].Values().size(), 1u);
    EXPECT_EQ(data.Tables()[2].Values()[0].Type(), ValueType::DEATH);
    EXPECT_EQ(data.Tables()[2].Values()[0].ParamString(), "");
}

TEST(ActionEffectData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // The cells needed depend on the second kind. Column 12 must be there to read it, so 11 cells
    // fail; if it is a real kind, its attributes and parameter are needed too, so 13 cells fail
    // against 14.
    const Case cases[] = {
        {"1,-1,-1,LINE,0,1,4,0,-1,,",
         "ActionEffectData row 2: expected at least 12 cells, found 11"},
        {"1,-1,-1,LINE,0,1,4,0,-1,,,DAMAGE,ENEMY",
         "ActionEffectData row 2: expected at least 14 cells, found 13"},
        {"1,-1,-1,LINE,0,1,4,0,DAMAGE,,5,-1",
         "ActionEffectData row 2, column 10 (Attributes1): expected at least one "
         "attribute name, "
         "found \"\""},
        {"1,-1,-1,LINE,0,1,4,0,-1,,,DAMAGE,,5",
         "column 13 (Attributes2): expected at least one attribute name"},
        {"1,-1,-1,LINE,0,1,4,0,DAMAGE,GROUND+fire,5,-1",
         "column 10 (Attributes1): expected one of GROUND FLOAT PLAYER ENEMY "
         "THUNDER FIRE ICE DARK "
         "LIGHT, found \"fire\""},
        {"1,-1,-1,LINE,0,1,4,0,DAMAGE,GROUND+,5,-1", "column 10 (Attributes1): expected one of"},
        {"1,-1,-1,LINE,0,1,4,0,Damage,GROUND,5,-1",
         "column 9 (Kind1): expected one of DAMAGE DEATH"},
        // Only the exact text "-1" means no value.
        {"1,-1,-1,LINE,0,1,4,0,-1 ,,,-1", "column 9 (Kind1): expected one of DAMAGE"},
        {"1,-1,-1,line,0,1,4,0,-1,,,-1", "column 4 (Form): expected one of ALL LINE LINE2"},
        {"1,-1,none,LINE,0,1,4,0,-1,,,-1", "column 3 (SeCueId): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error = kwtest::LoadError<ActionEffectData>(
            kwtest::Sheet("ActionEffectData", kHeader + c.row + "\n"));
        // A search for a part of the message, so a case may leave out the beginning or the end of
        // the text.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

TEST(ActionEffectData, FindReturnsTheEarlierRowAndLogsAMiss) {
    const auto data = Load(
        "9,first,-1,LINE,0,1,2,0,-1,,,-1\n"
        "9,second,-1,LINE,0,1,2,0,-1,,,-1\n");
    // Capture starts after loading, so the counts below cover the lookups alone.
    engine::LogCapture log;
    ASSERT_NE(data.Find(9), nullptr);
    EXPECT_EQ(data.Find(9)->SSName(), "first");
    EXPECT_EQ(data.Find(10), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 10"), 1);
    // The one line belongs to the miss on 10; the successful lookups of 9 log nothing.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
