/*
 * Puts the game's root component on a node of the host's scene, starts it, and passes key events
 * on to the topmost screen or dialog. Create does the building and starting; the query methods ask
 * m_root for the SceneRoot on each call and cope with there being none. The destructor clears the
 * key handler first and then takes the node down. The host is held by reference and must outlive
 * the Application.
 */
#include "app/Application.h"

#include <system_error>

#include "app/AppHost.h"
#include "app/GeneralRoot.h"
#include "app/SceneBase.h"
#include "app/SceneRoot.h"
#include "app/TitleScene.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"

namespace kw {

Application::Application(AppHost& _host) : m_host(_host) {}

std::unique_ptr<Application> Application::Create(AppHost& _host, const Settings& _settings,
                                                 std::string* _error) {
    std::unique_ptr<Application> app(new Application(_host));
    std::error_code error;
    std::filesystem::create_directories(_host.DataDir(), error);
    if (error) {
        // The game still runs; downloads stay in memory and saves fail with their own lines.
        GeneralRoot::Report(_host.DataDir().string() + ": cannot create the data folder (" +
                            error.message() + ")");
    }
    app->m_node = &_host.GetScene().CreateNode("GeneralRoot");
    app->m_root = &app->m_node->AddComponent<GeneralRoot>(_host, _settings);
    const std::string failure = app->m_root->Start();
    if (!failure.empty()) {
        if (_error != nullptr) {
            *_error = failure;
        }
        // Returning here destroys app, so its destructor takes the half-started node down and runs
        // one frame.
        return nullptr;
    }
    // The handler keeps a bare pointer, which stays good when the unique_ptr is moved to the
    // caller; the destructor clears the handler before the object goes.
    Application* raw = app.get();
    _host.SetKeyHandler([raw](const engine::InputEvent& _event) { raw->HandleKey(_event); });
    return app;
}

Application::~Application() {
    m_host.SetKeyHandler(nullptr);
    if (m_node != nullptr) {
        m_node->SetActive(false);
        m_node->Destroy();
        // The screens go at the end of the frame; none may outlive the services they use.
        m_host.Loop().RunFrame();
    }
}

SceneRoot* Application::Scenes() const {
    return m_root != nullptr ? m_root->Scenes() : nullptr;
}

SceneBase* Application::Top() const {
    SceneRoot* scenes = Scenes();
    return scenes != nullptr ? scenes->Top() : nullptr;
}

std::string Application::TopName() const {
    SceneBase* top = Top();
    if (top == nullptr) {
        return {};
    }
    std::string name = top->GetNode().Name();
    const std::string suffix = SceneRoot::kRootSuffix;
    // With the suffix "(root)", a node named "Shop(root)" gives "Shop": 10 - 6 = 4 characters are
    // kept.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        name.resize(name.size() - suffix.size());
    }
    return name;
}

bool Application::IsTitleInteractive() const {
    SceneRoot* scenes = Scenes();
    if (scenes == nullptr || scenes->GetSceneCount() != 1 || scenes->IsChanging()) {
        return false;
    }
    const auto* title = dynamic_cast<const TitleScene*>(scenes->GetScene(0));
    return title != nullptr && title->IsInteractive();
}

bool Application::RunUntilTitle(std::int64_t _maxFrames) {
    // The test comes before each frame and once more after the last: with _maxFrames 3, at most 3
    // frames and 4 tests; with 0, one test and no frame.
    for (std::int64_t frame = 0; frame < _maxFrames; ++frame) {
        if (IsTitleInteractive()) {
            return true;
        }
        if (m_host.QuitRequested()) {
            return false;
        }
        m_host.RunFrame();
    }
    return IsTitleInteractive();
}

void Application::HandleKey(const engine::InputEvent& _event) {
    const bool release = _event.type == engine::InputEvent::Type::COMMAND_UP;
    if (_event.type != engine::InputEvent::Type::COMMAND_DOWN && !release) {
        return;
    }
    SceneRoot* scenes = Scenes();
    if (scenes == nullptr) {
        return;
    }
    // A release always reaches the top unit, so a key held while the screen was busy does not
    // stay held; presses wait until nothing covers the screen.
    if (!release && (scenes->IsChanging() || m_root->IsForeMostRayCast())) {
        return;
    }
    if (SceneBase* top = scenes->Top()) {
        // The second argument is true when another unit lies beneath the top one.
        top->HandleKeyEvent(_event, top != scenes->GetScene(0));
    }
}

}  // namespace kw
