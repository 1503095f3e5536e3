#pragma once

#include <string>

#include "app/SceneBase.h"
#include "engine/scene/Button.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
}

namespace kw {

// The steps the settings and player dialogs share.
class DialogSteps {
public:
    // Makes _button call _handler on the dialog while it lives (the button's earlier listeners
    // go).
    template <class T>
    static void OnClick(engine::Button& _button, engine::WeakRef<T> _self, void (T::*_handler)()) {
        _button.ClearOnClick();
        _button.AddOnClick([_self, _handler] {
            if (T* self = _self.Get()) {
                (self->*_handler)();
            }
        });
    }

    // The close of a dialog: "Out" on _animator to its end, then the base finish (the opener's
    // "removed" callback, then _callback a frame later). Nothing when the dialog is gone.
    static engine::Task<> FinishAfterOut(engine::WeakRef<SceneBase> _dialog,
                                         engine::WeakRef<engine::AnimatorController> _animator,
                                         SceneBase::Callback _callback);

    // Takes _dialog off the screen stack (nothing without a stack).
    static void Remove(SceneBase* _dialog);
};

}  // namespace kw
