#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/scene/PointerEvent.h"
#include "engine/scene/PointerEventData.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

class Canvas;
class Component;
class Node;
class Scene;

// Turns platform pointer events into UI events. A down event raycasts from the
// top canvas down to the first live node with a rect that a raycast-target
// component marks (images, buttons, pointer handlers...), skipping inactive
// nodes and subtrees of canvas groups that do not block raycasts. From that
// node up, the first node taking down events gets them (all of its components),
// and the first taking drags becomes the drag target. Moves beyond the drag
// threshold start a drag. The up event goes to the pressed node wherever the
// pointer is; a click follows when the pointer comes up over the same node it
// went down on.
class PointerDispatcher {
public:
    // Screen pixels a pointer moves before a drag starts.
    static constexpr float kDragThreshold = 10.0f;

    struct Hit {
        Node* node = nullptr;
        Canvas* canvas = nullptr;
        Vector2 world;  // the point in scene space (for Node::WorldToLocal)
    };

    explicit PointerDispatcher(Scene& _scene);

    void Dispatch(const PointerEvent& _event);
    // The top raycast target under a screen point.
    Hit Raycast(Vector2 _screen) const;
    // Forgets every pressed pointer without delivering anything (for screen
    // changes).
    void Reset() { m_presses.clear(); }
    bool IsPressed(int _pointerId) const;

private:
    enum class Kind { DOWN, UP, CLICK, BEGIN_DRAG, DRAG, END_DRAG };

    struct Press {
        int pointerId = 0;
        WeakRef<Node> press;
        WeakRef<Node> drag;
        WeakRef<Canvas> canvas;
        Vector2 pressPosition;
        Vector2 lastPosition;
        bool dragging = false;
    };

    void Down(const PointerEvent& _event);
    void Move(const PointerEvent& _event);
    void Up(const PointerEvent& _event);
    Press* Find(int _pointerId);
    void Deliver(Node& _node, Kind _kind, const Press& _press, Vector2 _screen, Vector2 _delta,
                 Canvas* _canvas) const;

    Scene& m_scene;
    std::vector<Press> m_presses;
    mutable std::vector<Canvas*> m_order;
};

}  // namespace engine
