/*
 * Combines the enabled groups from a node up to the top of its tree, walking the parents afresh on
 * each call, so a changed group needs no notification.
 */
#include "engine/scene/CanvasGroup.h"

#include "engine/scene/Node.h"

namespace engine {

float CanvasGroup::EffectiveAlpha(const Node& _node) {
    float alpha = 1.0f;
    for (const Node* node = &_node; node != nullptr; node = node->Parent()) {
        const CanvasGroup* group = node->GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled()) {
            // The node's own group counts too: 0.5 here and 0.5 above give 0.25.
            alpha *= group->m_alpha;
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Node& _node) {
    for (const Node* node = &_node; node != nullptr; node = node->Parent()) {
        const CanvasGroup* group = node->GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled() && !group->m_interactable) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
