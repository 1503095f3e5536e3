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
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/tasks/FrameLoop.h"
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

// False, with the reason on _program's error line, when a screenshot of the run failed.
bool ScreenshotWritten(const kw::AppHost& _host, const char* _program) {
    if (_host.ScreenshotFailed()) {
        std::cerr << _program << ": " << _host.ScreenshotError() << "\n";
        return false;
    }
    return true;
}

// Headless runs that stop on their own (a script played, a board set up, the title reached)
// leave the picture asked for of the frame they end on. False, with the reason on _program's
// error line, when it could not be written.
bool ScreenshotAtEnd(kw::AppHost& _host, const std::string& _path, const char* _program) {
    if (_path.empty()) {
        return true;
    }
    _host.RequestScreenshot(_path);
    _host.RunFrame();
    return ScreenshotWritten(_host, _program);
}

struct ViewerArgs {
    kw::AppHost::Options host;
    bool sizeGiven = false;
    std::optional<std::int64_t> frames;
    std::string out;
    std::string only;
    std::string screenshot;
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
            _args.host.screenshotPath = _args.screenshot;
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
                // Nothing to wait for: a headless run without a frame count shows one frame.
                return ScreenshotAtEnd(*host, _args.screenshot, "anim-viewer") ? 0 : 1;
            }
            status = host->Run();
            if (!ScreenshotWritten(*host, "anim-viewer")) {
                status = 1;
            }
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
        const int status = sandbox->RunScript(_args.input, std::cout, std::cerr);
        return ScreenshotAtEnd(*host, _args.screenshot, "sandbox") ? status : 1;
    }
    if (_args.frames) {
        for (std::int64_t frame = 1; frame <= *_args.frames && !host->QuitRequested(); ++frame) {
            if (frame == *_args.frames && !_args.screenshot.empty()) {
                host->RequestScreenshot(_args.screenshot);
            }
            host->RunFrame();
        }
        std::cout << "sandbox: " << sandbox->DebugLine() << "\n";
        return ScreenshotWritten(*host, "sandbox") ? 0 : 1;
    }
    if (host->IsHeadless()) {
        // Nothing drives a headless board without a script: set the map up and report it.
        const bool idle = sandbox->RunUntilIdle();
        std::cout << "sandbox: " << sandbox->DebugLine() << "\n";
        return ScreenshotAtEnd(*host, _args.screenshot, "sandbox") && idle ? 0 : 1;
    }
    const int status = host->Run();
    return ScreenshotWritten(*host, "sandbox") ? status : 1;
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
        const bool written = ScreenshotAtEnd(*host, _args.screenshot, "kindlewood");
        std::cout << "kindlewood: title after " << host->Loop().FrameCount() << " frames\n";
        return written ? 0 : 1;
    }
    const int status = host->Run();
    return ScreenshotWritten(*host, "kindlewood") ? status : 1;
}

// Empty, or what is wrong with the flags every mode shares; *_frames and *_seed get the
// numbers given. Checked before any mode starts, so that no value is wrapped or ignored.
std::string CheckFlags(const std::string* _framesText, const std::string* _seedText,
                       const std::string& _screenshot, bool _headless, bool _sheets,
                       std::int64_t* _frames, std::int64_t* _seed) {
    std::string problem;
    if (_framesText != nullptr) {
        const auto frames = kw::LaunchChecks::FrameCount("--frames", *_framesText, &problem);
        if (!frames) {
            return problem;
        }
        *_frames = *frames;
    }
    if (_seedText != nullptr) {
        const auto seed = kw::LaunchChecks::Seed(*_seedText, &problem);
        if (!seed) {
            return problem;
        }
        *_seed = *seed;
    }
    if (_screenshot.empty()) {
        return {};
    }
    if (_sheets) {
        return "--screenshot and --out: the viewer writes its pictures to --out; give one of them";
    }
    if (!_headless && _framesText == nullptr) {
        // A window runs until it is closed: there is no last frame to take.
        return "--screenshot in a window needs --frames N (headless runs write it when they end)";
    }
    return kw::LaunchChecks::OutputFile("--screenshot", _screenshot);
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
    std::string framesText;
    std::int64_t frames = 0;
    std::string screenshot;
    std::string out;
    std::string only;
    bool sandbox = false;
    kw::BoardSandbox::Options board;
    std::string input;
    std::string seedText;
    std::int64_t seed = 0;
    app.add_option("--shipped-dir", shippedDir, "Folder of the shipped content packages");
    app.add_option("--data-dir", dataDir, "Folder of the player's own files");
    app.add_flag("--headless", headless, "Run on a virtual clock without a window");
    app.add_option("--log", logLevel, "Log level: trace, debug, info, warn, error or off");
    app.add_option("--size", size, "Window (or headless picture) size, WxH");
    auto* framesOption = app.add_option(
        "--frames", framesText, "Stop after N frames (anim viewer sheets: frames per page)");
    app.add_option("--screenshot", screenshot,
                   "Write a PNG of the last frame to PATH (in a window: needs --frames)");
    auto* viewerFlag = app.add_flag("--anim-viewer", animViewer,
                                    "Show every sprite animation of the shipped folder");
    auto* sandboxFlag = app.add_flag("--sandbox", sandbox,
                                     "Play one map of the shipped folder (board debug screen)");
    sandboxFlag->excludes(viewerFlag);
    // A mode's own flags given without it would do nothing at all.
    app.add_option("--out", out, "Anim viewer, headless: contact sheet PNG to write")
        ->needs(viewerFlag);
    app.add_option("--template", only, "Anim viewer: only this template")->needs(viewerFlag);
    auto* mapOption = app.add_option("--map", board.mapId, "Sandbox: map id")->needs(sandboxFlag);
    app.add_option("--start", board.startId, "Sandbox: start position number (default 1)")
        ->needs(sandboxFlag);
    auto* seedOption =
        app.add_option("--seed", seedText, "Sandbox: random seed (default 0)")->needs(sandboxFlag);
    app.add_option("--input", input, "Sandbox, headless: script of keys and checks to play")
        ->needs(sandboxFlag);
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
    if (const std::string problem =
            CheckFlags(framesOption->count() > 0 ? &framesText : nullptr,
                       seedOption->count() > 0 ? &seedText : nullptr, screenshot, headless,
                       animViewer && !out.empty(), &frames, &seed);
        !problem.empty()) {
        std::cerr << "kindlewood: " << problem << "\n";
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
        args.screenshot = screenshot;
        return RunAnimViewer(args);
    }

    // What the game and the sandbox are started with alike; false after the size's message.
    const auto fillCommon = [&](auto& _args) {
        _args.host.headless = headless;
        if (!ApplySize(size, _args.host)) {
            return false;
        }
        _args.host.dataDir = dataDir;
        _args.host.shippedDir = shippedDir;
        if (*framesOption) {
            _args.frames = frames;
        }
        _args.screenshot = screenshot;
        return true;
    };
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
        if (!fillCommon(args)) {
            return 2;
        }
        args.board = board;
        args.board.seed = static_cast<std::int32_t>(seed);
        args.input = input;
        return RunSandbox(args);
    }

    GameArgs args;
    if (!fillCommon(args)) {
        return 2;
    }
    args.settingFlags = settingFlags;
    return RunGame(args);
}
