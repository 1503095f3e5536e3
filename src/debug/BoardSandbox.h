#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/input/InputEvent.h"
#include "save/SaveData.h"

namespace engine {
class Component;
class Node;
class Scene;
}  // namespace engine

namespace kw {

class AppHost;
class BoardContent;
class EnemyManager;
class GameBoard;
class GameCore;
class SandboxDialog;
class SandboxStaging;

// The board debug screen: one map of the shipped content played by the real turn engine with the
// real managers of every kind (map, player, minors, enemies, gimmicks, items), on a fresh save:
// the game's own board (GameBoard) with debug stand-ins for the screens around it.
// Dialogs the engine opens are answered at once by stand-ins that log what they chose; a scenario
// plays its staging on the board (SandboxStaging) and ends. Keys: the eight moves step (Shift held
// turns in place), Space or Enter attacks with the selected item-bar slots, 1-5 select slots,
// Shift+1-5 eat that slot's item, Shift+Space (or a controller's Start) drops the selected item,
// Tab (or a controller's Y) switches the auto mode on and off, Esc quits. A text line on top shows
// life, statuses, bag, the run's turn count (the save's) and "auto" while the auto mode is on (when
// the host draws).
//
// Headless, RunScript plays a script of commands and checks (see SandboxScript).
class BoardSandbox {
public:
    struct Options {
        int32_t mapId = 1;
        int32_t startId = 1;
        int32_t seed = 0;
        // Where the board takes each new map's random seed from; the local clock when empty.
        std::function<int32_t()> clock;
    };

    // How the next item confirmation is answered.
    enum class Confirm { TAKE, EAT };

    // Frames until-idle runs at most.
    static constexpr int kIdleFrameCap = 3000;

    // Loads the content (BoardContent::Load) and sets up the map. Null with *_error.
    static std::unique_ptr<BoardSandbox> Create(AppHost& _host, const Options& _options,
                                                std::string* _error);
    // Sets up the map on content loaded on the same host.
    static std::unique_ptr<BoardSandbox> Create(AppHost& _host,
                                                std::shared_ptr<BoardContent> _content,
                                                const Options& _options, std::string* _error);
    ~BoardSandbox();
    BoardSandbox(const BoardSandbox&) = delete;
    BoardSandbox& operator=(const BoardSandbox&) = delete;

    // The commands the keys give.
    void Step(int _direction, bool _turn);  // 0 up .. 7 up-left, clockwise
    void ToggleSlot(int _slot);             // 0..4
    void Attack();
    // Eats / drops the item of the last selected slot (or of the first bag slot when none was
    // selected); false when the bag has no such item.
    bool Eat();
    bool Drop();
    // Eats / drops the item of bar slot _slot (0..4), as Shift with a number key does; false when
    // the slot is empty.
    bool EatSlot(int _slot);
    bool DropSlot(int _slot);
    void SetConfirm(Confirm _confirm) { m_confirm = _confirm; }
    // Switches the auto mode on or off; AutoModeEnded tells whether it has since switched itself
    // off (out of steps, no exit or no way to it).
    void SetAutoMode(bool _isAuto);
    // The auto-mode key: switches the mode on or off, and on stays wished for across maps until
    // switched off or ended by itself (as the game screen keeps it).
    void ToggleAutoMode();
    bool IsAutoMode() const;
    bool AutoModeEnded() const { return m_autoEnded; }
    // Why the mode last ended by itself, as one word ("budget-out", "no-way", ...).
    const std::string& AutoStopName() const { return m_autoStopName; }
    // Hears every map change the engine raises (an exit or a retirement), after the save moved on
    // and before the next map is set up.
    using MapChangeHandler = std::function<void(int32_t _mapId, int32_t _startId)>;
    void SetMapChangeHandler(MapChangeHandler _handler) { m_mapChange = std::move(_handler); }
    // Where the stand-ins' lines ("sandbox: dialog ItemConfirmationDialog -> take") go besides the
    // log; null for the log only.
    void SetOutput(std::ostream* _out) { m_out = _out; }

    // No turn running, no map being set up and no stand-in waiting to answer.
    bool IsIdle() const;
    // Runs frames until idle; false when the cap was reached first.
    bool RunUntilIdle(int _maxFrames = kIdleFrameCap);
    // Turns ended normally by a command of the player's since the sandbox started (the debug
    // line shows the save's count, which the auto mode's turns raise too).
    int32_t TurnCount() const { return m_turnCount; }
    const std::vector<int32_t>& SelectedSlots() const { return m_selected; }
    SaveData& Save() { return m_save; }
    GameCore& Core();
    // The board as a player sees it (the simulator's players read it; commands go through the
    // methods above).
    GameBoard& Board() { return *m_board; }
    const SaveData& Save() const { return m_save; }
    const EnemyManager& Enemies() const;
    AppHost& Host() { return m_host; }
    std::string DebugLine() const;

    // Plays a script of key presses and checks (SandboxScript). The stand-ins' lines go to _out
    // while it plays, then one line with the debug line.
    // Returns 0, or 1 after writing the failure ("<file>:<line>: ...") to _err.
    int RunScript(const std::filesystem::path& _file, std::ostream& _out, std::ostream& _err);

private:
    struct PendingAnswer;
    class Analytics;

    BoardSandbox(AppHost& _host, const Options& _options);
    void BuildBoard(std::shared_ptr<BoardContent> _content);
    void BuildDebugLine(engine::Scene& _scene);
    void StartMap();
    void HandleKey(const engine::InputEvent& _event);
    void Frame();
    void Note(const std::string& _line);
    void OpenDialog(const std::string& _name, std::function<void(engine::Component*)> _added,
                    std::function<void(engine::Component*)> _removed);
    const SaveData::Parameter::Item* SlotItem(int32_t _slot) const;
    const SaveData::Parameter::Item* SelectedItem() const;
    // The selected item for a command, the selection cleared; none when nothing is selected or
    // a turn is running.
    std::optional<SaveData::Parameter::Item> TakeSelectedItem();
    void RefreshLine();

    AppHost& m_host;
    Options m_options;
    engine::Random m_random;
    SaveData m_save;
    std::unique_ptr<Analytics> m_analytics;
    // After the services it installs: it goes first.
    std::unique_ptr<GameBoard> m_board;
    engine::Node* m_line = nullptr;
    GameCore* m_core = nullptr;
    SandboxDialog* m_dialog = nullptr;
    SandboxStaging* m_staging = nullptr;
    std::deque<std::function<void()>> m_answers;
    Confirm m_confirm = Confirm::TAKE;
    bool m_turnHeld = false;
    bool m_settingUp = false;
    bool m_nextMap = false;
    bool m_autoEnded = false;
    std::string m_autoStopName;
    bool m_autoKept = false;
    MapChangeHandler m_mapChange;
    int32_t m_turnCount = 0;
    std::vector<int32_t> m_selected;
    int32_t m_lastSlot = -1;
    std::string m_shownLine;
    std::ostream* m_out = nullptr;
};

}  // namespace kw
