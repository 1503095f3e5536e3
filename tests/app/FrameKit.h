#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/KeyCommand.h"
#include "engine/tasks/WeakRef.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
class VersionData;
class AppHost;
class Application;
class CommonDialog;
class GeneralRoot;
class SceneRoot;
}  // namespace kw

namespace kwtest {

// The shipped content with the frame's fixture scripts, built once per test program into a
// shipped folder and a storage folder:
//   95101 start (setup) / message / message / wait command / end: two messages at once
//   95102 start / wait time 1.5 / wait time 0.25 / end
//   95103 three messages and a wait, then end: skipped
//   95104 one message whose text (id 95104) has a coloured span
//   95105 one message with a colour and a text id that do not parse
//   95106 bgm stop, then end
//   95107 start / ss once / core / camera / tutorial / end: every hook
class FrameContent {
public:
    static const FrameContent& Get();

    const std::filesystem::path& Shipped() const { return m_shipped; }
    const std::filesystem::path& Storage() const { return m_storage; }

private:
    FrameContent();

    std::unique_ptr<FixtureContent> m_content;
    std::filesystem::path m_shipped;
    std::filesystem::path m_storage;
};

// One headless game on a fresh data folder, with a storage folder of its own (the shipped
// content's packages, linked; its version record copied, so a test may change either).
class FrameGame {
public:
    struct Options {
        // Empty: the fixture's.
        std::filesystem::path shippedDir;
        std::filesystem::path dataDir;
        bool start = true;
        // Draw every frame (for screenshots).
        bool draw = false;
    };

    FrameGame();
    explicit FrameGame(Options _options);
    ~FrameGame();

    // Starts the game (when Options::start was false); false with the error in *_error.
    bool Start(std::string* _error = nullptr);

    kw::AppHost& Host() { return *m_host; }
    kw::Application& App() { return *m_app; }
    kw::GeneralRoot& Root();
    kw::SceneRoot& Scenes();
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    const std::filesystem::path& StorageFolder() const { return m_storage.Path(); }
    std::filesystem::path StorageObject(const std::string& _name) const;

    void Frame();
    // Runs frames until _pred holds; false after _maxFrames.
    bool RunUntil(const std::function<bool()>& _pred, int _maxFrames = 6000);
    bool RunUntilTitle(int _maxFrames = 6000);
    // The topmost unit's name ("CommonDialog", "TitleScene", ...).
    std::string Top() const;
    // The topmost message box once it takes keys, or null after _maxFrames.
    kw::CommonDialog* WaitForDialog(int _maxFrames = 6000);
    // Waits for a message box, presses its yes button and returns its message ("" when none
    // came).
    // _before runs once the box is there, before the button is pressed.
    std::string AnswerDialog(const std::function<void()>& _before = {}, int _maxFrames = 6000);
    void Press(engine::KeyCommand _command);

    // Rewrites the storage's version record with _change applied.
    void ChangeStorageRecord(const std::function<void(kw::VersionData&)>& _change);

private:
    Options m_options;
    TempDir m_dir;
    TempDir m_storage;
    std::filesystem::path m_dataDir;
    std::unique_ptr<kw::AppHost> m_host;
    std::unique_ptr<kw::Application> m_app;
    // The message box answered last: the next one waited for is another.
    engine::WeakRef<kw::CommonDialog> m_answered;
};

}  // namespace kwtest
