/*
 * Connects the buttons of the back menu to their actions: one closes the menu, the other two pass
 * a stored callback to Choose. Prepared runs Setup, which binds the parts, while Initialize only
 * stores the callbacks. The handlers read them at the press, so the two may come in either order
 * as long as Initialize comes before a press.
 */
#include "dialogs/BackMenuDialog.h"

#include "app/SoundSystem.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kTitleBack = "Window/TitleBackButton";
constexpr const char* kDocument = "Window/DocumentButton";

}  // namespace

void BackMenuDialog::Initialize(std::function<void()> _titleBackButtonEvent,
                                std::function<void()> _documentButtonEvent) {
    // A second call replaces both callbacks.
    m_titleBackButtonEvent = std::move(_titleBackButtonEvent);
    m_documentButtonEvent = std::move(_documentButtonEvent);
}

void BackMenuDialog::Setup() {
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    BindClick(Part(kClose), this, &BackMenuDialog::OnCloseButtonPressed);
    BindClick(Part(kTitleBack), this, &BackMenuDialog::OnTitleBackButtonPressed);
    BindClick(Part(kDocument), this, &BackMenuDialog::OnDocumentButtonPressed);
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

void BackMenuDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<BackMenuDialog>();
        // Lists each path that Setup looks up, with the component it needs there; a part added to
        // Setup belongs here too.
        RequireParts(_o, {std::string(kWindow) + ":Animator", std::string(kClose) + ":Button",
                          std::string(kTitleBack) + ":Button", std::string(kDocument) + ":Button"});
    });
}

}  // namespace kw
