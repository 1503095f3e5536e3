/*
 * Runs the shared life cycle of a unit: preparing its labels, closing it, passing it keys and
 * checking its template. Ready and Finish do their work at once and hand their callback to a task
 * on the unit's own node, which calls it a frame later. If the unit is destroyed first, the task
 * is cancelled and the callback is not called, so a waiter must also watch whether the unit still
 * lives. FinishAfter puts an animation in front of that same closing step.
 */
#include "app/SceneBase.h"

#include "app/DialogFocus.h"
#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/LocalizeText.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Slider.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Icon.h"
#include "game/ItemIcon.h"
#include "game/Progress.h"
#include "game/Switch.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// Whether _node carries the component a part entry names; false for a name we do not know.
bool HasComponent(const engine::Node& _node, std::string_view _name, bool* _known) {
    *_known = true;
    // Names are matched exactly, case included. A component type needs its own test here before a
    // unit may list it; until then the template check reports it as unknown.
    if (_name == "Button")
        return _node.GetComponent<engine::Button>() != nullptr;
    if (_name == "TextLabel")
        return _node.GetComponent<engine::TextLabel>() != nullptr;
    if (_name == "Image")
        return _node.GetComponent<engine::Image>() != nullptr;
    if (_name == "CanvasGroup")
        return _node.GetComponent<engine::CanvasGroup>() != nullptr;
    if (_name == "Animator")
        return _node.GetComponent<engine::AnimatorController>() != nullptr;
    if (_name == "LocalizeText")
        return _node.GetComponent<LocalizeText>() != nullptr;
    if (_name == "SpriteAnimObject")
        return _node.GetComponent<SpriteAnimObject>() != nullptr;
    if (_name == "Gauge")
        return _node.GetComponent<Gauge>() != nullptr;
    if (_name == "Icon")
        return _node.GetComponent<Icon>() != nullptr;
    if (_name == "Progress")
        return _node.GetComponent<Progress>() != nullptr;
    if (_name == "Slider")
        return _node.GetComponent<engine::Slider>() != nullptr;
    if (_name == "Switch")
        return _node.GetComponent<Switch>() != nullptr;
    if (_name == "Icon")
        return _node.GetComponent<Icon>() != nullptr;
    if (_name == "ItemIcon")
        return _node.GetComponent<ItemIcon>() != nullptr;
    *_known = false;
    return false;
}

}  // namespace

SceneBase::SceneBase() = default;
SceneBase::~SceneBase() = default;

void SceneBase::Ready(FinishEvent _finishEvent, Callback _callback) {
    m_finishEvent = std::move(_finishEvent);
    // Filled anew on each Ready. The list holds plain pointers into the unit's tree, so it is good
    // only while those nodes live.
    m_localizeTextList.clear();
    GetNode().GetComponentsInChildren<LocalizeText>(m_localizeTextList, true);
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    for (LocalizeText* text : m_localizeTextList) {
        text->SetText(language);
    }
    Start(EndOfFrameThen(std::move(_callback)));
}

void SceneBase::Finish(Callback _callback) {
    // The finish event may be the opener's "removed" callback, which may open the next unit.
    FinishEvent finishEvent = std::move(m_finishEvent);
    // The event is cleared before it is called, so a second Finish, even one made from inside the
    // event, does not report the closing to the opener again.
    m_finishEvent = nullptr;
    engine::Invoke(finishEvent, this);
    Start(EndOfFrameThen(std::move(_callback)));
}

// The unit's own handler comes first, and what it uses never reaches the focus. Of the rest only a
// first press on a dialog goes on: holding Enter gives one press with repeat false, which may move
// or press the focus, while the repeats and the release return false.
bool SceneBase::HandleKeyEvent(const engine::InputEvent& _event, bool _isDialog) {
    if (OnKeyEvent(_event)) {
        return true;
    }
    const bool press = _event.type == engine::InputEvent::Type::COMMAND_DOWN && !_event.repeat;
    if (!press || !_isDialog || !TakesFocus()) {
        return false;
    }
    // Made on the first press that gets this far, so a dialog used by touch alone has no focus and
    // FocusedButton returns null for it.
    if (!m_focus) {
        m_focus = std::make_unique<DialogFocus>(GetNode());
    }
    return m_focus->OnKeyCommand(_event.command, PreferredFocus());
}

engine::Button* SceneBase::FocusedButton() const {
    return m_focus ? m_focus->Focused() : nullptr;
}

engine::CanvasGroup* SceneBase::TopCanvasGroup() const {
    return GetNode().GetComponent<engine::CanvasGroup>();
}

engine::Node& SceneBase::Part(std::string_view _path) const {
    engine::Node* node = GetNode().Find(_path);
    if (node == nullptr) {
        // Templates are checked when they are added, so only code that asks for a path it did
        // not require gets here.
        throw engine::TemplateError(GetNode().Path() + ": no part \"" + std::string(_path) + "\"");
    }
    return *node;
}

// Only records the check: the test runs when the template object calls the deferred function. The
// function therefore carries its own copies of the message prefix and the part list and does not
// touch _o again.
void SceneBase::RequireParts(const engine::TemplateObject& _o, std::vector<std::string> _parts) {
    engine::Node* root = &_o.GetNode();
    const std::string where = _o.FileName() + ": " + _o.Path();
    _o.Later([root, where, parts = std::move(_parts)] {
        for (const std::string& part : parts) {
            // Splits at the first colon, so a path cannot contain one. "Close:Button" gives the
            // path "Close" and the component "Button"; plain "Close" has no colon, substr takes
            // the whole text, and only the node's existence is checked.
            const std::size_t colon = part.find(':');
            const std::string path = part.substr(0, colon);
            engine::Node* node = root->Find(path);
            if (node == nullptr) {
                throw engine::TemplateError(where + ": the unit needs a node \"" + path + "\"");
            }
            if (colon == std::string::npos) {
                continue;
            }
            const std::string component = part.substr(colon + 1);
            bool known = false;
            if (!HasComponent(*node, component, &known)) {
                // The known flag tells a template that lacks a component from a mistyped entry in
                // the code: the first reads "needs a Button", the second "needs an unknown
                // component Buton".
                throw engine::TemplateError(
                    where + ": the node \"" + path + "\" needs " +
                    (known ? "a " + component : "an unknown component " + component));
            }
        }
    });
}

void SceneBase::Start(engine::Task<> _task) {
    GetNode().StartTask(std::move(_task));
}

void SceneBase::FinishAfter(engine::AnimatorController* _animator, std::string _state,
                            Callback _callback) {
    engine::WeakRef<engine::AnimatorController> animator =
        _animator != nullptr ? engine::WeakRef<engine::AnimatorController>(_animator)
                             : engine::WeakRef<engine::AnimatorController>();
    Start(FinishAfterCoroutine(engine::WeakRef<SceneBase>(this), animator, std::move(_state),
                               std::move(_callback)));
}

// Static, with the unit passed as a weak reference, because the unit may go away while the
// animation plays; it is looked up again after the wait.
engine::Task<> SceneBase::FinishAfterCoroutine(
    engine::WeakRef<SceneBase> _self, engine::WeakRef<engine::AnimatorController> _animator,
    std::string _state, Callback _callback) {
    co_await engine::PlayToEnd(_animator, std::move(_state));
    if (SceneBase* self = _self.Get()) {
        // The qualified name calls the base step directly. A virtual call would enter the dialog's
        // own Finish, which may be what called FinishAfter, and the closing animation would start
        // over.
        self->SceneBase::Finish(std::move(_callback));
    }
}

void SceneBase::PlaySE(int32_t _cueId) {
    if (GeneralRoot* root = GeneralRoot::TryInstance()) {
        root->SoundSystem().PlaySE(_cueId);
    }
}

// The callback is taken by value so that it lives in the coroutine's frame across the wait; a
// reference could dangle by the next frame.
engine::Task<> SceneBase::EndOfFrameThen(Callback _callback) {
    co_await engine::NextFrame{};
    engine::Invoke(_callback);
}

}  // namespace kw
