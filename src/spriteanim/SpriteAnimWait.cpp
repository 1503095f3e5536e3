/*
 * Turns a single play of an animation into an awaitable task: SetAnimationOnce gets the signal's
 * setter as its callback, and the coroutine waits for that signal.
 */
#include "spriteanim/SpriteAnimWait.h"

#include "engine/tasks/Signal.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

engine::Task<> PlayAnimationOnce(engine::WeakRef<SpriteAnimObject> _ss, int _id) {
    SpriteAnimObject* ss = _ss.Get();
    if (ss == nullptr) {
        co_return;
    }
    const engine::Signal ended;
    ss->SetAnimationOnce(_id, false, ended.Setter());
    co_await ended;
}

}  // namespace kw
