#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/PointerDispatcher.h"
#include "engine/scene/PointerEvent.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "engine/tasks/WeakTarget.h"

namespace engine {

class Camera;
class Canvas;
class Component;

// The scene tree of the running game: a hidden root owning the top-level nodes,
// the frame loop it runs on, the cameras and canvases in it, the screen size
// and the pointer dispatch.
//
// Each frame the scene updates its live components first (its update task is
// started when the scene is made, so it runs before tasks started later), and
// destroys the nodes whose destruction was asked for at the end of the frame.
class Scene {
public:
    explicit Scene(FrameLoop& _loop, int _screenWidth = 1080, int _screenHeight = 1920);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    FrameLoop& Loop() const noexcept { return m_loop; }
    // The hidden root; its children are the top-level nodes.
    Node& Root() noexcept { return *m_root; }
    const Node& Root() const noexcept { return *m_root; }
    // A new node under _parent, or at the top level when _parent is null.
    Node& CreateNode(std::string _name, Node* _parent = nullptr);
    // A node by path from the top level ("Canvas/Dialog/Body").
    Node* Find(std::string_view _path) const { return m_root->Find(_path); }

    int ScreenWidth() const noexcept { return m_screenWidth; }
    int ScreenHeight() const noexcept { return m_screenHeight; }
    void SetScreenSize(int _width, int _height);

    // Every camera in the scene, in the order they joined it (active or not).
    const std::vector<Camera*>& Cameras() const noexcept { return m_cameras; }
    // The first camera whose culling mask has _layer (active or not), or null.
    Camera* FindCameraForLayer(int _layer) const;
    const std::vector<Canvas*>& Canvases() const noexcept { return m_canvases; }

    // Pointer input from the platform: raycast and delivery to the UI.
    void DispatchPointer(const PointerEvent& _event) { m_pointer.Dispatch(_event); }
    PointerDispatcher& Pointer() noexcept { return m_pointer; }

    // Components updated per frame right now (for diagnostics and benchmarks).
    std::size_t UpdaterCount() const noexcept { return m_updaterCount; }
    // One update pass; the scene's task calls it once per frame.
    void Update(double _deltaTime);
    // The liveliest of the updated components: whether the picture changes from frame to frame.
    Component::Activity CurrentActivity() const;

private:
    friend class Node;
    friend class Component;
    friend class Camera;
    friend class Canvas;

    void QueueDestroy(Node& _node);
    void DestroyQueued();
    void AddUpdater(Component& _component);
    void RemoveUpdater(Component& _component);
    void AddCamera(Camera& _camera);
    void RemoveCamera(Camera& _camera);
    void AddCanvas(Canvas& _canvas);
    void RemoveCanvas(Canvas& _canvas);

    FrameLoop& m_loop;
    int m_screenWidth;
    int m_screenHeight;
    std::unique_ptr<Node> m_root;
    std::vector<Camera*> m_cameras;
    std::vector<Canvas*> m_canvases;
    std::vector<Component*> m_updaters;  // null slots are compacted after each pass
    std::size_t m_updaterCount = 0;
    int m_updating = 0;
    std::vector<NodeRef> m_destroyQueue;
    std::vector<NodeRef> m_destroying;
    bool m_destroyScheduled = false;
    PointerDispatcher m_pointer;
    WeakTarget m_lifetime;  // for end-of-frame work that may outlive the scene
    // Last, so its update task goes first when the scene dies.
    TaskOwner m_tasks;
};

}  // namespace engine
