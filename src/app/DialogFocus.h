#pragma once

#include <vector>

#include "engine/input/KeyCommand.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Button;
}  // namespace engine

namespace kw {

// Keyboard and controller reach for a dialog's buttons: the moves walk a visible focus among the
// unit's shown, interactable buttons (to the nearest one in the pressed direction), the attack
// key (Enter, Space, pad A) presses the focused one, and back (Esc, pad B) presses the unit's
// close button. A phone player never sees the frame: it appears with the first key.
class DialogFocus {
public:
    // The node every unit's close button is called; back presses it.
    static constexpr const char* kCloseButtonName = "CloseButton";
    static constexpr const char* kFrameName = "FocusFrame";

    explicit DialogFocus(engine::Node& _unit) : m_unit(&_unit) {}

    // True when the command was used. _preferred is the button the focus starts on (the first
    // shown button in tree order when it is null or hidden).
    bool OnKeyCommand(engine::KeyCommand _command, engine::Button* _preferred);

    // The focused button, or null while none is (or it has gone).
    engine::Button* Focused() const { return m_focused.Get(); }

    // The buttons a focus may rest on, in tree order.
    std::vector<engine::Button*> Candidates() const;
    // The candidate nearest to _from in move direction _direction (0 up .. 7 up-left,
    // clockwise), or null when none lies that way.
    static engine::Button* Nearest(const engine::Button& _from,
                                   const std::vector<engine::Button*>& _candidates, int _direction);

private:
    void SetFocus(engine::Button* _button);
    // Takes the focus to a shown button when it rests on none (or on one that went away).
    engine::Button* EnsureFocus(const std::vector<engine::Button*>& _candidates,
                                engine::Button* _preferred);
    // False when the unit has no shown close button.
    bool PressClose() const;

    engine::NodeRef m_unit;
    engine::WeakRef<engine::Button> m_focused;
    engine::NodeRef m_frame;
};

}  // namespace kw
