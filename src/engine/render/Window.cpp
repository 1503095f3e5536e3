/*
 * Owns one SDL window and the game controllers opened beside it, and turns SDL's event queue into
 * the engine's own input events. Open starts the SDL subsystems and creates the window, and the
 * destructor undoes whatever Open got done. Each PollEvents call drains the queue: keys, buttons
 * and the left stick become commands, mouse and fingers become pointers. What must outlast a
 * single event (finger ids, open controllers, stick positions, held turn keys) lives in State, so
 * events have to be handled in the order they arrive.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// SDL_InitSubSystem takes these as one request and fails when either part does, which is why Open
// has a second try with video alone.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
// Past half its travel the stick counts as pushed; below a third it counts as let go again, so
// a stick resting near the edge of the dead zone does not flicker.
constexpr float kStickPush = 0.5f;
// Between the two limits the held move stays. Pushed to 0.6 a stick starts a move, at 0.4 it still
// holds it, at 0.3 it lets go; a stick brought from rest to 0.4 starts nothing.
constexpr float kStickRelease = 0.33f;

// Physical key positions, so WASD stays where it is on every keyboard layout.
std::optional<KeyCommand> CommandForScancode(SDL_Scancode _code) {
    // Q, E, Z, C and the keypad's corners give the diagonals with a single key. A key not listed
    // yields nullopt, and PollEvents then drops the event before it touches the shift state.
    switch (_code) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_KP_8:
            return KeyCommand::MOVE_UP;
        case SDL_SCANCODE_E:
        case SDL_SCANCODE_KP_9:
            return KeyCommand::MOVE_UP_RIGHT;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_KP_6:
            return KeyCommand::MOVE_RIGHT;
        case SDL_SCANCODE_C:
        case SDL_SCANCODE_KP_3:
            return KeyCommand::MOVE_DOWN_RIGHT;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_KP_2:
            return KeyCommand::MOVE_DOWN;
        case SDL_SCANCODE_Z:
        case SDL_SCANCODE_KP_1:
            return KeyCommand::MOVE_DOWN_LEFT;
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_KP_4:
            return KeyCommand::MOVE_LEFT;
        case SDL_SCANCODE_Q:
        case SDL_SCANCODE_KP_7:
            return KeyCommand::MOVE_UP_LEFT;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return KeyCommand::TURN;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return KeyCommand::ATTACK;
        case SDL_SCANCODE_1:
            return KeyCommand::ITEM_1;
        case SDL_SCANCODE_2:
            return KeyCommand::ITEM_2;
        case SDL_SCANCODE_3:
            return KeyCommand::ITEM_3;
        case SDL_SCANCODE_4:
            return KeyCommand::ITEM_4;
        case SDL_SCANCODE_5:
            return KeyCommand::ITEM_5;
        case SDL_SCANCODE_ESCAPE:
        // Android's back button arrives as this scancode, so it acts like Escape.
        case SDL_SCANCODE_AC_BACK:
            return KeyCommand::BACK;
        case SDL_SCANCODE_TAB:
            return KeyCommand::AUTO;
        case SDL_SCANCODE_F11:
            return KeyCommand::FULL_SCREEN;
        case SDL_SCANCODE_F12:
            return KeyCommand::SCREENSHOT;
        default:
            return std::nullopt;
    }
}

// The d-pad has no diagonals here: two directions pressed together give two separate commands.
// Buttons not listed yield nullopt and are ignored.
std::optional<KeyCommand> CommandForButton(Uint8 _button) {
    switch (_button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCommand::MOVE_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCommand::MOVE_RIGHT;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCommand::MOVE_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCommand::MOVE_LEFT;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCommand::ATTACK;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCommand::BACK;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCommand::MENU;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCommand::AUTO;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCommand::TURN;
        default:
            return std::nullopt;
    }
}

// The stick's eight sectors, clockwise from up (screen y grows downwards).
KeyCommand StickCommand(float _x, float _y) {
    // With x first and y negated the angle starts at up: (0, -1) gives 0, (1, 0) gives pi/2, (-1,
    // 0) gives -pi/2.
    const float angle = std::atan2(_x, -_y);  // 0 up, positive clockwise
    const float pi = 3.14159265f;
    // Rounding to the nearest eighth of a turn centres each sector on its direction, so up covers
    // 22.5 degrees to either side.
    int sector = static_cast<int>(std::lround(angle / (pi / 4.0f)));
    // The rounded value runs from -4 to 4. Adding 8 before the remainder keeps it from going
    // negative: left is -2 and becomes 6, while -4 and 4 both become 4, down.
    sector = (sector + 8) % 8;
    // Relies on KeyCommand listing the eight moves one after another, clockwise from MOVE_UP.
    // Reordering them or putting a value between them would turn the stick's directions.
    return static_cast<KeyCommand>(static_cast<int>(KeyCommand::MOVE_UP) + sector);
}

}  // namespace

// Everything that uses SDL's types, plus the input state carried from one event to the next.
// Controllers and sticks are both keyed by SDL's joystick instance id.
struct Window::State {
    SDL_Window* window = nullptr;
    // Set only once SDL_InitSubSystem has succeeded, so the destructor never quits subsystems that
    // were not started.
    bool subsystemsStarted = false;
    Uint32 subsystems = 0;
    // Touch fingers to our pointer ids.
    std::map<SDL_FingerID, int> fingers;
    // Owned handles: each entry is closed once, either when its controller is removed or in the
    // destructor.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // The left stick of each controller, and the move it holds down.
    struct Stick {
        float x = 0.0f;
        float y = 0.0f;
        KeyCommand held = KeyCommand::NONE;
    };
    std::map<SDL_JoystickID, Stick> sticks;
    bool shiftHeld = false;
    // A count rather than a flag, because several controllers can hold the shoulder button: when
    // one of two lets go, 1 is left and the turn stays held.
    int shoulderHeld = 0;

    bool TurnHeld() const { return shiftHeld || shoulderHeld > 0; }

    // Gives the pointer id of a finger. An unknown finger gets a new id only when _create is set,
    // otherwise the result is -1.
    int FingerPointer(SDL_FingerID _finger, bool _create) {
        auto it = fingers.find(_finger);
        if (it != fingers.end()) {
            return it->second;
        }
        if (!_create) {
            return -1;
        }
        // Takes the smallest id from 1 up that no finger on the screen has. With 1 and 2 down and
        // 1 lifted, the next finger gets 1 again, so ids stay small and no two fingers share one.
        int id = 1;
        while (std::any_of(fingers.begin(), fingers.end(),
                           [id](const auto& _entry) { return _entry.second == id; })) {
            ++id;
        }
        fingers[_finger] = id;
        return id;
    }
};

Window::Window() : m_state(std::make_unique<State>()) {}

// Controllers and the window go before the subsystems they depend on. It also cleans up after a
// failed Open, so every step checks whether its part exists.
Window::~Window() {
    for (auto& [id, controller] : m_state->pads) {
        SDL_GameControllerClose(controller);
    }
    if (m_state->window != nullptr) {
        SDL_DestroyWindow(m_state->window);
    }
    if (m_state->subsystemsStarted) {
        SDL_QuitSubSystem(m_state->subsystems);
    }
}

// Returns null on failure. The half-built window is then destroyed by its unique_ptr, which
// releases whatever had been started by that point.
std::unique_ptr<Window> Window::Open(const Options& _options) {
    std::unique_ptr<Window> window(new Window());
    State& state = *window->m_state;
    state.subsystems = kSubsystems;
    if (SDL_InitSubSystem(state.subsystems) != 0) {
        // A machine without controller support still gets its window.
        Log::Warn(std::string("Window: no game controllers (") + SDL_GetError() + ")");
        // The narrower mask is stored, since the destructor quits exactly what state.subsystems
        // names.
        state.subsystems = SDL_INIT_VIDEO;
        if (SDL_InitSubSystem(state.subsystems) != 0) {
            Log::Error(std::string("Window: no video driver (") + SDL_GetError() + ")");
            return nullptr;
        }
    }
    state.subsystemsStarted = true;
    // Without a display SDL falls back to a driver that draws into memory: a window nobody sees,
    // waiting for input that never comes. Only a run that names such a driver gets one.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // SDL also reads this hint from the environment, so a run can name its driver there. Unset and
    // empty both count as not asked.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
        Log::Error("Window: no display (the video driver fell back to \"" + driver + "\")");
        return nullptr;
    }
    Uint32 flags = 0;
    if (_options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (_options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    state.window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, _options.width, _options.height, flags);
    if (state.window == nullptr) {
        Log::Error(std::string("Window: cannot open (") + SDL_GetError() + ")");
        return nullptr;
    }
    // A refusal is only logged by SetFullScreen; the window is still returned, in its normal size.
    if (_options.fullScreen) {
        window->SetFullScreen(true);
    }
    return window;
}

// The SDL_Window behind an untyped pointer. It stays owned by this object and is gone after the
// destructor.
void* Window::NativeHandle() const {
    return m_state->window;
}

// Asked from SDL on each call, so it follows every resize. The unit is SDL's window coordinates,
// the same as in mouse events.
int Window::Width() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_state->window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(m_state->window, &w, &h);
    return h;
}

void Window::SetFullScreen(bool _fullScreen) {
    // The desktop variant keeps the display's current mode and stretches the window over it; 0
    // goes back to a normal window.
    if (SDL_SetWindowFullscreen(m_state->window, _fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        Log::Warn(std::string("Window: full screen refused (") + SDL_GetError() + ")");
        return;
    }
    // Reached only when SDL agreed, so the flag keeps describing the window's real state after a
    // refusal.
    m_fullScreen = _fullScreen;
}

void Window::SetTitle(const std::string& _title) {
    SDL_SetWindowTitle(m_state->window, _title.c_str());
}

void Window::WaitForEvent(double _seconds) {
    // Limits one wait to ten seconds: 0.25 gives 250 ms, 60 gives 10000 ms. Negative times and
    // anything under a millisecond become 0 and return at once.
    const int milliseconds = static_cast<int>(std::clamp(_seconds, 0.0, 10.0) * 1000.0);
    if (milliseconds > 0) {
        // With a null event SDL leaves what arrived in the queue, so the next PollEvents still
        // finds it.
        SDL_WaitEventTimeout(nullptr, milliseconds);
    }
}

// Changes only while PollEvents handles controllers being added or removed, so it is 0 until the
// first poll.
int Window::ControllerCount() const {
    return static_cast<int>(m_state->pads.size());
}

// Appends to _events without clearing it, so emptying the list between calls is up to the caller.
void Window::PollEvents(std::vector<InputEvent>& _events) {
    State& state = *m_state;
    auto command = [&](InputEvent::Type _type, KeyCommand _command, bool _repeat) {
        InputEvent event;
        event.type = _type;
        event.command = _command;
        event.repeat = _repeat;
        // Read at the moment the event is made. The cases below therefore update shiftHeld or
        // shoulderHeld first, and a turn key's own press already reports the turn as held.
        event.turnHeld = state.TurnHeld();
        _events.push_back(event);
    };
    auto pointer = [&](InputEvent::Type _type, int _id, float _x, float _y, bool _pressed) {
        InputEvent event;
        event.type = _type;
        event.pointerId = _id;
        event.x = _x;
        event.y = _y;
        event.pressed = _pressed;
        _events.push_back(event);
    };

    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: {
                m_quitRequested = true;
                InputEvent event;
                event.type = InputEvent::Type::QUIT;
                _events.push_back(event);
                break;
            }
            // SDL sends these when the contents of render targets, or all textures, were lost.
            // Only the flag is raised; no input event is added.
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                m_pictureLost = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    m_pictureLost = true;
                }
                // SDL sends this for every change of size, whether by the user or by the program,
                // with the new width and height in data1 and data2.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    InputEvent event;
                    event.type = InputEvent::Type::RESIZED;
                    event.width = e.window.data1;
                    event.height = e.window.data2;
                    _events.push_back(event);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const auto mapped = CommandForScancode(e.key.keysym.scancode);
                if (!mapped) {
                    break;
                }
                if (*mapped == KeyCommand::TURN) {
                    state.shiftHeld = down;
                } else {
                    // Catches a shift that went down without its own key event being seen. This
                    // can only set the flag; clearing it is left to the shift key's own release.
                    state.shiftHeld = state.shiftHeld || (e.key.keysym.mod & KMOD_SHIFT) != 0;
                }
                // Key repeat is left out, or holding the key would flip the mode again and again.
                // The command is still passed on below.
                if (*mapped == KeyCommand::FULL_SCREEN && down && e.key.repeat == 0) {
                    ToggleFullScreen();
                }
                command(down ? InputEvent::Type::COMMAND_DOWN : InputEvent::Type::COMMAND_UP,
                        *mapped, e.key.repeat != 0);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as fingers below; SDL's mouse copies of them would double them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                    break;
                }
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::POINTER_DOWN
                                                      : InputEvent::Type::POINTER_UP,
                        InputEvent::kMousePointer, static_cast<float>(e.button.x),
                        static_cast<float>(e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                // Moves are reported with the button up as well; pressed tells a drag from a
                // hover.
                pointer(InputEvent::Type::POINTER_MOVE, InputEvent::kMousePointer,
                        static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                        (e.motion.state & SDL_BUTTON_LMASK) != 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const int id = state.FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) {
                    break;  // a finger that went down before the window saw it
                }
                // SDL gives finger positions as fractions of the window, so 0.5 in a window 800
                // wide becomes 400, matching the mouse's coordinates.
                const float x = e.tfinger.x * static_cast<float>(Width());
                const float y = e.tfinger.y * static_cast<float>(Height());
                if (e.type == SDL_FINGERDOWN) {
                    pointer(InputEvent::Type::POINTER_DOWN, id, x, y, true);
                } else if (e.type == SDL_FINGERMOTION) {
                    pointer(InputEvent::Type::POINTER_MOVE, id, x, y, true);
                } else {
                    // The id was read above, so the entry can go before the release is reported;
                    // the id is then free for the next finger.
                    state.fingers.erase(e.tfinger.fingerId);
                    pointer(InputEvent::Type::POINTER_UP, id, x, y, false);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED: {
                // Here which is a device index, good only for opening. In the removed event it is
                // the instance id, the key of the maps.
                SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
                if (controller == nullptr) {
                    Log::Warn(std::string("Window: controller refused (") + SDL_GetError() + ")");
                    break;
                }
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                // Opening a controller again returns the same handle with one more reference, so
                // the close gives back just that extra one and the stored handle stays open.
                if (state.pads.count(id) != 0) {
                    SDL_GameControllerClose(controller);  // opened already (added twice)
                    break;
                }
                state.pads[id] = controller;
                Log::Info(std::string("Controller ") + SDL_GameControllerName(controller));
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                // A move held by the stick of a pulled controller is let go.
                auto stick = state.sticks.find(e.cdevice.which);
                if (stick != state.sticks.end()) {
                    if (stick->second.held != KeyCommand::NONE) {
                        // Has to come before the erase, which would invalidate the iterator the
                        // held move is read through.
                        command(InputEvent::Type::COMMAND_UP, stick->second.held, false);
                    }
                    state.sticks.erase(stick);
                }
                auto it = state.pads.find(e.cdevice.which);
                if (it != state.pads.end()) {
                    SDL_GameControllerClose(it->second);
                    state.pads.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                const auto mapped = CommandForButton(e.cbutton.button);
                if (!mapped) {
                    break;
                }
                if (*mapped == KeyCommand::TURN) {
                    // The floor at 0 keeps a release whose press was never seen from cancelling
                    // out a later press.
                    state.shoulderHeld = std::max(0, state.shoulderHeld + (down ? 1 : -1));
                }
                command(down ? InputEvent::Type::COMMAND_DOWN : InputEvent::Type::COMMAND_UP,
                        *mapped, false);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX &&
                    e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
                    break;
                }
                // The first motion of a controller creates its stick at rest. An event carries a
                // single axis, so the other one is remembered here for the length and the angle.
                State::Stick& stick = state.sticks[e.caxis.which];
                // The axis runs from -32768 to 32767, so full negative travel would land just past
                // -1 without the clamp.
                const float value = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
                (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = value;
                const float length = std::hypot(stick.x, stick.y);
                KeyCommand next = stick.held;
                if (length >= kStickPush) {
                    next = StickCommand(stick.x, stick.y);
                } else if (length < kStickRelease) {
                    next = KeyCommand::NONE;
                }
                if (next != stick.held) {
                    // The old move is released before the new one starts, so a stick never holds
                    // two. Rolling from up to up-right gives MOVE_UP up, then MOVE_UP_RIGHT down.
                    if (stick.held != KeyCommand::NONE) {
                        command(InputEvent::Type::COMMAND_UP, stick.held, false);
                    }
                    if (next != KeyCommand::NONE) {
                        command(InputEvent::Type::COMMAND_DOWN, next, false);
                    }
                    stick.held = next;
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
