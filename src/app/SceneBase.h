#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCommand.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Button;
class AnimatorController;
class CanvasGroup;
class TemplateObject;
}  // namespace engine

namespace kw {

class DialogFocus;
class LocalizeText;

// The base of every screen and dialog: the controller on the root of a unit that the screen
// stack loads by name. The stack drives one life cycle: Ready (prepare while invisible), Go
// (start, visible and touchable) and Finish (close).
//
// Units are templates whose root carries the controller as a widget of its own type ("Splash",
// "CommonDialog", ...). The controller finds its parts by node path when the unit is built, so a
// template that lacks one fails the content build, not the game.
class SceneBase : public engine::Component {
public:
    using FinishEvent = std::function<void(SceneBase* _scene)>;
    using Callback = std::function<void()>;

    ~SceneBase() override;

    // Stores _finishEvent, refreshes every localised label of the unit, waits for the end of the
    // frame and calls _callback. Subclasses prepare first and then call this base step.
    virtual void Ready(FinishEvent _finishEvent, Callback _callback);
    // Starts the unit once it is visible.
    virtual void Go() = 0;
    // Calls the finish event with the unit, waits for the end of the frame and calls _callback.
    // Dialogs close with their sound and "Out" animation first.
    virtual void Finish(Callback _callback);

    // The top group of the unit's interface (its opacity and touches are set by the stack); the
    // root's own CanvasGroup.
    engine::CanvasGroup* TopCanvasGroup() const;
    const std::vector<LocalizeText*>& LocalizeTextList() const { return m_localizeTextList; }

    // A key command for the topmost unit (Space or Enter: ATTACK, Esc: BACK); true when the
    // unit used it. Desktop players press where phone players tap.
    virtual bool OnKeyCommand(engine::KeyCommand _command) {
        (void)_command;
        return false;
    }
    // Every key or controller event for the topmost unit, presses, repeats and releases (a unit
    // that acts while a key is held wants all three). By default a first press goes to
    // OnKeyCommand and the rest is ignored.
    virtual bool OnKeyEvent(const engine::InputEvent& _event) {
        if (_event.type != engine::InputEvent::Type::COMMAND_DOWN || _event.repeat) {
            return false;
        }
        return OnKeyCommand(_event.command);
    }
    // Where the program's keys enter the topmost unit: its own OnKeyEvent first; a first press
    // that leaves, on a dialog (_isDialog: not the screen at the bottom of the stack, whose moves
    // step the player), walks and presses a focus among the dialog's buttons (DialogFocus).
    bool HandleKeyEvent(const engine::InputEvent& _event, bool _isDialog);
    // The button the keyboard focus rests on, or null.
    engine::Button* FocusedButton() const;

    // Effect cue _cueId on the root services' sound system (nothing without one).
    static void PlaySE(int32_t _cueId);

protected:
    SceneBase();

    // The node at _path under the unit's root; the template check guarantees it for the paths
    // listed in the unit's widget (RequireParts).
    engine::Node& Part(std::string_view _path) const;

    // Makes the factory of the unit's widget fail the template when a part is missing or lacks
    // the component it needs: each entry is "path" or "path:Component", Component being one of
    // Button, TextLabel, Image, CanvasGroup, Animator, LocalizeText, SpriteAnimObject, Gauge,
    // Progress, Slider, Switch, Icon, ItemIcon.
    static void RequireParts(const engine::TemplateObject& _o, std::vector<std::string> _parts);

    // A task on the unit's node (cancelled when the unit is destroyed).
    void Start(engine::Task<> _task);
    // How a dialog closes: plays _state on _animator to its end (at once without an animator),
    // then runs the base Finish with _callback.
    void FinishAfter(engine::AnimatorController* _animator, std::string _state, Callback _callback);

    // The button the keyboard focus starts on; null: the first shown button of the unit.
    virtual engine::Button* PreferredFocus() const { return nullptr; }
    // False for a dialog whose own keys cover its buttons: it gets no focus.
    virtual bool TakesFocus() const { return true; }

private:
    static engine::Task<> EndOfFrameThen(Callback _callback);
    static engine::Task<> FinishAfterCoroutine(
        engine::WeakRef<SceneBase> _self, engine::WeakRef<engine::AnimatorController> _animator,
        std::string _state, Callback _callback);

    std::vector<LocalizeText*> m_localizeTextList;
    FinishEvent m_finishEvent;
    std::unique_ptr<DialogFocus> m_focus;
};

}  // namespace kw
