#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app/FrameKit.h"
#include "support/Command.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

using kwtest::ShellQuoted;

// The game's program on the fixture content and a fresh data folder, with what it printed on
// both streams.
kwtest::CommandOutput Kindlewood(const std::string& _flags, const fs::path& _dataDir) {
    return kwtest::RunCommand(std::string(KW_KINDLEWOOD) + " --shipped-dir " +
                              ShellQuoted(kwtest::FrameContent::Get().Shipped().string()) +
                              " --data-dir " + ShellQuoted(_dataDir.string()) + " " + _flags +
                              " 2>&1");
}

// Each is refused before anything runs on it, with the flag and what would be accepted: before
// this, seeds wrapped or saturated, --frames 0 printed a 300-digit range, a missing screenshot
// folder failed without a word, and the rest were accepted and did nothing.
TEST(LaunchFlags, BadValuesAndCombinationsAreRefusedSayingWhy) {
    kwtest::TempDir dir;
    const fs::path data = dir.Path() / "data";
    const std::string folder = dir.Path().string();
    const std::string missing = (dir.Path() / "missing").string();
    const fs::path file = dir.Write("notes.txt", "not a folder\n");
    const std::string sandbox = "--sandbox --headless --map 2 ";
    const struct {
        std::string flags;
        std::string output;
        int status;
    } cases[] = {
        {sandbox + "--seed 4294967296", "kindlewood: --seed 4294967296: must be 0 to 2147483647\n",
         2},
        {sandbox + "--seed 99999999999999999999",
         "kindlewood: --seed 99999999999999999999: must be 0 to 2147483647\n", 2},
        {sandbox + "--seed -1", "kindlewood: --seed -1: must be 0 to 2147483647\n", 2},
        {sandbox + "--seed 7x", "kindlewood: --seed \"7x\" is not a whole number\n", 2},
        {"--headless --frames 0", "kindlewood: --frames 0: must be 1 or more\n", 2},
        {"--headless --frames -3", "kindlewood: --frames -3: must be 1 or more\n", 2},
        {"--headless --frames 99999999999999999999",
         "kindlewood: --frames 99999999999999999999: must be 1 to 9223372036854775807\n", 2},
        {"--headless --frames 2 --screenshot " + missing + "/a.png",
         "kindlewood: --screenshot " + missing + "/a.png: no folder " + missing + "\n", 2},
        {sandbox + "--screenshot " + missing + "/a.png",
         "kindlewood: --screenshot " + missing + "/a.png: no folder " + missing + "\n", 2},
        {"--headless --screenshot " + folder,
         "kindlewood: --screenshot " + folder + ": is a folder, not a file\n", 2},
        // A window runs until it is closed: no last frame to take without a frame count.
        {"--screenshot " + folder + "/a.png",
         "kindlewood: --screenshot in a window needs --frames N (headless runs write it when "
         "they end)\n",
         2},
        {"--anim-viewer --headless --out " + folder + "/sheet.png --screenshot " + folder +
             "/a.png",
         "kindlewood: --screenshot and --out: the viewer writes its pictures to --out; give one "
         "of them\n",
         2},
        {sandbox + "--input " + folder, folder + ": cannot be read (a folder, not a script)\n", 1},
        // A mode's own flags without the mode did nothing.
        {"--headless --input " + folder + "/walk.txt",
         "--input requires --sandbox\nRun with --help for more information.\n", 107},
        {"--headless --out " + folder + "/sheet.png",
         "--out requires --anim-viewer\nRun with --help for more information.\n", 107},
        {"--headless --seed 3",
         "--seed requires --sandbox\nRun with --help for more information.\n", 107},
    };
    for (const auto& c : cases) {
        const kwtest::CommandOutput run = Kindlewood(c.flags, data);
        EXPECT_EQ(run.text, c.output) << c.flags;
        EXPECT_EQ(run.status, c.status) << c.flags;
    }
    for (const auto& [mode, program] :
         {std::pair{std::string("--headless --frames 1"), "kindlewood"},
          std::pair{sandbox, "sandbox"}}) {
        const kwtest::CommandOutput run = Kindlewood(mode, file);
        EXPECT_EQ(run.text,
                  std::string(program) + ": data folder " + file.string() + ": not a folder\n")
            << mode;
        EXPECT_EQ(run.status, 1) << mode;
    }
}

// Headless runs that end on their own write the picture asked for of their last frame: before
// this, a sandbox script, a board without a script, the viewer without --frames and the viewer
// with --frames all ended without writing it.
TEST(LaunchFlags, AHeadlessScreenshotIsWrittenWhenTheRunEnds) {
    kwtest::TempDir dir;
    const fs::path script = dir.Write("walk.txt", "key right\nuntil-idle\n");
    const struct {
        std::string flags;
        std::string output;
    } cases[] = {
        {"--sandbox --map 2 --input " + script.string(), "sandbox: " + script.string() + ": ok"},
        {"--sandbox --map 2", "sandbox: life"},
        {"--sandbox --map 2 --frames 3", "sandbox: life"},
        {"--anim-viewer", ""},
        {"--anim-viewer --frames 2", ""},
        {"", "kindlewood: title after"},
        {"--frames 2", ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        const fs::path picture = dir.Path() / ("shot" + std::to_string(++number) + ".png");
        const kwtest::CommandOutput run =
            Kindlewood("--headless --size 64x48 --screenshot " + picture.string() + " " + c.flags,
                       dir.Path() / "data");
        EXPECT_EQ(run.status, 0) << c.flags << ": " << run.text;
        EXPECT_EQ(run.text.rfind(c.output, 0), 0u) << c.flags << ": " << run.text;
        ASSERT_TRUE(fs::is_regular_file(picture)) << c.flags;
        const engine::Renderer::PixelBuffer pixels = kwtest::ReadPng(picture);
        EXPECT_EQ(pixels.width, 64) << c.flags;
        EXPECT_EQ(pixels.height, 48) << c.flags;
    }
}

// Without a display a window could only draw into memory, where nobody sees it and no input
// comes: the game and the sandbox waited there for ever. Each mode says so and how to go on.
TEST(LaunchFlags, WithoutADisplayAWindowedRunSaysSoAndStops) {
    kwtest::TempDir dir;
    for (const std::string mode : {"", "--sandbox --map 2", "--anim-viewer"}) {
        // The time limit only ends the wait that was the fault.
        const kwtest::CommandOutput run = kwtest::RunCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " +
            std::string(KW_KINDLEWOOD) + " --shipped-dir " +
            ShellQuoted(kwtest::FrameContent::Get().Shipped().string()) + " --data-dir " +
            ShellQuoted((dir.Path() / "data").string()) + " " + mode + " 2>&1");
        EXPECT_EQ(run.status, 1) << mode << ": " << run.text;
        EXPECT_NE(run.text.find(": no window could be opened (no display?): run with --headless to "
                                "play without one\n"),
                  std::string::npos)
            << mode << ": " << run.text;
    }
}

}  // namespace
}  // namespace kw
