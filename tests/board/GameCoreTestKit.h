/*
 * Builds a board on which the turn engine runs against recording substitutes instead of real
 * managers. The engine calls Action or Receive on a manager. The stub logs the call, takes the
 * next queued request list and hands it back through the finish callback, either inside that same
 * call or when the test releases it. GameCoreBoard owns the scene, the master data and the journal
 * that the stubs share, and turns the engine's outward events into journal lines or stored
 * callbacks. A test normally calls Start first, then sets hold flags and queued results, and only
 * then triggers a turn.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/AddActionRequestSource.h"
#include "board/BoardDialog.h"
#include "board/BoardItems.h"
#include "board/BoardMap.h"
#include "board/BoardPlayer.h"
#include "board/EmptyObjectManager.h"
#include "board/GameCore.h"
#include "board/ObjectManagerBase.h"
#include "data/Analytics.h"
#include "data/GameServices.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/tasks/Invoke.h"
#include "support/BoardScene.h"
#include "support/MasterFixture.h"

// Stand-ins for the board's managers and the game screen, for the turn engine's tests. Every
// stand-in writes what happens to it into one shared journal ("PLAYER Action", "ENEMY Receive
// DAMAGE 5"), so a test can check the order of a whole turn.
namespace kwtest {

using Journal = std::vector<std::string>;

// Count leaves the switch and shares the "?" at the end with any value that has no case, so a
// journal line can still be written for it.
inline std::string KindName(kw::ObjectType _type) {
    switch (_type) {
        case kw::ObjectType::CORE_CAMERA:
            return "CORE_CAMERA";
        case kw::ObjectType::MAP:
            return "MAP";
        case kw::ObjectType::PLAYER:
            return "PLAYER";
        case kw::ObjectType::MINOR:
            return "MINOR";
        case kw::ObjectType::ENEMY:
            return "ENEMY";
        case kw::ObjectType::GIMMICK:
            return "GIMMICK";
        case kw::ObjectType::ITEM:
            return "ITEM";
        case kw::ObjectType::Count:
            break;
    }
    return "?";
}

inline std::string ValueName(kw::ActionEffectData::ValueType _type) {
    return std::string(kw::EnumName(kw::ActionEffectData::kValueTypeNames, _type));
}

// A manager of one kind: reports every Action and Receive with the requests the test queued for it,
// at once or, while m_hold is set, when the test releases it.
class StubManager : public kw::ObjectManagerBase {
public:
    // Only the journal's address is kept, so the journal has to outlive the manager's last call.
    StubManager(kw::ObjectType _type, Journal& _journal) : m_type(_type), m_journal(&_journal) {}

    kw::ObjectType m_type;
    Journal* m_journal;
    bool m_hold = false;
    // Requests of the next reports, front first (an empty report when none is queued).
    std::deque<std::vector<kw::ObjectActionData>> m_results;
    // One element per held report, not one merged list: two held Actions stay two reports when
    // Release sends them.
    std::vector<std::vector<kw::ObjectActionData>> m_pending;
    std::vector<MapOptionRow> m_options;
    // Holds the option rows' callbacks until released (the first, then the second).
    bool m_holdOptions = false;
    std::vector<kw::FinishCallback> m_optionFirst;
    std::vector<kw::FinishCallback> m_optionSecond;
    // Counts Action calls only, not Receive. StubFollowUpManager also reads it to recognise its
    // first Action.
    int m_actionCount = 0;
    int m_setupCount = 0;
    std::vector<std::string> m_creates;  // "basic 7 (3,4) 2", "drop 12 (3,4)"
    // Creations hand their completion to the test instead of calling it.
    bool m_holdCreates = false;
    std::vector<kw::FinishCallback> m_createFinish;
    // Cells as (x, y) pairs for which GetObjectStatus answers CLOSE; any other cell is NOT_EXIST.
    std::set<std::pair<int, int>> m_closed;
    // Stays empty until the first Action, so a test may dereference it only after one has
    // happened.
    std::optional<kw::GameCommonFunc::MoveParam> m_lastMoveParam;

    void Setup() override { ++m_setupCount; }
    void AddMapOption(const MapOptionRow& _data, kw::FinishCallback _firstFinish,
                      kw::FinishCallback _secondFinish) override {
        // The row is stored and logged before any callback runs, so whatever the callbacks trigger
        // appears later in the journal.
        m_options.push_back(_data);
        m_journal->push_back(KindName(m_type) + " AddMapOption");
        if (m_holdOptions) {
            m_optionFirst.push_back(std::move(_firstFinish));
            m_optionSecond.push_back(std::move(_secondFinish));
            return;
        }
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
    }
    void AddBasic(int32_t _id, kw::Grid _grid, int32_t _param, kw::FinishCallback _firstFinish,
                  kw::FinishCallback _secondFinish) override {
        // The entry has to be pushed before Created runs, because Created builds its journal line
        // from the last element of m_creates.
        m_creates.push_back("basic " + std::to_string(_id) + " (" + std::to_string(_grid.x) + "," +
                            std::to_string(_grid.y) + ") " + std::to_string(_param));
        Created(std::move(_firstFinish), std::move(_secondFinish));
    }
    void AddDrop(int32_t _id, kw::Grid _grid, kw::FinishCallback _firstFinish,
                 kw::FinishCallback _secondFinish) override {
        m_creates.push_back("drop " + std::to_string(_id) + " (" + std::to_string(_grid.x) + "," +
                            std::to_string(_grid.y) + ")");
        Created(std::move(_firstFinish), std::move(_secondFinish));
    }
    void Action(const MoveParam& _moveParam) override {
        // All state is updated before Report, since a report that is not held calls straight back
        // into the engine, which may ask this manager for another Action before this call returns.
        ++m_actionCount;
        m_lastMoveParam = _moveParam;
        m_journal->push_back(KindName(m_type) + " Action");
        OnAction(_moveParam);
        Report();
    }
    // Takes its answer from the same m_results queue as Action. With one queued list, an Action
    // reports that list and a Receive after it reports an empty one.
    void Receive(const kw::ObjectActionData& _objectActionData) override {
        m_journal->push_back(KindName(m_type) + " Receive " +
                             ValueName(_objectActionData.ActionValueType()) + " " +
                             std::to_string(_objectActionData.GetActionParam()));
        Report();
    }
    kw::ObjectStatus GetObjectStatus(kw::Grid _grid) override {
        return m_closed.count({_grid.x, _grid.y}) > 0 ? kw::ObjectStatus::CLOSE
                                                      : kw::ObjectStatus::NOT_EXIST;
    }

    // Sends the held reports, oldest first.
    void Release() {
        // The list is emptied before sending. A callback may lead to a new Action or Receive, and
        // if m_hold is still set its report goes into the fresh m_pending and waits for the next
        // Release instead of disturbing this loop.
        auto pending = std::exchange(m_pending, {});
        for (auto& datas : pending) {
            Send(std::move(datas));
        }
    }
    void ReleaseOptions() {
        // Every first callback runs before any second one. Two held rows therefore finish as first
        // A, first B, second A, second B, while without holding each row runs its own pair at
        // once.
        for (auto& callback : std::exchange(m_optionFirst, {})) {
            engine::Invoke(callback);
        }
        for (auto& callback : std::exchange(m_optionSecond, {})) {
            engine::Invoke(callback);
        }
    }
    // A report nobody asked for.
    void Send(std::vector<kw::ObjectActionData> _datas) {
        // The size is read before the list is moved away, and the line is written before the
        // callback, so the engine's reaction follows the report in the journal.
        m_journal->push_back(KindName(m_type) + " reports " + std::to_string(_datas.size()));
        engine::Invoke(m_actionFinishCallback, m_type, std::move(_datas));
    }
    // These three expose members of the base class, so that a test can check them or call them as
    // a real manager would.
    const kw::InfoButtonPressEvent& InfoEvent() const { return m_onInfoButtonPressEvent; }
    const kw::CameraActionEvent& CameraEvent() const { return m_cameraActionEvent; }
    const kw::GetManagerFunc& ManagerLookup() const { return m_getManagerFunc; }

protected:
    // Hook for what a subclass does during an Action. It runs before Report, and Action sends the
    // report afterwards, so an override should not send one itself.
    virtual void OnAction(const MoveParam& _moveParam) { (void)_moveParam; }
    // Routes the base class's way of finishing through Send, so such reports get a journal line
    // too.
    void ActionFinish(std::vector<kw::ObjectActionData> _objectActionDatas) override {
        Send(std::move(_objectActionDatas));
    }

private:
    // Precondition: the caller has just added its text to m_creates. The first callback runs even
    // while creations are held; only the second, the completion, is kept for the test.
    void Created(kw::FinishCallback _firstFinish, kw::FinishCallback _secondFinish) {
        m_journal->push_back(KindName(m_type) + " " + m_creates.back());
        engine::Invoke(_firstFinish);
        if (m_holdCreates) {
            m_createFinish.push_back(std::move(_secondFinish));
            return;
        }
        engine::Invoke(_secondFinish);
    }
    // The queued list is taken when the call arrives, not when it is released, so results queued
    // later cannot change a report that is already held.
    void Report() {
        std::vector<kw::ObjectActionData> datas;
        if (!m_results.empty()) {
            datas = std::move(m_results.front());
            m_results.pop_front();
        }
        if (m_hold) {
            m_pending.push_back(std::move(datas));
            return;
        }
        Send(std::move(datas));
    }
};

// Enemies or gimmicks that want m_followUps more actions after their first one in a phase.
class StubFollowUpManager final : public StubManager, public kw::AddActionRequestSource {
public:
    using StubManager::StubManager;
    // Has to be set before the first Action, which is when it is copied into m_wanted.
    int m_followUps = 0;
    // With m_followUps at 1, the first Action makes this true and the second makes it false again,
    // so the manager acts twice in total.
    bool IsAddActionRequest() const override { return m_actionCount > 0 && m_wanted > 0; }

protected:
    void OnAction(const MoveParam&) override {
        // Nothing in this class resets m_actionCount, so m_wanted is loaded at the first Action
        // counted on this object; later Actions only use it up.
        if (m_actionCount == 1) {
            m_wanted = m_followUps;
        } else if (m_wanted > 0) {
            --m_wanted;
        }
    }

private:
    int m_wanted = 0;
};

// The player: a cell and a facing, walls it cannot enter, attack indexes played one per Action, and
// the engine's animations finishing at once (or when released).
class StubPlayer final : public StubManager, public kw::BoardPlayer {
public:
    explicit StubPlayer(Journal& _journal) : StubManager(kw::ObjectType::PLAYER, _journal) {}

    // When false, PlayerGrid answers Grid::None whatever m_grid holds.
    bool m_hasPlayer = true;
    kw::Grid m_grid{5, 5};
    kw::DirType m_dir = kw::DirType::DOWN;
    std::set<std::pair<int, int>> m_walls;
    // Three states: no value makes an Action a move or a turn, an empty list makes it one
    // bare-handed attack, and a filled list gives one attack per entry.
    std::optional<std::vector<int32_t>> m_indexes;
    int32_t m_usedIndexes = 0;
    std::vector<int32_t> m_attacks;  // the bar positions played, -1 bare-handed
    bool m_holdAnimations = false;
    std::vector<kw::FinishCallback> m_animationEnds;

    bool HasPlayer() const override { return m_hasPlayer; }
    kw::Grid PlayerGrid() const override { return m_hasPlayer ? m_grid : kw::Grid::None; }
    kw::DirType PlayerDir() const override { return m_dir; }
    // The cell must pass the board's own grid check and must not be listed in m_walls; both are
    // needed, as the walls say nothing about the board's edge.
    bool GetIsEnableWalk(kw::Grid _grid) override {
        return kw::GameCommonFunc::IsEnableGrid(_grid) && m_walls.count({_grid.x, _grid.y}) == 0;
    }
    // Starting the count at 0 again makes the new list play from its front, even if the previous
    // one was used up.
    void SetupAttackActionIndexes(std::optional<std::vector<int32_t>> _indexes) override {
        m_journal->push_back(std::string("PLAYER indexes ") + (_indexes ? "set" : "none"));
        m_indexes = std::move(_indexes);
        m_usedIndexes = 0;
    }
    // For {2, 0} this is true before the first Action and after it (1 < 2), then false after the
    // second (2 < 2). An empty list is false from the start, so a bare-handed attack asks for no
    // further Action.
    bool IsAddActionRequest() const override {
        return m_indexes && m_usedIndexes < static_cast<int32_t>(m_indexes->size());
    }
    bool IsReceive(const kw::ObjectActionData& _objectActionData) const override {
        const kw::Attribute attributes[] = {kw::Attribute::GROUND, kw::Attribute::PLAYER};
        return _objectActionData.IsReceive(m_grid, attributes);
    }
    void SetupItemGetAnimation(int32_t _itemId, kw::FinishCallback _callback) override {
        m_journal->push_back("PLAYER ItemGet " + std::to_string(_itemId));
        Animate(std::move(_callback));
    }
    void PlayAnimationOnce(int32_t _animId, kw::FinishCallback _callback) override {
        m_journal->push_back("PLAYER Anim " + std::to_string(_animId));
        Animate(std::move(_callback));
    }
    void PlayStandAnimation() override { m_journal->push_back("PLAYER Stand"); }

    void ReleaseAnimations() {
        for (auto& callback : std::exchange(m_animationEnds, {})) {
            engine::Invoke(callback);
        }
    }

protected:
    void OnAction(const MoveParam& _moveParam) override {
        // While indexes are set the move parameter is ignored, so an attack neither turns the
        // player nor changes its cell.
        if (m_indexes) {
            if (m_indexes->empty()) {
                m_attacks.push_back(-1);
            } else {
                // The position is not range-checked: with a filled list, an Action is valid only
                // while IsAddActionRequest is true.
                m_attacks.push_back((*m_indexes)[static_cast<size_t>(m_usedIndexes)]);
                ++m_usedIndexes;
            }
            return;
        }
        // The facing changes even for STOP, which is how the player turns on the spot. The step
        // below does not look at m_walls; those are only answered through GetIsEnableWalk.
        m_dir = _moveParam.Dir();
        if (_moveParam.MoveSpeedType() != MoveParam::SpeedType::STOP) {
            // The new cell is taken when the step starts.
            m_grid = kw::GameCommonFunc::GetGrid(m_grid, _moveParam.Dir(), 1);
        }
    }

private:
    // Shared by the item and one-shot animations. When held, the callback waits for
    // ReleaseAnimations, which lets a test look at the state while an animation is still playing.
    void Animate(kw::FinishCallback _callback) {
        if (m_holdAnimations) {
            m_animationEnds.push_back(std::move(_callback));
            return;
        }
        engine::Invoke(_callback);
    }
};

class StubMap final : public StubManager, public kw::BoardMap {
public:
    explicit StubMap(Journal& _journal) : StubManager(kw::ObjectType::MAP, _journal) {}
    // What the last call highlighted; "cleared" is an empty list.
    std::optional<std::vector<kw::Grid>> m_flare;
    void SetupFlareTile(std::optional<std::vector<kw::Grid>> _grids) override {
        // A request without a value is stored as an empty list, so m_flare itself has no value
        // only until the first call.
        m_flare = _grids ? std::move(*_grids) : std::vector<kw::Grid>();
    }
    void SetupTileId(kw::Grid _grid, int32_t _id) override {
        m_journal->push_back("Tile " + std::to_string(_grid.x) + " " + std::to_string(_grid.y) +
                             " " + std::to_string(_id));
    }
};

class StubItems final : public StubManager, public kw::BoardItems {
public:
    explicit StubItems(Journal& _journal) : StubManager(kw::ObjectType::ITEM, _journal) {}
    std::vector<kw::Grid> m_items;
    bool RemoveItemOnGrid(kw::Grid _grid) override {
        // Removes the first match only and returns at once, as the erase invalidates the iterator.
        // Two items on one cell need two calls, and a miss returns false without a journal line.
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (*it == _grid) {
                m_items.erase(it);
                m_journal->push_back("ITEM removed");
                return true;
            }
        }
        return false;
    }
};

// Analytics events go nowhere (the retire path sends one).
// A dialog of every kind the engine opens: it records what it was filled with and answers with what
// the test chose.
class StubDialog final : public engine::Component,
                         public kw::BoardDialog::Common,
                         public kw::BoardDialog::Notification,
                         public kw::BoardDialog::ItemConfirmation,
                         public kw::BoardDialog::Gacha,
                         public kw::BoardDialog::SelectIcon {
public:
    // Written by whichever fill method ran last, so a single string tells a test both which
    // interface was used and with which values.
    std::string m_filled;
    // The answers below are read at the moment the engine asks, so a test sets them after the
    // dialog opens and before it calls CloseDialog.
    bool m_isYes = false;
    std::vector<int32_t> m_dropItemIds;
    int32_t m_selectIndex = -1;
    std::vector<ElementData> m_elements;
    std::function<void()> m_get;
    std::function<void()> m_eat;

    void SetupConfirmation(int32_t _titleId, int32_t _messageId) override {
        m_filled = "Confirmation " + std::to_string(_titleId) + " " + std::to_string(_messageId);
    }
    void SetupNotification(int32_t _titleId, int32_t _messageId) override {
        m_filled = "Notification " + std::to_string(_titleId) + " " + std::to_string(_messageId);
    }
    bool IsYes() const override { return m_isYes; }
    void Initialize(Type _type, int32_t _id) override {
        // The prefix "ITEM " here differs from "Item " in the overload below, so the text shows
        // which of the two was called.
        m_filled = std::string(_type == Type::STATUS ? "STATUS " : "ITEM ") + std::to_string(_id);
    }
    void Initialize(int32_t _itemId, int32_t _itemParam, std::function<void()> _getButtonEvent,
                    std::function<void()> _eatButtonEvent) override {
        m_filled = "Item " + std::to_string(_itemId) + " " + std::to_string(_itemParam);
        // The button events are only stored. The test presses a button by calling m_get or m_eat.
        m_get = std::move(_getButtonEvent);
        m_eat = std::move(_eatButtonEvent);
    }
    void SetGachaItemDropId(int32_t _gachaItemDropId) override {
        m_filled = "Gacha " + std::to_string(_gachaItemDropId);
    }
    std::vector<int32_t> DropItemIds() const override { return m_dropItemIds; }
    void Initialize(std::vector<ElementData> _elementDataList) override {
        // Moved into the member first, because the text takes its count from m_elements and the
        // parameter is no longer usable afterwards.
        m_elements = std::move(_elementDataList);
        m_filled = "Select " + std::to_string(m_elements.size());
    }
    int32_t SelectIndex() const override { return m_selectIndex; }
};

// The board with the engine on it: the five stand-in kinds (minors through an empty manager), three
// board cameras, the content nodes, and a master store with one map whose option sheet the test
// writes. The dialog event records the dialog's name, fills a StubDialog and keeps the removal for
// the test to trigger (CloseDialog).
class GameCoreBoard {
public:
    explicit GameCoreBoard(const std::string& _options = "Flag,Type,Value1,Value2,Value3\n",
                           std::map<std::string, std::string> _more = {})
        : m_master(Entries(_options, std::move(_more))) {
        engine::Scene& scene = m_board.Scene();
        // One camera node per layer, each with a culling mask for that layer alone.
        for (const int layer : {engine::Layers::MAIN_CENTER, engine::Layers::MAIN_MASK_LAYER,
                                engine::Layers::MAIN_MASK}) {
            auto& camera =
                scene.CreateNode("Camera" + std::to_string(layer)).AddComponent<engine::Camera>();
            camera.SetCullingMask(engine::Layers::Mask(layer));
        }
        m_front = &scene.CreateNode("Front");
        m_center = &scene.CreateNode("Center");
        m_center2 = &scene.CreateNode("Center2");
        m_map = &scene.CreateNode("Map").AddComponent<StubMap>(m_journal);
        m_player = &scene.CreateNode("Player").AddComponent<StubPlayer>(m_journal);
        // The minors use the real empty manager, which is given no journal, so they take part in a
        // turn without leaving lines in it.
        m_minor =
            &scene.CreateNode("Minor").AddComponent<kw::EmptyObjectManager>(kw::ObjectType::MINOR);
        m_enemy = &scene.CreateNode("Enemy").AddComponent<StubFollowUpManager>(
            kw::ObjectType::ENEMY, m_journal);
        m_gimmick = &scene.CreateNode("Gimmick").AddComponent<StubFollowUpManager>(
            kw::ObjectType::GIMMICK, m_journal);
        m_items = &scene.CreateNode("Item").AddComponent<StubItems>(m_journal);
        m_core = &scene.CreateNode("GameCore").AddComponent<kw::GameCore>();
        // Each manager is registered under the kind it was built with; the engine's requests and
        // the names in the journal agree only while the two match.
        m_core->SetManager(kw::ObjectType::MAP, m_map);
        m_core->SetManager(kw::ObjectType::PLAYER, m_player);
        m_core->SetManager(kw::ObjectType::MINOR, m_minor);
        m_core->SetManager(kw::ObjectType::ENEMY, m_enemy);
        m_core->SetManager(kw::ObjectType::GIMMICK, m_gimmick);
        m_core->SetManager(kw::ObjectType::ITEM, m_items);
        m_core->SetContentTransforms(m_front, m_center, m_center2);
        m_dialogNode = &scene.CreateNode("Dialog");
        m_dialog = &m_dialogNode->AddComponent<StubDialog>();
        // Map 1 is a row that Entries puts into the master data. A test that replaces MapData must
        // keep that row or change the save data as well.
        Save().Param().m_mapId = 1;
        Save().Param().m_mapStartId = 1;
        m_board.UseMaster(m_master.Master());
    }

    // Initializes the engine with events that write into the journal.
    void Initialize() {
        m_core->SetContext(m_board.Context());
        // The events capture this, so the board has to stay at the same address for as long as the
        // engine may call them.
        m_core->Initialize(
            [this](int32_t _mapId, int32_t _startId) {
                m_journal.push_back("NextMap " + std::to_string(_mapId) + " " +
                                    std::to_string(_startId));
            },
            [this](bool _blockRaycast, bool _isClear) {
                // Kept apart from the journal, so expected journals need not list these switches.
                // The turn tests see (false, true) when a turn starts and (true, false) when it
                // ends.
                m_ui.push_back({_blockRaycast, _isClear});
            },
            [this] { m_journal.push_back("AutoModeFinish"); },
            [this](int32_t _scenarioId, kw::FinishCallback _callback) {
                m_journal.push_back("Scenario " + std::to_string(_scenarioId));
                // The scenario ends only when the test calls this callback; a second scenario
                // would replace it.
                m_scenarioEnd = std::move(_callback);
            },
            [this](kw::ObjectType _type, int32_t _id, int32_t _param) {
                m_journal.push_back("Info " + KindName(_type) + " " + std::to_string(_id) + " " +
                                    std::to_string(_param));
            },
            [this](const std::string& _name, kw::GameCore::DialogCallback _added,
                   kw::GameCore::DialogCallback _removed) {
                m_journal.push_back("Dialog " + _name);
                // Cleared first, so that text left from an earlier dialog cannot pass for this
                // one's if the added callback fills in nothing. The same StubDialog serves all
                // dialogs.
                m_dialog->m_filled.clear();
                engine::Invoke(_added, m_dialog);
                m_dialogRemoved = std::move(_removed);
            });
    }

    // Initializes and sets up the map; fails the test when the set-up does not finish within
    // _maxFrames (the stand-ins finish at once; real managers play entrances).
    void Start(int _maxFrames = 10) {
        Initialize();
        bool done = false;
        m_core->Setup(nullptr, [&done] { done = true; });
        EXPECT_TRUE(m_board.Loop().RunUntil([&done] { return done; }, _maxFrames));
        // Drops what the set-up wrote, so a test's expected journal and m_ui begin with its own
        // first action.
        m_journal.clear();
        m_ui.clear();
    }

    void CloseDialog() {
        // A fatal assertion leaves only this function; the calling test goes on after the failure
        // is recorded.
        ASSERT_TRUE(m_dialogRemoved) << "no dialog is open";
        // The member is emptied before the call, so if the removal opens another dialog, that
        // dialog's own removal callback is stored and not lost.
        auto removed = std::exchange(m_dialogRemoved, {});
        removed(m_dialog);
    }
    bool RunUntilIdle(int _maxFrames = 120) {
        // The phase index is negative when no turn is running. The result is false when the frames
        // run out first, which tests turn into a failure with ASSERT_TRUE.
        return m_board.Loop().RunUntil([this] { return m_core->PhaseIndex() < 0; }, _maxFrames);
    }
    kw::GameCommonFunc::MoveParam Move(kw::DirType _dir,
                                       kw::GameCommonFunc::MoveParam::SpeedType _speed) {
        // Dereferenced without a check, so the direction and speed must be a pair for which
        // GetMoveParam has an entry.
        return *m_board.Common().GetMoveParam(_dir, _speed);
    }
    engine::Camera& MainCamera() { return *m_board.Scene().Cameras().front(); }
    kw::SaveData& Save() { return m_board.Save(); }

    // Static, as it runs in the constructor's initializer list while m_master is still being
    // built.
    static std::map<std::string, std::string> Entries(const std::string& _options,
                                                      std::map<std::string, std::string> _more) {
        // The name TestOption ties three entries together: the random data names it, the name list
        // contains it, and the sheet is stored under it. Renaming it means changing all three.
        std::map<std::string, std::string> entries = {
            {"MapData",
             "Id,IsDungeon,RandomId,BgmCueId,NameId\n1,true,1,1,2001\n999,false,1,1,2002\n"},
            {"MapRandomData",
             "Id,WalkName1,OptionName1,BgDataId1,TileTextureId1\n1,Walk,TestOption,1,1\n"},
            {"MapOptionDataNames", MasterFixture::NameList({"TestOption"})},
            {"TestOption", _options},
        };
        for (auto& [name, text] : _more) {
            // Applied after the defaults, so an entry of the same name replaces the whole sheet,
            // including TestOption. Moving the text is fine because _more is this function's own
            // copy.
            entries[name] = std::move(text);
        }
        return entries;
    }

    BoardScene m_board;
    MasterFixture m_master;
    Journal m_journal;
    std::vector<std::pair<bool, bool>> m_ui;
    // The raw pointers from here on refer to nodes and components created in m_board's scene; they
    // own nothing and are set in the constructor.
    engine::Node* m_front = nullptr;
    engine::Node* m_center = nullptr;
    engine::Node* m_center2 = nullptr;
    StubMap* m_map = nullptr;
    StubPlayer* m_player = nullptr;
    kw::EmptyObjectManager* m_minor = nullptr;
    StubFollowUpManager* m_enemy = nullptr;
    StubFollowUpManager* m_gimmick = nullptr;
    StubItems* m_items = nullptr;
    kw::GameCore* m_core = nullptr;
    engine::Node* m_dialogNode = nullptr;
    StubDialog* m_dialog = nullptr;
    // Holds the open dialog's removal callback; CloseDialog empties it, and an empty value counts
    // as no open dialog.
    kw::GameCore::DialogCallback m_dialogRemoved;
    kw::FinishCallback m_scenarioEnd;
};

}  // namespace kwtest
