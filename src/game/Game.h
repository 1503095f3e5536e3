#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneBase.h"
#include "app/SceneRoot.h"
#include "board/AutoMode.h"
#include "board/GameCommonFunc.h"
#include "engine/base/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Node.h"

namespace engine {
class TemplateLibrary;
}  // namespace engine

namespace kw {

class AppBoardSound;
class GameBoard;
class GameCore;
class GameUi;

// The game screen: a run played map after map. It owns the board (GameBoard, with its GameCore)
// and drives the heads-up display (GameUi): the start sequence of every map (with its opening
// scenario or the board set-up between wipes), the save at each map change, the item selection
// for attacks with its reach preview, the item page, the information pages, the auto mode, the
// back menu and the ending that retires the run.
//
// The unit "Game": the widget "Game" on the root (with a CanvasGroup) and UI (GameUi). Keys
// (and a controller, through the same commands) drive the same handlers as the touch controls:
// the eight moves step while held (Shift turns in place), Space attacks, 1-5 select (Shift+1-5
// opens the item's page), Esc or the menu button opens the back menu, Tab switches the auto mode.
class Game final : public SceneBase {
public:
    static constexpr const char* kName = "Game";
    static constexpr const char* kHudPath = "UI";
    static constexpr int32_t kConfirmTitleId = 1200;
    static constexpr int32_t kConfirmMessageId = 1210;
    static constexpr int32_t kAutoStopTitleId = 1700;

    using SpeedType = GameCommonFunc::MoveParam::SpeedType;
    using DialogCallback = std::function<void(engine::Component* _dialog)>;

    // The selection after a tap on bar position _index, with at most _max chosen: with one, a
    // tap chooses that item alone (or clears it when it was chosen); with more, a tap adds the
    // item at the end while fewer than _max are chosen, and a tap on a chosen one removes it.
    static std::vector<int32_t> SelectIndexes(std::vector<int32_t> _indexes, int32_t _index,
                                              int32_t _max);
    // The text of why the auto mode stopped by itself; -1 for NONE.
    static int32_t AutoStopTextId(AutoMode::StopReason _reason);

    Game();
    ~Game() override;

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    void Finish(Callback _callback) override;
    bool OnKeyCommand(engine::KeyCommand _command) override;
    bool OnKeyEvent(const engine::InputEvent& _event) override;

    void SetupNextMap(int32_t _id, int32_t _startIndex);
    void OnBackButtonPressed();
    void OnAutoButtonPressed();
    void OnActionItemIconButtonPressed(int32_t _index);
    void OnActionItemIconButtonLongPressed(int32_t _index);
    void OnActionCommandButtonPressed();
    void MovePointerDownEvent(engine::Vector2 _vector, SpeedType _speedType);
    void MovePointerUpEvent();
    bool GetEnableScenario(int32_t _scenarioId) const;
    void OpenScenario(int32_t _scenarioId, Callback _callback);
    void OpenDialog(const std::string& _name, DialogCallback _added, DialogCallback _removed);
    void SetupScenarioStart(const std::string& _command, Callback _callback);
    void SetupScenarioEnd(const std::string& _command, Callback _callback);

    // --- inspection (tests)
    bool IsAuto() const noexcept { return m_isAuto; }
    const std::vector<int32_t>& SelectIconIndexes() const noexcept { return m_selectIconIndexes; }
    GameUi* Ui() const { return m_gameUi.Get(); }
    GameCore* Core() const;
    // The map start sequence or a map change is running.
    bool IsStarting() const noexcept { return m_starting; }
    // The opening scenario of the save's current map (a SCENARIO row without a cell), or -1.
    static int32_t OpeningScenarioId();

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Update(double _deltaTime) override;
    // At rest unless a key is held, so an idle screen is not redrawn. A map start keeps the
    // frames coming through its own waits and animations, and not while an opening scenario
    // waits for the player to read its message.
    Activity CurrentActivity() const override {
        return m_heldMove >= 0 ? Activity::BUSY : Activity::REST;
    }

private:
    using Self = engine::WeakRef<Game>;

    void Bind();
    void OnInfo(int32_t _objectType, int32_t _id, int32_t _param);
    void OnAutoModeFinished();
    void ClearSelection();
    void ReleaseHeldMove();
    bool TakesInput() const;

    static engine::Task<> MapStartCoroutine(Self _self);
    static engine::Task<> NextMapCoroutine(Self _self);
    static engine::Task<> BackMenuCoroutine(Self _self);
    static engine::Task<> EndingCoroutine(Self _self);
    static engine::Task<> OpenDialogCoroutine(Self _self, std::string _name, DialogCallback _added,
                                              DialogCallback _removed);
    // Opens _name on the stack and waits until it has been removed, or until the stack has
    // settled without building it (a unit that does not exist).
    static engine::Task<> ShowDialog(std::string _name, SceneRoot::AddedCallback _added,
                                     SceneRoot::RemovedCallback _removed);

    // The board plays its sounds through this one, so it outlives the board.
    std::unique_ptr<AppBoardSound> m_boardSound;
    std::unique_ptr<GameBoard> m_board;
    engine::WeakRef<GameUi> m_gameUi;
    bool m_isAuto = false;
    std::vector<int32_t> m_selectIconIndexes;
    bool m_starting = false;
    bool m_inBackMenu = false;
    engine::NodeRef m_hiddenCamera;
    // The move key held down (0 up .. 7 up-left, -1 none) and whether it only turns.
    int m_heldMove = -1;
    bool m_turnHeld = false;
};

}  // namespace kw
