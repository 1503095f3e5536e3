#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/PointerEvent.h"

namespace engine {
class AudioSystem;
class FontChain;
class FrameLoop;
class Renderer;
class Scene;
class SceneRenderer;
class Window;
}  // namespace engine

namespace kw {

// The running program around the game: the frame loop, the scene, the window with its hardware
// renderer (or, headless, an offscreen software renderer on the virtual clock), the scene
// drawer with the system fonts, the audio, and the per-frame pump that turns window input into
// scene pointer events and key commands.
//
// One frame: input (window events, then injected ones), the loop's frame (tasks, scene update,
// deferred destruction), the frame handler, drawing, the screenshot due at this frame, present.
// Headless runs may leave out the drawing and the presenting (Options::draw).
class AppHost {
public:
    struct Options {
        bool headless = false;
        // Window size, or the offscreen picture's size headless.
        int width = 540;
        int height = 960;
        int frameRate = 60;
        std::string title = "Kindlewood";
        // Tests open a window nobody sees.
        bool hiddenWindow = false;
        // Empty: the platform's folder for the game's own files.
        std::filesystem::path dataDir;
        // Empty: "data" beside the executable (or beside its folder, as in the build tree).
        std::filesystem::path shippedDir;
        // Run stops after this many frames; no limit when absent.
        std::optional<std::int64_t> maxFrames;
        // A screenshot written when this frame has been drawn (frame counts from 1).
        std::string screenshotPath;
        std::int64_t screenshotFrame = 1;
        engine::Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
        // Headless only. False: frames run the loop and the scene but never draw or present
        // (nobody looks, as in the balance simulator); screenshots then fail.
        bool draw = true;
        // Headless only: seconds per frame of the virtual clock; 0 for 1/frameRate.
        double frameTime = 0.0;
    };

    // Key commands (COMMAND_DOWN and COMMAND_UP) other than full screen and screenshot.
    using KeyHandler = std::function<void(const engine::InputEvent&)>;
    // Called after a window resize with the new drawing size.
    using ResizeHandler = std::function<void(int _width, int _height)>;
    using FrameHandler = std::function<void()>;

    // Null, with the reason in *_error, when the window or the renderer cannot be made.
    static std::unique_ptr<AppHost> Create(const Options& _options, std::string* _error);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // "540x960" to {540, 960}; nothing for anything else (both sides above 0).
    static std::optional<std::pair<int, int>> ParseSize(std::string_view _text);
    // A pointer event in window pixels mapped to a screen of another size.
    static engine::PointerEvent MapPointer(const engine::PointerEvent& _event, int _fromWidth,
                                           int _fromHeight, int _toWidth, int _toHeight);
    // The default shipped folder: "data" beside the executable, else beside its folder.
    static std::filesystem::path DefaultShippedDir();

    const Options& GetOptions() const { return m_options; }
    bool IsHeadless() const { return m_options.headless; }
    bool Draws() const { return !m_options.headless || m_options.draw; }
    engine::FrameLoop& Loop() { return *m_loop; }
    engine::Scene& GetScene() { return *m_scene; }
    engine::Renderer& GetRenderer() { return *m_renderer; }
    engine::SceneRenderer& Drawer() { return *m_drawer; }
    engine::FontChain& Fonts() { return *m_fonts; }
    engine::AudioSystem& Audio() { return *m_audio; }
    // Null headless.
    engine::Window* GetWindow() { return m_window.get(); }
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    const std::filesystem::path& ShippedDir() const { return m_shippedDir; }

    void SetKeyHandler(KeyHandler _handler) { m_keyHandler = std::move(_handler); }
    void SetResizeHandler(ResizeHandler _handler) { m_resizeHandler = std::move(_handler); }
    void SetFrameHandler(FrameHandler _handler) { m_frameHandler = std::move(_handler); }

    // Input handled at the next frame as if the window had sent it (pointers in window pixels;
    // headless, in picture pixels). Tests and scripted runs drive the game with it.
    void PushInput(const engine::InputEvent& _event) { m_injected.push_back(_event); }

    // Writes a screenshot of the next frame drawn.
    void RequestScreenshot(std::filesystem::path _path) { m_screenshotNext = std::move(_path); }
    // Where F12 writes: "screenshot-<date>-<time>-f<frame>.png" in the data folder.
    std::filesystem::path NextScreenshotPath() const;
    // Paths of the screenshots written so far, and whether one failed.
    const std::vector<std::filesystem::path>& Screenshots() const { return m_screenshots; }
    bool ScreenshotFailed() const { return m_screenshotFailed; }
    // Why the last screenshot that failed was not written ("screenshot out/a.png: no folder
    // out"); empty while none failed.
    const std::string& ScreenshotError() const { return m_screenshotError; }

    // Opens _url in the system browser; headless runs and hidden windows (nobody is there to
    // read the page) only record the request. Addresses other than http(s) are refused. The
    // error, or empty.
    std::string OpenUrl(const std::string& _url);
    // The addresses opened or recorded so far, in order.
    const std::vector<std::string>& OpenedUrls() const { return m_openedUrls; }

    void RunFrame();
    // Frames until Quit, a window close or the frame limit. 0, or 1 when a screenshot failed.
    int Run();
    void Quit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

private:
    explicit AppHost(const Options& _options);
    void Pump();
    void Handle(const engine::InputEvent& _event);
    void Screenshot(const std::filesystem::path& _path);

    Options m_options;
    std::filesystem::path m_dataDir;
    std::filesystem::path m_shippedDir;
    std::unique_ptr<engine::FrameLoop> m_loop;
    std::unique_ptr<engine::Scene> m_scene;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<engine::FontChain> m_fonts;
    std::unique_ptr<engine::SceneRenderer> m_drawer;
    std::unique_ptr<engine::AudioSystem> m_audio;
    KeyHandler m_keyHandler;
    ResizeHandler m_resizeHandler;
    FrameHandler m_frameHandler;
    std::vector<engine::InputEvent> m_events;
    std::vector<engine::InputEvent> m_injected;
    std::filesystem::path m_screenshotNext;
    std::vector<std::filesystem::path> m_screenshots;
    bool m_screenshotFailed = false;
    std::string m_screenshotError;
    std::vector<std::string> m_openedUrls;
    bool m_quit = false;
};

}  // namespace kw
