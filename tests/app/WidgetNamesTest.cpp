#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppWidgets.h"
#include "app/BundleData.h"
#include "app/FrameKit.h"
#include "data/WidgetNames.h"
#include "engine/files/Package.h"
#include "engine/scene/TemplateLibrary.h"

namespace {

// The content build checks templates against WidgetNames, the game builds them with AppWidgets:
// a widget added to one and not the other would pass the build and fail in the game (or the
// other way round).
TEST(WidgetNames, ListExactlyTheTypesTheGameRegisters) {
    engine::TemplateLibrary game;
    kw::AppWidgets::Register(game);
    engine::TemplateLibrary placeholders;
    kw::WidgetNames::RegisterPlaceholders(placeholders);
    EXPECT_EQ(placeholders.ComponentTypes(), game.ComponentTypes());

    // No name twice, and none that shadows one of the engine's own.
    const std::size_t engineTypes = engine::TemplateLibrary().ComponentTypes().size();
    EXPECT_EQ(placeholders.ComponentTypes().size(), engineTypes + kw::WidgetNames::kBoard.size() +
                                                        kw::WidgetNames::kScreen.size() +
                                                        kw::WidgetNames::kUnits.size());
}

// The game reads a template when it first builds it; every shipped one must build with the
// game's widgets, fields and all (the content build knows only the names).
TEST(WidgetNames, EveryShippedTemplateBuildsWithTheGamesWidgets) {
    const auto opened =
        engine::Package::OpenFile((kwtest::FrameContent::Get().Shipped() / "bundledata").string());
    ASSERT_TRUE(opened.package) << opened.error;
    engine::TemplateLibrary game;
    kw::AppWidgets::Register(game);
    std::vector<std::string> names;
    ASSERT_EQ(kw::BundleData::AddTemplates(*opened.package, game, &names), "");
    EXPECT_FALSE(names.empty());
    std::string error;
    EXPECT_TRUE(game.CheckAll(&error)) << error;
}

}  // namespace
