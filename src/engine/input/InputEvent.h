#pragma once

#include <optional>

#include "engine/input/KeyCommand.h"
#include "engine/scene/PointerEvent.h"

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

    // The mouse is pointer 0; touches number from 1, lowest free first (the scene's pointer
    // events count the same way).
    static constexpr int kMousePointer = 0;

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

    // The pointer event for the scene's dispatch; nothing for other events and for a mouse
    // moving with no button down (the UI has no hover).
    std::optional<PointerEvent> AsPointerEvent() const {
        PointerEvent pointer;
        pointer.position = Vector2{x, y};
        pointer.pointerId = pointerId;
        switch (type) {
            case Type::POINTER_DOWN:
                pointer.type = PointerEvent::Type::DOWN;
                return pointer;
            case Type::POINTER_MOVE:
                if (!pressed) {
                    return std::nullopt;
                }
                pointer.type = PointerEvent::Type::MOVE;
                return pointer;
            case Type::POINTER_UP:
                pointer.type = PointerEvent::Type::UP;
                return pointer;
            default:
                return std::nullopt;
        }
    }
};

}  // namespace engine
