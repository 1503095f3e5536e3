#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/FrameKit.h"
#include "support/Command.h"
#include "support/TempDir.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

using kwtest::ShellQuoted;

// The sound mixer, the image library and libcurl bring about forty libraries of their own
// (codecs, TLS, directory services). Linked, the loader resolved them all at every start; the
// engine opens them only when a window plays sound, a download starts or a picture our own PNG
// reader does not take turns up. libzip (with its compressors) and libcrypto wait for the first
// package written and the first save or signed request.
const std::string kOpenedOnDemand[] = {"libSDL2_mixer", "libSDL2_image", "libcurl", "libzip",
                                       "libcrypto"};

TEST(StartupLibraries, TheProgramsDoNotLinkTheLibrariesOpenedOnDemand) {
    for (const std::string program : {KW_KINDLEWOOD, KW_KINDLEWOOD_SIM}) {
        const kwtest::CommandOutput run =
            kwtest::RunCommand(std::string(KW_READELF) + " -d " + ShellQuoted(program) + " 2>&1");
        ASSERT_EQ(run.status, 0) << program << ": " << run.text;
        ASSERT_NE(run.text.find("[libSDL2-2.0.so"), std::string::npos) << program << run.text;
        for (const std::string& library : kOpenedOnDemand) {
            EXPECT_EQ(run.text.find("[" + library), std::string::npos)
                << program << " lists " << library << " among the libraries it needs";
        }
    }
}

// The start-up screen's first frame and its screenshot (written by the engine's own encoder),
// with the loader tracing every library it opens, linked or asked for while the game runs.
TEST(StartupLibraries, AHeadlessGameToItsFirstFrameOpensNoneOfThem) {
    kwtest::TempDir dir;
    const fs::path picture = dir.Path() / "first.png";
    const kwtest::CommandOutput run = kwtest::RunCommand(
        "LD_DEBUG=files " + std::string(KW_KINDLEWOOD) + " --shipped-dir " +
        ShellQuoted(kwtest::FrameContent::Get().Shipped().string()) + " --data-dir " +
        ShellQuoted((dir.Path() / "data").string()) + " --headless --frames 1 --screenshot " +
        ShellQuoted(picture.string()) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.text;
    if (run.text.find("file=libSDL2-2.0.so") == std::string::npos) {
        GTEST_SKIP() << "this system's loader does not trace the libraries it opens";
    }
    for (const std::string& library : kOpenedOnDemand) {
        EXPECT_EQ(run.text.find("file=" + library), std::string::npos)
            << library << " was opened on the way to the first frame";
    }
    EXPECT_TRUE(fs::is_regular_file(picture));
}

}  // namespace
}  // namespace kw
