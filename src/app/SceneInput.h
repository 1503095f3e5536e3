#pragma once

#include <cstdint>
#include <functional>

#include "app/SoundSystem.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// The input helpers every screen and dialog shares.

// Calls _action on _self (a screen, a dialog or one of their widgets) when _button is clicked,
// while _self lives (the button's earlier listeners go). _action is a method
// (&Dialog::OnCloseButtonPressed) or something called with _self
// ([i](Dialog& _d) { _d.OnTabButtonPressed(i); }).
template <class T, class F>
void BindClick(engine::Button& _button, T* _self, F _action) {
    engine::WeakRef<T> self(_self);
    _button.ClearOnClick();
    _button.AddOnClick([self, action = std::move(_action)] {
        if (T* target = self.Get()) {
            std::invoke(action, *target);
        }
    });
}

// The same for the button on _node (the unit's template guarantees it).
template <class T, class F>
void BindClick(engine::Node& _node, T* _self, F _action) {
    BindClick(*_node.GetComponent<engine::Button>(), _self, std::move(_action));
}

// Makes the button on _node take presses or not, and shows which: a button that cannot be
// pressed is faded (its own CanvasGroup when it has one, else its Image).
void SetButtonEnabled(engine::Node& _node, bool _isEnabled);
inline void SetButtonEnabled(engine::Button& _button, bool _isEnabled) {
    SetButtonEnabled(_button.GetNode(), _isEnabled);
}

// The cue id of one of the interface's sound effects.
constexpr int32_t Cue(SoundSystem::SEType _type) {
    return static_cast<int32_t>(_type);
}

// Blocks all input (true) or lets it through again (false). It is one switch, not a count: a
// step whose block must outlast its own task (a screen change hands it on to the next screen)
// sets it by hand, since a guard going away with a cancelled task would lift it too early.
void BlockInput(bool _active);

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
