/*
 * Switches input as a whole through the root services, and single buttons through their node. The
 * block is one flag on GeneralRoot, so the last call wins, and without a GeneralRoot nothing
 * happens.
 */
#include "app/SceneInput.h"

#include "app/GeneralRoot.h"
#include "engine/render/Image.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"

namespace kw {

namespace {

// Faded enough to read as unavailable, clear enough that its label still reads.
constexpr float kDisabledAlpha = 0.4f;

}  // namespace

void BlockInput(bool _active) {
    if (GeneralRoot* root = GeneralRoot::TryInstance()) {
        root->SetForeMostRayCast(_active);
    }
}

RayCastBlock::RayCastBlock() {
    BlockInput(true);
}

RayCastBlock::~RayCastBlock() {
    BlockInput(false);
}

void SetButtonEnabled(engine::Node& _node, bool _isEnabled) {
    if (auto* button = _node.GetComponent<engine::Button>()) {
        button->SetInteractable(_isEnabled);
    }
    // Enabling sets the alpha to 1.0 whatever it was before, so a fade set elsewhere on the same
    // group or image is lost.
    const float alpha = _isEnabled ? 1.0f : kDisabledAlpha;
    if (auto* group = _node.GetComponent<engine::CanvasGroup>()) {
        group->SetAlpha(alpha);
    } else if (auto* image = _node.GetComponent<engine::Image>()) {
        image->SetAlpha(alpha);
    }
}

}  // namespace kw
