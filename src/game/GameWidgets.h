#pragma once

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The game's own template widget types, for every template library the game loads units
// from: LocalizeText, Icon, ItemIcon, Gauge, GaugeController, LifeGauge, Progress, Switch.
class GameWidgets {
public:
    static void Register(engine::TemplateLibrary& _library);
};

}  // namespace kw
