#include "dialogs/BackMenuDialog.h"

#include "app/SoundSystem.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kTitleBack = "Window/TitleBackButton";
constexpr const char* kDocument = "Window/DocumentButton";

int32_t Cue(SoundSystem::SEType _type) {
    return static_cast<int32_t>(_type);
}

}  // namespace

void BackMenuDialog::Initialize(std::function<void()> _titleBackButtonEvent,
                                std::function<void()> _documentButtonEvent) {
    m_titleBackButtonEvent = std::move(_titleBackButtonEvent);
    m_documentButtonEvent = std::move(_documentButtonEvent);
}

void BackMenuDialog::Setup() {
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    OnClick(Part(kClose), this, &BackMenuDialog::OnCloseButtonPressed);
    OnClick(Part(kTitleBack), this, &BackMenuDialog::OnTitleBackButtonPressed);
    OnClick(Part(kDocument), this, &BackMenuDialog::OnDocumentButtonPressed);
}

void BackMenuDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    engine::WeakRef<BackMenuDialog> self(this);
    SceneBase::Ready(std::move(_finishEvent), [self, callback = std::move(_callback)] {
        if (BackMenuDialog* dialog = self.Get()) {
            dialog->Setup();
        }
        engine::Invoke(callback);
    });
}

void BackMenuDialog::Go() {
    PlayIn();
}

void BackMenuDialog::OnCloseButtonPressed() {
    Close(Cue(SoundSystem::SEType::BUTTON_PRESS));
}

void BackMenuDialog::OnTitleBackButtonPressed() {
    Choose(m_titleBackButtonEvent);
}

void BackMenuDialog::OnDocumentButtonPressed() {
    Choose(m_documentButtonEvent);
}

void BackMenuDialog::Choose(const std::function<void()>& _event) {
    // The choice is made once: a second tap while the menu slides out does nothing.
    if (IsClosing()) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    engine::Invoke(_event);
    Close(-1);
}

void BackMenuDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<BackMenuDialog>();
        RequireParts(_o, {std::string(kWindow) + ":Animator", std::string(kClose) + ":Button",
                          std::string(kTitleBack) + ":Button", std::string(kDocument) + ":Button"});
    });
}

}  // namespace kw
