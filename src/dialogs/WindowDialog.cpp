/*
 * Takes a dialog's window through opening and closing: Go plays the open sound and "In", Finish
 * the close sound and "Out". SetWindow has to come before Go, and a negative sound plays nothing.
 * m_closing is set by the first close, so later presses are refused.
 */
#include "dialogs/WindowDialog.h"

#include "app/SceneRoot.h"
#include "engine/scene/AnimatorController.h"
#include "engine/tasks/Invoke.h"

namespace kw {

void WindowDialog::SetWindow(engine::AnimatorController* _animator, int32_t _openSound,
                             int32_t _closeSound) {
    m_animator = _animator;
    m_openSound = _openSound;
    m_closeSound = _closeSound;
}

void WindowDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    engine::WeakRef<WindowDialog> self(this);
    // The dialog may be gone when the base class calls back, yet the caller's callback still runs.
    SceneBase::Ready(std::move(_finishEvent), [self, callback = std::move(_callback)] {
        if (WindowDialog* dialog = self.Get()) {
            dialog->Prepared();
        }
        engine::Invoke(callback);
    });
}

void WindowDialog::Go() {
    if (m_openSound >= 0) {
        PlaySE(m_openSound);
    }
    if (m_animator != nullptr) {
        m_animator->Play("In", {});
    }
}

// For dialogs with work to do before removal, such as saving: they call RemoveFromStack themselves
// afterwards.
bool WindowDialog::BeginClose(int32_t _pressSound) {
    if (m_closing) {
        return false;
    }
    m_closing = true;
    if (_pressSound >= 0) {
        PlaySE(_pressSound);
    }
    return true;
}

void WindowDialog::RemoveFromStack() {
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(this);
    }
}

bool WindowDialog::Close(int32_t _pressSound) {
    if (!BeginClose(_pressSound)) {
        return false;
    }
    RemoveFromStack();
    return true;
}

void WindowDialog::Choose(std::function<void()> _event) {
    if (m_closing) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    engine::Invoke(_event);
    // The press sound has already played, so -1. The event runs while the dialog is still on the
    // stack.
    Close(-1);
}

void WindowDialog::Finish(Callback _callback) {
    // Also when the stack removes the dialog on its own: no button closes it a second time.
    m_closing = true;
    if (m_closeSound >= 0) {
        PlaySE(m_closeSound);
    }
    FinishAfter(m_animator, "Out", std::move(_callback));
}

}  // namespace kw
