#include "engine/scene/AnimatorWait.h"

#include <memory>

#include "engine/scene/AnimatorController.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Until.h"

namespace engine {

Task<> PlayToEnd(WeakRef<AnimatorController> _animator, std::string _state) {
    AnimatorController* animator = _animator.Get();
    if (animator == nullptr) {
        co_return;
    }
    auto done = std::make_shared<bool>(false);
    animator->Play(_state, [done] { *done = true; });
    // An animator under a hidden node does not advance, so its end would never come: a close
    // asked for before the window was shown must not hang there.
    auto ended = [done, _animator] {
        const AnimatorController* current = _animator.Get();
        return *done || current == nullptr || !current->GetNode().ActiveInHierarchy();
    };
    co_await Until(ended);
}

}  // namespace engine
