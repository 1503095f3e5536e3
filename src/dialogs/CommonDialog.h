#pragma once

#include <cstdint>
#include <string>

#include "app/SceneBase.h"
#include "board/BoardDialog.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class LocalizeText;

// The one message box: a title, a message and one button (a notification) or two (a yes/no
// question). The opener fills it from its "added" callback and reads IsYes in its "removed"
// callback.
//
// The unit "CommonDialog": a root with the widget "CommonDialog" and the parts Window (Animator
// with "In" and "Out"), Window/Title and Window/Message (LocalizeText), Window/YesButton,
// Window/NoButton and Window/CloseButton (Button).
class CommonDialog final : public SceneBase, public BoardDialog::Common {
public:
    static constexpr const char* kName = "CommonDialog";

    CommonDialog() = default;

    void SetupNotification(const std::string& _title, const std::string& _message);
    void SetupConfirmation(const std::string& _title, const std::string& _message);
    void SetupNotification(int32_t _titleId, int32_t _messageId) override;
    void SetupConfirmation(int32_t _titleId, int32_t _messageId) override;
    bool IsYes() const override { return m_isYes; }

    void OnYesButtonPressed();
    void OnNoButtonPressed();
    void OnCloseButtonPressed();
    void Setup() {}

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    void Finish(Callback _callback) override;
    bool OnKeyCommand(engine::KeyCommand _command) override;

    // Opens a notification with these texts and ends when the player has closed it.
    static engine::Task<> ShowNotification(std::string _title, std::string _message);
    // Opens a question and ends with the answer (false when the stack is gone).
    static engine::Task<bool> ShowConfirmation(std::string _title, std::string _message);

    // Which buttons show (for tests and the headless driver).
    bool IsNoButtonShown() const;
    std::string TitleText() const;
    std::string MessageText() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    void Bind();
    void Close(bool _isYes, bool _withSound);
    void ShowButtons(bool _both);
    static engine::Task<bool> Show(std::string _title, std::string _message, bool _question);

    engine::AnimatorController* m_animator = nullptr;
    LocalizeText* m_titleText = nullptr;
    LocalizeText* m_messageText = nullptr;
    engine::Node* m_yesButtonObject = nullptr;
    engine::Node* m_noButtonObject = nullptr;
    bool m_isYes = false;
    bool m_bound = false;
    bool m_closing = false;
};

}  // namespace kw
