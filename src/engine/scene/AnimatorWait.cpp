#include "engine/scene/AnimatorWait.h"

#include <memory>

#include "engine/scene/AnimatorController.h"
#include "engine/tasks/Until.h"

namespace engine {

Task<> PlayToEnd(WeakRef<AnimatorController> _animator, std::string _state) {
    AnimatorController* animator = _animator.Get();
    if (animator == nullptr) {
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    animator->Play(_state, [done] { *done = true; });
    auto ended = [done, _animator] { return *done || !_animator.IsAlive(); };
    co_await Until(ended);
}

}  // namespace engine
