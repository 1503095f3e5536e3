#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "board/Vector3.h"
#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Task.h"
#include "engine/WeakRef.h"
#include "save/SaveData.h"

namespace engine {
class Camera;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class BoardPlayer;
class CharaBase;
class ObjectManagerBase;

// The board controller of the game screen. It owns the six object managers (by reference: they are
// components of the screen's content), builds the board of the current map and runs the turns: a
// command fills the phase list, every kind of a phase acts at once and reports once, the collected
// requests are ordered and resolved one at a time, reactions queue new requests and follow-up
// actions, and after the last phase the turn ends. It knows nothing of screens and reports to the
// game screen through its events.
//
// Sections: set-up and content, turn engine, effect resolution, player commands, camera.
class GameCore final : public engine::Component {
public:
    using ObjectType = kw::ObjectType;
    using TurnFinishType = kw::TurnFinishType;
    using ValueType = ActionEffectData::ValueType;
    using MoveParam = GameCommonFunc::MoveParam;
    using Item = SaveData::Parameter::Item;

    // Events raised to the game screen.
    using SetupNextMapEvent = std::function<void(int32_t _mapId, int32_t _startId)>;
    using SetupUIEvent = std::function<void(bool _blockRaycast, bool _isSelectIconIndexClear)>;
    using OpenScenarioEvent = std::function<void(int32_t _scenarioId, FinishCallback _callback)>;
    // A dialog callback receives the dialog's component; the engine looks for the face of the
    // dialog's kind on it (BoardDialog). Null when no dialog could be shown.
    using DialogCallback = std::function<void(engine::Component* _dialog)>;
    using OpenDialogEvent = std::function<void(const std::string& _name, DialogCallback _added,
                                               DialogCallback _removed)>;
    // Shows a rewarded advertisement; the callback comes once, whether it failed, was skipped or
    // finished.
    using ShowAdvertisementEvent = std::function<void(FinishCallback _callback)>;
    // The eat routine hands over the eat requests.
    using EatFinishCallback = std::function<void(std::vector<ObjectActionData> _objectActionDatas)>;

    // A map backdrop as the bundle's background list describes it: the templates copied under the
    // two backdrop parents (an empty name for none).
    struct Backdrop {
        engine::TemplateLibrary* library = nullptr;
        std::string centerTemplate;
        std::string center2Template;
    };
    using BackdropLookup = std::function<std::optional<Backdrop>(int32_t _bgDataId)>;

    // A request paired with its position in the queue before sorting.
    class ObjectActionIndexData {
    public:
        ObjectActionIndexData(int32_t _index, ObjectActionData _objectActionData)
            : m_index(_index), m_objectActionData(std::move(_objectActionData)) {}

        int32_t Index() const { return m_index; }
        const kw::ObjectActionData& ObjectActionData() const { return m_objectActionData; }
        kw::ObjectActionData& ObjectActionData() { return m_objectActionData; }

    private:
        int32_t m_index = 0;
        kw::ObjectActionData m_objectActionData;
    };

    // Auto-mode state: whether it is on, the game screen's toggle to call when it runs out, the
    // path to the exit (kept across maps until the mode is switched off) and the index of the next
    // path cell, which is also the number of steps left minus one.
    struct AutoModeData {
        bool m_isAuto = false;
        FinishCallback m_finish;
        std::optional<GameCommonFunc::AStarData> m_aStarData;
        int32_t m_aStarRootIndex = -1;
    };

    // Board view size (half-height in scene units) of normal play.
    static constexpr float kDefaultCameraSize = 720.0f;
    // Map backdrops are authored around the board's centre: 15.5 cells of 96.
    static constexpr float kCenterPieceOffset = 1488.0f;
    // Text ids of the dialogs the engine fills.
    static constexpr int32_t kMapNextConfirmationTitleId = 1200;
    static constexpr int32_t kMapNextConfirmationMessageId = 1212;
    static constexpr int32_t kMapNextAdvertisementTitleId = 1201;
    static constexpr int32_t kMapNextAdvertisementMessageId = 1211;
    // Gimmick id of the map exit the auto mode walks to.
    static constexpr int32_t kAutoModeGoalGimmickId = 1;
    // Automatic turns that end within the call start the next one inside it; beyond this depth the
    // next decision waits for the next frame, so the stack stays bounded.
    static constexpr int32_t kAutoActionDepthMax = 8;
    // The highest map id a map change may name; beyond it the run starts over on that map's first
    // start position.
    static constexpr int32_t kMapIdMax = 999;

    GameCore();
    ~GameCore() override;

    // --- content (the game screen hands these over before Initialize)
    // ---------------------
    void SetManager(ObjectType _type, ObjectManagerBase* _manager);
    void SetContentTransforms(engine::Node* _frontContentTransform, engine::Node* _centerParent,
                              engine::Node* _center2Parent);
    void SetCameraShakeCurve(engine::Curve _curve);
    // The bundle's background list; with none every map has the backdrop it had.
    void SetBackdropLookup(BackdropLookup _lookup);
    // Refreshes the full-screen mask after the backdrop changed.
    void SetRenderMaskRefresh(FinishCallback _refresh);
    void SetShowAdvertisementEvent(ShowAdvertisementEvent _event);

    // --- set-up
    // ------------------------------------------------------------------------------
    void Initialize(SetupNextMapEvent _setupNextMapEvent, SetupUIEvent _setupUIEvent,
                    FinishCallback _setupAutoModeFinish, OpenScenarioEvent _openScenarioEvent,
                    InfoButtonPressEvent _infoButtonPressEvent, OpenDialogEvent _openDialogEvent);
    // Builds the board of the save data's map: _firstFinish once every object is in place,
    // _secondFinish once every entrance has played.
    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish);
    // Puts the cameras back and forgets them.
    void Finish();

    ObjectManagerBase* GetManager(ObjectType _type) const;
    ObjectStatus GetObjectStatus(ObjectType _type, Grid _grid) const;
    Vector3 GetCorePosition(Grid _playerGrid) const;

    // --- turn engine
    // -------------------------------------------------------------------------
    // One kind reports the requests of its action or reaction.
    void ActionFinish(ObjectType _objectType, std::vector<ObjectActionData> _objectActionDatas);
    // Goes on with the queue: resolves the next request, plays a follow-up action, starts the next
    // phase or ends the turn.
    void ActionFinish();
    void TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value);
    // Resolves the first queued request.
    void Receive();

    // Orders a queue: high-priority kinds first, OPEN_DIALOG_2 last, within a kind the larger
    // action parameter and then the smaller common parameter first, otherwise queue order.
    static void SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas);
    // The comparison of two entries (negative: _a goes first).
    static int32_t CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                                const ObjectActionIndexData& _b);

    // --- player commands
    // ---------------------------------------------------------------------
    void DragEvent(const MoveParam& _moveParam);
    void OnAttackButtonPressed(const std::vector<int32_t>& _indexes);
    void OnActionItemButtonPressed(int32_t _index);
    void OnActionItemButtonLongPressed(int32_t _index);
    void ItemEatEvent(const Item& _equipItem);
    void ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback);
    void ItemDropEvent(const Item& _equipItem);
    void ItemEvolutionEvent(const Item& _equipItem);

    // --- auto mode
    // ---------------------------------------------------------------------------
    // Switches the auto mode on (the next decision is taken at once, or at the end of the running
    // turn) or off (the path is forgotten).
    void SetupAutoMode(bool _isAuto);
    // One automatic decision: an attack with the first carried item that would hurt an enemy,
    // otherwise a step along the path to the exit; out of steps, or without an exit, the mode
    // switches off and the player gets the controls back.
    void SetupAutoAction();

    // --- scenario staging
    // --------------------------------------------------------------------
    // One board command of a script: "map", column, row, tile id; or kind, "ss", index, "once" or
    // "loop", animation number; or kind, "move", index, column, row, seconds. _callback when it
    // has finished; a command that cannot run logs why and finishes at once, so no script waits
    // on it.
    void SetupScenarioCore(const std::vector<std::string>& _commandParam, FinishCallback _callback);
    // The character a script names: kind word "player" (index ignored), "minor", "enemy",
    // "gimmick" or "item" and the position in that kind's list. Null for any other word or an
    // index beyond the list.
    CharaBase* GetChara(const std::string& _type, int32_t _index) const;

    // --- camera
    // ------------------------------------------------------------------------------
    // One camera command ("move", "move_target", "shake"); _callback (may be absent) when it has
    // finished.
    void SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                             FinishCallback _callback);
    // The camera phase of a turn: the view glides to the player's cell, then reports.
    void CoreCameraAction();

    // --- state
    // -------------------------------------------------------------------------------
    int32_t PhaseIndex() const { return m_phaseIndex; }
    const std::vector<std::vector<ObjectType>>& PhaseActionObjects() const {
        return m_phaseActionObjects;
    }
    const std::vector<ObjectActionData>& ObjectActionDatas() const { return m_objectActionDatas; }
    const MapData::Table* MapMasterData() const { return m_mapMasterData; }
    const std::optional<MapRandomData::Table::Map>& MapRandomMasterTable() const {
        return m_mapRandomMasterTable;
    }
    const std::optional<MoveParam>& GetMoveParam() const { return m_moveParam; }
    const AutoModeData& GetAutoModeData() const { return m_autoModeData; }
    std::vector<engine::Camera*> CameraList() const;
    engine::Node* CenterPieceObject() const { return m_centerPieceObject.Get(); }
    engine::Node* Center2PieceObject() const { return m_center2PieceObject.Get(); }

    // Kinds resolved before all others (the later in the list, the earlier), and after all others.
    static constexpr std::array<ValueType, 3> highPriorityValueTypes = {
        ValueType::OPEN_DIALOG, ValueType::MAP_NEXT, ValueType::MAP_NEXT_CONFIRMATION};
    static constexpr std::array<ValueType, 1> lowPriorityValueTypes = {ValueType::OPEN_DIALOG_2};

private:
    struct SetupCounters;

    // Set-up.
    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    void SetupMapMasterData();
    void SetupBackdrop(const std::optional<MapRandomData::Table::Map>& _previous);
    void SetupMapOptions(const std::shared_ptr<SetupCounters>& _counters);

    // Turn engine.
    void StartPhase(const std::vector<ObjectType>& _objectTypes,
                    std::optional<std::vector<int32_t>> _attackIndexes, bool _isSetupIndexes);
    void StartTurn(std::vector<std::vector<ObjectType>> _phases,
                   std::optional<std::vector<int32_t>> _attackIndexes);
    std::vector<ObjectType>* RunningPhase();
    bool IsTurnRunning() const { return m_phaseIndex >= 0; }

    // Effect resolution.
    void ReceiveCreate(const ObjectActionData& _action);
    void ReceiveStatusGet(const ObjectActionData& _action);
    void ReceiveStatusRemove(const ObjectActionData& _action);
    void ReceiveMapNextConfirmation(const ObjectActionData& _action);
    void ReceiveItemCheck(const ObjectActionData& _action);
    void ReceiveMapNextAdvertisement(const ObjectActionData& _action);
    void ReceiveMapRetire(const ObjectActionData& _action);
    void ReceiveOpenDialog(const ObjectActionData& _action);
    void ReceiveSelectStatus(ObjectActionData::OpenDialogType _type);
    void ReceiveReaction(const ObjectActionData& _action);
    void OpenDialog(const std::string& _name, DialogCallback _added, DialogCallback _removed);
    void InsertFront(std::vector<ObjectActionData> _objectActionDatas);
    engine::Task<> ItemEatCoroutine(int32_t _itemId, int32_t _param, EatFinishCallback _callback);

    // Player commands.
    void StepTurn();
    void TurnInPlace();
    void AttackTurn(std::vector<int32_t> _indexes);
    void ItemTurn();

    // Auto mode.
    engine::Task<> DeferredAutoActionCoroutine();
    std::optional<int32_t> FindAutoAttackIndex() const;
    void AutoStepTurn();
    void FinishAutoMode();

    // Scenario staging.
    void ScenarioCoreSS(CharaBase& _chara, bool _isDirectional, bool _isOnce, int32_t _animId,
                        FinishCallback _callback);
    void OnScenarioUserData(const std::string& _userData);

    // Camera.
    void CameraMovePosition(Vector3 _position, float _size, float _speed,
                            std::shared_ptr<const engine::Curve> _curve, FinishCallback _callback);
    engine::Task<> CameraMovePositionCoroutine(Vector3 _position, float _size, float _speed,
                                               std::shared_ptr<const engine::Curve> _curve,
                                               FinishCallback _callback);
    engine::Task<> CameraShakeCoroutine(float _time, int32_t _value, FinishCallback _callback);
    void SetCameras(const Vector3& _position, std::optional<float> _size);
    void PlaceFrontContent(const Vector3& _position);

    // Helpers.
    BoardPlayer* Player() const;
    Grid PlayerGrid() const;
    DirType PlayerDir() const;
    MoveParam MakeMoveParam(DirType _dir, MoveParam::SpeedType _speedType) const;
    CameraActionEvent CameraActionFunction();
    const SaveData::Parameter::Item* FindEquipItem(int32_t _listIndex) const;

    std::array<engine::WeakRef<ObjectManagerBase>, static_cast<size_t>(ObjectType::Count)>
        m_managers;
    engine::WeakRef<engine::Node> m_frontContentTransform;
    engine::WeakRef<engine::Node> m_centerParent;
    engine::WeakRef<engine::Node> m_center2Parent;
    FinishCallback m_renderMaskRefresh;
    engine::Curve m_cameraShakeCurve;
    SetupNextMapEvent m_setupNextMapEvent;
    SetupUIEvent m_setupUIEvent;
    OpenScenarioEvent m_openScenarioEvent;
    OpenDialogEvent m_openDialogEvent;
    ShowAdvertisementEvent m_showAdvertisementEvent;
    BackdropLookup m_backdropLookup;
    std::vector<engine::WeakRef<engine::Camera>> m_cameraList;
    int32_t m_phaseIndex = -1;
    std::vector<std::vector<ObjectType>> m_phaseActionObjects;
    std::vector<ObjectActionData> m_objectActionDatas;
    const MapData::Table* m_mapMasterData = nullptr;
    std::optional<MapRandomData::Table::Map> m_mapRandomMasterTable;
    engine::WeakRef<engine::Node> m_centerPieceObject;
    engine::WeakRef<engine::Node> m_center2PieceObject;
    AutoModeData m_autoModeData;
    // Automatic decisions taken inside the turn end of the one before (turns whose kinds all report
    // within the call).
    int32_t m_autoActionDepth = 0;
    std::optional<MoveParam> m_moveParam;
};

}  // namespace kw
