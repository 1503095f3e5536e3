#include "dialogs/WindowDialog.h"

#include "app/SceneRoot.h"
#include "engine/render/Image.h"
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

bool WindowDialog::Close(int32_t _pressSound) {
    if (m_closing) {
        return false;
    }
    m_closing = true;
    if (_pressSound >= 0) {
        PlaySE(_pressSound);
    }
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(this);
    }
    return true;
}

void WindowDialog::Choose(const std::function<void()>& _event) {
    if (m_closing) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    engine::Invoke(_event);
    Close(-1);
}

void WindowDialog::SetButtonEnabled(engine::Node& _button, bool _isEnabled) {
    // Faded enough to read as unavailable, clear enough that its label still reads.
    constexpr float kDisabledAlpha = 0.45f;
    if (auto* button = _button.GetComponent<engine::Button>()) {
        button->SetInteractable(_isEnabled);
    }
    if (auto* image = _button.GetComponent<engine::Image>()) {
        image->SetAlpha(_isEnabled ? 1.0f : kDisabledAlpha);
    }
}

void WindowDialog::Finish(Callback _callback) {
    if (m_closeSound >= 0) {
        PlaySE(m_closeSound);
    }
    FinishAfter(m_animator, "Out", std::move(_callback));
}

}  // namespace kw
