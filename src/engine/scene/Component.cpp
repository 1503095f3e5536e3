/*
 * Keeps a component's live state, and its place in the scene's update list, in step with its
 * enabled flag and its node. RefreshLive works out the state and SetLive acts on a change, so the
 * hooks run only on edges.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Component::~Component() = default;

Scene* Component::GetScene() const noexcept {
    return m_node != nullptr ? m_node->GetScene() : nullptr;
}

void Component::SetEnabled(bool _enabled) {
    if (m_enabled == _enabled) {
        return;
    }
    m_enabled = _enabled;
    RefreshLive();
}

void Component::SetWantsUpdate(bool _wants) {
    if (m_wantsUpdate == _wants) {
        return;
    }
    m_wantsUpdate = _wants;
    // Only the wish is stored for now; SetLive registers the component when it goes live.
    if (!m_live) {
        return;
    }
    if (_wants) {
        if (Scene* scene = GetScene()) {
            scene->AddUpdater(*this);
        }
    } else if (m_updateScene != nullptr) {
        m_updateScene->RemoveUpdater(*this);
    }
}

void Component::RefreshLive() {
    const bool live = m_enabled && !m_destroyed && m_node != nullptr && m_node->ActiveInHierarchy();
    if (live != m_live) {
        SetLive(live);
    }
}

void Component::SetLive(bool _live) {
    if (m_live == _live) {
        return;
    }
    // Stored before the hooks run, so a hook that calls SetEnabled or SetWantsUpdate acts on the
    // new state.
    m_live = _live;
    if (_live) {
        if (m_wantsUpdate) {
            if (Scene* scene = GetScene()) {
                scene->AddUpdater(*this);
            }
        }
        OnEnable();
    } else {
        if (m_updateScene != nullptr) {
            m_updateScene->RemoveUpdater(*this);
        }
        OnDisable();
    }
}

}  // namespace engine
