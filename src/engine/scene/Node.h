#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Affine2D.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/UiRect.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"
#include "engine/tasks/TaskOwner.h"
#include "engine/tasks/WeakRef.h"
#include "engine/tasks/WeakTarget.h"

namespace engine {

class Scene;

// A component class with a kind of its own (see Component::Kind). Final, so a component of that
// kind is exactly of that class and GetComponent needs no type test for it.
template <class T>
concept KindedComponent = std::is_final_v<T> && requires {
    { T::kKind } -> std::convertible_to<Component::Kind>;
};

// One object of the scene tree: a name, an active flag, a display layer, a
// local transform (position with depth, scale, rotation about z), an optional
// UI rect, ordered owned children and components. World transforms are cached
// and recomputed only after a change above them.
//
// Destroy() is deferred to the end of the frame: code of the same frame still
// finds and uses the node. Its tasks (started with StartTask) and those of its
// descendants are cancelled then.
class Node final : public WeakTarget {
public:
    enum class ParentMode {
        KEEP_LOCAL,   // the local transform stays as it is
        KEEP_WORLD,   // the local transform changes so the world position stays
        RESET_LOCAL,  // position zero, scale one, rotation zero under the new parent
    };

    explicit Node(std::string _name = "Node");
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& Name() const noexcept { return m_name; }
    void SetName(std::string _name) { m_name = std::move(_name); }
    // "Root/Body/Shadow" from the top-level node down (for messages).
    std::string Path() const;

    // Activity: a node is active in its hierarchy when it and all its parents are
    // active and it is in a scene.
    bool ActiveSelf() const noexcept { return m_activeSelf; }
    bool ActiveInHierarchy() const noexcept { return m_activeInHierarchy; }
    void SetActive(bool _active);

    int Layer() const noexcept { return m_layer; }
    void SetLayer(int _layer) { m_layer = _layer; }
    void SetLayerRecursive(int _layer);

    // Local transform.
    const Vector3& LocalPosition() const noexcept { return m_position; }
    void SetLocalPosition(const Vector3& _position);
    void SetLocalPosition(float _x, float _y, float _z = 0.0f) { SetLocalPosition({_x, _y, _z}); }
    const Vector2& LocalScale() const noexcept { return m_scale; }
    void SetLocalScale(const Vector2& _scale);
    void SetLocalScale(float _scale) { SetLocalScale({_scale, _scale}); }
    float LocalRotation() const noexcept { return m_rotation; }  // degrees, counter-clockwise
    void SetLocalRotation(float _degrees);

    // World transform (cached).
    const Affine2D& WorldMatrix() const;
    float WorldZ() const;
    Vector3 WorldPosition() const;
    void SetWorldPosition(const Vector3& _position);
    float WorldRotation() const;
    Vector2 WorldScale() const;
    Vector2 LocalToWorld(Vector2 _local) const { return WorldMatrix().Apply(_local); }
    Vector2 WorldToLocal(Vector2 _world) const { return WorldMatrix().Inverse().Apply(_world); }

    // UI rect (nodes without one are never hit by pointer raycasts).
    bool HasRect() const noexcept { return m_hasRect; }
    const UiRect& Rect() const noexcept { return m_rect; }
    void SetRect(const UiRect& _rect);
    void SetSize(float _width, float _height);
    void SetPivot(Vector2 _pivot);
    void ClearRect() { m_hasRect = false; }

    // Hierarchy. Top-level nodes have no parent (they hang under the scene's
    // hidden root).
    Node* Parent() const noexcept;
    Scene* GetScene() const noexcept { return m_scene; }
    std::size_t ChildCount() const noexcept { return m_children.size(); }
    Node* Child(std::size_t _index) const noexcept {
        return _index < m_children.size() ? m_children[_index].get() : nullptr;
    }
    // Takes _child (which has no parent) as the last child; returns it.
    Node* AddChild(std::unique_ptr<Node> _child);
    Node* CreateChild(std::string _name);
    // Moves this node under _parent (null: top level of its scene) as the last
    // child. Refused (with a log line) when _parent is this node or one of its
    // descendants, or when the node has neither a parent nor a scene and _parent
    // is null.
    void SetParent(Node* _parent, ParentMode _mode = ParentMode::KEEP_LOCAL);
    // Takes a node out of the tree; its parent's ownership passes to the caller.
    std::unique_ptr<Node> Detach();
    bool IsDescendantOf(const Node& _ancestor) const noexcept;

    int SiblingIndex() const noexcept;
    void SetSiblingIndex(int _index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() {
        SetSiblingIndex(static_cast<int>(m_parent ? m_parent->ChildCount() : 0));
    }

    // A descendant by path of child names ("Body/Shadow"); the first child of
    // each name wins. An empty path is the node itself. Null when a step is
    // missing.
    Node* Find(std::string_view _path) const;
    // The first descendant (depth first, in child order) with this name.
    Node* FindInChildren(std::string_view _name) const;

    // Deferred destruction, see above. A second Destroy does nothing; a node outside a scene
    // is refused with a log line (whoever holds it owns it).
    void Destroy();
    bool IsDestroyPending() const noexcept { return m_destroyPending; }

    // Tasks owned by this node: cancelled when it is destroyed.
    TaskOwner& Tasks() noexcept { return *m_tasks; }
    // Starts _task on the scene's frame loop with this node as owner (refused
    // with a log line outside a scene).
    TaskHandle StartTask(Task<> _task);

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... _args);
    template <class T>
    T* GetComponent() const;
    // This node first, then its descendants depth first; inactive nodes only when
    // asked.
    template <class T>
    T* GetComponentInChildren(bool _includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& _out, bool _includeInactive = false) const;
    // This node first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    std::size_t ComponentCount() const noexcept { return m_components.size(); }
    Component* ComponentAt(std::size_t _index) const noexcept {
        return _index < m_components.size() ? m_components[_index].get() : nullptr;
    }

private:
    friend class Scene;

    Component& Attach(std::unique_ptr<Component> _component, Component::Kind _kind);
    void RefreshActive();
    void SetSceneRecursive(Scene* _scene);
    void MarkWorldDirty() const;
    void CallDestroyHooks();
    void CancelTasksRecursive();

    std::string m_name;
    Node* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    // The first component of each kind, by Component::Kind (OTHER's slot stays empty).
    std::array<Component*, Component::kKindCount> m_byKind{};
    Vector3 m_position;
    Vector2 m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    UiRect m_rect;
    int m_layer = 0;
    bool m_hasRect = false;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyPending = false;
    bool m_isSceneRoot = false;
    mutable bool m_worldDirty = true;
    mutable Affine2D m_world;
    mutable float m_worldZ = 0.0f;
    // Reset first when the node dies, while the rest of it is still whole.
    std::optional<TaskOwner> m_tasks;
};

// A weak handle to a node: tests alive and gives the node until it is freed.
using NodeRef = WeakRef<Node>;

// --- templates
// -----------------------------------------------------------------------------

template <class T, class... Args>
T& Node::AddComponent(Args&&... _args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    Component::Kind kind = Component::Kind::OTHER;
    if constexpr (KindedComponent<T>) {
        kind = T::kKind;
    }
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(_args)...), kind));
}

template <class T>
T* Node::GetComponent() const {
    if constexpr (KindedComponent<T>) {
        // The renderer asks this of every node every frame.
        return static_cast<T*>(m_byKind[static_cast<std::size_t>(T::kKind)]);
    } else {
        for (const auto& component : m_components) {
            if (auto* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }
}

template <class T>
T* Node::GetComponentInChildren(bool _includeInactive) const {
    if (!_includeInactive && !m_activeInHierarchy) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : m_children) {
        if (T* found = child->GetComponentInChildren<T>(_includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& _out, bool _includeInactive) const {
    if (!_includeInactive && !m_activeInHierarchy) {
        return;
    }
    for (const auto& component : m_components) {
        if (auto* found = dynamic_cast<T*>(component.get())) {
            _out.push_back(found);
        }
    }
    for (const auto& child : m_children) {
        child->GetComponentsInChildren<T>(_out, _includeInactive);
    }
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* node = this; node != nullptr && !node->m_isSceneRoot; node = node->m_parent) {
        if (T* found = node->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
