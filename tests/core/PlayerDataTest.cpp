/*
 * Checks the loader of the player table, mainly its attribute column, which packs several names
 * into one cell. The other checks cover rows kept in sheet order, a lookup that prefers the
 * earlier of two equal ids, and the errors for bad rows.
 */
#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "engine/base/Log.h"
#include "support/Sheets.h"

namespace {

using kw::Attribute;
using kw::PlayerData;

const std::string kHeader = "Id,SSName,Attributes,ActionEffectId\n";

TEST(PlayerData, ReadsRowsAndFindsTheEarlierOne) {
    PlayerData data;
    // Attribute names are joined with a plus sign and keep the order in which they are written.
    // The -1 in the last column of row 2 is an ordinary value and is read as it stands.
    data.Load(kwtest::Sheet("PlayerData", kHeader + "1,player_basic,GROUND+PLAYER,10,ignored\n"
                                                    "2,player_ghost,FLOAT+PLAYER+DARK,-1\n"
                                                    "1,player_other,GROUND,11\n"));
    ASSERT_EQ(data.Tables().size(), 3u);
    const auto& ghost = data.Tables()[1];
    EXPECT_EQ(ghost.Id(), 2);
    EXPECT_EQ(ghost.SSName(), "player_ghost");
    EXPECT_EQ(ghost.Attributes(),
              (std::vector<Attribute>{Attribute::FLOAT, Attribute::PLAYER, Attribute::DARK}));
    EXPECT_EQ(ghost.ActionEffectId(), -1);
    engine::LogCapture log;
    ASSERT_NE(data.Find(1), nullptr);
    EXPECT_EQ(data.Find(1)->SSName(), "player_basic");
    EXPECT_EQ(data.Find(3), nullptr);
    EXPECT_EQ(log.Count("Not Found:id = 3"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PlayerData, BadRows) {
    struct Case {
        std::string row;
        std::string error;
    };
    // An empty attribute cell is refused, so a row needs at least one name. A blank does not
    // separate names, so "GROUND PLAYER" is looked up as one unknown name.
    const Case cases[] = {
        {"1,player,GROUND", "PlayerData row 2: expected at least 4 cells, found 3"},
        {"1,player,,10", "PlayerData row 2, column 3 (Attributes): expected one of GROUND"},
        {"1,player,GROUND PLAYER,10", "found \"GROUND PLAYER\""},
        {"1,player,GROUND,ten", "column 4 (ActionEffectId): expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto error =
            kwtest::LoadError<PlayerData>(kwtest::Sheet("PlayerData", kHeader + c.row + "\n"));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.row << " gave: " << error;
    }
}

}  // namespace
