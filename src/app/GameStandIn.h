#pragma once

#include "app/SceneBase.h"

namespace engine {
class Button;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class LocalizeText;

// The screen unit "Game" until the game screen is built: it names the map the save stands on and
// goes back to the title when its button is pressed (also by Esc through the program's keys).
//
// The unit: the widget "GameStandIn" on the root, Body (Animator "In"), Body/MapName
// (LocalizeText), Body/BackButton (Button).
class GameStandIn final : public SceneBase {
public:
    static constexpr const char* kName = "Game";
    static constexpr const char* kWidget = "GameStandIn";

    GameStandIn() = default;

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    bool OnKeyCommand(engine::KeyCommand _command) override;
    void OnBackButtonPressed();

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    engine::Button* m_backButton = nullptr;
    LocalizeText* m_mapName = nullptr;
    bool m_leaving = false;
};

}  // namespace kw
