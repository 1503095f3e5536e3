/*
 * Covers the scene tree: finding nodes, combining transforms, ordering siblings, and the life of
 * components and tasks attached to nodes. The tests share a fixture in which a scene is driven by
 * a frame loop in virtual time, so updates and destruction advance only when a test runs a frame.
 * Probe components write their hooks into one event list, and comparing that list checks both
 * which hooks ran and in what order. Destruction is a request that the loop completes at the end
 * of the next frame, which is why many checks come in pairs, before and after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderMask.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"

namespace {

using engine::Component;
using engine::FrameLoop;
using engine::Node;
using engine::NodeRef;
using engine::Scene;
using engine::Task;
using engine::Vector3;
using Events = std::vector<std::string>;

// Records its life-cycle hooks and per-frame updates.
class Probe final : public Component {
public:
    // The list is borrowed, so it must outlive the probe. Updates are opted into here, before the
    // component has been attached to a node.
    Probe(Events* _events, std::string _name, bool _updates = false)
        : m_events(_events), m_name(std::move(_name)) {
        SetWantsUpdate(_updates);
    }

    int m_updates = 0;

protected:
    void Awake() override { m_events->push_back(m_name + " awake"); }
    void OnEnable() override { m_events->push_back(m_name + " enable"); }
    void OnDisable() override { m_events->push_back(m_name + " disable"); }
    void OnDestroy() override { m_events->push_back(m_name + " destroy"); }
    void Update(double) override { ++m_updates; }

private:
    Events* m_events;
    std::string m_name;
};

class NodeTest : public ::testing::Test {
protected:
    // The order of these members matters. They are destroyed in reverse, so the scene goes before
    // the loop it refers to, and the event list goes last, still there for anything a probe
    // records while the scene is torn down.
    Events m_events;
    FrameLoop m_loop;
    Scene m_scene{m_loop};
};

TEST_F(NodeTest, FindsByPathAndByNameDepthFirst) {
    Node& root = m_scene.CreateNode("Root");
    Node* body = root.CreateChild("Body");
    Node* shadow = body->CreateChild("Shadow");
    root.CreateChild("Body")->CreateChild("Other");  // a second "Body": the first one wins
    Node* deep = body->CreateChild("Light")->CreateChild("Shadow2");

    EXPECT_EQ(root.Find("Body/Shadow"), shadow);
    EXPECT_EQ(root.Find(""), &root);
    // "Other" exists, but under the second "Body". The path settles on the first match at each
    // step and does not go back to try its namesake.
    EXPECT_EQ(root.Find("Body/Other"), nullptr);
    EXPECT_EQ(root.Find("Body/Shadow/Nothing"), nullptr);
    EXPECT_EQ(m_scene.Find("Root/Body/Light/Shadow2"), deep);
    EXPECT_EQ(root.FindInChildren("Shadow2"), deep);
    // The search starts below the node it is called on, so a node does not find itself.
    EXPECT_EQ(root.FindInChildren("Root"), nullptr);  // descendants only
    EXPECT_EQ(shadow->Path(), "Root/Body/Shadow");
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(body->Parent(), &root);
}

TEST_F(NodeTest, WorldTransformFollowsParentsAfterChanges) {
    Node& parent = m_scene.CreateNode("Parent");
    Node* child = parent.CreateChild("Child");
    parent.SetLocalPosition(100.0f, 50.0f, -5.0f);
    parent.SetLocalScale(2.0f);
    child->SetLocalPosition(10.0f, 0.0f, 1.0f);
    // x is 100 + 2 * 10 = 120. The scale does not reach z, which is simply -5 + 1 = -4; scaled, it
    // would have been -3.
    EXPECT_EQ(child->WorldPosition(), Vector3(120.0f, 50.0f, -4.0f));

    // The cached matrix is refreshed after a change above.
    parent.SetLocalRotation(90.0f);
    const Vector3 turned = child->WorldPosition();
    // The scaled offset (20, 0) turned by 90 degrees becomes (0, 20), and adding the parent's
    // (100, 50) gives (100, 70).
    EXPECT_NEAR(turned.x, 100.0f, 1e-4);
    EXPECT_NEAR(turned.y, 70.0f, 1e-4);
    EXPECT_NEAR(child->WorldRotation(), 90.0f, 1e-4);

    // Keeping the world position under a new parent.
    Node& other = m_scene.CreateNode("Other");
    other.SetLocalPosition(-20.0f, 0.0f, 0.0f);
    // The local position is worked out again for the new parent: with "Other" at x = -20, the
    // child needs a local x of 120 to stay at 100.
    child->SetParent(&other, Node::ParentMode::KEEP_WORLD);
    EXPECT_NEAR(child->WorldPosition().x, 100.0f, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 70.0f, 1e-3);
    EXPECT_NEAR(child->WorldPosition().z, -4.0f, 1e-4);
    // Resetting puts the child exactly on its parent, so its world position is the parent's own.
    child->SetParent(&parent, Node::ParentMode::RESET_LOCAL);
    EXPECT_EQ(child->WorldPosition(), Vector3(100.0f, 50.0f, -5.0f));
    child->SetParent(&other);  // local kept
    EXPECT_EQ(child->WorldPosition(), Vector3(-20.0f, 0.0f, 0.0f));

    engine::LogCapture capture;
    // Two ways to make a loop: a node under itself, and a node under its own child. A loop would
    // leave upward walks such as the world transform without an end, so the parent links must stay
    // as they were.
    parent.SetParent(&parent);
    other.SetParent(child);
    EXPECT_TRUE(capture.Contains("cannot go under itself"));
    EXPECT_EQ(child->Parent(), &other);
}

TEST_F(NodeTest, SiblingOrderCanBeChanged) {
    Node& root = m_scene.CreateNode("Root");
    Node* a = root.CreateChild("A");
    Node* b = root.CreateChild("B");
    Node* c = root.CreateChild("C");
    c->SetAsFirstSibling();
    // After the line above the order is C, A, B, so A already stands at index 1 and must stay
    // there.
    a->SetSiblingIndex(1);
    EXPECT_EQ(root.Child(0), c);
    EXPECT_EQ(root.Child(1), a);
    EXPECT_EQ(root.Child(2), b);
    c->SetAsLastSibling();
    EXPECT_EQ(c->SiblingIndex(), 2);
    EXPECT_EQ(b->SiblingIndex(), 1);
}

TEST_F(NodeTest, ActivityDrivesEnableDisableAndUpdates) {
    Node& root = m_scene.CreateNode("Root");
    Node* child = root.CreateChild("Child");
    auto& probe = child->AddComponent<Probe>(&m_events, "p", true);
    // The node is already active in the scene, so both hooks run inside AddComponent, before any
    // frame.
    EXPECT_EQ(m_events, (Events{"p awake", "p enable"}));
    m_loop.RunFrame();
    EXPECT_EQ(probe.m_updates, 1);

    root.SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    m_loop.RunFrame();
    EXPECT_EQ(probe.m_updates, 1);
    // The probe is already disabled through the root, so switching off the child's own flag must
    // not record a second disable.
    child->SetActive(false);
    root.SetActive(true);  // the child stays inactive by its own flag
    EXPECT_FALSE(probe.IsLive());
    child->SetActive(true);
    m_loop.RunFrame();
    EXPECT_EQ(probe.m_updates, 2);
    probe.SetEnabled(false);
    m_loop.RunFrame();
    EXPECT_EQ(probe.m_updates, 2);
    // The first disable comes from the root going inactive, the second enable from the child's own
    // flag returning, and the last disable from the component's switch.
    EXPECT_EQ(m_events, (Events{"p awake", "p enable", "p disable", "p enable", "p disable"}));
    // A disabled component leaves the scene's update list rather than being skipped in it each
    // frame.
    EXPECT_EQ(m_scene.UpdaterCount(), 0u);

    // A tree built outside the scene wakes up when it joins.
    auto loose = std::make_unique<Node>("Loose");
    loose->AddComponent<Probe>(&m_events, "q");
    EXPECT_FALSE(loose->ActiveInHierarchy());
    // Whatever adding the component recorded is dropped here, so the list below shows the join
    // alone: it enables the component and does not call Awake again.
    m_events.clear();
    root.AddChild(std::move(loose));
    EXPECT_EQ(m_events, (Events{"q enable"}));
    EXPECT_NE(root.Find("Loose")->GetComponent<Probe>(), nullptr);
    // "Child" comes before "Loose" among the root's children, so its probe is found first.
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &probe);
}

class Plain final : public Component {};

// Adds a label and a group of its own while it wakes, as a widget building its parts would.
class Builder final : public Component {
protected:
    // These additions run inside the AddComponent call that is attaching the builder, so the
    // node's component list grows while that call is still in progress.
    void Awake() override {
        GetNode().AddComponent<engine::TextLabel>();
        GetNode().AddComponent<engine::CanvasGroup>();
    }
};

// What GetComponent answered before it kept the drawn components at hand: the first that is a T.
template <class T>
T* FirstByScan(const Node& _node) {
    // Goes through the components in the order they are held, with a cast on each. It is slow but
    // plain, which makes it a fair reference for the faster lookup.
    for (std::size_t i = 0; i < _node.ComponentCount(); ++i) {
        if (auto* found = dynamic_cast<T*>(_node.ComponentAt(i))) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(NodeTest, ComponentLookupFindsTheFirstOfItsClass) {
    using Add = void (*)(Node&);
    const Add plain = [](Node& _n) { _n.AddComponent<Plain>(); };
    const Add image = [](Node& _n) { _n.AddComponent<engine::Image>(); };
    const Add label = [](Node& _n) { _n.AddComponent<engine::TextLabel>(); };
    const Add group = [](Node& _n) { _n.AddComponent<engine::CanvasGroup>(); };
    const Add canvas = [](Node& _n) { _n.AddComponent<engine::Canvas>(); };
    const Add mask = [](Node& _n) { _n.AddComponent<engine::RenderMask>(); };
    const Add builder = [](Node& _n) { _n.AddComponent<Builder>(); };
    // The empty list checks that both lookups give null, and repeated classes check that the first
    // instance is kept when a later one is added. The last row puts a canvas, group and mask ahead
    // of the builder, so the group made while waking must not replace the earlier one.
    const std::vector<std::vector<Add>> cases = {
        {},
        {plain},
        {plain, image, plain, label},
        {image, image, label, label},
        {builder, label, group},  // the ones made while waking come first
        {canvas, group, mask, image, builder, canvas, mask},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        Node& node = m_scene.CreateNode("Node" + std::to_string(c));
        for (const Add add : cases[c]) {
            add(node);
        }
        const Node& seen = node;
        EXPECT_EQ(seen.GetComponent<engine::Image>(), FirstByScan<engine::Image>(node));
        EXPECT_EQ(seen.GetComponent<engine::TextLabel>(), FirstByScan<engine::TextLabel>(node));
        EXPECT_EQ(seen.GetComponent<engine::CanvasGroup>(), FirstByScan<engine::CanvasGroup>(node));
        EXPECT_EQ(seen.GetComponent<engine::Canvas>(), FirstByScan<engine::Canvas>(node));
        EXPECT_EQ(seen.GetComponent<engine::RenderMask>(), FirstByScan<engine::RenderMask>(node));
        EXPECT_EQ(seen.GetComponent<Plain>(), FirstByScan<Plain>(node));
    }
    // The name carries the row's index, so this is the builder, label, group row. Moving rows in
    // the table would break the lookup. The builder takes index 0 before it wakes, which puts the
    // label it makes at index 1 and the label added afterwards behind it.
    Node* builderNode = m_scene.Find("Node4");
    ASSERT_NE(builderNode, nullptr);
    EXPECT_EQ(builderNode->GetComponent<engine::TextLabel>(), builderNode->ComponentAt(1));

    // Lookups up and down the tree go through the same path.
    Node& top = m_scene.CreateNode("Top");
    auto& topImage = top.AddComponent<engine::Image>();
    Node* leaf = top.CreateChild("Middle")->CreateChild("Leaf");
    auto& leafLabel = leaf->AddComponent<engine::TextLabel>();
    EXPECT_EQ(leaf->GetComponentInParent<engine::Image>(), &topImage);
    EXPECT_EQ(top.GetComponentInChildren<engine::TextLabel>(), &leafLabel);
    // The only label is below this node, and the upward search must not look there.
    EXPECT_EQ(top.GetComponentInParent<engine::TextLabel>(), nullptr);
}

TEST_F(NodeTest, DestroyWaitsForTheEndOfTheFrame) {
    Node& root = m_scene.CreateNode("Root");
    for (const char* name : {"A", "B", "C", "D"}) {
        root.CreateChild(name)->AddComponent<Probe>(&m_events, name);
    }
    // A reference can be asked whether its node is still alive; a plain pointer would dangle after
    // the frame below.
    NodeRef b(root.Find("B"));
    m_events.clear();

    // Destroying while walking the children: the walk sees every node, the
    // destroyed ones too.
    std::vector<std::string> seen;
    // Indexing is sound here only because Destroy does not shorten the list. If nodes left at
    // once, removing A would shift B to index 0 and the walk would step over it.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        Node* child = root.Child(i);
        seen.push_back(child->Name());
        if (child->Name() != "C") {
            child->Destroy();
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(root.ChildCount(), 4u);
    EXPECT_TRUE(b.IsAlive());
    EXPECT_TRUE(b.Get()->IsDestroyPending());
    // A node waiting for destruction can still be found by name, so callers that care must ask
    // whether destruction is pending.
    EXPECT_EQ(root.Find("B"), b.Get());
    EXPECT_TRUE(m_events.empty());

    m_loop.RunFrame();
    EXPECT_FALSE(b.IsAlive());
    ASSERT_EQ(root.ChildCount(), 1u);
    EXPECT_EQ(root.Child(0)->Name(), "C");
    // Nodes go in the order they were asked to, and each one finishes its disable and destroy
    // before the next begins.
    EXPECT_EQ(m_events, (Events{"A disable", "A destroy", "B disable", "B destroy", "D disable",
                                "D destroy"}));
}

TEST_F(NodeTest, DestroyingAParentTakesItsSubtreeOnce) {
    Node& root = m_scene.CreateNode("Root");
    Node* child = root.CreateChild("Child");
    child->AddComponent<Probe>(&m_events, "child");
    root.AddComponent<Probe>(&m_events, "root");
    m_events.clear();
    // The child is queued by itself and is also inside the root's subtree, so its hooks could
    // easily run twice. It was queued first, so its events come first.
    child->Destroy();
    root.Destroy();
    root.Destroy();  // twice is harmless
    m_loop.RunFrame();
    EXPECT_EQ(m_scene.Root().ChildCount(), 0u);
    EXPECT_EQ(m_events, (Events{"child disable", "child destroy", "root disable", "root destroy"}));
}

// The loop has no exit, so the guard's destructor can run only when the suspended coroutine is
// destroyed. That makes the flag proof that cancelling released the locals. The count goes up
// before the first wait, so starting the task already counts once.
Task<> CountFrames(int* _frames, bool* _guardRan) {
    struct Guard {
        bool* ran;
        ~Guard() { *ran = true; }
    } guard{_guardRan};
    while (true) {
        ++*_frames;
        co_await engine::NextFrame{};
    }
}

TEST_F(NodeTest, DestroyCancelsTheTasksOfTheNodeAndItsDescendants) {
    Node& root = m_scene.CreateNode("Root");
    Node* child = root.CreateChild("Child");
    int rootFrames = 0;
    int childFrames = 0;
    bool rootGuard = false;
    bool childGuard = false;
    root.StartTask(CountFrames(&rootFrames, &rootGuard));
    auto childTask = child->StartTask(CountFrames(&childFrames, &childGuard));
    m_loop.RunFrame();
    // One count comes from starting the task and one from the frame.
    EXPECT_EQ(rootFrames, 2);
    EXPECT_EQ(childFrames, 2);

    root.Destroy();
    EXPECT_FALSE(childTask.IsDone());  // still running in this frame
    m_loop.RunFrame();
    // The frame of the destruction ran both tasks once more; then they were
    // cancelled.
    EXPECT_EQ(rootFrames, 3);
    EXPECT_EQ(childFrames, 3);
    EXPECT_TRUE(rootGuard);
    EXPECT_TRUE(childGuard);
    EXPECT_TRUE(childTask.IsDone());
    // A further frame shows that the cancelled task is not resumed.
    m_loop.RunFrame();
    EXPECT_EQ(rootFrames, 3);
}

TEST_F(NodeTest, OutsideASceneDestroyAndTasksAreRefused) {
    Node loose("Loose");
    engine::LogCapture capture;
    loose.Destroy();
    int frames = 0;
    bool guard = false;
    // The refused task comes back as already done, and the count of 0 below shows that its body
    // never began.
    EXPECT_TRUE(loose.StartTask(CountFrames(&frames, &guard)).IsDone());
    EXPECT_TRUE(capture.Contains("\"Loose\" is not in a scene"));
    EXPECT_EQ(frames, 0);
}

}  // namespace
