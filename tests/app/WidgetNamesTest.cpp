#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppWidgets.h"
#include "data/WidgetNames.h"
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

}  // namespace
