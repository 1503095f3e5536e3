#include <gtest/gtest.h>

#include <memory>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "dialogs/BackMenuDialog.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace kw {
namespace {

using engine::KeyCommand;

bool IsFrameColour(const engine::Color& _c) {
    return _c.r > 0.85f && _c.g > 0.7f && _c.b < 0.45f;
}

// What a keyboard player sees: the focus frame drawn round the button Enter will press, and on
// no other. The window is 540 x 960, half the 1080 x 1920 layout, centred.
TEST(DialogFocusPictureTest, TheFocusFrameIsDrawnRoundTheFocusedButtonOnly) {
    kwtest::FrameGame::Options options;
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(game.RunUntilTitle());
    game.Scenes().AddScene(BackMenuDialog::kName);
    game.RunUntil([&] {
        return game.Top() == BackMenuDialog::kName && !game.Scenes().IsChanging() &&
               !game.Root().IsForeMostRayCast();
    });
    game.RunUntil([] { return false; }, 20);
    // The upper edge of each big button's frame: button centre y + half its height + margin.
    const auto edgeY = [](float _centreY) {
        return static_cast<int>(480.0f - (_centreY + 75.0f) * 0.5f);
    };
    const int titleBackEdge = edgeY(60.0f);
    const int documentEdge = edgeY(-140.0f);

    kwtest::TempDir dir;
    const auto shot = [&](const char* _name) {
        game.Host().RequestScreenshot(dir.Path() / _name);
        game.Frame();
        return kwtest::ReadPng(dir.Path() / _name);
    };
    const auto before = shot("before.png");
    EXPECT_FALSE(IsFrameColour(before.At(270, titleBackEdge)));

    // The first arrow shows the focus on the close button; the second takes it to "title".
    game.Press(KeyCommand::MOVE_DOWN);
    game.Press(KeyCommand::MOVE_DOWN);
    const auto focused = shot("focused.png");
    EXPECT_TRUE(IsFrameColour(focused.At(270, titleBackEdge)));
    EXPECT_FALSE(IsFrameColour(focused.At(270, documentEdge)));

    game.Press(KeyCommand::MOVE_DOWN);
    const auto moved = shot("moved.png");
    EXPECT_FALSE(IsFrameColour(moved.At(270, titleBackEdge)));
    EXPECT_TRUE(IsFrameColour(moved.At(270, documentEdge)));
}

}  // namespace
}  // namespace kw
