#pragma once

#include <array>
#include <string_view>

namespace engine {
class TemplateLibrary;
}

namespace kw {

// Every widget type the game's templates may name beyond the engine's own, in one place for the
// game, which registers a factory for each (AppWidgets), and for the content build, which knows
// the game only down to these tables and names and checks the templates' types against them.
class WidgetNames {
public:
    // The board's (BoardWidgets): the sprite object, effects, and every kind's manager and
    // character.
    static constexpr std::array<std::string_view, 13> kBoard = {
        "SpriteAnimObject", "GameEffect",   "MapManager",  "PlayerManager", "PlayerBase",
        "EnemyManager",     "EnemyBase",    "ItemManager", "ItemBase",      "GimmickManager",
        "GimmickBase",      "MinorManager", "MinorBase"};
    // The screens' (GameWidgets).
    static constexpr std::array<std::string_view, 11> kScreen = {
        "LocalizeText",    "Icon",           "ItemIcon", "Gauge",
        "GaugeController", "LifeGauge",      "Progress", "Switch",
        "ActionItemIcon",  "GamePadHandler", "GameUi"};
    // The units' controllers: the screen stack and its canvases, the screens and the dialogs.
    static constexpr std::array<std::string_view, 18> kUnits = {"SceneRoot",
                                                                "CanvasManager",
                                                                "Splash",
                                                                "TitleScene",
                                                                "Game",
                                                                "CommonDialog",
                                                                "ScenarioDialog",
                                                                "SettingDialog",
                                                                "PlayerInfoDialog",
                                                                "PlayerInfoIconElement",
                                                                "GachaDialog",
                                                                "SelectIconDialog",
                                                                "BackMenuDialog",
                                                                "BoxDialog",
                                                                "ItemConfirmationDialog",
                                                                "NotificationDialog",
                                                                "DocumentDialog",
                                                                "DocumentElement"};

    // Registers every name with a factory that adds nothing, so that _library checks the
    // templates' structure, nesting and widget types. The widgets' own fields are checked by
    // their real factories when the game loads the bundle.
    static void RegisterPlaceholders(engine::TemplateLibrary& _library);
};

}  // namespace kw
