#include "dialogs/CommonDialog.h"

#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/LocalizeText.h"
#include "engine/AnimatorController.h"
#include "engine/AnimatorWait.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/TemplateLibrary.h"
#include "engine/TemplateObject.h"
#include "engine/TextLabel.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kTitle = "Window/Title";
constexpr const char* kMessage = "Window/Message";
constexpr const char* kYes = "Window/YesButton";
constexpr const char* kNo = "Window/NoButton";
constexpr const char* kClose = "Window/CloseButton";

int32_t Cue(SoundSystem::SEType _type) {
    return static_cast<int32_t>(_type);
}

}  // namespace

void CommonDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_animator = Part(kWindow).GetComponent<engine::AnimatorController>();
    m_titleText = Part(kTitle).GetComponent<LocalizeText>();
    m_messageText = Part(kMessage).GetComponent<LocalizeText>();
    m_yesButtonObject = &Part(kYes);
    m_noButtonObject = &Part(kNo);
    engine::WeakRef<CommonDialog> self(this);
    m_yesButtonObject->GetComponent<engine::Button>()->AddOnClick([self] {
        if (CommonDialog* dialog = self.Get()) {
            dialog->OnYesButtonPressed();
        }
    });
    m_noButtonObject->GetComponent<engine::Button>()->AddOnClick([self] {
        if (CommonDialog* dialog = self.Get()) {
            dialog->OnNoButtonPressed();
        }
    });
    Part(kClose).GetComponent<engine::Button>()->AddOnClick([self] {
        if (CommonDialog* dialog = self.Get()) {
            dialog->OnCloseButtonPressed();
        }
    });
}

void CommonDialog::SetupNotification(const std::string& _title, const std::string& _message) {
    Bind();
    m_titleText->SetRawText(_title);
    m_messageText->SetRawText(_message);
    m_yesButtonObject->SetActive(true);
    m_noButtonObject->SetActive(false);
}

void CommonDialog::SetupConfirmation(const std::string& _title, const std::string& _message) {
    SetupNotification(_title, _message);
    m_noButtonObject->SetActive(true);
}

void CommonDialog::SetupNotification(int32_t _titleId, int32_t _messageId) {
    Bind();
    m_titleText->SetText(_titleId);
    m_messageText->SetText(_messageId);
    m_yesButtonObject->SetActive(true);
    m_noButtonObject->SetActive(false);
}

void CommonDialog::SetupConfirmation(int32_t _titleId, int32_t _messageId) {
    SetupNotification(_titleId, _messageId);
    m_noButtonObject->SetActive(true);
}

void CommonDialog::OnYesButtonPressed() {
    Close(true, true);
}

void CommonDialog::OnNoButtonPressed() {
    Close(false, true);
}

void CommonDialog::OnCloseButtonPressed() {
    Close(false, false);
}

void CommonDialog::Close(bool _isYes, bool _withSound) {
    // One answer per dialog: a second tap during the "Out" animation changes nothing.
    if (m_closing) {
        return;
    }
    m_closing = true;
    if (_withSound) {
        PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    }
    m_isYes = _isYes;
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(this);
    }
}

void CommonDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    // Labels set from strings keep their text: only labels showing an id refresh.
    SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
}

void CommonDialog::Go() {
    PlaySE(Cue(SoundSystem::SEType::WINDOW_OPEN));
    m_animator->Play("In", {});
}

void CommonDialog::Finish(Callback _callback) {
    PlaySE(Cue(SoundSystem::SEType::WINDOW_CLOSE));
    Start(FinishCoroutine(engine::WeakRef<CommonDialog>(this), std::move(_callback)));
}

engine::Task<> CommonDialog::FinishCoroutine(engine::WeakRef<CommonDialog> _self,
                                             Callback _callback) {
    CommonDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator),
                               "Out");
    if (CommonDialog* dialog = _self.Get()) {
        dialog->SceneBase::Finish(std::move(_callback));
    }
}

bool CommonDialog::IsNoButtonShown() const {
    return m_noButtonObject != nullptr && m_noButtonObject->ActiveSelf();
}

std::string CommonDialog::TitleText() const {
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
        RequireParts(_o, {std::string(kWindow) + ":Animator", std::string(kTitle) + ":LocalizeText",
                          std::string(kMessage) + ":LocalizeText", std::string(kYes) + ":Button",
                          std::string(kNo) + ":Button", std::string(kClose) + ":Button"});
    });
}

}  // namespace kw
