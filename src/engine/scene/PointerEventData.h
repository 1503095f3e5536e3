#pragma once

#include "engine/base/Vector2.h"

namespace engine {

class Node;

// What a pointer handler receives: where the pointer is, where it went down
// and, already mapped for the receiving node, the position in that node's local
// space (its rect's coordinates).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;           // screen pixels, origin top left, y down
    Vector2 pressPosition;      // screen pixels at the down event
    Vector2 delta;              // screen pixels since the previous event of this pointer
    Vector2 localPosition;      // in the receiving node's local space (y up)
    Node* pressNode = nullptr;  // the node that took the down event, if any
};

}  // namespace engine
