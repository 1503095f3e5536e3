/*
 * Keeps the stack of the open screen and its dialogs and runs the steps that change it. Callers
 * only queue requests; Update starts them on the next frame, and screen changes and additions then
 * run as tasks over several frames. m_scenes lists the units from bottom to top as weak
 * references, while their nodes belong to the tree under m_root, so an entry may be dead and
 * readers skip it. Both tasks load a unit, push it, wait for its Ready, lift the input block and
 * call Go. m_generation lets a dialog that is still preparing notice that the screen changed under
 * it.
 */
#include "app/SceneRoot.h"

#include <algorithm>
#include <memory>

#include "app/SceneBase.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"

namespace kw {

// Held as a local of a stack task, so m_running goes up when the task starts and down when it
// ends, also when it is cancelled and its frame destroyed. The weak reference covers a stack that
// goes away before the task does.
SceneRoot::RunningGuard::RunningGuard(engine::WeakRef<SceneRoot> _root) : root(std::move(_root)) {
    if (SceneRoot* self = root.Get()) {
        ++self->m_running;
    }
}

SceneRoot::RunningGuard::~RunningGuard() {
    if (SceneRoot* self = root.Get()) {
        --self->m_running;
    }
}

SceneRoot::SceneRoot() = default;
SceneRoot::~SceneRoot() = default;

void SceneRoot::Awake() {
    SetWantsUpdate(true);
}

void SceneRoot::OnEnable() {
    // Only a stack in the scene counts: the template library builds throw-away copies of the
    // frame when it checks a template.
    Register(this);
}

void SceneRoot::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("SceneRoot", [](engine::Node& _node, const engine::TemplateObject&) {
        _node.AddComponent<SceneRoot>();
    });
}

// Comes before the first request is started: without a library and a root, LoadUnit fails for
// every name. The animator may be null, and the curtain steps then pass at once.
void SceneRoot::Configure(engine::TemplateLibrary* _units, engine::Node* _root,
                          engine::AnimatorController* _animator) {
    m_units = _units;
    m_root = _root;
    m_animator = _animator;
}

void SceneRoot::Setup() {
    Request request;
    request.kind = Request::Kind::CHANGE;
    request.name = kFirstScene;
    // There is no old screen to cover, so the closing curtain and its sound are left out; the
    // opening curtain still plays.
    request.curtain = false;
    m_requests.push_back(std::move(request));
}

void SceneRoot::ChangeScene(std::string _name) {
    Request request;
    request.kind = Request::Kind::CHANGE;
    request.name = std::move(_name);
    m_requests.push_back(std::move(request));
}

void SceneRoot::AddScene(std::string _name, AddedCallback _added, RemovedCallback _removed) {
    Request request;
    request.kind = Request::Kind::ADD;
    request.name = std::move(_name);
    request.added = std::move(_added);
    request.removed = std::move(_removed);
    m_requests.push_back(std::move(request));
}

void SceneRoot::RemoveScene(SceneBase* _scene) {
    Request request;
    request.kind = Request::Kind::REMOVE;
    request.scene = engine::WeakRef<SceneBase>(_scene);
    m_requests.push_back(std::move(request));
}

int SceneRoot::GetSceneCount() const {
    return static_cast<int>(std::count_if(m_scenes.begin(), m_scenes.end(),
                                          [](const auto& _scene) { return _scene.IsAlive(); }));
}

// _index counts living units only, from the bottom, in step with GetSceneCount: with the entries
// A, a dead one and B, the count is 2 and index 1 gives B.
SceneBase* SceneRoot::GetScene(std::size_t _index) const {
    std::size_t index = 0;
    for (const auto& scene : m_scenes) {
        if (SceneBase* found = scene.Get()) {
            if (index++ == _index) {
                return found;
            }
        }
    }
    return nullptr;
}

SceneBase* SceneRoot::Top() const {
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it) {
        if (SceneBase* found = it->Get()) {
            return found;
        }
    }
    return nullptr;
}

void SceneRoot::Update(double _deltaTime) {
    (void)_deltaTime;
    // Requests made while these start (an added callback opening another dialog) wait for the
    // next frame.
    std::vector<Request> requests;
    // Taking the whole queue first also keeps the loop valid, since a request added to m_requests
    // while it runs could otherwise move the elements being walked.
    requests.swap(m_requests);
    for (Request& request : requests) {
        StartRequest(std::move(request));
    }
}

void SceneRoot::StartRequest(Request _request) {
    engine::WeakRef<SceneRoot> self(this);
    switch (_request.kind) {
        case Request::Kind::CHANGE:
            GetNode().StartTask(
                ChangeSceneCoroutine(self, std::move(_request.name), _request.curtain));
            return;
        case Request::Kind::ADD:
            GetNode().StartTask(AddSceneCoroutine(self, std::move(_request.name),
                                                  std::move(_request.added),
                                                  std::move(_request.removed)));
            return;
        case Request::Kind::REMOVE: {
            SceneBase* scene = _request.scene.Get();
            // A unit swept away by a screen change is no longer listed, even if its node still
            // exists, so a late request to remove it does nothing.
            const bool onStack = scene != nullptr && std::any_of(m_scenes.begin(), m_scenes.end(),
                                                                 [scene](const auto& _entry) {
                                                                     return _entry.Get() == scene;
                                                                 });
            if (!onStack) {
                return;
            }
            engine::WeakRef<SceneBase> target(scene);
            // The base Finish passes the unit to its finish event first and calls this a frame
            // later or more, so the opener's removed callback can still read the unit. Either side
            // may be gone by then, hence the two weak references.
            scene->Finish([self, target] {
                SceneRoot* root = self.Get();
                SceneBase* closing = target.Get();
                if (root == nullptr || closing == nullptr) {
                    return;
                }
                root->Erase(closing);
                closing->GetNode().Destroy();
            });
            return;
        }
    }
}

// Builds the unit and hangs it under m_root, which then owns it; putting it on the stack is left
// to the caller. Null, with a log line, when the build fails or the root node carries no
// SceneBase; such a node is freed on return.
SceneBase* SceneRoot::LoadUnit(const std::string& _name) {
    std::string error;
    std::unique_ptr<engine::Node> unit;
    if (m_units != nullptr && m_root != nullptr) {
        unit = m_units->Build(_name, &error);
    }
    SceneBase* scene = unit != nullptr ? unit->GetComponent<SceneBase>() : nullptr;
    if (scene == nullptr) {
        engine::Log::Error(engine::Format(kNotFindFormat, _name));
        return nullptr;
    }
    unit->SetName(_name + kRootSuffix);
    if (unit->GetComponent<engine::CanvasGroup>() == nullptr) {
        // AddSceneCoroutine hides and shows a unit through this group, so a template without one
        // gets it here.
        unit->AddComponent<engine::CanvasGroup>();
    }
    m_root->AddChild(std::move(unit))->SetActive(true);
    return scene;
}

void SceneRoot::Push(SceneBase* _scene) {
    m_scenes.emplace_back(_scene);
    RefreshSortingOrders();
}

void SceneRoot::Erase(SceneBase* _scene) {
    // Dead entries go in the same pass, so the list does not gather them.
    std::erase_if(m_scenes, [_scene](const auto& _entry) {
        return !_entry.IsAlive() || _entry.Get() == _scene;
    });
    RefreshSortingOrders();
}

void SceneRoot::RefreshSortingOrders() {
    int order = 0;
    for (const auto& entry : m_scenes) {
        if (SceneBase* scene = entry.Get()) {
            if (auto* canvas = scene->GetNode().GetComponent<engine::Canvas>()) {
                canvas->SetSortingOrder(order);
            }
            // A living unit without a Canvas still uses up a step, while a dead entry does not:
            // living, dead, living gives the orders 0 and kSortingOrderStep.
            order += kSortingOrderStep;
        }
    }
}

engine::Task<> SceneRoot::PlayCurtain(engine::WeakRef<SceneRoot> _self, std::string _state) {
    SceneRoot* self = _self.Get();
    if (self == nullptr || self->m_animator == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator),
                               std::move(_state));
}

engine::Task<> SceneRoot::ChangeSceneCoroutine(engine::WeakRef<SceneRoot> _self, std::string _name,
                                               bool _isInSequenceAnimation) {
    RunningGuard running(_self);
    // Set by hand rather than with a RayCastBlock, so each way out below that leaves the player on
    // a screen has to lift it.
    BlockInput(true);
    if (_isInSequenceAnimation) {
        // The curtain closing over the old screen is heard as the opening is.
        SceneBase::PlaySE(Cue(SoundSystem::SEType::CLOSE_SCENE));
        co_await PlayCurtain(_self, "In");
    }
    // Looked up only after the curtain, because the stack may have been destroyed during the wait.
    SceneRoot* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // The new unit is loaded before the old ones are touched, so a failed load leaves the old
    // screen whole.
    SceneBase* scene = self->LoadUnit(_name);
    if (scene == nullptr) {
        // The old screen stays; uncover it again and give the player the controls back.
        if (_isInSequenceAnimation) {
            co_await PlayCurtain(_self, "Out");
        }
        BlockInput(false);
        co_return;
    }
    ++self->m_generation;
    std::vector<engine::WeakRef<SceneBase>> old;
    // The stack is emptied before the old units close, so code run by their finish events does not
    // find them on it and cannot disturb this loop.
    old.swap(self->m_scenes);
    for (const auto& entry : old) {
        if (SceneBase* unit = entry.Get()) {
            unit->Finish({});
            // Follows Finish at once: whatever Finish left to a later frame is cancelled with the
            // node, and the change does not wait for closing animations.
            unit->GetNode().Destroy();
        }
    }
    self->Push(scene);
    engine::WeakRef<SceneBase> unit(scene);
    const engine::Signal ready;
    scene->Ready({}, ready.Setter());
    // Ready reports through a task on the unit's own node. If the unit is destroyed meanwhile the
    // signal never comes, and without the second test this wait would not end.
    auto prepared = [ready, unit] { return ready() || !unit.IsAlive(); };
    co_await engine::Until(prepared);
    SceneBase::PlaySE(Cue(SoundSystem::SEType::OPEN_SCENE));
    co_await PlayCurtain(_self, "Out");
    // Lifted before Go, so that a block Go sets for its own opening steps stays in force.
    BlockInput(false);
    if (SceneBase* shown = unit.Get()) {
        shown->Go();
    }
}

engine::Task<> SceneRoot::AddSceneCoroutine(engine::WeakRef<SceneRoot> _self, std::string _name,
                                            AddedCallback _added, RemovedCallback _removed) {
    RunningGuard running(_self);
    BlockInput(true);
    SceneRoot* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Remembered before the wait. If a screen change starts its swap while the dialog prepares,
    // the number has moved on by the time it is compared below.
    const std::uint64_t generation = self->m_generation;
    SceneBase* scene = self->LoadUnit(_name);
    if (scene == nullptr) {
        BlockInput(false);
        // The opener may be waiting for the dialog to end (the board's turn does): it ends now,
        // with nothing to read.
        engine::Invoke(_removed, nullptr);
        co_return;
    }
    self->Push(scene);
    // The opener gets the unit before Ready runs, so values it sets on the dialog are there when
    // the dialog prepares.
    engine::Invoke(_added, scene);
    if (engine::CanvasGroup* group = scene->TopCanvasGroup()) {
        // Pushed units are already active in the tree, so the dialog is made invisible and
        // untouchable until its preparation is done.
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
    engine::WeakRef<SceneBase> unit(scene);
    const engine::Signal ready;
    scene->Ready(std::move(_removed), ready.Setter());
    auto prepared = [ready, unit] { return ready() || !unit.IsAlive(); };
    co_await engine::Until(prepared);
    // Both pointers are fetched again, since the ones from before the wait may point to destroyed
    // objects.
    self = _self.Get();
    SceneBase* shown = unit.Get();
    if (self == nullptr || shown == nullptr) {
        BlockInput(false);
        co_return;
    }
    if (self->m_generation != generation) {
        // The screen changed while this dialog prepared: it belonged to the old screen.
        self->Erase(shown);
        shown->GetNode().Destroy();
        // The input switch is left alone here: the change that raised m_generation set it too, and
        // lifts it once its own curtain is open.
        co_return;
    }
    if (engine::CanvasGroup* group = shown->TopCanvasGroup()) {
        group->SetAlpha(1.0f);
        group->SetInteractable(true);
        group->SetBlocksRaycasts(true);
    }
    BlockInput(false);
    shown->Go();
}

}  // namespace kw
