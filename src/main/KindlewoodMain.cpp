// kindlewood: the game, from the start-up screen to the title and on. --anim-viewer shows the
// sprite animations of the shipped folder instead; --sandbox plays one map on the board debug
// screen.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/LaunchChecks.h"
#include "app/PackageTextures.h"
#include "data/Settings.h"
#include "debug/AnimViewer.h"
#include "debug/BoardSandbox.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "main/SettingsFlags.h"
#include "spriteanim/SpriteAnimData.h"

namespace {

// --size WxH into the host's options; false (after the reason on stderr) for a size the renderer
// cannot make. An empty text keeps the default size.
bool ApplySize(const std::string& _size, kw::AppHost::Options& _host) {
    if (_size.empty()) {
        return true;
    }
    std::string error;
    const auto parsed = kw::LaunchChecks::Size(_size, &error);
    if (!parsed) {
        std::cerr << "kindlewood: " << error << "\n";
        return false;
    }
    _host.width = parsed->first;
    _host.height = parsed->second;
    return true;
}

struct ViewerArgs {
    kw::AppHost::Options host;
    bool sizeGiven = false;
    std::optional<std::int64_t> frames;
    std::string out;
    std::string only;
};

// The animation test screen: every template of the shipped ssdata, in a window or drawn into
// contact sheets.
int RunAnimViewer(ViewerArgs _args) {
    if (_args.host.headless && !_args.sizeGiven) {
        _args.host.width = 1080;  // the sheets are for reading: the reference canvas size
        _args.host.height = 1920;
    }
    _args.host.title = "Kindlewood animations";
    if (_args.out.empty()) {
        _args.host.maxFrames = _args.frames;
        if (_args.frames) {
            _args.host.screenshotFrame = *_args.frames;
        }
    }
    std::string error;
    std::unique_ptr<kw::AppHost> host = kw::AppHost::Create(_args.host, &error);
    if (!host) {
        std::cerr << "anim-viewer: " << error << "\n";
        return 1;
    }
    const std::string file = (host->ShippedDir() / "ssdata").string();
    engine::PackageOpenResult opened = engine::Package::OpenFile(file);
    if (!opened.package) {
        std::cerr << "anim-viewer: " << opened.error << "\n";
        return 1;
    }
    kw::SpriteAnimData data;
    error = data.LoadNow(opened.package);
    if (error.empty()) {
        error = data.ReadAll();  // the viewer shows them all: say at once which one is broken
    }
    if (!error.empty()) {
        std::cerr << "anim-viewer: " << error << "\n";
        return 1;
    }
    const kw::PackageTextures::Result textures =
        kw::PackageTextures::Register(host->GetRenderer(), *opened.package);
    if (!textures.error.empty()) {
        std::cerr << "anim-viewer: " << textures.error << "\n";
        return 1;
    }
    int status = 0;
    {
        kw::AnimViewer viewer(*host, data, _args.only);
        if (viewer.PageCount() == 0) {
            std::cerr << "anim-viewer: " << file << ": "
                      << (_args.only.empty() ? "no sprite animations"
                                             : "no template named \"" + _args.only + "\"")
                      << "\n";
            return 1;
        }
        if (host->IsHeadless() && !_args.out.empty()) {
            const auto sheets = viewer.WriteSheets(_args.out, _args.frames.value_or(-1), &error);
            if (sheets.empty()) {
                std::cerr << "anim-viewer: " << error << "\n";
                return 1;
            }
            std::cout << viewer.PageCount()
                      << (viewer.PageCount() == 1 ? " template" : " templates") << ", "
                      << textures.count << " textures: " << sheets.front().string();
            if (sheets.size() > 1) {
                std::cout << " .. " << sheets.back().string();
            }
            std::cout << "\n";
        } else {
            if (host->IsHeadless() && !_args.frames) {
                host->Quit();  // nothing to wait for: a headless run without a frame count
            }
            status = host->Run();
        }
    }
    return status;
}

struct SandboxArgs {
    kw::AppHost::Options host;
    kw::BoardSandbox::Options board;
    std::string input;
    // Counted from the first frame after loading (the loads run frames of their own).
    std::optional<std::int64_t> frames;
    std::string screenshot;
};

// The board debug screen: one map in a window, or headless driven by a script.
int RunSandbox(SandboxArgs _args) {
    _args.host.title = "Kindlewood sandbox";
    std::string error;
    std::unique_ptr<kw::AppHost> host = kw::AppHost::Create(_args.host, &error);
    if (!host) {
        std::cerr << "sandbox: " << error << "\n";
        return 1;
    }
    std::unique_ptr<kw::BoardSandbox> sandbox =
        kw::BoardSandbox::Create(*host, _args.board, &error);
    if (!sandbox) {
        std::cerr << "sandbox: " << error << "\n";
        return 1;
    }
    sandbox->SetOutput(&std::cout);
    if (!_args.input.empty()) {
        return sandbox->RunScript(_args.input, std::cout, std::cerr);
    }
    if (_args.frames) {
        for (std::int64_t frame = 1; frame <= *_args.frames && !host->QuitRequested(); ++frame) {
            if (frame == *_args.frames && !_args.screenshot.empty()) {
                host->RequestScreenshot(_args.screenshot);
            }
            host->RunFrame();
        }
        std::cout << "sandbox: " << sandbox->DebugLine() << "\n";
        return host->ScreenshotFailed() ? 1 : 0;
    }
    if (host->IsHeadless()) {
        // Nothing drives a headless board without a script: set the map up and report it.
        const bool idle = sandbox->RunUntilIdle();
        std::cout << "sandbox: " << sandbox->DebugLine() << "\n";
        return idle ? 0 : 1;
    }
    return host->Run();
}

struct GameArgs {
    kw::AppHost::Options host;
    std::optional<std::int64_t> frames;
    std::string screenshot;
    kw::Settings::Flags settingFlags;
};

// A headless run without a frame count stops once the title takes touches, or after this many
// frames (ten virtual minutes) with the screen it is stuck on.
constexpr std::int64_t kTitleFrameCap = 36000;

// The game: the start-up screen, then the title and what follows it.
int RunGame(GameArgs _args) {
    if (_args.frames) {
        _args.host.maxFrames = _args.frames;
        _args.host.screenshotFrame = *_args.frames;
        _args.host.screenshotPath = _args.screenshot;
    } else if (!_args.screenshot.empty() && !_args.host.headless) {
        std::cerr << "kindlewood: --screenshot needs --frames N\n";
        return 2;
    }
    std::string error;
    std::unique_ptr<kw::AppHost> host = kw::AppHost::Create(_args.host, &error);
    if (!host) {
        std::cerr << "kindlewood: " << error << "\n";
        return 1;
    }
    const kw::Settings settings = kw::Settings::Load(
        host->ShippedDir(), kw::Settings::ProcessEnvironment, _args.settingFlags, &error);
    if (!error.empty()) {
        std::cerr << "kindlewood: " << error << "\n";
        return 2;
    }
    std::unique_ptr<kw::Application> game = kw::Application::Create(*host, settings, &error);
    if (!game) {
        std::cerr << "kindlewood: " << error << "\n";
        return 1;
    }
    if (host->IsHeadless() && !_args.frames) {
        // Nothing plays a headless game without a frame count: start it up to the title, report
        // how long that took, and leave a picture of it when asked.
        if (!game->RunUntilTitle(kTitleFrameCap)) {
            if (host->QuitRequested()) {
                std::cout << "kindlewood: quit on " << game->TopName() << " after "
                          << host->Loop().FrameCount() << " frames\n";
                return 1;
            }
            std::cerr << "kindlewood: the title did not come within " << kTitleFrameCap
                      << " frames (stopped on " << game->TopName() << ")\n";
            return 1;
        }
        if (!_args.screenshot.empty()) {
            host->RequestScreenshot(_args.screenshot);
            host->RunFrame();
        }
        std::cout << "kindlewood: title after " << host->Loop().FrameCount() << " frames\n";
        return host->ScreenshotFailed() ? 1 : 0;
    }
    return host->Run();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Kindlewood"};
    std::string shippedDir;
    std::string dataDir;
    bool headless = false;
    bool animViewer = false;
    std::string logLevel;
    std::string size;
    std::int64_t frames = 0;
    std::string screenshot;
    std::string out;
    std::string only;
    bool sandbox = false;
    kw::BoardSandbox::Options board;
    std::string input;
    std::int64_t seed = 0;
    app.add_option("--shipped-dir", shippedDir, "Folder of the shipped content packages");
    app.add_option("--data-dir", dataDir, "Folder of the player's own files");
    app.add_flag("--headless", headless, "Run on a virtual clock without a window");
    app.add_option("--log", logLevel, "Log level: trace, debug, info, warn, error or off");
    app.add_option("--size", size, "Window (or headless picture) size, WxH");
    auto* framesOption = app.add_option("--frames", frames,
                                        "Stop after N frames (anim viewer sheets: frames per page)")
                             ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame (--frames) to PATH");
    app.add_flag("--anim-viewer", animViewer, "Show every sprite animation of the shipped folder");
    app.add_option("--out", out, "Anim viewer, headless: contact sheet PNG to write");
    app.add_option("--template", only, "Anim viewer: only this template");
    app.add_flag("--sandbox", sandbox, "Play one map of the shipped folder (board debug screen)");
    auto* mapOption = app.add_option("--map", board.mapId, "Sandbox: map id");
    app.add_option("--start", board.startId, "Sandbox: start position number (default 1)");
    app.add_option("--seed", seed, "Sandbox: random seed (default 0)");
    app.add_option("--input", input, "Sandbox, headless: script of keys and checks to play");
    // The deployment settings' flags (--storage, --storage-endpoint, ...).
    kw::Settings::Flags settingFlags;
    kwmain::AddSettingFlags(app, &settingFlags);
    CLI11_PARSE(app, argc, argv);

    if (logLevel.empty()) {
        if (const char* fromEnvironment = std::getenv("KINDLEWOOD_LOG")) {
            logLevel = fromEnvironment;
        }
    }
    if (!logLevel.empty() && !engine::Log::SetLevel(logLevel)) {
        std::cerr << "kindlewood: unknown log level \"" << logLevel
                  << "\" (debug, info, warn, error or off)\n";
        return 2;
    }

    if (animViewer) {
        ViewerArgs args;
        args.host.headless = headless;
        if (!ApplySize(size, args.host)) {
            return 2;
        }
        args.sizeGiven = !size.empty();
        args.host.dataDir = dataDir;
        args.host.shippedDir = shippedDir;
        if (*framesOption) {
            args.frames = frames;
        }
        args.out = out;
        args.only = only;
        return RunAnimViewer(args);
    }

    if (sandbox) {
        if (!*mapOption) {
            std::cerr << "kindlewood: --sandbox needs --map ID\n";
            return 2;
        }
        if (!input.empty() && !headless) {
            std::cerr << "kindlewood: --input plays headless only (add --headless)\n";
            return 2;
        }
        SandboxArgs args;
        args.host.headless = headless;
        if (!ApplySize(size, args.host)) {
            return 2;
        }
        args.host.dataDir = dataDir;
        args.host.shippedDir = shippedDir;
        if (*framesOption) {
            args.frames = frames;
        }
        args.screenshot = screenshot;
        args.board = board;
        args.board.seed = static_cast<std::int32_t>(seed);
        args.input = input;
        return RunSandbox(args);
    }

    GameArgs args;
    args.host.headless = headless;
    if (!ApplySize(size, args.host)) {
        return 2;
    }
    args.host.dataDir = dataDir;
    args.host.shippedDir = shippedDir;
    if (*framesOption) {
        args.frames = frames;
    }
    args.screenshot = screenshot;
    args.settingFlags = settingFlags;
    return RunGame(args);
}
