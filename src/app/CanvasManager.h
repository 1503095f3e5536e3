#pragma once

#include "engine/scene/Component.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// Sets up the screen canvas it sits on when it starts: the application's camera that draws the
// canvas's layer becomes the canvas's camera (switched on), and the scaler matches the screen
// height on screens at least twice as wide as high, else the width.
class CanvasManager final : public engine::Component {
public:
    CanvasManager() = default;

    // Runs the set-up again (after a resize, for instance).
    void Refresh();

    // Template widget "CanvasManager" (no fields; the node needs a Canvas and a CanvasScaler).
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace kw
