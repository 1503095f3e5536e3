/*
 * Finds the UI node under a screen point and turns platform pointer events into calls on that
 * node's components. A down event raycasts, picks its targets by walking up from the hit node and
 * stores them in a Press; moves and the up event find that record by pointer id and do nothing
 * without one. Handlers may dispatch further events or free nodes, so the record holds weak
 * references, and the code works on copies and looks nodes up again between deliveries.
 */
#include "engine/scene/PointerDispatcher.h"

#include <algorithm>

#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// One shared bit is enough to match. Components that are not live don't count, so an event passes
// on to an ancestor when the nearer handler is switched off.
bool Takes(const Node& _node, std::uint32_t _bits) {
    for (std::size_t i = 0; i < _node.ComponentCount(); ++i) {
        const Component* component = _node.ComponentAt(i);
        if (component->IsLive() && (component->PointerEvents() & _bits) != 0) {
            return true;
        }
    }
    return false;
}

bool IsTarget(const Node& _node) {
    for (std::size_t i = 0; i < _node.ComponentCount(); ++i) {
        const Component* component = _node.ComponentAt(i);
        if (component->IsLive() && component->IsRaycastTarget()) {
            return true;
        }
    }
    return false;
}

// From _node up, the first node with a live component taking _bits.
Node* Handler(Node* _node, std::uint32_t _bits) {
    // Starts with the node itself; the walk ends after the top-level node, whose Parent() is null.
    for (Node* node = _node; node != nullptr; node = node->Parent()) {
        if (Takes(*node, _bits)) {
            return node;
        }
    }
    return nullptr;
}

bool IsLiveCanvas(const Node& _node) {
    const Canvas* canvas = _node.GetComponent<Canvas>();
    return canvas != nullptr && canvas->IsLive();
}

// Depth first, children before the node itself, so a child wins over its parent. The parent's rect
// does not limit the search: a child lying outside it can still be hit.
Node* Traverse(Node& _node, Vector2 _world, bool _isCanvasRoot) {
    if (!_node.ActiveInHierarchy()) {
        return nullptr;
    }
    // A nested canvas is raycast on its own turn.
    if (!_isCanvasRoot && IsLiveCanvas(_node)) {
        return nullptr;
    }
    // The group covers its own node as well as everything below it, so this test has to come
    // before both the children and the rect test.
    if (const CanvasGroup* group = _node.GetComponent<CanvasGroup>()) {
        if (group->IsLive() && !group->BlocksRaycasts()) {
            return nullptr;
        }
    }
    // Later children draw on top, so they are hit first.
    for (std::size_t i = _node.ChildCount(); i-- > 0;) {
        // With three children the index here is 2, 1, 0. The loop head compares before it
        // decrements, so a node without children never enters the body with a wrapped index.
        if (Node* hit = Traverse(*_node.Child(i), _world, false)) {
            return hit;
        }
    }
    // The rect is in local coordinates, so the world point is mapped back first. That inverts a
    // matrix, which is why the cheaper tests stand before it.
    if (_node.HasRect() && IsTarget(_node) && _node.Rect().Contains(_node.WorldToLocal(_world))) {
        return &_node;
    }
    return nullptr;
}

}  // namespace

PointerDispatcher::PointerDispatcher(Scene& _scene) : m_scene(_scene) {}

bool PointerDispatcher::IsPressed(int _pointerId) const {
    return std::any_of(m_presses.begin(), m_presses.end(), [_pointerId](const Press& _press) {
        return _press.pointerId == _pointerId;
    });
}

PointerDispatcher::Hit PointerDispatcher::Raycast(Vector2 _screen) const {
    m_order.clear();
    const auto& canvases = m_scene.Canvases();
    // Later canvases first among equals, then the stable sort by depth and order.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if ((*it)->IsLive()) {
            m_order.push_back(*it);
        }
    }
    // Greater depth comes first, then greater sorting order. Canvases A, B, C with depths 5, 5, 1
    // and orders 0, 2, 9 are tried as B, A, C: C's order of 9 doesn't help, since depth decides
    // first. Full ties keep the reversed list order set up above.
    std::stable_sort(m_order.begin(), m_order.end(), [](const Canvas* _a, const Canvas* _b) {
        const float depthA = _a->SortDepth();
        const float depthB = _b->SortDepth();
        if (depthA != depthB) {
            return depthA > depthB;
        }
        return _a->SortingOrder() > _b->SortingOrder();
    });
    for (Canvas* canvas : m_order) {
        // A canvas that can't map the point is passed over and the next one gets its chance.
        const auto world = canvas->ScreenToWorld(_screen);
        if (!world) {
            continue;
        }
        // The flag exempts the starting node from the nested canvas test; being a live canvas
        // itself, it would otherwise be rejected at once.
        if (Node* node = Traverse(canvas->GetNode(), *world, true)) {
            return Hit{node, canvas, *world};
        }
    }
    return {};
}

// The result points into m_presses, so it must not be used after anything that adds or removes a
// press, including a call to a handler.
PointerDispatcher::Press* PointerDispatcher::Find(int _pointerId) {
    for (Press& press : m_presses) {
        if (press.pointerId == _pointerId) {
            return &press;
        }
    }
    return nullptr;
}

void PointerDispatcher::Dispatch(const PointerEvent& _event) {
    switch (_event.type) {
        case PointerEvent::Type::DOWN:
            Down(_event);
            break;
        case PointerEvent::Type::MOVE:
            Move(_event);
            break;
        case PointerEvent::Type::UP:
            Up(_event);
            break;
    }
}

void PointerDispatcher::Down(const PointerEvent& _event) {
    if (Find(_event.pointerId) != nullptr) {
        // The platform lost an up event: end the old press where the pointer is
        // now.
        Up(PointerEvent{PointerEvent::Type::UP, _event.position, _event.pointerId});
    }
    // Done after the old press has ended, because its handlers may have changed what lies under
    // the pointer.
    const Hit hit = Raycast(_event.position);
    Press press;
    press.pointerId = _event.pointerId;
    press.pressPosition = _event.position;
    press.lastPosition = _event.position;
    Node* pressNode = nullptr;
    if (hit.node != nullptr) {
        pressNode = Handler(hit.node, Component::POINTER_DOWN);
        // A node that takes only clicks must be recorded too, since Up clicks nothing but the
        // recorded press node. Deliver then finds no component there that takes the down event and
        // calls none.
        if (pressNode == nullptr) {
            pressNode = Handler(hit.node, Component::POINTER_CLICK);
        }
        if (pressNode != nullptr) {
            press.press = WeakRef<Node>(pressNode);
        }
        // Searched separately from the press node, so a press on a child can drag an ancestor.
        if (Node* dragNode = Handler(hit.node, Component::POINTER_DRAG)) {
            press.drag = WeakRef<Node>(dragNode);
        }
        press.canvas = WeakRef<Canvas>(hit.canvas);
    }
    // Stored even when nothing was hit, so IsPressed holds until the up event. It is stored before
    // the handlers run, so they already see the pointer as pressed.
    m_presses.push_back(press);
    if (pressNode != nullptr) {
        Deliver(*pressNode, Kind::DOWN, press, _event.position, {}, hit.canvas);
    }
}

void PointerDispatcher::Move(const PointerEvent& _event) {
    Press* found = Find(_event.pointerId);
    if (found == nullptr) {
        return;
    }
    // The last position moves on even without a drag target or below the threshold, so each delta
    // covers one step only.
    const Vector2 delta = _event.position - found->lastPosition;
    found->lastPosition = _event.position;
    Node* dragNode = found->drag.Get();
    if (dragNode == nullptr) {
        return;
    }
    // Copies: a handler may dispatch further events, which can move the press
    // list.
    Press press = *found;
    // The distance is measured straight from the press point, not along the path. From (100, 100)
    // to (106, 108) it is exactly 10, which starts the drag. Coming back closer later does not end
    // it.
    if (!press.dragging && (_event.position - press.pressPosition).Length() >= kDragThreshold) {
        // Both are set before the call: the stored press for later events, the copy for the rest
        // of this one. After the call, found may no longer be valid.
        found->dragging = true;
        press.dragging = true;
        Deliver(*dragNode, Kind::BEGIN_DRAG, press, _event.position, delta, press.canvas.Get());
    }
    if (press.dragging) {
        // Looked up again, as the begin handler may have freed the node. The move that starts a
        // drag also delivers a drag, with the same delta.
        if (Node* still = press.drag.Get()) {
            Deliver(*still, Kind::DRAG, press, _event.position, delta, press.canvas.Get());
        }
    }
}

void PointerDispatcher::Up(const PointerEvent& _event) {
    auto found = std::find_if(m_presses.begin(), m_presses.end(), [&_event](const Press& _press) {
        return _press.pointerId == _event.pointerId;
    });
    if (found == m_presses.end()) {
        return;
    }
    const Press press = *found;
    // Removed before any handler runs, so a handler sees the pointer as released and can dispatch
    // a new down for the same id.
    m_presses.erase(found);
    const Vector2 delta = _event.position - press.lastPosition;
    Canvas* canvas = press.canvas.Get();
    // The click target is what lies under the pointer as the release happens, before the up
    // handlers run (a long press that let its group take touches again must not click).
    const Hit hit = Raycast(_event.position);
    NodeRef clickNode;
    if (hit.node != nullptr) {
        if (Node* handler = Handler(hit.node, Component::POINTER_CLICK)) {
            clickNode = NodeRef(handler);
        }
    }
    if (Node* pressNode = press.press.Get()) {
        Deliver(*pressNode, Kind::UP, press, _event.position, delta, canvas);
    }
    if (Node* pressNode = press.press.Get()) {
        // The node that would take a click here must be the one recorded at the down event. Having
        // dragged in between does not prevent the click, and END_DRAG comes after it.
        if (clickNode.Get() == pressNode) {
            Deliver(*pressNode, Kind::CLICK, press, _event.position, delta, canvas);
        }
    }
    if (press.dragging) {
        if (Node* dragNode = press.drag.Get()) {
            Deliver(*dragNode, Kind::END_DRAG, press, _event.position, delta, canvas);
        }
    }
}

void PointerDispatcher::Deliver(Node& _node, Kind _kind, const Press& _press, Vector2 _screen,
                                Vector2 _delta, Canvas* _canvas) const {
    const Kind kind = _kind;
    PointerEventData data;
    data.pointerId = _press.pointerId;
    data.position = _screen;
    data.pressPosition = _press.pressPosition;
    data.delta = _delta;
    data.pressNode = _press.press.Get();
    // Without a canvas or a mapped point, localPosition keeps its default.
    if (_canvas != nullptr) {
        if (const auto world = _canvas->ScreenToWorld(_screen)) {
            data.localPosition = _node.WorldToLocal(*world);
        }
    }
    // Beginning, continuing and ending a drag all share this one bit.
    std::uint32_t bit = Component::POINTER_DRAG;
    if (kind == Kind::DOWN) {
        bit = Component::POINTER_DOWN;
    } else if (kind == Kind::UP) {
        bit = Component::POINTER_UP;
    } else if (kind == Kind::CLICK) {
        bit = Component::POINTER_CLICK;
    }
    NodeRef alive(&_node);
    // Only the components present now; one may add others or destroy the node's
    // tree.
    const std::size_t count = _node.ComponentCount();
    // alive has to be tested before _node is touched again, since the reference dangles once a
    // handler has freed the node. The last test covers components that went away during the loop.
    for (std::size_t i = 0; i < count && alive && i < _node.ComponentCount(); ++i) {
        Component* component = _node.ComponentAt(i);
        // Asked anew for each component, because an earlier handler may have switched this one
        // off.
        if (!component->IsLive() || (component->PointerEvents() & bit) == 0) {
            continue;
        }
        switch (kind) {
            case Kind::DOWN:
                component->OnPointerDown(data);
                break;
            case Kind::UP:
                component->OnPointerUp(data);
                break;
            case Kind::CLICK:
                component->OnPointerClick(data);
                break;
            case Kind::BEGIN_DRAG:
                component->OnBeginDrag(data);
                break;
            case Kind::DRAG:
                component->OnDrag(data);
                break;
            case Kind::END_DRAG:
                component->OnEndDrag(data);
                break;
        }
    }
}

}  // namespace engine
