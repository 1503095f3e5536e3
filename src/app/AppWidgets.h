#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// Every widget type the game's templates may name: the engine's own, the board's (characters,
// managers, effects), the screens' (icons, gauges, localised labels) and the units' controllers
// (the screen stack, screens and dialogs). Every template library
// of the game, and the content build that checks the templates, registers through here.
class AppWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
