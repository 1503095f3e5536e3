#pragma once

#include <functional>

#include "dialogs/WindowDialog.h"
#include "game/GameDialogs.h"

namespace engine {
class TemplateLibrary;
}  // namespace engine

namespace kw {

// The menu behind the game screen's back button: leave the run for the title, open the
// encyclopedia, or close. The opener sets what the two choices do (Initialize) from its "added"
// callback; the dialog closes itself on every button.
//
// The unit "BackMenuDialog": the widget on the root; Window (Animator with "In" and "Out"),
// Window/CloseButton, Window/TitleBackButton and Window/DocumentButton (Button).
class BackMenuDialog final : public WindowDialog, public GameDialogs::BackMenu {
public:
    static constexpr const char* kName = "BackMenuDialog";

    BackMenuDialog() = default;

    // Either may be empty: that button then only closes the menu.
    void Initialize(std::function<void()> _titleBackButtonEvent,
                    std::function<void()> _documentButtonEvent) override;
    void Setup();

    void OnCloseButtonPressed();
    void OnTitleBackButtonPressed();
    void OnDocumentButtonPressed();

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Prepared() override { Setup(); }

private:
    std::function<void()> m_titleBackButtonEvent;
    std::function<void()> m_documentButtonEvent;
};

}  // namespace kw
