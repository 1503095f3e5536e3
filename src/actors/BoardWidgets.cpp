/*
 * Fills a template library with the component factories that board templates refer to by name. One
 * is registered here directly; the others come from the effect class and the managers, each of
 * which registers its own. A further manager with widgets needs its call added here.
 */
#include "actors/BoardWidgets.h"

#include "actors/enemy/EnemyManager.h"
#include "actors/gimmick/GimmickManager.h"
#include "actors/item/ItemManager.h"
#include "actors/minor/MinorManager.h"
#include "actors/player/PlayerManager.h"
#include "board/GameEffect.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "map/MapManager.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

void BoardWidgets::Register(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("SpriteAnimObject",
                               [](engine::Node& _node, const engine::TemplateObject&) {
                                   // The template object is ignored, so the sprite component takes
                                   // nothing from the template.
                                   _node.AddComponent<SpriteAnimObject>();
                               });
    GameEffect::RegisterWidget(_library);
    MapManager::RegisterWidget(_library);
    PlayerManager::RegisterWidgets(_library);
    EnemyManager::RegisterWidgets(_library);
    ItemManager::RegisterWidgets(_library);
    GimmickManager::RegisterWidgets(_library);
    MinorManager::RegisterWidgets(_library);
}

}  // namespace kw
