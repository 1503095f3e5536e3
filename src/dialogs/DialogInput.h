#pragma once

#include <cstdint>

#include "app/SoundSystem.h"
#include "engine/scene/Button.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// Calls _handler on the dialog behind _self when _button is clicked (nothing once the dialog is
// gone).
template <class T>
void BindClick(engine::Button* _button, engine::WeakRef<T> _self, void (T::*_handler)()) {
    _button->ClearOnClick();
    _button->AddOnClick([_self, _handler] {
        if (T* self = _self.Get()) {
            (self->*_handler)();
        }
    });
}

// Makes _button take presses or not, and shows which: a button that cannot be pressed is dimmed
// (through its own CanvasGroup, when it has one).
void SetButtonInteractable(engine::Button* _button, bool _interactable);

// The cue id of a sound effect of the dialogs.
constexpr int32_t Cue(SoundSystem::SEType _type) {
    return static_cast<int32_t>(_type);
}

// Blocks all input while it lives: a step sequence that must not be interrupted holds one, so
// input comes back also when the dialog goes away in the middle of it.
class RayCastBlock {
public:
    RayCastBlock();
    ~RayCastBlock();
    RayCastBlock(const RayCastBlock&) = delete;
    RayCastBlock& operator=(const RayCastBlock&) = delete;
};

}  // namespace kw
