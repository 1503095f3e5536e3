/*
 * Fills a template library with the widget types that templates may name, by handing it in turn to
 * each group's or class's own registration. Nothing is kept here: the library passed in holds the
 * result, so each library needs its own call. BoardContent::LoadFrom makes that call just before
 * the bundle adds its templates.
 */
#include "app/AppWidgets.h"

#include "actors/BoardWidgets.h"
#include "app/CanvasManager.h"
#include "app/SceneRoot.h"
#include "app/Splash.h"
#include "app/TitleScene.h"
#include "dialogs/BackMenuDialog.h"
#include "dialogs/BoxDialog.h"
#include "dialogs/CommonDialog.h"
#include "dialogs/DocumentDialog.h"
#include "dialogs/DocumentElement.h"
#include "dialogs/GachaDialog.h"
#include "dialogs/ItemConfirmationDialog.h"
#include "dialogs/NotificationDialog.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/SelectIconDialog.h"
#include "dialogs/SettingDialog.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/ScenarioDialog.h"

namespace kw {

void AppWidgets::Register(engine::TemplateLibrary& _library) {
    BoardWidgets::Register(_library);
    GameWidgets::Register(_library);
    // From here on each class registers itself, so a new screen or dialog that templates name
    // needs a line here as well as its RegisterWidget.
    SceneRoot::RegisterWidget(_library);
    CanvasManager::RegisterWidget(_library);
    Splash::RegisterWidget(_library);
    TitleScene::RegisterWidget(_library);
    Game::RegisterWidget(_library);
    CommonDialog::RegisterWidget(_library);
    ScenarioDialog::RegisterWidget(_library);
    SettingDialog::RegisterWidget(_library);
    PlayerInfoDialog::RegisterWidget(_library);
    GachaDialog::RegisterWidget(_library);
    SelectIconDialog::RegisterWidget(_library);
    BackMenuDialog::RegisterWidget(_library);
    ItemConfirmationDialog::RegisterWidget(_library);
    NotificationDialog::RegisterWidget(_library);
    BoxDialog::RegisterWidget(_library);
    DocumentDialog::RegisterWidget(_library);
    DocumentElement::RegisterWidget(_library);
}

}  // namespace kw
