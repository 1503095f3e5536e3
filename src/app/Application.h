#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/InputEvent.h"

namespace engine {
class Node;
}

namespace kw {

class AppHost;
class GeneralRoot;
class SceneBase;
class SceneRoot;
class Settings;

// The game as the program runs it: the root services on a host, started at the start-up screen,
// with the keys going to the topmost screen or dialog. The window build, the headless runs, the
// tests and the benchmarks all start the game through here.
class Application {
public:
    // Null, with *_error naming the file or setting at fault, when the frame cannot be built.
    static std::unique_ptr<Application> Create(AppHost& _host, const Settings& _settings,
                                               std::string* _error);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    GeneralRoot& Root() const { return *m_root; }
    SceneRoot* Scenes() const;
    // The topmost unit, or null.
    SceneBase* Top() const;
    // The name of the topmost unit without its "(root)" suffix; empty with none.
    std::string TopName() const;
    // The title screen is the only unit and takes touches.
    bool IsTitleInteractive() const;
    // Runs frames until the title takes touches or _maxFrames have passed; true when it does.
    bool RunUntilTitle(std::int64_t _maxFrames);

    // Sends a key command to the topmost unit when no change is under way.
    void HandleKey(const engine::InputEvent& _event);

private:
    explicit Application(AppHost& _host);

    AppHost& m_host;
    engine::Node* m_node = nullptr;
    GeneralRoot* m_root = nullptr;
};

}  // namespace kw
