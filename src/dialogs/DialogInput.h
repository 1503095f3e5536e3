#pragma once

#include <cstdint>

#include "app/SoundSystem.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// Calls _method on _self when _button is clicked, while the dialog lives (the button's earlier
// listeners go).
template <class T>
void BindClick(engine::Button& _button, T* _self, void (T::*_method)()) {
    engine::WeakRef<T> self(_self);
    _button.ClearOnClick();
    _button.AddOnClick([self, _method] {
        if (T* dialog = self.Get()) {
            (dialog->*_method)();
        }
    });
}

// The same for the button on _node (the unit's template guarantees it).
template <class T>
void BindClick(engine::Node& _node, T* _self, void (T::*_method)()) {
    BindClick(*_node.GetComponent<engine::Button>(), _self, _method);
}

// Makes the button on _node take presses or not, and shows which: a button that cannot be
// pressed is faded (its own CanvasGroup when it has one, else its Image).
void SetButtonEnabled(engine::Node& _node, bool _isEnabled);
inline void SetButtonEnabled(engine::Button& _button, bool _isEnabled) {
    SetButtonEnabled(_button.GetNode(), _isEnabled);
}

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
