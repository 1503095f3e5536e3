/*
 * Fits a canvas node to its surroundings in a single pass. Each call of Refresh looks up the
 * canvas, its camera and its scaler afresh and keeps nothing afterwards, so it can be repeated at
 * will. Template registration adds the component at once and leaves the check for a Canvas until
 * later.
 */
#include "app/CanvasManager.h"

#include "app/GeneralRoot.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"

namespace kw {

void CanvasManager::Refresh() {
    auto* canvas = GetNode().GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        return;
    }
    if (GeneralRoot* root = GeneralRoot::TryInstance()) {
        if (engine::Camera* camera = root->GetCamera(GetNode().Layer())) {
            camera->GetNode().SetActive(true);
            camera->SetEnabled(true);
            canvas->SetWorldCamera(camera);
        }
    }
    if (auto* scaler = GetNode().GetComponent<engine::CanvasScaler>()) {
        if (const engine::Scene* scene = GetScene()) {
            scaler->SetMatchWidthOrHeight(
                engine::CanvasScaler::MatchForScreen(scene->ScreenWidth(), scene->ScreenHeight()));
        }
    }
    // Runs last, after the camera and the match value are set, and also when no root, camera or
    // scaler was found.
    canvas->RefreshSize();
}

void CanvasManager::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(
        "CanvasManager", [](engine::Node& _node, const engine::TemplateObject& _o) {
            _node.AddComponent<CanvasManager>();
            const std::string error =
                _o.ErrorText("type", "a CanvasManager needs a Canvas on its node");
            // The check is put off so that a Canvas added after this component still counts. The
            // error text is captured by value, while _node must still exist when the check runs.
            _o.Later([&_node, error] {
                if (_node.GetComponent<engine::Canvas>() == nullptr) {
                    throw engine::TemplateError(error);
                }
            });
        });
}

}  // namespace kw
