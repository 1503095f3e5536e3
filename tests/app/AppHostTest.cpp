/*
 * Drives an AppHost from the outside and checks frame counts, loop time, screenshots, handler
 * calls and button clicks. A typical test fills Options with Headless, gets a host from Make,
 * builds a Screen in its scene, queues events with PushInput and then calls RunFrame or Run,
 * because queued input is handled only inside a frame. The headless tests use a 120 by 200 picture
 * and a virtual clock, so their pixel positions and times are exact. The last two tests run the
 * same steps on a hidden window and the real clock.
 */
#include "app/AppHost.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::InputEvent;
using engine::KeyCommand;
using kw::AppHost;

const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kGrey{0.25f, 0.25f, 0.25f, 1.0f};

// Both sides of a colour check pass through here, so they are rounded alike: the 0.25 of kGrey is
// 63.75 on a 0 to 255 scale and has no exact byte value.
std::array<int, 3> Rgb(const Color& _c) {
    return {_c.R8(), _c.G8(), _c.B8()};
}

// Both folders are the test's own temporary one. Each test declares that folder before its host,
// so the host is destroyed first. The grey clear colour differs from the red and blue of the
// picture, which lets a pixel tell background from drawing.
AppHost::Options Headless(const kwtest::TempDir& _dir) {
    AppHost::Options options;
    options.headless = true;
    options.width = 120;
    options.height = 200;
    options.dataDir = _dir.Path();
    options.shippedDir = _dir.Path();
    options.clearColor = kGrey;
    return options;
}

// A function that returns a value cannot use ASSERT_NE, so a failed Create is recorded here and
// null is still returned. Callers must assert the host before using it. Tests that expect a
// refusal call Create directly to read the error.
std::unique_ptr<AppHost> Make(const AppHost::Options& _options) {
    std::string error;
    auto host = AppHost::Create(_options, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
}

// A hidden real window on SDL's dummy drivers: the window and sound device paths with nothing
// shown or heard.
std::unique_ptr<AppHost> MakeHiddenWindow(const kwtest::TempDir& _dir) {
    // SDL picks its drivers when it starts up, so both variables must be set before Make creates
    // the host. The 1 overwrites a value from the environment, and the setting stays for the rest
    // of the process.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppHost::Options options = Headless(_dir);
    options.headless = false;
    options.hiddenWindow = true;
    return Make(options);
}

// A screen canvas (canvas units are pixels, origin at the screen's centre, y up) with a square
// picture in the middle and a button 30 px right of it.
struct Screen {
    // Borrowed from the host's scene, so it may be used only while that host lives.
    engine::Image* picture = nullptr;
    int clicks = 0;

    explicit Screen(AppHost& _host) {
        engine::Node& canvas = _host.GetScene().CreateNode("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::Node& square = *canvas.CreateChild("Square");
        square.SetSize(20.0f, 20.0f);
        picture = &square.AddComponent<engine::Image>();
        picture->SetColor(kRed);
        engine::Node& button = *canvas.CreateChild("Button");
        // In the 120 by 200 picture the centre is (60, 100), so the button covers x 80 to 100 and
        // y 90 to 110. The square covers x 50 to 70, which leaves a gap of 10 px between them.
        button.SetLocalPosition(30.0f, 0.0f);
        button.SetSize(20.0f, 20.0f);
        // The handler keeps this pointer, so a Screen must stay where it was built and no click
        // may arrive after it is gone.
        button.AddComponent<engine::Button>().AddOnClick([this] { ++clicks; });
    }
};

// Positions are window pixels with y down, unlike the canvas, where y goes up. Down events count
// as pressed, up events do not.
InputEvent Pointer(InputEvent::Type _type, float _x, float _y) {
    InputEvent event;
    event.type = _type;
    event.x = _x;
    event.y = _y;
    event.pressed = _type != InputEvent::Type::POINTER_UP;
    return event;
}

InputEvent Command(InputEvent::Type _type, KeyCommand _command) {
    InputEvent event;
    event.type = _type;
    event.command = _command;
    return event;
}

TEST(AppHostTest, HeadlessFramesRunOnTheVirtualClockAndScreenshotsShowTheirFrame) {
    kwtest::TempDir dir;
    AppHost::Options options = Headless(dir);
    options.maxFrames = 5;
    options.screenshotPath = (dir.Path() / "frame2.png").string();
    // This picture is asked for through the options, the one of frame 4 through RequestScreenshot.
    // The colour changes between them, so a picture written late, from the state at the end of the
    // run, would show blue instead of red.
    options.screenshotFrame = 2;
    auto host = Make(options);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->Loop().IsVirtual());
    EXPECT_EQ(host->GetWindow(), nullptr);
    EXPECT_EQ(host->GetRenderer().GetBackend(), engine::Renderer::Backend::OFFSCREEN);
    EXPECT_EQ(host->Audio().ActiveBackend(), engine::AudioSystem::Backend::SILENT);
    EXPECT_EQ(host->GetScene().ScreenWidth(), 120);

    Screen screen(*host);
    host->SetFrameHandler([&] {
        if (host->Loop().FrameCount() == 3) {
            screen.picture->SetColor(kBlue);
        }
        if (host->Loop().FrameCount() == 4) {
            host->RequestScreenshot(dir.Path() / "frame4.png");
        }
    });
    EXPECT_EQ(host->Run(), 0);
    EXPECT_EQ(host->Loop().FrameCount(), 5);
    // Five frames of 1/60 s each, however long the run really took.
    EXPECT_DOUBLE_EQ(host->Loop().Time(), 5.0 / 60.0);
    ASSERT_EQ(host->Screenshots().size(), 2u);

    const auto before = kwtest::ReadPng(dir.Path() / "frame2.png");
    ASSERT_EQ(before.width, 120);
    ASSERT_EQ(before.height, 200);
    EXPECT_EQ(Rgb(before.At(60, 100)), Rgb(kRed));   // the square at the screen's centre
    EXPECT_EQ(Rgb(before.At(51, 91)), Rgb(kRed));    // near its top-left corner (50, 90)
    EXPECT_EQ(Rgb(before.At(48, 100)), Rgb(kGrey));  // the clear colour beside it
    EXPECT_EQ(Rgb(before.At(5, 5)), Rgb(kGrey));
    const auto after = kwtest::ReadPng(dir.Path() / "frame4.png");
    EXPECT_EQ(Rgb(after.At(60, 100)), Rgb(kBlue));
}

TEST(AppHostTest, AHostThatDoesNotDrawStillRunsTheSceneOnItsOwnFrameTime) {
    kwtest::TempDir dir;
    AppHost::Options options = Headless(dir);
    options.draw = false;
    options.frameTime = 2.0;
    options.maxFrames = 3;
    auto host = Make(options);
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->Draws());
    Screen screen(*host);
    int handled = 0;
    // The request comes in the second of three frames. The failed screenshot must not stop the
    // run, so the handler still counts to 3, and the failure shows up in the exit code of Run.
    host->SetFrameHandler([&] {
        ++handled;
        if (handled == 2) {
            host->RequestScreenshot(dir.Path() / "never.png");
        }
    });
    EXPECT_EQ(host->Run(), 1);  // the screenshot could not be taken
    EXPECT_EQ(handled, 3);
    // Three frames of 2 s each.
    EXPECT_DOUBLE_EQ(host->Loop().Time(), 6.0);
    EXPECT_TRUE(host->ScreenshotFailed());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "never.png"));
    // Not even the clear colour reached the picture.
    const auto pixels = host->GetRenderer().ReadPixels();
    ASSERT_EQ(pixels.width, 120);
    EXPECT_NE(Rgb(pixels.At(60, 100)), Rgb(kRed));
    EXPECT_NE(Rgb(pixels.At(5, 5)), Rgb(kGrey));

    // A window always draws, and a frame time is the virtual clock's.
    for (const bool draw : {false, true}) {
        AppHost::Options windowed = Headless(dir);
        windowed.headless = false;
        windowed.draw = draw;
        // The first pass leaves out drawing with a frame time of 0, the second draws but asks for
        // 1 s a frame. Either setting alone is enough for Create to refuse a window.
        windowed.frameTime = draw ? 1.0 : 0.0;
        std::string error;
        EXPECT_EQ(AppHost::Create(windowed, &error), nullptr);
        EXPECT_EQ(error, "only headless runs may leave out drawing or set the frame time");
    }
}

TEST(AppHostTest, KeyCommandsReachTheHandlerAndF12WritesIntoTheDataFolder) {
    kwtest::TempDir dir;
    auto host = Make(Headless(dir));
    ASSERT_NE(host, nullptr);
    std::vector<InputEvent> seen;
    // Events are copied because they are inspected after the frame that delivered them.
    host->SetKeyHandler([&](const InputEvent& _event) { seen.push_back(_event); });
    host->PushInput(Command(InputEvent::Type::COMMAND_DOWN, KeyCommand::MOVE_LEFT));
    host->PushInput(Command(InputEvent::Type::COMMAND_DOWN, KeyCommand::SCREENSHOT));
    host->PushInput(Command(InputEvent::Type::COMMAND_DOWN, KeyCommand::FULL_SCREEN));
    host->PushInput(Command(InputEvent::Type::COMMAND_UP, KeyCommand::MOVE_LEFT));
    EXPECT_TRUE(seen.empty());  // injected input waits for the frame
    host->RunFrame();

    // Four commands went in and the two MOVE_LEFT events came out, still in the order they were
    // pushed.
    ASSERT_EQ(seen.size(), 2u);  // full screen and screenshot are the host's own
    EXPECT_EQ(seen[0].type, InputEvent::Type::COMMAND_DOWN);
    EXPECT_EQ(seen[0].command, KeyCommand::MOVE_LEFT);
    EXPECT_EQ(seen[1].type, InputEvent::Type::COMMAND_UP);
    ASSERT_EQ(host->Screenshots().size(), 1u);
    const std::filesystem::path shot = host->Screenshots()[0];
    EXPECT_EQ(shot.parent_path(), dir.Path());
    // rfind with start position 0 can match only at the front, so a result of 0 means the name
    // begins with this prefix.
    EXPECT_EQ(shot.filename().string().rfind("screenshot-", 0), 0u);
    EXPECT_EQ(shot.extension(), ".png");
    EXPECT_TRUE(std::filesystem::exists(shot));

    // A quit ends Run without a frame limit.
    host->PushInput(Command(InputEvent::Type::QUIT, KeyCommand::NONE));
    EXPECT_EQ(host->Run(), 0);
    // The quit is itself queued input, so Run needs one frame to see it: one from RunFrame plus
    // one from Run.
    EXPECT_EQ(host->Loop().FrameCount(), 2);
}

TEST(AppHostTest, PointerEventsReachAButtonThroughTheScene) {
    kwtest::TempDir dir;
    auto host = Make(Headless(dir));
    ASSERT_NE(host, nullptr);
    Screen screen(*host);
    host->RunFrame();
    // The button's centre is 30 px right of the screen's centre (60, 100).
    host->PushInput(Pointer(InputEvent::Type::POINTER_DOWN, 90.0f, 100.0f));
    // The pointer moves a little between down and up, but (92, 104) is still inside the button, so
    // this counts as one click. Both events are handled in order within a single frame.
    host->PushInput(Pointer(InputEvent::Type::POINTER_UP, 92.0f, 104.0f));
    host->RunFrame();
    EXPECT_EQ(screen.clicks, 1);
    // Down on the button, up off it; then a tap beside it: no clicks.
    host->PushInput(Pointer(InputEvent::Type::POINTER_DOWN, 90.0f, 100.0f));
    host->PushInput(Pointer(InputEvent::Type::POINTER_UP, 10.0f, 10.0f));
    host->PushInput(Pointer(InputEvent::Type::POINTER_DOWN, 110.0f, 100.0f));
    host->PushInput(Pointer(InputEvent::Type::POINTER_UP, 110.0f, 100.0f));
    host->RunFrame();
    // The second tap was at x 110, which is 10 px past the button's right edge at 100. The count
    // stays at the 1 from before.
    EXPECT_EQ(screen.clicks, 1);
}

TEST(AppHostTest, PointersMapFromWindowPixelsToTheScreenAndSizesParse) {
    engine::PointerEvent event;
    event.type = engine::PointerEvent::Type::UP;
    event.position = {270.0f, 480.0f};
    event.pointerId = 2;
    // The window is half the screen's size on both axes, so 270 * 1080 / 540 gives 540 and 480 *
    // 1920 / 960 gives 960. Id and type pass through unchanged, and equal sizes leave the position
    // as it is.
    const engine::PointerEvent mapped = AppHost::MapPointer(event, 540, 960, 1080, 1920);
    EXPECT_FLOAT_EQ(mapped.position.x, 540.0f);
    EXPECT_FLOAT_EQ(mapped.position.y, 960.0f);
    EXPECT_EQ(mapped.pointerId, 2);
    EXPECT_EQ(mapped.type, engine::PointerEvent::Type::UP);
    EXPECT_FLOAT_EQ(AppHost::MapPointer(event, 540, 960, 540, 960).position.x, 270.0f);

    EXPECT_EQ(AppHost::ParseSize("1080x1920"), std::make_pair(1080, 1920));
    EXPECT_EQ(AppHost::ParseSize("540x960"), std::make_pair(540, 960));
    // A size is two positive whole numbers with one x between them and nothing else: a zero, a
    // minus sign, a missing half, an inner space or a trailing x makes the whole text invalid.
    for (const char* bad :
         {"", "1080", "x1920", "1080x", "0x10", "10x-5", "10x10x", "axb", "10 x10"}) {
        EXPECT_FALSE(AppHost::ParseSize(bad).has_value()) << bad;
    }

    kwtest::TempDir dir;
    AppHost::Options options = Headless(dir);
    // The height stays 200 from Headless, so the error must quote the refused size as 0x200.
    options.width = 0;
    std::string error;
    EXPECT_EQ(AppHost::Create(options, &error), nullptr);
    EXPECT_NE(error.find("0x200"), std::string::npos) << error;
}

TEST(AppHostTest, ResizeReachesTheScreenAndItsHandler) {
    kwtest::TempDir dir;
    auto host = Make(Headless(dir));
    ASSERT_NE(host, nullptr);
    // A deliberately wrong size, so that 120 by 200 can later come only from the host's handling
    // of the event. The event itself is given no size.
    host->GetScene().SetScreenSize(10, 10);
    std::pair<int, int> resized;
    host->SetResizeHandler([&](int _w, int _h) { resized = {_w, _h}; });
    InputEvent event;
    event.type = InputEvent::Type::RESIZED;
    host->PushInput(event);
    // Sampled inside the frame handler: the scene must already have its new size when per-frame
    // code runs, not just once the frame is over.
    bool sizeBeforeDrawing = false;
    host->SetFrameHandler([&] {
        sizeBeforeDrawing =
            host->GetScene().ScreenWidth() == 120 && host->GetScene().ScreenHeight() == 200;
    });
    host->RunFrame();
    EXPECT_EQ(resized, std::make_pair(120, 200));  // the drawn size
    EXPECT_TRUE(sizeBeforeDrawing);
}

TEST(AppHostTest, AWindowRunsTheSamePumpOnTheRealClock) {
    kwtest::TempDir dir;
    auto host = MakeHiddenWindow(dir);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetWindow(), nullptr);
    EXPECT_FALSE(host->Loop().IsVirtual());
    EXPECT_EQ(host->GetRenderer().GetBackend(), engine::Renderer::Backend::WINDOW);

    Screen screen(*host);
    host->RunFrame();
    // Pointer input is in window pixels, the layout in renderer pixels, and the two sizes may
    // differ. With a window 120 wide and a renderer 240 wide the scale is 0.5, and the button's
    // centre at 120 + 30 = 150 is clicked at 75.
    const float scaleX = static_cast<float>(host->GetWindow()->Width()) /
                         static_cast<float>(host->GetRenderer().Width());
    const float scaleY = static_cast<float>(host->GetWindow()->Height()) /
                         static_cast<float>(host->GetRenderer().Height());
    const float x = (0.5f * static_cast<float>(host->GetRenderer().Width()) + 30.0f) * scaleX;
    const float y = 0.5f * static_cast<float>(host->GetRenderer().Height()) * scaleY;
    host->PushInput(Pointer(InputEvent::Type::POINTER_DOWN, x, y));
    host->PushInput(Pointer(InputEvent::Type::POINTER_UP, x, y));
    // The quit is queued behind the click in the same frame, and the click must still reach the
    // button.
    host->PushInput(Command(InputEvent::Type::QUIT, KeyCommand::NONE));
    EXPECT_EQ(host->Run(), 0);
    EXPECT_EQ(screen.clicks, 1);
    EXPECT_EQ(host->Loop().FrameCount(), 2);
}

TEST(AppHostTest, AWindowShowsOnlyFramesThatChangeAndAllOfItWhenUncovered) {
    kwtest::TempDir dir;
    auto host = MakeHiddenWindow(dir);
    ASSERT_NE(host, nullptr);
    engine::Renderer& renderer = host->GetRenderer();
    ASSERT_TRUE(renderer.RedrawsChangesOnly());
    Screen screen(*host);
    using Redraw = engine::Renderer::Redraw;
    host->RunFrame();
    // Nothing has been shown yet, so the first frame is drawn whole. The second has no change and
    // draws nothing.
    EXPECT_EQ(renderer.LastRedraw().kind, Redraw::WHOLE);
    host->RunFrame();
    EXPECT_EQ(renderer.LastRedraw().kind, Redraw::NOTHING);

    screen.picture->SetColor(kBlue);
    host->RunFrame();
    EXPECT_EQ(renderer.LastRedraw().kind, Redraw::PART);
    // At 120 by 200 the square is 400 pixels of 24000 and the limit is 6000, which leaves room for
    // a redrawn area somewhat larger than the square.
    EXPECT_LT(renderer.LastRedraw().pixels, renderer.Width() * renderer.Height() / 4);
    // After a partial redraw the picture must still be complete: the new blue in the centre, and
    // the grey of the earlier frame in the untouched corner.
    const engine::Renderer::PixelBuffer shown = renderer.ReadPixels();
    EXPECT_EQ(Rgb(shown.At(shown.width / 2, shown.height / 2)), Rgb(kBlue));
    EXPECT_EQ(Rgb(shown.At(2, 2)), Rgb(kGrey));

    // Uncovered, the window may have lost its picture: the next frame is shown whole.
    SDL_Event exposed{};
    // This event goes into SDL's own queue, not through PushInput, so it takes the path of a real
    // window event.
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    host->RunFrame();
    EXPECT_EQ(renderer.LastRedraw().kind, Redraw::WHOLE);
}

}  // namespace
