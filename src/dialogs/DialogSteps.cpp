/*
 * Ends a dialog: plays its closing animation and then the base finish, or takes it off the scene
 * stack.
 */
#include "dialogs/DialogSteps.h"

#include "app/SceneRoot.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"

namespace kw {

engine::Task<> DialogSteps::FinishAfterOut(engine::WeakRef<SceneBase> _dialog,
                                           engine::WeakRef<engine::AnimatorController> _animator,
                                           SceneBase::Callback _callback) {
    co_await engine::PlayToEnd(_animator, "Out");
    // Looked up after the wait, as the dialog may go while the animation plays.
    if (SceneBase* dialog = _dialog.Get()) {
        // The qualified call bypasses the dialog's own Finish override.
        dialog->SceneBase::Finish(std::move(_callback));
    }
}

void DialogSteps::Remove(SceneBase* _dialog) {
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(_dialog);
    }
}

}  // namespace kw
