#pragma once

#include <cstdint>

#include <functional>

#include "app/SceneBase.h"
#include "app/SceneInput.h"

namespace engine {
class AnimatorController;
}  // namespace engine

namespace kw {

// What the small dialogs of a run share: a window that opens with its "In" state and closes with
// "Out" before the stack goes on, buttons that call the dialog only while it lives, and one close
// per dialog (a second tap during "Out" changes nothing).
class WindowDialog : public SceneBase {
public:
    // Prepares the unit, then runs Prepared() before _callback: what a dialog fills from the
    // opener's Initialize.
    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    // Plays the open cue and "In".
    void Go() override;
    void Finish(Callback _callback) override;

    // Whether the dialog is on its way out: a button asked to close it, or the stack is taking it
    // off.
    bool IsClosing() const { return m_closing; }

protected:
    WindowDialog() = default;

    // The animator of the window with "In" and "Out"; _openSound and _closeSound are effect cues
    // played with them (negative: silent).
    void SetWindow(engine::AnimatorController* _animator, int32_t _openSound, int32_t _closeSound);
    engine::AnimatorController* Window() const { return m_animator; }
    // Runs once the unit is ready, before the opener's callback.
    virtual void Prepared() {}
    // Asks the stack to remove the dialog, after the cue _pressSound (negative: silent); false
    // (and nothing happens) when it is already closing.
    bool Close(int32_t _pressSound);
    // The first half of Close for a dialog that has work to do before it goes: marks it closing
    // and plays _pressSound; false when it already was. RemoveFromStack then takes it off.
    bool BeginClose(int32_t _pressSound);
    void RemoveFromStack();
    // A choice button: its press cue, the opener's event for it (when set), then the close;
    // nothing once the dialog is closing. _event is a copy: the opener's answer may change what
    // the dialog holds.
    void Choose(std::function<void()> _event);

private:
    engine::AnimatorController* m_animator = nullptr;
    int32_t m_openSound = -1;
    int32_t m_closeSound = -1;
    bool m_closing = false;
};

}  // namespace kw
