#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/input/KeyCommand.h"
#include "engine/render/Renderer.h"
#include "engine/tasks/WeakRef.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
class GameBoard;
class GameCore;
class VersionData;
class AppHost;
class Application;
class CommonDialog;
class GeneralRoot;
class SceneBase;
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
// and the gacha's: item drop rows 95301 (weights 1, 1, 1) and 95302 (three sure draws, weights
// 1234 and 8766), map 64 (an open room, the player on (5, 5) above the gacha tree on (5, 6)).
// Map 95: an open floor with the player at (5, 5) and item 11 at (6, 5).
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
        // Draw every frame (for screenshots); without it frames run the game undrawn.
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
    // The topmost unit once it is _name and takes touches (the input blocker is down), or null
    // after _maxFrames.
    kw::SceneBase* WaitForTop(const std::string& _name, int _maxFrames = 6000);
    // The topmost message box once it takes keys, or null after _maxFrames.
    kw::CommonDialog* WaitForDialog(int _maxFrames = 6000);
    // Waits for a message box, presses its yes button and returns its message ("" when none
    // came).
    // _before runs once the box is there, before the button is pressed.
    std::string AnswerDialog(const std::function<void()>& _before = {}, int _maxFrames = 6000);
    void Press(engine::KeyCommand _command);
    // A tap at a point of the 1080x1920 canvas (origin at the centre, y up) on the 540x960
    // picture: down and up at the same place.
    void Tap(float _canvasX, float _canvasY);
    // A press at _from, a drag to _to and the release there, in canvas units.
    void Drag(float _fromX, float _fromY, float _toX, float _toY);

    // The next frame's picture (the game must draw: Options::draw), written as _fileName in a
    // folder of the game's own and copied into KW_SCREENSHOT_DIR when that is set; empty when
    // none could be taken.
    engine::Renderer::PixelBuffer Picture(const std::string& _fileName);
    // The colour of a picture at a point of the canvas (as Tap takes it).
    static engine::Color CanvasPixel(const engine::Renderer::PixelBuffer& _picture, float _canvasX,
                                     float _canvasY);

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

// A board of the save's map beside the frame's screens, wired as the game screen wires it where
// a test needs it: the dialogs the board opens are the real ones on the screen stack (their names
// noted in Dialogs()), scenarios end at once, the rest of the screen's events are absent.
class FrameBoard {
public:
    // Builds the board for map _mapId (start _startId) on _game's host and sets it up; Ready()
    // says whether that worked.
    FrameBoard(FrameGame& _game, int32_t _mapId, int32_t _startId);
    ~FrameBoard();

    bool Ready() const { return m_ready; }
    kw::GameBoard& Board() { return *m_board; }
    kw::GameCore& Core();
    const std::vector<std::string>& Dialogs() const { return m_dialogs; }
    // Runs frames until no turn is under way and no dialog the board opened is still open.
    bool RunUntilIdle(int _maxFrames = 6000);

private:
    FrameGame& m_game;
    std::unique_ptr<kw::GameBoard> m_board;
    std::vector<std::string> m_dialogs;
    int m_open = 0;
    bool m_ready = false;
};

}  // namespace kwtest
