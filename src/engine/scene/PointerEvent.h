#pragma once

#include "engine/base/Vector2.h"

namespace engine {

// One pointer input as the platform reports it: a mouse button or a finger
// going down, moving or going up, in screen pixels (origin top left, y down).
struct PointerEvent {
    enum class Type { DOWN, MOVE, UP };

    Type type = Type::DOWN;
    Vector2 position;
    int pointerId = 0;  // the mouse is 0; fingers count from 1
};

}  // namespace engine
