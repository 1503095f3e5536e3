/*
 * Shows a notice or a yes/no question and hands the answer to a waiting coroutine. Show adds the
 * dialog to the scene root by name, sets its texts from the added callback and suspends until the
 * removed callback has copied the answer or the root is gone. Inside the dialog the buttons lead
 * to Answer, which records the choice and starts the closing. The last setup call decides the
 * texts and which buttons are shown.
 */
#include "dialogs/CommonDialog.h"

#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/LocalizeText.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Until.h"
#include "engine/text/TextLabel.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kTitle = "Window/Title";
constexpr const char* kMessage = "Window/Message";
constexpr const char* kYes = "Window/YesButton";
constexpr const char* kNo = "Window/NoButton";
constexpr const char* kClose = "Window/CloseButton";

}  // namespace

void CommonDialog::Bind() {
    // The setup methods and Ready all come through here, and whichever is first does the binding.
    // Until then the label and button pointers are null.
    if (m_bound) {
        return;
    }
    m_bound = true;
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    m_titleText = Part(kTitle).GetComponent<LocalizeText>();
    m_messageText = Part(kMessage).GetComponent<LocalizeText>();
    m_yesButtonObject = &Part(kYes);
    m_noButtonObject = &Part(kNo);
    BindClick(*m_yesButtonObject, this, &CommonDialog::OnYesButtonPressed);
    BindClick(*m_noButtonObject, this, &CommonDialog::OnNoButtonPressed);
    BindClick(Part(kClose), this, &CommonDialog::OnCloseButtonPressed);
}

void CommonDialog::SetupNotification(const std::string& _title, const std::string& _message) {
    Bind();
    m_titleText->SetRawText(_title);
    m_messageText->SetRawText(_message);
    ShowButtons(false);
}

void CommonDialog::SetupConfirmation(const std::string& _title, const std::string& _message) {
    // This leaves one centred button; the call after it brings the no button back.
    SetupNotification(_title, _message);
    ShowButtons(true);
}

// The no button is never moved, so its place serves as the mirror: with no at x = -120, yes goes
// to 120, or to 0 when alone. Switching back and forth therefore does not shift the buttons.
void CommonDialog::ShowButtons(bool _both) {
    m_yesButtonObject->SetActive(true);
    m_noButtonObject->SetActive(_both);
    // One button sits in the middle; with two, yes goes right and no left.
    const engine::Vector3 yes = m_yesButtonObject->LocalPosition();
    const engine::Vector3 no = m_noButtonObject->LocalPosition();
    m_yesButtonObject->SetLocalPosition(_both ? -no.x : 0.0f, yes.y, yes.z);
}

void CommonDialog::SetupNotification(int32_t _titleId, int32_t _messageId) {
    Bind();
    // The language is read at the time of the call.
    m_titleText->SetText(_titleId, GeneralRoot::CurrentLanguage());
    m_messageText->SetText(_messageId, GeneralRoot::CurrentLanguage());
    ShowButtons(false);
}

void CommonDialog::SetupConfirmation(int32_t _titleId, int32_t _messageId) {
    SetupNotification(_titleId, _messageId);
    ShowButtons(true);
}

void CommonDialog::OnYesButtonPressed() {
    Answer(true, true);
}

void CommonDialog::OnNoButtonPressed() {
    Answer(false, true);
}

// Counts as a no; unlike the no button it passes -1 instead of the press sound.
void CommonDialog::OnCloseButtonPressed() {
    Answer(false, false);
}

void CommonDialog::Answer(bool _isYes, bool _withSound) {
    // One answer per dialog: a second tap during the "Out" animation changes nothing.
    if (IsClosing()) {
        return;
    }
    // Set before Close, so the removed callback finds the answer when it asks IsYes().
    m_isYes = _isYes;
    Close(_withSound ? Cue(SoundSystem::SEType::BUTTON_PRESS) : -1);
}

void CommonDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    // Labels set from strings keep their text: only labels showing an id refresh.
    WindowDialog::Ready(std::move(_finishEvent), std::move(_callback));
}

// Returns once the dialog is gone; the answer is dropped.
engine::Task<> CommonDialog::ShowNotification(std::string _title, std::string _message) {
    co_await Show(std::move(_title), std::move(_message), false);
}

// True only for the yes button. No, close and a missing scene root all give false.
engine::Task<bool> CommonDialog::ShowConfirmation(std::string _title, std::string _message) {
    co_return co_await Show(std::move(_title), std::move(_message), true);
}

engine::Task<bool> CommonDialog::Show(std::string _title, std::string _message, bool _question) {
    SceneRoot* root = SceneRoot::Instance();
    if (root == nullptr) {
        // Without a scene root nothing is shown and the answer is no at once.
        co_return false;
    }
    // The callbacks may outlive this sequence (a screen change cancels it), so they share the
    // answer instead of pointing into it.
    struct Answer {
        bool closed = false;
        bool yes = false;
    };
    auto answer = std::make_shared<Answer>();
    // Holds its own copies of the texts, so it does not depend on this coroutine's frame when it
    // is called.
    SceneRoot::AddedCallback added = [_title, _message, _question](SceneBase* _scene) {
        if (auto* dialog = dynamic_cast<CommonDialog*>(_scene)) {
            if (_question) {
                dialog->SetupConfirmation(_title, _message);
            } else {
                dialog->SetupNotification(_title, _message);
            }
        }
    };
    SceneRoot::RemovedCallback removed = [answer](SceneBase* _scene) {
        if (auto* dialog = dynamic_cast<CommonDialog*>(_scene)) {
            answer->yes = dialog->IsYes();
        }
        // Set even when the scene is not a CommonDialog, so the wait ends in any case; the answer
        // then stays no.
        answer->closed = true;
    };
    root->AddScene(kName, std::move(added), std::move(removed));
    engine::WeakRef<SceneRoot> stack(root);
    // If the root goes away first, the removed callback may not come, so its end also ends the
    // wait. The weak reference lets that be checked without touching a dead root.
    auto over = [answer, stack] { return answer->closed || !stack.IsAlive(); };
    co_await engine::Until(over);
    co_return answer->yes;
}

engine::Button* CommonDialog::PreferredFocus() const {
    // The yes button is the one shown in both forms of the dialog, so the focus can start there.
    // Null before Bind.
    return m_yesButtonObject != nullptr ? m_yesButtonObject->GetComponent<engine::Button>()
                                        : nullptr;
}

// Back acts as no in a question and as close in a notice, so it never answers yes. Other keys are
// reported as not handled.
bool CommonDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::BACK) {
        if (IsNoButtonShown()) {
            OnNoButtonPressed();
        } else {
            OnCloseButtonPressed();
        }
        return true;
    }
    return false;
}

bool CommonDialog::IsNoButtonShown() const {
    // Reads false before Bind. OnKeyCommand uses this to tell a question from a notice.
    return m_noButtonObject != nullptr && m_noButtonObject->ActiveSelf();
}

std::string CommonDialog::TitleText() const {
    // Empty while the dialog is not bound or its text has no label.
    return m_titleText != nullptr && m_titleText->Label() != nullptr ? m_titleText->Label()->Text()
                                                                     : std::string();
}

std::string CommonDialog::MessageText() const {
    return m_messageText != nullptr && m_messageText->Label() != nullptr
               ? m_messageText->Label()->Text()
               : std::string();
}

void CommonDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<CommonDialog>();
        // Names the same parts that Bind looks up, so the two have to change together.
        RequireParts(_o, {std::string(kWindow) + ":Animator", std::string(kTitle) + ":LocalizeText",
                          std::string(kMessage) + ":LocalizeText", std::string(kYes) + ":Button",
                          std::string(kNo) + ":Button", std::string(kClose) + ":Button"});
    });
}

}  // namespace kw
