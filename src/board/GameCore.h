#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/AutoMode.h"
#include "board/BoardCallbacks.h"
#include "board/BoardCamera.h"
#include "board/BoardObjects.h"
#include "board/BoardScreen.h"
#include "board/BoardSetup.h"
#include "board/BoardStaging.h"
#include "board/EffectResolver.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "board/PlayerCommands.h"
#include "board/TurnEngine.h"
#include "board/Vector3.h"
#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "engine/base/Curve.h"
#include "engine/scene/Component.h"
#include "save/SaveData.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace kw {

class BoardContext;
class CharaBase;
class ObjectManagerBase;

// The board controller of the game screen: the face that the game screen, the managers, the
// characters and the scripts talk to. It owns the six object managers (by reference: they are
// components of the screen's content) and the parts that do the work: the map set-up, the turn
// engine with its effect resolver, the player's commands, the auto mode, the staging of scripts
// and the camera. Their sequences are tasks of this component's node, so destroying the board
// ends them.
class GameCore final : public engine::Component {
public:
    using ObjectType = kw::ObjectType;
    using TurnFinishType = kw::TurnFinishType;
    using ValueType = ActionEffectData::ValueType;
    using MoveParam = GameCommonFunc::MoveParam;
    using Item = SaveData::Parameter::Item;

    // Events raised to the game screen.
    using SetupNextMapEvent = BoardScreen::SetupNextMapEvent;
    using SetupUIEvent = BoardScreen::SetupUIEvent;
    using OpenScenarioEvent = BoardScreen::OpenScenarioEvent;
    using DialogCallback = BoardScreen::DialogCallback;
    using OpenDialogEvent = BoardScreen::OpenDialogEvent;
    using ShowAdvertisementEvent = BoardScreen::ShowAdvertisementEvent;
    using EatFinishCallback = PlayerCommands::EatFinishCallback;
    using Backdrop = BoardSetup::Backdrop;
    using BackdropLookup = BoardSetup::BackdropLookup;
    using ObjectActionIndexData = TurnEngine::ObjectActionIndexData;
    using AutoModeData = AutoMode::AutoModeData;

    static constexpr float kDefaultCameraSize = BoardCamera::kDefaultCameraSize;
    static constexpr float kCenterPieceOffset = BoardSetup::kCenterPieceOffset;
    static constexpr int32_t kMapNextConfirmationTitleId =
        EffectResolver::kMapNextConfirmationTitleId;
    static constexpr int32_t kMapNextConfirmationMessageId =
        EffectResolver::kMapNextConfirmationMessageId;
    static constexpr int32_t kMapNextAdvertisementTitleId =
        EffectResolver::kMapNextAdvertisementTitleId;
    static constexpr int32_t kMapNextAdvertisementMessageId =
        EffectResolver::kMapNextAdvertisementMessageId;
    static constexpr int32_t kAutoModeGoalGimmickId = AutoMode::kAutoModeGoalGimmickId;
    static constexpr int32_t kAutoTurnsPerCall = AutoMode::kAutoTurnsPerCall;
    static constexpr int32_t kMapIdMax = TurnEngine::kMapIdMax;
    static constexpr const auto& highPriorityValueTypes = TurnEngine::highPriorityValueTypes;
    static constexpr const auto& lowPriorityValueTypes = TurnEngine::lowPriorityValueTypes;

    GameCore();
    ~GameCore() override;

    // --- content (the game screen hands these over before Initialize)
    // The board's context: the services every part of the board reads. Initialize hands it on
    // to every manager, and stops the program naming the first service it lacks.
    void SetContext(const BoardContext& _context);
    const BoardContext& Context() const { return m_objects.Context(); }
    void SetManager(ObjectType _type, ObjectManagerBase* _manager);
    void SetContentTransforms(engine::Node* _frontContentTransform, engine::Node* _centerParent,
                              engine::Node* _center2Parent);
    void SetCameraShakeCurve(engine::Curve _curve);
    void SetBackdropLookup(BackdropLookup _lookup);
    void SetRenderMaskRefresh(FinishCallback _refresh);
    void SetShowAdvertisementEvent(ShowAdvertisementEvent _event);

    // --- set-up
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
    // One kind reports the requests of its action or reaction.
    void ActionFinish(ObjectType _objectType, std::vector<ObjectActionData> _objectActionDatas);
    void TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value);
    static void SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas);
    static int32_t CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                                const ObjectActionIndexData& _b);

    // --- player commands
    void DragEvent(const MoveParam& _moveParam);
    void OnAttackButtonPressed(const std::vector<int32_t>& _indexes);
    void OnActionItemButtonPressed(int32_t _index);
    void OnActionItemButtonLongPressed(int32_t _index);
    void ItemEatEvent(const Item& _equipItem);
    void ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback);
    void ItemDropEvent(const Item& _equipItem);
    void ItemEvolutionEvent(const Item& _equipItem);

    // --- auto mode
    void SetupAutoMode(bool _isAuto);
    void SetupAutoAction();

    // --- scenario staging and camera
    void SetupScenarioCore(const std::vector<std::string>& _commandParam, FinishCallback _callback);
    CharaBase* GetChara(const std::string& _type, int32_t _index) const;
    void SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                             FinishCallback _callback);
    // The camera phase of a turn: the view glides to the player's cell, then reports.
    void CoreCameraAction();

    // --- state
    int32_t PhaseIndex() const { return m_turn.PhaseIndex(); }
    const std::vector<std::vector<ObjectType>>& PhaseActionObjects() const {
        return m_turn.PhaseActionObjects();
    }
    const std::vector<ObjectActionData>& ObjectActionDatas() const {
        return m_turn.ObjectActionDatas();
    }
    const MapData::Table* MapMasterData() const { return m_setup.MapMasterData(); }
    const std::optional<MapRandomData::Table::Map>& MapRandomMasterTable() const {
        return m_setup.MapRandomMasterTable();
    }
    const std::optional<MoveParam>& GetMoveParam() const { return m_turn.GetMoveParam(); }
    const AutoModeData& GetAutoModeData() const { return m_auto.Data(); }
    std::vector<engine::Camera*> CameraList() const { return m_camera.CameraList(); }
    engine::Node* CenterPieceObject() const { return m_setup.CenterPieceObject(); }
    engine::Node* Center2PieceObject() const { return m_setup.Center2PieceObject(); }

private:
    // Camera commands of animations and effects; they may outlive the board, so they hold it
    // weakly.
    CameraActionEvent CameraActionFunction();

    BoardObjects m_objects;
    BoardScreen m_screen;
    BoardCamera m_camera;
    BoardStaging m_staging;
    BoardSetup m_setup;
    TurnEngine m_turn;
    EffectResolver m_resolver;
    PlayerCommands m_commands;
    AutoMode m_auto;
};

}  // namespace kw
