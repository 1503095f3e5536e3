#pragma once

#include "engine/base/Vector2.h"

namespace engine {

// The rectangle of a user-interface node in its own local space: a size and the
// pivot (0..1 in each axis) that sits at the node's position. Hit tests and
// layout use it.
struct UiRect {
    Vector2 size;
    Vector2 pivot{0.5f, 0.5f};

    float Left() const { return -pivot.x * size.x; }
    float Bottom() const { return -pivot.y * size.y; }
    float Right() const { return (1.0f - pivot.x) * size.x; }
    float Top() const { return (1.0f - pivot.y) * size.y; }
    bool Contains(Vector2 _local) const {
        return _local.x >= Left() && _local.x <= Right() && _local.y >= Bottom() &&
               _local.y <= Top();
    }
    bool operator==(const UiRect&) const = default;
};

}  // namespace engine
