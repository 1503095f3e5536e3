#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SingletonComponent.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class SceneBase;

// The stack of screens and dialogs: element 0 is the current screen, later elements are the
// dialogs in the order they were opened. Units are templates of the unit library loaded by name;
// the root of each carries its SceneBase controller.
//
// Every change (a screen change behind the curtain, a dialog opening, a dialog closing) is asked
// for at any time and started at one point of the frame, the stack's update; the stack list itself
// changes only inside those sequences, never while someone walks it.
//
// A unit name that builds nothing logs "Error!!:Not Find SceneBase <name>", hides the input
// blocker, uncovers the screen again and leaves the stack as it was, so the program never freezes
// behind the blocker.
class SceneRoot final : public engine::Component, public SingletonComponent<SceneRoot> {
public:
    static constexpr const char* kTypeName = "SceneRoot";
    static constexpr const char* kFirstScene = "Splash";
    static constexpr const char* kNotFindFormat = "Error!!:Not Find SceneBase {0}";
    static constexpr const char* kRootSuffix = "(root)";
    // Units' canvases sort by stack position, below the frame's own canvases (curtain, blocker,
    // saving indicator).
    static constexpr int kSortingOrderStep = 10;

    using AddedCallback = std::function<void(SceneBase* _scene)>;
    using RemovedCallback = std::function<void(SceneBase* _scene)>;

    SceneRoot();
    ~SceneRoot() override;

    // Where units come from, where they go, and the curtain with its "In" and "Out" states.
    void Configure(engine::TemplateLibrary* _units, engine::Node* _root,
                   engine::AnimatorController* _animator);

    // Opens the first screen without covering it (the curtain starts closed).
    void Setup();
    // Changes the screen behind the curtain; every unit on the stack goes.
    void ChangeScene(std::string _name);
    // Opens dialog _name on top. _added runs once the dialog exists, before it prepares;
    // _removed when it finishes, or with null when no such unit could be loaded (so an opener
    // that waits for the end never waits for ever). Either may be empty.
    void AddScene(std::string _name, AddedCallback _added = {}, RemovedCallback _removed = {});
    // Closes _scene when it is on the stack (a dialog closes itself this way).
    void RemoveScene(SceneBase* _scene);

    int GetSceneCount() const;
    // The unit at stack position _index, or null.
    SceneBase* GetScene(std::size_t _index) const;
    // The topmost unit, or null.
    SceneBase* Top() const;
    // Template widget "SceneRoot" (no fields): the frame's stack.
    static void RegisterWidget(engine::TemplateLibrary& _library);

    // Changes asked for or running.
    bool IsChanging() const { return !m_requests.empty() || m_running > 0; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update(double _deltaTime) override;
    // The stack wants frames only while a change is asked for or running.
    Activity CurrentActivity() const override {
        return IsChanging() ? Activity::BUSY : Activity::REST;
    }

private:
    struct Request {
        enum class Kind { CHANGE, ADD, REMOVE };
        Kind kind = Kind::CHANGE;
        std::string name;
        bool curtain = true;
        AddedCallback added;
        RemovedCallback removed;
        engine::WeakRef<SceneBase> scene;
    };
    // Counts a running sequence while it lives, also when it is cancelled.
    struct RunningGuard {
        explicit RunningGuard(engine::WeakRef<SceneRoot> _root);
        ~RunningGuard();
        RunningGuard(const RunningGuard&) = delete;
        RunningGuard& operator=(const RunningGuard&) = delete;
        engine::WeakRef<SceneRoot> root;
    };

    void StartRequest(Request _request);
    // Builds unit _name under the root: its controller, or null after the error line.
    SceneBase* LoadUnit(const std::string& _name);
    void Push(SceneBase* _scene);
    void Erase(SceneBase* _scene);
    void RefreshSortingOrders();

    static engine::Task<> ChangeSceneCoroutine(engine::WeakRef<SceneRoot> _self, std::string _name,
                                               bool _isInSequenceAnimation);
    static engine::Task<> AddSceneCoroutine(engine::WeakRef<SceneRoot> _self, std::string _name,
                                            AddedCallback _added, RemovedCallback _removed);
    // Plays _state on the curtain and waits for its end (at once without a curtain).
    static engine::Task<> PlayCurtain(engine::WeakRef<SceneRoot> _self, std::string _state);

    engine::TemplateLibrary* m_units = nullptr;
    engine::Node* m_root = nullptr;
    engine::AnimatorController* m_animator = nullptr;
    std::vector<engine::WeakRef<SceneBase>> m_scenes;
    std::vector<Request> m_requests;
    int m_running = 0;
    // Grows with every screen change, so a dialog still opening when the screen changed is
    // dropped instead of landing on the new screen.
    std::uint64_t m_generation = 0;
};

}  // namespace kw
