/*
 * Owns the node tree through a hidden root and keeps the lists of updating components, cameras and
 * canvases that belong to it. A task calls Update once per frame, which walks the updaters by
 * index so they can join or leave during the pass. Destroyed nodes are queued and freed together
 * at the end of the frame.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Component.h"
#include "engine/tasks/NextFrame.h"

namespace engine {

namespace {

Task<> UpdateEveryFrame(Scene* _scene) {
    while (true) {
        co_await NextFrame{};
        _scene->Update(_scene->Loop().DeltaTime());
    }
}

}  // namespace

Scene::Scene(FrameLoop& _loop, int _screenWidth, int _screenHeight)
    : m_loop(_loop),
      m_screenWidth(_screenWidth),
      m_screenHeight(_screenHeight),
      m_root(std::make_unique<Node>("(root)")),
      m_pointer(*this) {
    // Upward component searches stop at the node with this flag. The scene is set before the
    // activity is refreshed, because a node outside a scene is not active.
    m_root->m_isSceneRoot = true;
    m_root->SetSceneRecursive(this);
    m_root->RefreshActive();
    m_loop.Start(m_tasks, UpdateEveryFrame(this)).SetBackground();
}

Scene::~Scene() {
    // The whole tree goes while the scene's lists are still here: hooks first,
    // then each component leaves the scene, then memory.
    m_root->CallDestroyHooks();
    m_root->SetSceneRecursive(nullptr);
    m_root.reset();
    m_destroyQueue.clear();
    m_destroying.clear();
}

Node& Scene::CreateNode(std::string _name, Node* _parent) {
    Node* parent = _parent != nullptr ? _parent : m_root.get();
    return *parent->CreateChild(std::move(_name));
}

void Scene::SetScreenSize(int _width, int _height) {
    if (_width <= 0 || _height <= 0) {
        return;
    }
    m_screenWidth = _width;
    m_screenHeight = _height;
    for (Canvas* canvas : m_canvases) {
        canvas->RefreshSize();
    }
}

// When several cameras draw the layer, the one added first wins.
Camera* Scene::FindCameraForLayer(int _layer) const {
    for (Camera* camera : m_cameras) {
        if (camera->DrawsLayer(_layer)) {
            return camera;
        }
    }
    return nullptr;
}

void Scene::Update(double _deltaTime) {
    ++m_updating;
    // Components that joined during the pass wait for the next frame.
    const std::size_t count = m_updaters.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read through the index each time, since a component that joins can make the vector
        // reallocate. Null marks one that was removed.
        if (Component* component = m_updaters[i]) {
            component->Update(_deltaTime);
        }
    }
    --m_updating;
    // m_updaterCount counts the filled slots, so a difference means there are gaps. With A, null,
    // C, null, E the count is 3 against 5 slots: C moves to slot 1, E to slot 2, and the list
    // shrinks to 3. The order stays, and each moved component learns its new slot, which
    // RemoveUpdater relies on.
    if (m_updaterCount != m_updaters.size()) {
        std::size_t kept = 0;
        for (Component* component : m_updaters) {
            if (component != nullptr) {
                component->m_updateSlot = static_cast<int>(kept);
                m_updaters[kept++] = component;
            }
        }
        m_updaters.resize(kept);
    }
}

// The highest activity among the updaters, or REST when there are none.
Component::Activity Scene::CurrentActivity() const {
    Component::Activity most = Component::Activity::REST;
    for (const Component* component : m_updaters) {
        if (component != nullptr) {
            most = std::max(most, component->CurrentActivity());
            if (most == Component::Activity::BUSY) {
                break;
            }
        }
    }
    return most;
}

void Scene::AddUpdater(Component& _component) {
    // A component is in one scene's list at a time; it must leave that one before it can join
    // another.
    if (_component.m_updateScene != nullptr) {
        return;
    }
    _component.m_updateScene = this;
    _component.m_updateSlot = static_cast<int>(m_updaters.size());
    m_updaters.push_back(&_component);
    ++m_updaterCount;
}

void Scene::RemoveUpdater(Component& _component) {
    if (_component.m_updateScene != this) {
        return;
    }
    const auto slot = static_cast<std::size_t>(_component.m_updateSlot);
    if (slot < m_updaters.size() && m_updaters[slot] == &_component) {
        // Emptied, not erased: the update pass may be walking the list.
        m_updaters[slot] = nullptr;
        --m_updaterCount;
    }
    _component.m_updateScene = nullptr;
    _component.m_updateSlot = -1;
}

void Scene::AddCamera(Camera& _camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), &_camera) == m_cameras.end()) {
        m_cameras.push_back(&_camera);
    }
}

void Scene::RemoveCamera(Camera& _camera) {
    std::erase(m_cameras, &_camera);
}

void Scene::AddCanvas(Canvas& _canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &_canvas) == m_canvases.end()) {
        // The order of joining matters: of two canvases equal in depth and sorting order, the
        // pointer raycast tries the later one first.
        m_canvases.push_back(&_canvas);
    }
}

void Scene::RemoveCanvas(Canvas& _canvas) {
    std::erase(m_canvases, &_canvas);
}

void Scene::QueueDestroy(Node& _node) {
    m_destroyQueue.emplace_back(&_node);
    if (m_destroyScheduled) {
        return;
    }
    m_destroyScheduled = true;
    // One callback serves all nodes queued until it runs. It holds the scene weakly, as the scene
    // may be gone by then.
    m_loop.AtEndOfFrame([self = WeakRef<Scene>(this, m_lifetime)] {
        if (Scene* scene = self.Get()) {
            scene->DestroyQueued();
        }
    });
}

void Scene::DestroyQueued() {
    // Cleared before the hooks run, so a Destroy called from one of them schedules a new pass.
    m_destroyScheduled = false;
    // The swap lets hooks add to m_destroyQueue while the other list is walked. It needs
    // m_destroying to be empty here, which the clear at the end ensures.
    std::swap(m_destroyQueue, m_destroying);
    for (std::size_t i = 0; i < m_destroying.size(); ++i) {
        Node* node = m_destroying[i].Get();
        // Gone with a destroyed ancestor, or taken out of the scene meanwhile.
        if (node == nullptr || node->m_scene != this) {
            continue;
        }
        node->CallDestroyHooks();
        // Detach hands over the ownership, so the reset frees the node along with its remaining
        // descendants. Entries for those then give null and are skipped.
        std::unique_ptr<Node> owned = node->Detach();
        owned.reset();
    }
    m_destroying.clear();
}

}  // namespace engine
