/*
 * Checks the item sheet from text to typed row: the column order, the item type given by name, the
 * refusal of bad cells and the look-up by id. The sheets are made of the shared header and literal
 * rows, and the header's ten columns are the fewest cells a row may have. Failures are compared by
 * message, so the wording and the column numbers are part of what is tested.
 */
#include <gtest/gtest.h>

#include "data/ItemData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::ItemData;

const std::string kHeader =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,"
    "EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n";

// The first row has an eleventh cell, which must be passed over. The second shows that -1 is
// accepted in the id columns and that True with a capital counts as a boolean.
TEST(ItemData, ReadsEveryColumn) {
    ItemData data;
    data.Load(kwtest::Sheet("ItemData", kHeader + "1,ITEM,10,3,100,2,50,2001,2002,false,ignored\n"
                                                  "90,SPECIAL,-1,4,-1,-1,0,2003,2004,True\n"));
    // Stops the test if a row is absent, since both rows are indexed below.
    ASSERT_EQ(data.Tables().size(), 2u);
    const auto& item = data.Tables()[0];
    EXPECT_EQ(item.Id(), 1);
    EXPECT_EQ(item.ItemType(), ItemData::Table::Type::ITEM);
    EXPECT_EQ(item.LevelDataId(), 10);
    EXPECT_EQ(item.IconIndex(), 3);
    EXPECT_EQ(item.ActionEffectId(), 100);
    EXPECT_EQ(item.EvolutionId(), 2);
    EXPECT_EQ(item.EvolutionAmberCount(), 50);
    EXPECT_EQ(item.NameId(), 2001);
    EXPECT_EQ(item.InfoTextId(), 2002);
    EXPECT_FALSE(item.EnableSoundRoom());
    const auto& special = data.Tables()[1];
    EXPECT_EQ(special.ItemType(), ItemData::Table::Type::SPECIAL);
    EXPECT_EQ(special.EvolutionId(), -1);
    EXPECT_TRUE(special.EnableSoundRoom());
}

TEST(ItemData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // The item type is matched by case, so Item is not ITEM, although booleans are read in more
    // than one casing. The number 1.5 is refused as a whole rather than cut down to 1, and yes is
    // not a boolean.
    const Case cases[] = {
        {"1,ITEM,10,3,100,2,50,2001,2002", "ItemData row 2: expected at least 10 cells, found 9"},
        {"1,Item,10,3,100,2,50,2001,2002,false",
         "ItemData row 2, column 2 (ItemType): expected one of SPECIAL ITEM, "
         "found \"Item\""},
        {"1,ITEM,10,3,100,2,50,2001,2002,yes",
         "column 10 (EnableSoundRoom): expected true or false"},
        {"1,ITEM,10,3,1.5,2,50,2001,2002,false", "column 5 (ActionEffectId): expected a 32-bit"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<ItemData>(kwtest::Sheet("ItemData", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

// The two rows share id 5 and differ in type, so ITEM proves that the upper one was found. The
// look-up of 6 gives null and the one log line.
TEST(ItemData, FindReturnsTheEarlierRowAndLogsAMiss) {
    ItemData data;
    data.Load(kwtest::Sheet("ItemData", kHeader + "5,ITEM,1,0,0,-1,0,0,0,false\n"
                                                  "5,SPECIAL,1,0,0,-1,0,0,0,false\n"));
    engine::LogCapture log;
    ASSERT_NE(data.Find(5), nullptr);
    EXPECT_EQ(data.Find(5)->ItemType(), ItemData::Table::Type::ITEM);
    EXPECT_EQ(data.Find(6), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 6"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
