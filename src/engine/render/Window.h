#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

class Renderer;

// The game's one window (portrait by default) and the pump that turns SDL's mouse, touch,
// keyboard, controller and window events into engine input events.
class Window {
public:
    struct Options {
        std::string title = "Kindlewood";
        int width = 540;
        int height = 960;
        bool resizable = true;
        bool fullScreen = false;
        // Tests and tools open a window nobody sees.
        bool hidden = false;
    };

    // Null and a log line when no video driver can open a window.
    static std::unique_ptr<Window> Open(const Options& _options);

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int Width() const;
    int Height() const;
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool _fullScreen);
    void ToggleFullScreen() { SetFullScreen(!m_fullScreen); }
    void SetTitle(const std::string& _title);

    // Takes every pending event and appends what it means to _events. F11 also switches full
    // screen here; a close request also sets QuitRequested.
    void PollEvents(std::vector<InputEvent>& _events);
    bool QuitRequested() const { return m_quitRequested; }
    // Whether the window's picture was uncovered or lost (its render targets reset) since the
    // last call: a renderer that shows only changed frames must show the next one whole.
    bool TakePictureLost() { return std::exchange(m_pictureLost, false); }
    // Sleeps until an event arrives or _seconds pass; the event stays for PollEvents. A window
    // at rest waits here instead of drawing the same picture again.
    void WaitForEvent(double _seconds);

    // Number of game controllers open now.
    int ControllerCount() const;

private:
    friend class Renderer;
    struct State;
    Window();
    void* NativeHandle() const;

    std::unique_ptr<State> m_state;
    bool m_fullScreen = false;
    bool m_quitRequested = false;
    bool m_pictureLost = false;
};

}  // namespace engine
