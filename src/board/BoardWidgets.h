#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The board's widgets for templates: "SpriteAnimObject" (a sprite object on the node, as the
// attachment point of its animation), "GameEffect", and the managers and characters of every
// kind that has them (map, player, enemies, items, gimmicks, minors).
class BoardWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
