#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/scene/PointerEventData.h"
#include "engine/tasks/WeakTarget.h"

namespace engine {

class Node;
class Scene;

// Behaviour or data attached to a node: widgets, cameras, animators and the
// game's own controllers. A component lives exactly as long as its node. It is
// "live" while it is enabled and its node is active in a scene; OnEnable and
// OnDisable mark the edges, and only live components get Update calls and
// pointer events.
//
// Components are made by Node::AddComponent, which calls Awake once the
// component knows its node, then OnEnable when it is live at once.
class Component : public WeakTarget {
public:
    // The pointer events a component takes; the dispatcher delivers each kind to
    // the nearest node (from the hit node up) that has a component taking it.
    enum PointerEventBits : std::uint32_t {
        POINTER_NONE = 0,
        POINTER_DOWN = 1u << 0,
        POINTER_UP = 1u << 1,
        POINTER_CLICK = 1u << 2,
        POINTER_DRAG = 1u << 3,  // begin drag, drag, end drag
    };

    // The engine's drawn and canvas components, which the renderer asks every node for every
    // frame. Each such class is final and names its kind as `kKind`; Node keeps the first
    // component of each kind at hand, so asking for one costs no type test. Everything else is
    // OTHER.
    enum class Kind : std::uint8_t {
        OTHER,
        CANVAS,
        CANVAS_GROUP,
        IMAGE,
        SPRITE_ANIM_PLAYER,
        TEXT_LABEL,
        RENDER_MASK,
    };
    static constexpr std::size_t kKindCount = static_cast<std::size_t>(Kind::RENDER_MASK) + 1;

    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Node& GetNode() const noexcept { return *m_node; }
    // The node's scene, or null while the node is outside one.
    Scene* GetScene() const noexcept;

    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool _enabled);
    bool IsLive() const noexcept { return m_live; }

    // How a component that is updated every frame changes what is shown: not at all now (REST),
    // by an endless loop that can be shown at a low frame rate (AMBIENT), or by something that
    // plays to an end and wants every frame (BUSY, which is what a component that does not say
    // otherwise counts as). A window at rest sleeps instead of drawing the same picture.
    enum class Activity { REST, AMBIENT, BUSY };
    virtual Activity CurrentActivity() const { return Activity::BUSY; }

    // Whether the node's rect takes part in hit tests because of this component.
    virtual bool IsRaycastTarget() const { return false; }
    virtual std::uint32_t PointerEvents() const { return POINTER_NONE; }
    virtual void OnPointerDown(const PointerEventData& _data) { (void)_data; }
    virtual void OnPointerUp(const PointerEventData& _data) { (void)_data; }
    virtual void OnPointerClick(const PointerEventData& _data) { (void)_data; }
    virtual void OnBeginDrag(const PointerEventData& _data) { (void)_data; }
    virtual void OnDrag(const PointerEventData& _data) { (void)_data; }
    virtual void OnEndDrag(const PointerEventData& _data) { (void)_data; }

protected:
    Component() = default;

    // Once, right after the component joined its node (the node may be outside a
    // scene yet).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, at the end of the frame the node is destroyed in, before anything is
    // freed.
    virtual void OnDestroy() {}
    // Once per frame while live, when the component asked for updates.
    virtual void Update(double _deltaTime) { (void)_deltaTime; }
    // The node entered or left a scene (cameras and canvases register there).
    virtual void OnSceneChanged(Scene* _previous, Scene* _current) {
        (void)_previous;
        (void)_current;
    }

    // Turns per-frame Update calls on or off (off by default).
    void SetWantsUpdate(bool _wants);

private:
    friend class Node;
    friend class Scene;

    void RefreshLive();
    void SetLive(bool _live);

    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_live = false;
    bool m_wantsUpdate = false;
    bool m_destroyed = false;
    Scene* m_updateScene = nullptr;  // where it is registered for updates
    int m_updateSlot = -1;           // its index in that scene's update list
};

}  // namespace engine
