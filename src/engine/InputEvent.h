#pragma once

#include "engine/KeyCommand.h"

namespace engine {

// One input of a frame, turned from SDL's mouse, touch, keyboard, controller and window events.
struct InputEvent {
    enum class Type {
        POINTER_DOWN,
        POINTER_MOVE,
        POINTER_UP,
        COMMAND_DOWN,
        COMMAND_UP,
        RESIZED,
        QUIT,
    };

    // The mouse is pointer -1; touches number from 0, lowest free first.
    static constexpr int kMousePointer = -1;

    Type type = Type::POINTER_MOVE;
    // Pointers: id and position in window pixels (origin top-left); pressed tells a drag from a
    // hover on POINTER_MOVE.
    int pointerId = kMousePointer;
    float x = 0.0f;
    float y = 0.0f;
    bool pressed = false;
    // Commands: what, whether it is the keyboard's auto-repeat, and whether turning (Shift or
    // the left shoulder) is held with it.
    KeyCommand command = KeyCommand::NONE;
    bool repeat = false;
    bool turnHeld = false;
    // RESIZED: the new window size in pixels.
    int width = 0;
    int height = 0;
};

}  // namespace engine
