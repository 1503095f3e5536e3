#include "app/AppWidgets.h"

#include "actors/BoardWidgets.h"
#include "game/GameWidgets.h"

namespace kw {

void AppWidgets::Register(engine::TemplateLibrary& _library) {
    BoardWidgets::Register(_library);
    GameWidgets::Register(_library);
}

}  // namespace kw
