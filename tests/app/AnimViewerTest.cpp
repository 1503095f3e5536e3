/*
 * Checks the animation viewer and the texture registration against small packages built in memory.
 * FixturePackage zips two templates and their one-coloured atlases; SetUp lists them, starts a
 * headless host and registers the textures before a test creates its viewer. The viewer tests then
 * drive host frames or key events and look at the viewer's state or at pixels of the written
 * sheets, where a sprite is known by its colour. The label and texture tests work without the
 * host.
 */
#include "debug/AnimViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "app/AppHost.h"
#include "app/PackageTextures.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"
#include "spriteanim/SpriteAnimData.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::InputEvent;
using engine::KeyCommand;
using kw::AnimViewer;
using kw::AppHost;

// A PNG of one colour, written by the renderer's own screenshot.
std::string SolidPng(int _size, std::uint8_t _r, std::uint8_t _g, std::uint8_t _b) {
    kwtest::TempDir dir;
    auto renderer = engine::Renderer::CreateOffscreen(_size, _size);
    renderer->Clear(Color::FromBytes(_r, _g, _b));
    const std::filesystem::path path = dir.Path() / "solid.png";
    EXPECT_TRUE(renderer->SaveScreenshot(path.string()));
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Three animations: "wait" (30 frames) with an action at frame 2 and a break at frame 20,
// "move" (10 frames, the body slides right) with a break at frame 8, "quiet" with no user data.
constexpr const char* kHero = R"({
  "atlas": "hero_atlas",
  "cells": [{"name": "body", "x": 0, "y": 0, "w": 16, "h": 16}],
  "parts": [{"name": "root"}, {"name": "Body", "parent": "root", "cell": "body"},
            {"name": "Light", "parent": "root"}],
  "animations": [
    {"name": "wait", "fps": 30, "frames": 30,
     "userData": [{"frame": 2, "part": "root", "text": "Action"},
                  {"frame": 20, "part": "root",
                   "text": {"m_commandList": [{"m_type": "break"}]}}]},
    {"name": "move", "fps": 30, "frames": 10,
     "tracks": {"Body": {"x": [{"frame": 0, "value": 0}, {"frame": 9, "value": 8}]}},
     "userData": [{"frame": 8, "part": "root",
                   "text": {"m_commandList": [{"m_type": "break"}]}}]},
    {"name": "quiet", "fps": 30, "frames": 4}
  ]
})";

// One animation, so its page has a single cell, and no user data. It sorts after "hero" in the
// template map, which makes it page 1.
constexpr const char* kOrb = R"({
  "atlas": "orb_atlas",
  "cells": [{"name": "orb", "x": 0, "y": 0, "w": 8, "h": 8}],
  "parts": [{"name": "root", "cell": "orb"}],
  "animations": [{"name": "spin", "fps": 30, "frames": 40}]
})";

std::shared_ptr<engine::Package> FixturePackage() {
    engine::ZipWriter zip;
    zip.Add("anim/hero.json", kHero);
    zip.Add("anim/orb.json", kOrb);
    // The atlas files are named after the "atlas" fields above, as textures are registered under
    // the entry name; red marks the hero and green the orb.
    zip.Add("texture/hero_atlas.png", SolidPng(16, 255, 0, 0));
    zip.Add("texture/orb_atlas.png", SolidPng(8, 0, 255, 0));
    auto opened = engine::Package::OpenBytes(zip.ToBytes(), "ssdata");
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is just recorded
    // here and SetUp stops on the null package.
    EXPECT_NE(opened.package, nullptr) << opened.error;
    return opened.package;
}

class AnimViewerTest : public ::testing::Test {
protected:
    // An ASSERT failure here keeps the test body from running, so the tests may use package, data
    // and host without checks of their own.
    void SetUp() override {
        package = FixturePackage();
        ASSERT_NE(package, nullptr);
        ASSERT_EQ(data.LoadNow(package), "");
        AppHost::Options options;
        options.headless = true;
        options.dataDir = dir.Path();
        options.shippedDir = dir.Path();
        std::string error;
        host = AppHost::Create(options, &error);
        ASSERT_NE(host, nullptr) << error;
        const auto textures = kw::PackageTextures::Register(host->GetRenderer(), *package);
        ASSERT_EQ(textures.error, "");
        ASSERT_EQ(textures.count, 2);
    }

    // The event is followed by one host frame, so each key press also costs a frame of animation
    // time.
    void Key(KeyCommand _command) {
        InputEvent event;
        event.type = InputEvent::Type::COMMAND_DOWN;
        event.command = _command;
        host->PushInput(event);
        host->RunFrame();
    }

    // Members are destroyed in reverse order, so host goes before the data, package and directory
    // declared above it.
    kwtest::TempDir dir;
    std::shared_ptr<engine::Package> package;
    kw::SpriteAnimData data;
    std::unique_ptr<AppHost> host;
};

// Compares channel by channel: 0x00ff00 with tolerance 2 accepts red and blue up to 2 and green
// from 253. The casts to int matter because an unsigned difference would wrap round instead of
// going negative.
bool Near(const Color& _pixel, std::uint32_t _rgb, int _tolerance) {
    return std::abs(_pixel.R8() - static_cast<int>((_rgb >> 16) & 0xff)) <= _tolerance &&
           std::abs(_pixel.G8() - static_cast<int>((_rgb >> 8) & 0xff)) <= _tolerance &&
           std::abs(_pixel.B8() - static_cast<int>(_rgb & 0xff)) <= _tolerance;
}

// Scans the rectangle with its right and bottom edges left out, after cutting the bounds to whole
// pixels. The tolerance of 24 is looser than the 2 used for flat areas, as this looks for drawn
// text.
bool AnyPixelNear(const engine::Renderer::PixelBuffer& _pixels, const engine::Renderer::Rect& _r,
                  std::uint32_t _rgb) {
    for (int y = static_cast<int>(_r.y); y < static_cast<int>(_r.y + _r.h); ++y) {
        for (int x = static_cast<int>(_r.x); x < static_cast<int>(_r.x + _r.w); ++x) {
            if (Near(_pixels.At(x, y), _rgb, 24)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(AnimViewerTest, ContactSheetsShowOneCellPerAnimationWithWhatItHasSeen) {
    AnimViewer viewer(*host, data);
    ASSERT_EQ(viewer.PageCount(), 2);
    EXPECT_EQ(viewer.TemplateName(), "hero");
    std::string error;
    // 10 frames at 60 per second: frame 5 of the animations (30 per second).
    const auto sheets = viewer.WriteSheets(dir.Path() / "sheet.png", 10, &error);
    ASSERT_EQ(sheets.size(), 2u) << error;
    EXPECT_EQ(sheets[0], dir.Path() / "sheet-1.png");
    EXPECT_EQ(sheets[1], dir.Path() / "sheet-2.png");
    EXPECT_EQ(host->Loop().FrameCount(), 20);

    // The last page is still up: the one-animation template, a green orb in one cell.
    ASSERT_EQ(viewer.Cells().size(), 1u);
    const auto orb = kwtest::ReadPng(sheets[1]);
    const auto& only = viewer.Cells()[0];
    EXPECT_TRUE(Near(orb.At(static_cast<int>(only.picture.x + only.picture.w / 2),
                            static_cast<int>(only.picture.y + only.picture.h / 2)),
                     0x00ff00, 2));

    // Page 0 is shown again to get its cell rectangles, while the pixels come from the sheet
    // written earlier, so the checks need a page's layout to be the same each time it is shown.
    viewer.ShowPage(0);
    const std::vector<AnimViewer::Cell> cells = viewer.Cells();
    ASSERT_EQ(cells.size(), 3u);
    const auto pixels = kwtest::ReadPng(sheets[0]);
    ASSERT_EQ(pixels.width, 540);
    std::set<float> columns;
    std::set<float> rows;
    for (const auto& cell : cells) {
        SCOPED_TRACE("cell " + std::to_string(cell.animation));
        columns.insert(cell.rect.x);
        rows.insert(cell.rect.y);
        // The panel at its left edge, the red sprite in the middle of its picture, the screen's
        // clear black just past its right edge.
        EXPECT_TRUE(Near(pixels.At(static_cast<int>(cell.rect.x) + 2,
                                   static_cast<int>(cell.rect.y + cell.rect.h / 2)),
                         AnimViewer::kPanelColor, 2));
        EXPECT_TRUE(Near(pixels.At(static_cast<int>(cell.picture.x + cell.picture.w / 2),
                                   static_cast<int>(cell.picture.y + cell.picture.h / 2)),
                         0xff0000, 2));
        // Rounding up gives the first pixel column wholly outside the cell: an edge at 178.5 gives
        // 179.
        EXPECT_TRUE(Near(pixels.At(static_cast<int>(std::ceil(cell.rect.x + cell.rect.w)),
                                   static_cast<int>(cell.rect.y + cell.rect.h / 2)),
                         0x000000, 2));
        EXPECT_GT(cell.scale, 1.0f);  // small sprites are enlarged to be seen
    }
    // Grid slots past the last animation stay empty.
    int slot = 0;
    // Walks the grid row by row, as the sets are sorted, and relies on cells being placed left to
    // right, then down. Two columns and two rows make slot 3 the empty one; three columns in one
    // row leave nothing to check.
    for (const float y : rows) {
        for (const float x : columns) {
            if (slot++ >= 3) {
                EXPECT_TRUE(
                    Near(pixels.At(static_cast<int>(x) + 2, static_cast<int>(y) + 2), 0x000000, 2));
            }
        }
    }

    // Seen so far at frame 5: the action of "wait" only.
    EXPECT_EQ(viewer.EventTexts(0), (std::vector<std::string>{"Action@2", "break@20"}));
    EXPECT_EQ(viewer.EventTexts(1), (std::vector<std::string>{"break@8"}));
    EXPECT_TRUE(viewer.EventTexts(2).empty());
    if (host->Fonts().HasFace(engine::FontChain::Face::LATIN)) {
        // The strip from the bottom of the picture to the bottom of the cell: with a cell at y 0,
        // height 100, and a picture at y 10, height 60, it starts at 70 and is 30 high.
        auto events = [&](const AnimViewer::Cell& _cell) {
            return engine::Renderer::Rect{
                _cell.rect.x, _cell.picture.y + _cell.picture.h, _cell.rect.w,
                _cell.rect.y + _cell.rect.h - _cell.picture.y - _cell.picture.h};
        };
        EXPECT_TRUE(AnyPixelNear(pixels, events(cells[0]), AnimViewer::kSeenColor));
        EXPECT_FALSE(AnyPixelNear(pixels, events(cells[1]), AnimViewer::kSeenColor));
        EXPECT_TRUE(AnyPixelNear(pixels, events(cells[1]), AnimViewer::kUnseenColor));
    }
}

TEST_F(AnimViewerTest, KeysPageThroughTemplatesRestartAndQuit) {
    AnimViewer viewer(*host, data);
    for (int i = 0; i < 10; ++i) {
        host->RunFrame();
    }
    EXPECT_EQ(viewer.SeenCount(0), 1);
    Key(KeyCommand::ATTACK);  // from the first frame again: the action at frame 2 not yet seen
    EXPECT_EQ(viewer.SeenCount(0), 0);
    // Five host frames add 2.5 animation frames, enough to pass the action at 2 again.
    for (int i = 0; i < 5; ++i) {
        host->RunFrame();
    }
    EXPECT_EQ(viewer.SeenCount(0), 1);

    Key(KeyCommand::MOVE_RIGHT);
    EXPECT_EQ(viewer.TemplateName(), "orb");
    EXPECT_EQ(viewer.Cells().size(), 1u);
    Key(KeyCommand::MOVE_RIGHT);  // wraps round
    EXPECT_EQ(viewer.TemplateName(), "hero");
    Key(KeyCommand::MOVE_UP);
    EXPECT_EQ(viewer.Page(), 1);
    EXPECT_FALSE(host->QuitRequested());
    Key(KeyCommand::BACK);
    EXPECT_TRUE(host->QuitRequested());

    // The third argument picks one template by name; an unknown name gives a viewer with no pages
    // and no cells rather than a failure.
    AnimViewer one(*host, data, "orb");
    EXPECT_EQ(one.PageCount(), 1);
    AnimViewer none(*host, data, "missing");
    EXPECT_EQ(none.PageCount(), 0);
    EXPECT_TRUE(none.Cells().empty());
}

TEST(AnimViewerLabelTest, UserDataShowsAsItsCommands) {
    // Parameters are joined by commas inside brackets, commands by "+". Text without a command in
    // it, be it plain words or an empty list, is shown as it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"Action", "Action"},
        {R"({"m_commandList":[{"m_type":"break"}]})", "break"},
        {R"({"m_commandList":[{"m_type":"camera","m_param":["shake","4"]},{"m_type":"break"}]})",
         "camera(shake,4)+break"},
        {R"({"m_commandList":[{"m_type":"light_alpha","m_param":["0.5"]}]})", "light_alpha(0.5)"},
        {"plain words", "plain words"},
        {R"({"m_commandList":[]})", R"({"m_commandList":[]})"},
    };
    for (const auto& [text, label] : cases) {
        EXPECT_EQ(AnimViewer::EventLabel(text), label) << text;
    }
}

TEST(PackageTexturesTest, EveryPictureIsCachedUnderItsEntryNameAndBadOnesAreNamed) {
    // Of the five entries two count: hero_atlas and ss_held_item. The document is passed over, the
    // broken picture is rejected, and the second hero_atlas does not replace the first, which the
    // sizes 16 and 4 tell apart.
    engine::ZipWriter zip;
    zip.Add("anim/hero.json", kHero);
    zip.Add("texture/hero_atlas.png", SolidPng(16, 255, 0, 0));
    zip.Add("texture/broken.png", "not a picture");
    zip.Add("other/hero_atlas.png", SolidPng(4, 0, 0, 255));
    zip.Add("texture/ss_held_item.png", SolidPng(2, 0, 0, 0));
    auto opened = engine::Package::OpenBytes(zip.ToBytes(), "ssdata");
    ASSERT_NE(opened.package, nullptr);
    auto renderer = engine::Renderer::CreateOffscreen(8, 8);
    ASSERT_NE(renderer, nullptr);

    const auto result = kw::PackageTextures::Register(*renderer, *opened.package);
    EXPECT_EQ(result.count, 2);
    // The error names the broken picture and says nothing of the duplicate that follows it, so the
    // duplicate needs a package of its own below.
    EXPECT_EQ(result.error, "ssdata: texture/broken.png: not a readable PNG picture");
    ASSERT_NE(renderer->FindTexture("hero_atlas"), nullptr);
    EXPECT_EQ(renderer->FindTexture("hero_atlas")->Width(), 16);  // the first of the name
    EXPECT_NE(renderer->FindTexture("ss_held_item"), nullptr);
    EXPECT_EQ(renderer->FindTexture("broken"), nullptr);
    EXPECT_EQ(renderer->FindTexture("hero"), nullptr);  // documents are not pictures

    // The duplicate is reported too, once the broken picture is gone.
    engine::ZipWriter twice;
    twice.Add("texture/hero_atlas.png", SolidPng(16, 255, 0, 0));
    twice.Add("other/hero_atlas.png", SolidPng(4, 0, 0, 255));
    auto second = engine::Package::OpenBytes(twice.ToBytes(), "ssdata");
    ASSERT_NE(second.package, nullptr);
    // The renderer still holds hero_atlas from the first package, yet it counts as 1 here: a
    // repeated name is an error within one package, not across two.
    const auto again = kw::PackageTextures::Register(*renderer, *second.package);
    EXPECT_EQ(again.count, 1);
    EXPECT_EQ(again.error, "ssdata: other/hero_atlas.png: a second picture named \"hero_atlas\"");
}

}  // namespace
