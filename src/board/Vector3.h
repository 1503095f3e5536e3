#pragma once

#include "engine/base/Vector3.h"

namespace kw {

// A position or direction in the board's scene space: x to the right, y up, z into the screen.
// The board speaks the scene graph's own vector, so positions pass between them unchanged.
using Vector3 = engine::Vector3;

}  // namespace kw
