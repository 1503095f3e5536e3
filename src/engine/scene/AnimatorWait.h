#pragma once

#include <string>

#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

class AnimatorController;

// Plays state _state on the animator and ends when it has been shown to its end (the animator's
// own end report), or at once when the animator is null, goes away or is hidden meanwhile.
Task<> PlayToEnd(WeakRef<AnimatorController> _animator, std::string _state);

}  // namespace engine
