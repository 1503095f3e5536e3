#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// Every widget type the game's templates may name: the engine's own, the board's (characters,
// managers, effects), the screens' (icons, gauges, localised labels) and the units' controllers
// (the screen stack, screens and dialogs). Every template library of the game registers through
// here; the types are those WidgetNames lists for the content build.
class AppWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
