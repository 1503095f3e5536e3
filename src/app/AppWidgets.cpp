#include "app/AppWidgets.h"

#include "actors/BoardWidgets.h"
#include "app/CanvasManager.h"
#include "app/SceneRoot.h"
#include "app/Splash.h"
#include "app/TitleScene.h"
#include "dialogs/CommonDialog.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/ScenarioDialog.h"

namespace kw {

void AppWidgets::Register(engine::TemplateLibrary& _library) {
    BoardWidgets::Register(_library);
    GameWidgets::Register(_library);
    SceneRoot::RegisterWidget(_library);
    CanvasManager::RegisterWidget(_library);
    Splash::RegisterWidget(_library);
    TitleScene::RegisterWidget(_library);
    Game::RegisterWidget(_library);
    CommonDialog::RegisterWidget(_library);
    ScenarioDialog::RegisterWidget(_library);
}

}  // namespace kw
