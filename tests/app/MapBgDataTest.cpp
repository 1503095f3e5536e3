/*
 * Checks the table of map backdrops at both ends: the parser, on short JSON texts with good and
 * faulty entries, and the lookup of a started game, which turns a map id into template names.
 * Those names are only useful if the template library has them, so the second test asks it for the
 * shipped ones.
 */
#include <gtest/gtest.h>

#include "app/BundleData.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "data/MapBgData.h"
#include "engine/base/Log.h"
#include "engine/scene/TemplateLibrary.h"

namespace kw {
namespace {

TEST(MapBgDataTest, EntriesAndTheirFaults) {
    const MapBgData::ParseResult good = MapBgData::Parse(
        R"({"datas": [{"name": "1", "id": 1, "center": "A"}, {"id": 2, "center": "B", "center2": "C"}]})",
        "bg");
    ASSERT_TRUE(good.ok) << good.error;
    ASSERT_EQ(good.value.Datas().size(), 2u);
    // An entry without a name takes its id as the name.
    EXPECT_EQ(good.value.Datas()[1].Name(), "2");
    // A piece left out reads as empty and adds nothing to the template names below.
    EXPECT_EQ(good.value.Datas()[0].Center2Piece(), "");
    EXPECT_EQ(good.value.TemplateNames(), (std::vector<std::string>{"A", "B", "C"}));
    {
        // Has to exist before the lookup, whose message it records.
        engine::LogCapture log;
        EXPECT_EQ(good.value.Find(3), nullptr);
        EXPECT_TRUE(log.Contains("Not Found:id = 3"));
    }

    struct Case {
        const char* json;
        const char* error;
    };
    // Errors start with the label given to Parse and then the path of the field. A repeated id is
    // blamed on the later entry.
    const Case cases[] = {
        {"{", "bg: not JSON"},
        {R"({"list": []})", "bg: expected an object with the array \"datas\""},
        {R"({"datas": [{"id": 1.5}]})", "bg: datas[0].id: expected a whole number"},
        {R"({"datas": [{"id": 1}, {"id": 1}]})", "bg: datas[1].id: the id 1 is already used"},
        {R"({"datas": [{"id": 1, "center": 7}]})", "bg: datas[0].center: expected a template name"},
    };
    for (const Case& c : cases) {
        const MapBgData::ParseResult result = MapBgData::Parse(c.json, "bg");
        EXPECT_FALSE(result.ok) << c.json;
        // Only the start is compared, so detail may follow it.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
    }
}

TEST(MapBgDataTest, TheShippedBundleGivesTheBoardItsBackdrops) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    GeneralRoot& root = game.Root();
    const GameCore::BackdropLookup lookup = root.BundleData().BackdropLookup(root.Templates());
    const auto camp = lookup(1);
    ASSERT_TRUE(camp);
    EXPECT_EQ(camp->centerTemplate, "MapBgCamp");
    EXPECT_TRUE(root.Templates().Has(camp->centerTemplate));
    const auto woods = lookup(2);
    ASSERT_TRUE(woods);
    EXPECT_TRUE(root.Templates().Has(woods->center2Template));
    engine::LogCapture log;
    // An unknown id gives an empty result, not a default backdrop.
    EXPECT_FALSE(lookup(99));
}

}  // namespace
}  // namespace kw
