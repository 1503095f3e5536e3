#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The board's widgets for templates: "SpriteAnimObject" (a sprite object on the node, as the
// attachment point of its animation), "GameEffect", and the managers and characters of every
// kind that has them (map, player, enemies, items, gimmicks, minors). It names every kind, so it
// lives with the actors, the top of the board's layers (board/ itself includes no kind).
class BoardWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
