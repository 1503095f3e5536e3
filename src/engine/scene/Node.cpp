/*
 * Implements the scene tree: a node owns its children and components, caches its world matrix, and
 * passes scene, activity and destruction changes down its subtree. Attaching a node follows a
 * fixed order: link the parent, mark matrices dirty, hand over the scene, then refresh activity,
 * which depends on both parent and scene. Transform setters only mark the cache, and WorldMatrix
 * computes it on demand. The scene root is a hidden parent: m_parent may point to it, but Parent()
 * then returns null, so a top-level node's local transform is its world transform.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"

namespace engine {

Node::Node(std::string _name) : m_name(std::move(_name)) {
    // Filled for the node's whole working life; CancelTasksRecursive empties it, and StartTask
    // reads that as the end of the node.
    m_tasks.emplace();
}

Node::~Node() {
    // Hooks of the whole subtree first, then every task of it, and only then
    // memory: a hook or a task's guard may still look at a child or a component.
    CallDestroyHooks();
    CancelTasksRecursive();
    m_children.clear();
    // A dying component that looks for a sibling finds none rather than a freed one.
    m_byKind.fill(nullptr);
    m_components.clear();
}

std::string Node::Path() const {
    std::string path = m_name;
    for (const Node* node = Parent(); node != nullptr; node = node->Parent()) {
        path = node->m_name + "/" + path;
    }
    return path;
}

// --- activity
// --------------------------------------------------------------------------------

void Node::SetActive(bool _active) {
    if (m_activeSelf == _active) {
        return;
    }
    m_activeSelf = _active;
    RefreshActive();
}

void Node::RefreshActive() {
    bool active = m_activeSelf && m_scene != nullptr;
    // A scene root has no parent to ask, so its own flag and its scene decide.
    if (!m_isSceneRoot) {
        active = active && m_parent != nullptr && m_parent->m_activeInHierarchy;
    }
    // Children depend on this node only through this flag, so if it is unchanged the walk can stop
    // here.
    if (active == m_activeInHierarchy) {
        return;
    }
    // Stored before the loops because the components and children read it back while they refresh.
    m_activeInHierarchy = active;
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        m_components[i]->RefreshLive();
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->RefreshActive();
    }
}

void Node::SetLayerRecursive(int _layer) {
    // Applies to the present subtree only; a child added later keeps its own layer.
    m_layer = _layer;
    for (const auto& child : m_children) {
        child->SetLayerRecursive(_layer);
    }
}

// --- transform
// -------------------------------------------------------------------------------

void Node::SetLocalPosition(const Vector3& _position) {
    if (m_position == _position) {
        return;
    }
    m_position = _position;
    MarkWorldDirty();
}

void Node::SetLocalScale(const Vector2& _scale) {
    if (m_scale == _scale) {
        return;
    }
    m_scale = _scale;
    MarkWorldDirty();
}

void Node::SetLocalRotation(float _degrees) {
    if (m_rotation == _degrees) {
        return;
    }
    m_rotation = _degrees;
    MarkWorldDirty();
}

void Node::MarkWorldDirty() const {
    // A dirty node's descendants are dirty too (a world matrix is only computed
    // after its parent's), so the walk stops at the first dirty one.
    if (m_worldDirty) {
        return;
    }
    m_worldDirty = true;
    for (const auto& child : m_children) {
        child->MarkWorldDirty();
    }
}

const Affine2D& Node::WorldMatrix() const {
    if (m_worldDirty) {
        const Affine2D local = Affine2D::FromTrs(m_position.XY(), m_rotation, m_scale);
        const Node* parent = Parent();
        if (parent != nullptr) {
            // Asking for the parent's matrix cleans the ancestors first, which upholds the rule
            // MarkWorldDirty depends on: a clean node never sits under a dirty one.
            m_world = parent->WorldMatrix() * local;
            // Depth simply adds up and is not touched by rotation or scale.
            m_worldZ = parent->WorldZ() + m_position.z;
        } else {
            m_world = local;
            m_worldZ = m_position.z;
        }
        m_worldDirty = false;
    }
    return m_world;
}

float Node::WorldZ() const {
    // Called for its side effect of bringing m_worldZ up to date.
    WorldMatrix();
    return m_worldZ;
}

Vector3 Node::WorldPosition() const {
    const Affine2D& world = WorldMatrix();
    return {world.tx, world.ty, m_worldZ};
}

void Node::SetWorldPosition(const Vector3& _position) {
    const Node* parent = Parent();
    if (parent == nullptr) {
        SetLocalPosition(_position);
        return;
    }
    // Undoes the parent's matrix: under an unrotated parent at (100, 50) with scale 2, the world
    // point (140, 50) becomes local (20, 0). Depth needs only a subtraction.
    const Vector2 local = parent->WorldToLocal(_position.XY());
    SetLocalPosition({local.x, local.y, _position.z - parent->WorldZ()});
}

float Node::WorldRotation() const {
    const Affine2D& world = WorldMatrix();
    // The result lies within -180 to 180 degrees, so a top-level node turned by 270 reads as about
    // -90.
    return static_cast<float>(std::atan2(world.b, world.a) * 180.0 / std::numbers::pi);
}

Vector2 Node::WorldScale() const {
    const Affine2D& world = WorldMatrix();
    const float sx = std::sqrt(world.a * world.a + world.b * world.b);
    // The determinant carries the sign, so mirroring shows up in y: a local scale of (-2, 3) reads
    // as (2, -3) with a rotation of 180. When sx is 0 the determinant is 0 as well, and dividing
    // by 1 avoids 0 / 0.
    const float sy = world.Determinant() / (sx != 0.0f ? sx : 1.0f);
    return {sx, sy};
}

// --- rect
// ------------------------------------------------------------------------------------

void Node::SetRect(const UiRect& _rect) {
    // The world matrix does not use the rect, so the rect setters leave it clean.
    m_rect = _rect;
    m_hasRect = true;
}

void Node::SetSize(float _width, float _height) {
    m_rect.size = {_width, _height};
    m_hasRect = true;
}

void Node::SetPivot(Vector2 _pivot) {
    m_rect.pivot = _pivot;
    m_hasRect = true;
}

// --- hierarchy
// -------------------------------------------------------------------------------

Node* Node::Parent() const noexcept {
    return m_parent != nullptr && !m_parent->m_isSceneRoot ? m_parent : nullptr;
}

Node* Node::AddChild(std::unique_ptr<Node> _child) {
    if (!_child) {
        return nullptr;
    }
    Node* child = _child.get();
    if (child->m_isSceneRoot) {
        Log::Error("Node::AddChild: a scene root cannot become a child");
        return nullptr;
    }
    child->m_parent = this;
    m_children.push_back(std::move(_child));
    // The cached matrix was computed without this parent.
    child->MarkWorldDirty();
    child->SetSceneRecursive(m_scene);
    child->RefreshActive();
    return child;
}

Node* Node::CreateChild(std::string _name) {
    return AddChild(std::make_unique<Node>(std::move(_name)));
}

bool Node::IsDescendantOf(const Node& _ancestor) const noexcept {
    // Follows m_parent rather than Parent(), so the scene root counts as an ancestor. A node is
    // not its own descendant, which is why SetParent tests for itself separately.
    for (const Node* node = m_parent; node != nullptr; node = node->m_parent) {
        if (node == &_ancestor) {
            return true;
        }
    }
    return false;
}

void Node::SetParent(Node* _parent, ParentMode _mode) {
    Node* target = _parent;
    if (target == nullptr && m_scene != nullptr) {
        // Resolved to a pointer now, because Detach clears m_scene.
        target = &m_scene->Root();
    }
    if (target == nullptr) {
        Log::Error("Node::SetParent: \"" + m_name + "\" has no scene to hang at the top level of");
        return;
    }
    if (target == this || target->IsDescendantOf(*this)) {
        Log::Error("Node::SetParent: \"" + m_name + "\" cannot go under itself");
        return;
    }
    if (m_parent == nullptr) {
        Log::Error("Node::SetParent: \"" + m_name + "\" is owned outside the tree; use AddChild");
        return;
    }
    if (m_isSceneRoot) {
        Log::Error("Node::SetParent: a scene root has no parent");
        return;
    }
    // Read before the move, since Detach drops the old parent these values depend on.
    const Vector3 worldPosition = WorldPosition();
    const float worldRotation = WorldRotation();
    const Vector2 worldScale = WorldScale();
    // With an unchanged parent the node keeps its place among its siblings, but the mode below
    // still applies.
    if (target != m_parent) {
        // Even within one scene the node leaves and rejoins: live components get OnDisable, both
        // scene changes are reported, and OnEnable follows if the node is active again. It ends up
        // as the last sibling.
        std::unique_ptr<Node> self = Detach();
        target->AddChild(std::move(self));
    }
    switch (_mode) {
        case ParentMode::KEEP_LOCAL:
            break;
        case ParentMode::KEEP_WORLD: {
            const Node* parent = Parent();
            const float parentRotation = parent != nullptr ? parent->WorldRotation() : 0.0f;
            const Vector2 parentScale = parent != nullptr ? parent->WorldScale() : Vector2{1, 1};
            SetWorldPosition(worldPosition);
            // A world rotation of 90 under a parent at 30 becomes 60 locally, and a world scale of
            // 2 under a parent scale of 4 becomes 0.5. A parent scale of 0 cannot be divided out,
            // so the world scale is used as it is.
            SetLocalRotation(worldRotation - parentRotation);
            SetLocalScale({parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y});
            break;
        }
        case ParentMode::RESET_LOCAL:
            SetLocalPosition({0.0f, 0.0f, 0.0f});
            SetLocalScale({1.0f, 1.0f});
            SetLocalRotation(0.0f);
            break;
    }
}

std::unique_ptr<Node> Node::Detach() {
    if (m_parent == nullptr) {
        return nullptr;
    }
    auto& siblings = m_parent->m_children;
    auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<Node>& _node) { return _node.get() == this; });
    if (found == siblings.end()) {
        return nullptr;
    }
    // Ownership leaves the slot before the erase, which would otherwise destroy this node in the
    // middle of the call.
    std::unique_ptr<Node> self = std::move(*found);
    siblings.erase(found);
    m_parent = nullptr;
    MarkWorldDirty();
    SetSceneRecursive(nullptr);
    RefreshActive();
    return self;
}

void Node::SetSceneRecursive(Scene* _scene) {
    if (m_scene != _scene) {
        Scene* previous = m_scene;
        // Leave the old scene's lists while it is still known, then join the new
        // one; the caller's RefreshActive makes the components live again where
        // they should be.
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            // RefreshLive would not do here, as the node may still count as active.
            m_components[i]->SetLive(false);
        }
        // Cleared by hand so that RefreshActive sees a change and runs its loops if the node is
        // active in the new scene.
        m_activeInHierarchy = false;
        m_scene = _scene;
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            m_components[i]->OnSceneChanged(previous, _scene);
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->SetSceneRecursive(_scene);
    }
}

int Node::SiblingIndex() const noexcept {
    if (m_parent == nullptr) {
        return 0;
    }
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int _index) {
    if (m_parent == nullptr) {
        return;
    }
    auto& siblings = m_parent->m_children;
    const int last = static_cast<int>(siblings.size()) - 1;
    // Negative indices mean the front and large ones the end.
    const int target = std::clamp(_index, 0, last);
    const int current = SiblingIndex();
    if (target == current) {
        return;
    }
    auto from = siblings.begin() + current;
    auto to = siblings.begin() + target;
    if (target < current) {
        // Shifts the nodes between by one and keeps their order: moving index 3 to 1 turns A B C D
        // into A D B C.
        std::rotate(to, from, from + 1);
    } else {
        // The mirror case: moving index 0 to 2 turns A B C D into B C A D.
        std::rotate(from, from + 1, to + 1);
    }
}

Node* Node::Find(std::string_view _path) const {
    const Node* node = this;
    while (!_path.empty()) {
        const std::size_t slash = _path.find('/');
        const std::string_view step = _path.substr(0, slash);
        _path = slash == std::string_view::npos ? std::string_view{} : _path.substr(slash + 1);
        // Stray slashes are ignored, so "/a//b" finds the same node as "a/b". An empty path
        // returns the node itself.
        if (step.empty()) {
            continue;
        }
        const Node* next = nullptr;
        for (const auto& child : node->m_children) {
            if (child->m_name == step) {
                // The first child of that name is final: if the rest of the path fails below it, a
                // later namesake is not tried.
                next = child.get();
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return const_cast<Node*>(node);
}

Node* Node::FindInChildren(std::string_view _name) const {
    for (const auto& child : m_children) {
        if (child->m_name == _name) {
            return child.get();
        }
        // Searches a child's whole subtree before the next sibling, so a deep match under the
        // first child beats a direct child further on.
        if (Node* found = child->FindInChildren(_name)) {
            return found;
        }
    }
    return nullptr;
}

// --- destruction
// -----------------------------------------------------------------------------

void Node::Destroy() {
    if (m_destroyPending) {
        return;
    }
    if (m_isSceneRoot) {
        Log::Error("Node::Destroy: the scene root cannot be destroyed");
        return;
    }
    if (m_scene == nullptr) {
        Log::Error("Node::Destroy: \"" + m_name + "\" is not in a scene");
        return;
    }
    // Set before queueing, so repeated calls queue the node once. Nothing is freed here.
    m_destroyPending = true;
    m_scene->QueueDestroy(*this);
}

void Node::CallDestroyHooks() {
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        // Every component goes through OnDisable before the first OnDestroy, so no destroy hook
        // meets a live component on its own node.
        m_components[i]->SetLive(false);
    }
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& component = *m_components[i];
        // The hooks can be reached again, since a parent's destructor runs them for the subtree
        // and each child's destructor calls them once more. The flag keeps OnDestroy to one call
        // and, set beforehand, stops RefreshLive from reviving the component.
        if (!component.m_destroyed) {
            component.m_destroyed = true;
            component.OnDestroy();
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->CallDestroyHooks();
    }
}

void Node::CancelTasksRecursive() {
    m_tasks.reset();
    for (const auto& child : m_children) {
        child->CancelTasksRecursive();
    }
}

TaskHandle Node::StartTask(Task<> _task) {
    if (m_scene == nullptr) {
        Log::Error("Node::StartTask: \"" + m_name + "\" is not in a scene");
        return {};
    }
    // After cancellation a guard or hook that tries to start another task gets an empty handle, so
    // no new task is tied to a dying node.
    if (!m_tasks) {
        return {};
    }
    return m_scene->Loop().Start(*m_tasks, std::move(_task));
}

// --- components
// ------------------------------------------------------------------------------

Component& Node::Attach(std::unique_ptr<Component> _component, Component::Kind _kind) {
    // Stays valid if Awake adds components, because the vector may move its pointers but not the
    // objects.
    Component& component = *_component;
    // Set first because Awake may call GetNode.
    component.m_node = this;
    m_components.push_back(std::move(_component));
    // Before Awake, which may add more: the first of a kind stays the one found, as in a scan.
    Component*& slot = m_byKind[static_cast<std::size_t>(_kind)];
    if (_kind != Component::Kind::OTHER && slot == nullptr) {
        slot = &component;
    }
    component.Awake();
    if (m_scene != nullptr) {
        // The node joined its scene before this component existed, so the join is reported now,
        // with no previous scene.
        component.OnSceneChanged(nullptr, m_scene);
    }
    // Comes last so that OnEnable can rely on Awake and on the scene registration.
    component.RefreshLive();
    return component;
}

}  // namespace engine
