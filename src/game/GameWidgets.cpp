/*
 * Makes the game's widget types available to one template library by passing it to each type's own
 * RegisterWidget, so names and field reading stay with the widgets.
 */
#include "game/GameWidgets.h"

#include "data/LocalizeText.h"
#include "game/ActionItemIcon.h"
#include "game/GamePadHandler.h"
#include "game/GameUi.h"
#include "game/Gauge.h"
#include "game/GaugeController.h"
#include "game/Icon.h"
#include "game/ItemIcon.h"
#include "game/LifeGauge.h"
#include "game/Progress.h"
#include "game/Switch.h"

namespace kw {

void GameWidgets::Register(engine::TemplateLibrary& _library) {
    LocalizeText::RegisterWidget(_library);
    Icon::RegisterWidget(_library);
    ItemIcon::RegisterWidget(_library);
    Gauge::RegisterWidget(_library);
    // Registered beside Gauge under its own name, since a template picks the moving gauge by type,
    // not by a field.
    GaugeController::RegisterWidget(_library);
    LifeGauge::RegisterWidget(_library);
    Progress::RegisterWidget(_library);
    Switch::RegisterWidget(_library);
    ActionItemIcon::RegisterWidget(_library);
    GamePadHandler::RegisterWidget(_library);
    GameUi::RegisterWidget(_library);
}

}  // namespace kw
