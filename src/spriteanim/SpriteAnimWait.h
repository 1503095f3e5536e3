#pragma once

#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

class SpriteAnimObject;

// Plays animation _id of _ss once and ends with it (at once when _ss is gone or has no such
// animation, which the object reports at once itself).
engine::Task<> PlayAnimationOnce(engine::WeakRef<SpriteAnimObject> _ss, int _id);

}  // namespace kw
