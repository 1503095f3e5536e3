/*
 * Builds the frame loop, scene, renderer, fonts and audio, and runs frames until the quit flag is
 * set. Create checks the options and folders first and hands out a host only when its parts are
 * made, so the other methods use them without null checks, except for the window, which is absent
 * headless. In each frame, window and injected events meet in one list that Handle passes on to
 * the scene or the registered handlers. A failed screenshot does not stop the run; it is
 * remembered and decides the exit code.
 */
#include "app/AppHost.h"

#include "app/LaunchChecks.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/base/SystemBrowser.h"
#include "engine/files/Folders.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/FontChain.h"

namespace kw {

namespace {

// Both names go into the lookup of the default data folder, so changing either can move where the
// game looks for its own files.
constexpr const char* kOrganisation = "kindlewood";
constexpr const char* kApplication = "kindlewood";

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12a" fails the end check. Empty text, a leading space or plus sign and a value too big for int
// give an error, and "-5" parses but is refused as not positive.
std::optional<int> PositiveInt(std::string_view _text) {
    int value = 0;
    const char* end = _text.data() + _text.size();
    const auto [ptr, error] = std::from_chars(_text.data(), end, value);
    if (error != std::errc() || ptr != end || value <= 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

AppHost::AppHost(const Options& _options) : m_options(_options) {}

// Defined here because the unique_ptr members need their complete types to be destroyed. Members
// go in reverse order of declaration, so the audio, the drawer and the fonts are gone before the
// renderer, window, scene and loop; keep that in mind when reordering them.
AppHost::~AppHost() = default;

// The split is at the first lower-case x. "540x960x2" leaves "960x2" as the height, which
// PositiveInt refuses, and "x960" fails on its empty width.
std::optional<std::pair<int, int>> AppHost::ParseSize(std::string_view _text) {
    const std::size_t x = _text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = PositiveInt(_text.substr(0, x));
    const auto height = PositiveInt(_text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::make_pair(*width, *height);
}

engine::PointerEvent AppHost::MapPointer(const engine::PointerEvent& _event, int _fromWidth,
                                         int _fromHeight, int _toWidth, int _toHeight) {
    engine::PointerEvent mapped = _event;
    // A source size of 0 would divide by zero, so the position is then passed on unscaled. From a
    // width of 540 to one of 1080, x = 100 becomes 200.
    if (_fromWidth > 0 && _fromHeight > 0) {
        mapped.position.x =
            _event.position.x * static_cast<float>(_toWidth) / static_cast<float>(_fromWidth);
        mapped.position.y =
            _event.position.y * static_cast<float>(_toHeight) / static_cast<float>(_fromHeight);
    }
    return mapped;
}

std::filesystem::path AppHost::DefaultShippedDir() {
    const std::filesystem::path executable = engine::Folders::Executable();
    // With the program's folder unknown, the relative path is resolved against the working
    // directory.
    if (executable.empty()) {
        return "data";
    }
    // The error_code overload keeps is_directory from throwing; a folder that cannot be examined
    // counts as not there.
    std::error_code error;
    const std::filesystem::path beside = executable / "data";
    if (std::filesystem::is_directory(beside, error)) {
        return beside;
    }
    // The build tree keeps the shipped folder one level up from the programs.
    const std::filesystem::path above = executable.parent_path().parent_path() / "data";
    if (std::filesystem::is_directory(above, error)) {
        return above;
    }
    // Neither place exists, but a path is returned all the same, which leaves it to Create's
    // folder check to judge it.
    return beside;
}

std::unique_ptr<AppHost> AppHost::Create(const Options& _options, std::string* _error) {
    // Shared exit for the failures below: it reports the reason to the caller and the log. A host
    // that is already partly built is released by its unique_ptr on return.
    auto fail = [&](const std::string& _what) -> std::unique_ptr<AppHost> {
        if (_error != nullptr) {
            *_error = _what;
        }
        engine::Log::Error("AppHost: " + _what);
        return nullptr;
    };
    if (!_options.headless && (!_options.draw || _options.frameTime != 0.0)) {
        return fail("only headless runs may leave out drawing or set the frame time");
    }
    // Written as a negated range so that NaN is refused too: comparisons with NaN are false, and a
    // plain "below 0 or above the maximum" test would let it through.
    if (!(_options.frameTime >= 0.0 && _options.frameTime <= LaunchChecks::kMaxFrameTime)) {
        return fail("frame time " + std::to_string(_options.frameTime) + " is not 0 to " +
                    std::to_string(static_cast<int>(LaunchChecks::kMaxFrameTime)) + " seconds");
    }
    if (_options.width <= 0 || _options.height <= 0 || _options.width > LaunchChecks::kMaxSide ||
        _options.height > LaunchChecks::kMaxSide) {
        return fail("size " + std::to_string(_options.width) + "x" +
                    std::to_string(_options.height) + " is not a picture size (sides 1 to " +
                    std::to_string(LaunchChecks::kMaxSide) + ")");
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<AppHost> host(new AppHost(_options));
    host->m_dataDir = _options.dataDir.empty()
                          ? engine::Folders::PersistentData(kOrganisation, kApplication)
                          : _options.dataDir;
    host->m_shippedDir = _options.shippedDir.empty() ? DefaultShippedDir() : _options.shippedDir;
    // A file in a folder's place would fail far later, at the first save or package read.
    for (const auto& [what, folder] :
         {std::pair{"data", host->m_dataDir}, std::pair{"shipped", host->m_shippedDir}}) {
        if (std::string problem = LaunchChecks::Folder(what, folder); !problem.empty()) {
            return fail(problem);
        }
    }

    if (_options.headless) {
        host->m_loop = std::make_unique<engine::FrameLoop>(engine::FrameLoop::Mode::VIRTUAL,
                                                           _options.frameRate);
        host->m_loop->SetVirtualFrameTime(_options.frameTime);
        host->m_renderer = engine::Renderer::CreateOffscreen(_options.width, _options.height);
        if (!host->m_renderer) {
            return fail("cannot make the offscreen renderer");
        }
    } else {
        host->m_loop =
            std::make_unique<engine::FrameLoop>(engine::FrameLoop::Mode::REAL, _options.frameRate);
        engine::Window::Options window;
        window.title = _options.title;
        window.width = _options.width;
        window.height = _options.height;
        window.hidden = _options.hiddenWindow;
        // The window has to be open before its renderer can be made from it.
        host->m_window = engine::Window::Open(window);
        if (!host->m_window) {
            return fail(
                "no window could be opened (no display?): run with --headless to play "
                "without one");
        }
        host->m_renderer = engine::Renderer::CreateForWindow(*host->m_window);
        if (!host->m_renderer) {
            return fail("cannot make the window's renderer");
        }
        // A window at rest shows idle loops only (a fire, a sparkle): redrawing just their
        // pixels keeps it from drawing the whole screen several times a second.
        host->m_renderer->SetRedrawChangesOnly(true);
    }
    // The scene takes its size from the renderer, not from the options, because the drawn pixels
    // of a window may differ from the size asked for. The scene and the audio use the loop, and
    // the drawer uses the renderer and fonts, so those come first.
    host->m_scene = std::make_unique<engine::Scene>(*host->m_loop, host->m_renderer->Width(),
                                                    host->m_renderer->Height());
    host->m_fonts = std::make_unique<engine::FontChain>(engine::FontChain::Paths::System());
    host->m_drawer = std::make_unique<engine::SceneRenderer>(*host->m_renderer, *host->m_fonts);
    host->m_drawer->SetScreenClear(_options.clearColor);
    host->m_audio = std::make_unique<engine::AudioSystem>(
        *host->m_loop, _options.headless ? engine::AudioSystem::Backend::SILENT
                                         : engine::AudioSystem::Backend::DEVICE);
    return host;
}

std::filesystem::path AppHost::NextScreenshotPath() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    // The frame number keeps apart two screenshots taken within the same second.
    return m_dataDir / ("screenshot-" + std::string(stamp) + "-f" +
                        std::to_string(m_loop->FrameCount()) + ".png");
}

void AppHost::Pump() {
    // Cleared here and not at the end of the frame, because Run still asks afterwards whether this
    // frame had input.
    m_events.clear();
    if (m_window) {
        m_window->PollEvents(m_events);
        if (m_window->QuitRequested()) {
            m_quit = true;
        }
        // The renderer of a window redraws changes only, so areas that did not change would stay
        // lost without a full redraw.
        if (m_window->TakePictureLost()) {
            m_renderer->RedrawAll();
        }
    }
    // Handlers may inject more input; that waits for the next frame.
    std::vector<engine::InputEvent> injected;
    injected.swap(m_injected);
    m_events.insert(m_events.end(), injected.begin(), injected.end());
    for (const engine::InputEvent& event : m_events) {
        Handle(event);
    }
}

void AppHost::Handle(const engine::InputEvent& _event) {
    using Type = engine::InputEvent::Type;
    switch (_event.type) {
        case Type::POINTER_DOWN:
        case Type::POINTER_MOVE:
        case Type::POINTER_UP: {
            const auto pointer = _event.AsPointerEvent();
            if (!pointer) {
                return;
            }
            // Window pixels may differ from drawn pixels (high-density screens); the scene
            // counts in drawn pixels.
            const int fromWidth = m_window ? m_window->Width() : m_renderer->Width();
            const int fromHeight = m_window ? m_window->Height() : m_renderer->Height();
            m_scene->DispatchPointer(MapPointer(*pointer, fromWidth, fromHeight,
                                                m_scene->ScreenWidth(), m_scene->ScreenHeight()));
            return;
        }
        case Type::COMMAND_DOWN:
        case Type::COMMAND_UP:
            if (_event.command == engine::KeyCommand::FULL_SCREEN) {
                return;  // the window switches itself
            }
            if (_event.command == engine::KeyCommand::SCREENSHOT) {
                // Holding the key down sends repeats, which would otherwise each ask for a
                // picture. The release is swallowed as well, so the key handler sees neither half
                // of this command.
                if (_event.type == Type::COMMAND_DOWN && !_event.repeat) {
                    RequestScreenshot(NextScreenshotPath());
                }
                return;
            }
            if (m_keyHandler) {
                m_keyHandler(_event);
            }
            return;
        case Type::RESIZED: {
            const int width = m_renderer->Width();
            const int height = m_renderer->Height();
            // The scene gets the new size before the handler is called, so a handler that lays
            // things out already finds it in place.
            m_scene->SetScreenSize(width, height);
            if (m_resizeHandler) {
                m_resizeHandler(width, height);
            }
            return;
        }
        case Type::QUIT:
            m_quit = true;
            return;
    }
}

void AppHost::Screenshot(const std::filesystem::path& _path) {
    // The reason goes into the error, not only the log: runs log nothing unless asked to.
    auto fail = [this](std::string _why) {
        engine::Log::Error("AppHost: " + _why);
        // The error text is replaced by each later failure, while the flag stays set: one failed
        // screenshot makes Run return 1 even if later ones succeed.
        m_screenshotError = std::move(_why);
        m_screenshotFailed = true;
    };
    if (!Draws()) {
        fail("no screenshot " + _path.string() + ": nothing is drawn");
        return;
    }
    // The path is checked before the renderer tries to write, which gives a more exact reason than
    // the general message below.
    if (std::string problem = LaunchChecks::OutputFile("screenshot", _path); !problem.empty()) {
        fail(problem);
        return;
    }
    if (m_renderer->SaveScreenshot(_path.string())) {  // the renderer logs the file
        m_screenshots.push_back(_path);
    } else {
        fail("screenshot " + _path.string() + ": cannot be written (--log error shows why)");
    }
}

std::string AppHost::OpenUrl(const std::string& _url) {
    std::string error = engine::SystemBrowser::CheckAddress(_url);
    if (!error.empty()) {
        return error;
    }
    // A refused address has already returned and is not recorded. The record is made before the
    // browser is tried, so it also holds addresses that then failed to open.
    m_openedUrls.push_back(_url);
    if (m_options.headless || m_options.hiddenWindow) {
        engine::Log::Info("browser (not opened without a visible window): " + _url);
        return {};
    }
    return engine::SystemBrowser::Open(_url);
}

void AppHost::RunFrame() {
    Pump();
    m_loop->RunFrame();
    // The handler runs after the loop's frame and before drawing, so what it changes in the scene
    // shows in this same picture.
    if (m_frameHandler) {
        m_frameHandler();
    }
    if (Draws()) {
        m_drawer->Draw(*m_scene);  // clears the screen first
    }
    // Both screenshots are taken after drawing and before presenting. The test is for equality, so
    // the one from the options is written once, at its exact frame.
    if (!m_options.screenshotPath.empty() && m_loop->FrameCount() == m_options.screenshotFrame) {
        Screenshot(m_options.screenshotPath);
    }
    // A request made by this frame's input or frame handler is met from this frame's picture. The
    // path is cleared only after use, since Screenshot takes it by reference.
    if (!m_screenshotNext.empty()) {
        Screenshot(m_screenshotNext);
        m_screenshotNext.clear();
    }
    if (Draws()) {
        m_renderer->Present();
    }
    // The limit is tested after the frame has run, so a limit of 0 still plays one frame.
    if (m_options.maxFrames && m_loop->FrameCount() >= *m_options.maxFrames) {
        m_quit = true;
    }
}

int AppHost::Run() {
    while (!m_quit) {
        RunFrame();
        // Without a window there is no sleeping, so headless runs go through their frames as fast
        // as they can.
        if (m_window && !m_quit && m_screenshotNext.empty()) {
            // At rest the window sleeps until input comes or something is due, instead of
            // drawing the same picture 60 times a second.
            const engine::Component::Activity activity = m_scene->CurrentActivity();
            // The loop weighs the scene's activity and whether this frame had input. When it gives
            // no rest time, the next frame starts at once.
            if (const auto rest = m_loop->RestTime(activity == engine::Component::Activity::BUSY,
                                                   activity == engine::Component::Activity::AMBIENT,
                                                   !m_events.empty())) {
                m_window->WaitForEvent(*rest);
            }
        }
    }
    return m_screenshotFailed ? 1 : 0;
}

}  // namespace kw
