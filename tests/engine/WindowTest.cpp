/*
 * Pushes hand-made SDL events into SDL's queue and checks what the window's PollEvents turns them
 * into: commands from keys, controller buttons and the stick, pointers from mouse and touch, and a
 * quit request. Events come out in the order they went in, so the tests push a run of them, poll,
 * and compare by index. One further test draws through a renderer made for the window and reads
 * the pixels back.
 */
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/render/Renderer.h"

namespace {

using engine::InputEvent;
using engine::KeyCommand;
using Type = InputEvent::Type;

// A real window on SDL's dummy video driver: the event pump and the window's renderer run as
// in the game, with nothing shown.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it has to be set before the
        // window is opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Window::Options options;
        options.hidden = true;
        window = engine::Window::Open(options);
        ASSERT_NE(window, nullptr);
        // The tests count events exactly and read them by index. Start-up events left in the queue
        // would shift every index.
        std::vector<InputEvent> ignored;
        window->PollEvents(ignored);  // the window's own start-up events
    }

    // Only queues the event; it is translated at the next Poll. The key symbol is left at zero, so
    // a test that uses this helper depends on the scancode and the modifiers alone.
    static void Key(SDL_Scancode _code, bool _down, Uint16 _mod = KMOD_NONE, bool _repeat = false) {
        SDL_Event e{};
        e.type = _down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = _down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = _repeat ? 1 : 0;
        e.key.keysym.scancode = _code;
        e.key.keysym.mod = _mod;
        SDL_PushEvent(&e);
    }

    // Starts from a fresh vector, so the result holds the events of this poll and nothing from an
    // earlier one.
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> events;
        window->PollEvents(events);
        return events;
    }

    // GoogleTest builds a new fixture for each test, so full-screen state, held keys and the quit
    // flag do not pass from one test's window to the next.
    std::unique_ptr<engine::Window> window;
};

TEST_F(WindowTest, OpensPortraitAndDrawsThroughTheSameRenderer) {
    EXPECT_EQ(window->Width(), 540);
    EXPECT_EQ(window->Height(), 960);
    auto renderer = engine::Renderer::CreateForWindow(*window);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetBackend(), engine::Renderer::Backend::WINDOW);
    EXPECT_EQ(renderer->Width(), 540);
    // The clear paints everything blue and the rectangle then covers 0 to 10 on both axes in red,
    // so (5, 5) must read red and (50, 50) blue. The pixels are read before Present, because SDL
    // does not promise what the back buffer holds after it.
    renderer->Clear(engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    renderer->FillRect(engine::Renderer::Rect{0, 0, 10, 10}, engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    const auto pixels = renderer->ReadPixels();
    EXPECT_EQ(pixels.At(5, 5), (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pixels.At(50, 50), (engine::Color{0.0f, 0.0f, 1.0f, 1.0f}));
    renderer->Present();
}

TEST_F(WindowTest, KeysBecomeCommands) {
    struct Case {
        SDL_Scancode code;
        KeyCommand command;
    };
    // Several keys may share a command: arrows, keypad digits and letters all move. The letters go
    // by their place around S, so Q is up-left and C is down-right. Scancodes name the physical
    // key, which keeps this shape on other keyboard layouts.
    const Case cases[] = {
        {SDL_SCANCODE_UP, KeyCommand::MOVE_UP},
        {SDL_SCANCODE_W, KeyCommand::MOVE_UP},
        {SDL_SCANCODE_KP_9, KeyCommand::MOVE_UP_RIGHT},
        {SDL_SCANCODE_E, KeyCommand::MOVE_UP_RIGHT},
        {SDL_SCANCODE_D, KeyCommand::MOVE_RIGHT},
        {SDL_SCANCODE_C, KeyCommand::MOVE_DOWN_RIGHT},
        {SDL_SCANCODE_KP_2, KeyCommand::MOVE_DOWN},
        {SDL_SCANCODE_Z, KeyCommand::MOVE_DOWN_LEFT},
        {SDL_SCANCODE_LEFT, KeyCommand::MOVE_LEFT},
        {SDL_SCANCODE_Q, KeyCommand::MOVE_UP_LEFT},
        {SDL_SCANCODE_SPACE, KeyCommand::ATTACK},
        {SDL_SCANCODE_RETURN, KeyCommand::ATTACK},
        {SDL_SCANCODE_1, KeyCommand::ITEM_1},
        {SDL_SCANCODE_5, KeyCommand::ITEM_5},
        {SDL_SCANCODE_ESCAPE, KeyCommand::BACK},
        {SDL_SCANCODE_TAB, KeyCommand::AUTO},
        {SDL_SCANCODE_F12, KeyCommand::SCREENSHOT},
    };
    for (const Case& c : cases) {
        // Press and release are polled together, so each case yields exactly two events and leaves
        // no key held for the next one.
        Key(c.code, true);
        Key(c.code, false);
        const auto events = Poll();
        ASSERT_EQ(events.size(), 2u) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(events[0].type, Type::COMMAND_DOWN);
        EXPECT_EQ(events[0].command, c.command) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(events[1].type, Type::COMMAND_UP);
        EXPECT_FALSE(events[0].turnHeld);
    }
    // Directions run from 0 for up to 7 for up-left, one for each of the eight moves. A command
    // that is no move gives -1, so callers must test for that before using the result as a
    // direction.
    EXPECT_EQ(engine::MoveDirection(KeyCommand::MOVE_UP), 0);
    EXPECT_EQ(engine::MoveDirection(KeyCommand::MOVE_UP_LEFT), 7);
    EXPECT_EQ(engine::MoveDirection(KeyCommand::ATTACK), -1);

    // Keys that mean nothing to the game make no events.
    Key(SDL_SCANCODE_F5, true);
    EXPECT_TRUE(Poll().empty());
}

TEST_F(WindowTest, ShiftHeldTurnsAndRepeatsAreMarked) {
    // Shift is a command of its own and also a mark on others. The five events are TURN down, left
    // with the turn held, its repeat, TURN up, and left again without the mark.
    Key(SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_A, true, KMOD_LSHIFT);
    Key(SDL_SCANCODE_A, true, KMOD_LSHIFT, true);
    Key(SDL_SCANCODE_LSHIFT, false);
    Key(SDL_SCANCODE_A, true);
    const auto events = Poll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].command, KeyCommand::TURN);
    EXPECT_EQ(events[1].command, KeyCommand::MOVE_LEFT);
    EXPECT_TRUE(events[1].turnHeld);
    EXPECT_TRUE(events[2].repeat);
    EXPECT_EQ(events[3].type, Type::COMMAND_UP);
    EXPECT_FALSE(events[4].turnHeld);
}

TEST_F(WindowTest, MouseAndTouchBecomePointersInWindowPixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    // SDL's mouse copy of a touch is left out: the finger itself comes below.
    e.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&e);
    // SDL gives finger positions as fractions of the window, not pixels. In a window of 540 by
    // 960, (0.5, 0.25) becomes (270, 240).
    auto finger = [](Uint32 _type, SDL_FingerID _id, float _x, float _y) {
        SDL_Event f{};
        f.type = _type;
        f.tfinger.fingerId = _id;
        f.tfinger.x = _x;
        f.tfinger.y = _y;
        SDL_PushEvent(&f);
    };
    // SDL's finger ids can be any number, so the window hands out small ones of its own: 77
    // becomes pointer 1 and 78 becomes pointer 2.
    finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);   // takes the freed id 0
    finger(SDL_FINGERMOTION, 5, 0.0f, 0.0f);  // never went down here
    const auto events = Poll();
    // Eight events were pushed and six come out. The click marked as a touch copy and the motion
    // of finger 5 leave nothing.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, Type::POINTER_DOWN);
    EXPECT_EQ(events[0].pointerId, InputEvent::kMousePointer);
    EXPECT_FLOAT_EQ(events[0].x, 100.0f);
    EXPECT_FLOAT_EQ(events[0].y, 200.0f);
    EXPECT_EQ(events[1].pointerId, 1);
    EXPECT_FLOAT_EQ(events[1].x, 270.0f);
    EXPECT_FLOAT_EQ(events[1].y, 240.0f);
    EXPECT_EQ(events[2].pointerId, 2);
    EXPECT_EQ(events[3].type, Type::POINTER_MOVE);
    EXPECT_TRUE(events[3].pressed);
    EXPECT_FLOAT_EQ(events[3].y, 480.0f);
    EXPECT_EQ(events[4].type, Type::POINTER_UP);
    EXPECT_EQ(events[4].pointerId, 1);
    // Finger 77 has lifted, so finger 79 gets pointer 1 again, while 78 still holds 2. An id
    // therefore names a finger only between its down and its up.
    EXPECT_EQ(events[5].pointerId, 1);
    EXPECT_FLOAT_EQ(events[5].x, 540.0f);

    // What the scene's pointer dispatch takes.
    const auto down = events[1].AsPointerEvent();
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->type, engine::PointerEvent::Type::DOWN);
    EXPECT_EQ(down->pointerId, 1);
    EXPECT_EQ(down->position, (engine::Vector2{270.0f, 240.0f}));
    EXPECT_EQ(events[3].AsPointerEvent()->type, engine::PointerEvent::Type::MOVE);
    EXPECT_EQ(events[4].AsPointerEvent()->type, engine::PointerEvent::Type::UP);
    // A move with nothing pressed is a hover, for which the scene has no pointer event. Callers
    // must check the optional, as command events give none either.
    InputEvent hover = events[3];
    hover.pressed = false;
    EXPECT_FALSE(hover.AsPointerEvent().has_value());
    InputEvent key;
    key.type = Type::COMMAND_DOWN;
    EXPECT_FALSE(key.AsPointerEvent().has_value());
}

TEST_F(WindowTest, ControllerButtonsAndStickSectors) {
    auto button = [](Uint8 _button, bool _down) {
        SDL_Event e{};
        e.type = _down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 3;
        e.cbutton.button = _button;
        SDL_PushEvent(&e);
    };
    auto axis = [](Uint8 _axis, Sint16 _value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = _axis;
        e.caxis.value = _value;
        SDL_PushEvent(&e);
    };
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_B, true);
    button(SDL_CONTROLLER_BUTTON_START, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    // Pressed while the left shoulder is down, so this move carries the turn mark. The D-pad press
    // before the shoulder does not: the mark reflects the state at the time of each event.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    button(SDL_CONTROLLER_BUTTON_Y, true);
    auto events = Poll();
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].command, KeyCommand::ATTACK);
    EXPECT_EQ(events[1].command, KeyCommand::BACK);
    EXPECT_EQ(events[2].command, KeyCommand::MENU);
    EXPECT_EQ(events[3].command, KeyCommand::MOVE_LEFT);
    EXPECT_FALSE(events[3].turnHeld);
    EXPECT_EQ(events[4].command, KeyCommand::TURN);
    EXPECT_TRUE(events[5].turnHeld);
    EXPECT_EQ(events[7].command, KeyCommand::AUTO);

    // Right, then down too: the down-right move; a small wobble keeps it; x centred leaves down;
    // both centred let it go.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    // SDL's y axis grows downwards, so two equal positive values point at the middle of the
    // down-right sector. Dropping y to 29000 stays inside that sector and makes no event.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 29000);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    events = Poll();
    // A change of sector releases the old move before it presses the new one, so two moves are
    // never held at once. The five axis events give 1, 2, 0, 2 and 1 commands, six in all.
    const std::vector<std::pair<Type, KeyCommand>> expected = {
        {Type::COMMAND_DOWN, KeyCommand::MOVE_RIGHT},
        {Type::COMMAND_UP, KeyCommand::MOVE_RIGHT},
        {Type::COMMAND_DOWN, KeyCommand::MOVE_DOWN_RIGHT},
        {Type::COMMAND_UP, KeyCommand::MOVE_DOWN_RIGHT},  // x centred: only down is left
        {Type::COMMAND_DOWN, KeyCommand::MOVE_DOWN},
        {Type::COMMAND_UP, KeyCommand::MOVE_DOWN},
    };
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].type, expected[i].first) << i;
        EXPECT_EQ(events[i].command, expected[i].second) << i;
    }
}

TEST_F(WindowTest, WindowEventsAndFullScreen) {
    Key(SDL_SCANCODE_F11, true);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The poll itself switches to full screen, besides reporting the command. Only the first and
    // last events are checked, since the switch may put window events between them.
    const auto events = Poll();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().command, KeyCommand::FULL_SCREEN);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_EQ(events.back().type, Type::QUIT);
    EXPECT_TRUE(window->QuitRequested());
    window->ToggleFullScreen();
    EXPECT_FALSE(window->IsFullScreen());
}

}  // namespace
