/*
 * Input helpers for dialogs: a RayCastBlock switches the root's foremost ray cast on and off with
 * its own lifetime, and a button's state and fade are set together.
 */
#include "dialogs/DialogInput.h"

#include "app/GeneralRoot.h"

#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"

namespace kw {

namespace {

constexpr float kDisabledAlpha = 0.4f;

void SetForeMostRayCast(bool _active) {
    if (GeneralRoot* root = GeneralRoot::TryInstance()) {
        root->SetForeMostRayCast(_active);
    }
}

}  // namespace

RayCastBlock::RayCastBlock() {
    SetForeMostRayCast(true);
}

RayCastBlock::~RayCastBlock() {
    SetForeMostRayCast(false);
}

void SetButtonInteractable(engine::Button* _button, bool _interactable) {
    if (_button == nullptr) {
        return;
    }
    _button->SetInteractable(_interactable);
    // A button without a CanvasGroup gets no fade here, only the new state.
    if (auto* group = _button->GetNode().GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(_interactable ? 1.0f : kDisabledAlpha);
    }
}

}  // namespace kw
