#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The board's widgets for templates: "SpriteAnimObject" (a sprite object on the node, as the
// attachment point of its animation) and "GameEffect". Each kind registers its own character
// and manager widgets (CharaBase::RegisterWidget, ObjectManagerBase::RegisterWidget).
class BoardWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
