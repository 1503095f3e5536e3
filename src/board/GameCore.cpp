/*
 * Joins the parts of the board and passes outside calls to the part that answers them. Its own
 * work is the wiring: the constructor links the parts, and Initialize gives the managers callbacks
 * that lead back here through weak references. The context, the managers and the other content
 * come first, then Initialize, then Setup for each map. From then on the requests that managers
 * report go through ActionFinish to the turn engine, while player input goes to m_commands. All
 * parts except m_screen are given m_objects, so they look up managers and context in the same
 * place.
 */
#include "board/GameCore.h"

#include <utility>

#include "board/BoardContext.h"
#include "board/ObjectManagerBase.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// The parts refer to one another in circles. Members are built in the order the header declares
// them, so m_setup receives m_turn, and m_resolver receives m_commands, before those are
// constructed. The receiving constructors may keep the reference but must not use it yet.
GameCore::GameCore()
    : m_camera(*this, m_objects),
      m_staging(*this, m_objects, CameraActionFunction()),
      m_setup(*this, m_objects, m_camera, m_turn),
      m_turn(*this, m_objects, m_screen, m_camera, m_setup),
      m_resolver(m_objects, m_screen, m_turn, m_commands),
      m_commands(*this, m_objects, m_screen, m_turn, CameraActionFunction()),
      m_auto(*this, m_objects, m_screen, m_turn) {
    // m_resolver and m_auto take m_turn in their constructors, so m_turn can be told of them only
    // here, once all three are built.
    m_turn.Connect(m_resolver, m_auto);
}

// Members are destroyed in reverse order: m_auto goes first and m_objects last, after every part
// that was given it.
GameCore::~GameCore() = default;

void GameCore::SetManager(ObjectType _type, ObjectManagerBase* _manager) {
    m_objects.SetManager(_type, _manager);
}

void GameCore::SetContentTransforms(engine::Node* _frontContentTransform,
                                    engine::Node* _centerParent, engine::Node* _center2Parent) {
    m_camera.SetContentTransforms(_frontContentTransform, _centerParent);
    m_setup.SetBackdropParents(_centerParent, _center2Parent);
}

void GameCore::SetCameraShakeCurve(engine::Curve _curve) {
    m_camera.SetCameraShakeCurve(std::move(_curve));
}

void GameCore::SetBackdropLookup(BackdropLookup _lookup) {
    m_setup.SetBackdropLookup(std::move(_lookup));
}

void GameCore::SetRenderMaskRefresh(FinishCallback _refresh) {
    m_setup.SetRenderMaskRefresh(std::move(_refresh));
}

void GameCore::SetShowAdvertisementEvent(ShowAdvertisementEvent _event) {
    m_screen.SetShowAdvertisementEvent(std::move(_event));
}

void GameCore::SetContext(const BoardContext& _context) {
    // Reaches only m_objects. The managers get the context in Initialize, so one set later is not
    // passed on to them from here.
    m_objects.SetContext(_context);
}

void GameCore::Initialize(SetupNextMapEvent _setupNextMapEvent, SetupUIEvent _setupUIEvent,
                          FinishCallback _setupAutoModeFinish, OpenScenarioEvent _openScenarioEvent,
                          InfoButtonPressEvent _infoButtonPressEvent,
                          OpenDialogEvent _openDialogEvent) {
    if (!m_objects.HasContext()) {
        MissingBoardContext("GameCore::Initialize");
    }
    const BoardContext& context = m_objects.Context();
    context.Require("GameCore::Initialize");
    m_screen.SetEvents(std::move(_setupNextMapEvent), std::move(_setupUIEvent),
                       std::move(_openScenarioEvent), std::move(_openDialogEvent));
    m_camera.FindCameras();
    m_auto.Initialize(std::move(_setupAutoModeFinish));

    // The managers keep these as long as they live, which may be longer than the board.
    const engine::WeakRef<GameCore> self(this);
    // Casting 0 to Count - 1 relies on ObjectType numbering its kinds from 0 without gaps, with
    // Count last.
    for (int32_t index = 0; index < static_cast<int32_t>(ObjectType::Count); ++index) {
        const auto type = static_cast<ObjectType>(index);
        ObjectManagerBase* manager = GetManager(type);
        // A kind without a manager is logged and skipped, so the others are still set up; later
        // callers of GetManager must expect null for it.
        if (manager == nullptr) {
            engine::Log::Error("GameCore::Initialize: no manager for " +
                               BoardObjects::ObjectTypeName(type));
            continue;
        }
        // The context goes in first, so the manager can already read it while it initializes.
        manager->SetContext(context);
        // The info event is copied into its closure, not moved, because the next pass of the loop
        // needs it again.
        manager->Initialize(
            [self](ObjectType _objectType, std::vector<ObjectActionData> _objectActionDatas) {
                if (GameCore* core = self.Get()) {
                    core->ActionFinish(_objectType, std::move(_objectActionDatas));
                }
            },
            [self](ObjectType _objectType) -> ObjectManagerBase* {
                GameCore* core = self.Get();
                return core != nullptr ? core->GetManager(_objectType) : nullptr;
            },
            [self, infoEvent = _infoButtonPressEvent](ObjectType _objectType, int32_t _id,
                                                      int32_t _param) {
                // Information pages open only between turns.
                GameCore* core = self.Get();
                // A press during phase 0 or later is dropped, not kept until the turn ends.
                if (core != nullptr && core->PhaseIndex() < 0) {
                    engine::Invoke(infoEvent, _objectType, _id, _param);
                }
            },
            CameraActionFunction());
    }
}

void GameCore::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    // A path to the last map's exit would steer the player on this one.
    m_auto.ForgetPath();
    m_setup.Setup(std::move(_firstFinish), std::move(_secondFinish));
}

// Touches only the camera part. Within this class only Initialize calls FindCameras, so Setup
// alone does not ask for the cameras again.
void GameCore::Finish() {
    m_camera.Finish();
}

ObjectManagerBase* GameCore::GetManager(ObjectType _type) const {
    return m_objects.GetManager(_type);
}

ObjectStatus GameCore::GetObjectStatus(ObjectType _type, Grid _grid) const {
    return m_objects.GetObjectStatus(_type, _grid);
}

Vector3 GameCore::GetCorePosition(Grid _playerGrid) const {
    return BoardCamera::GetCorePosition(_playerGrid);
}

void GameCore::ActionFinish(ObjectType _objectType,
                            std::vector<ObjectActionData> _objectActionDatas) {
    m_turn.ActionFinish(_objectType, std::move(_objectActionDatas));
}

void GameCore::TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value) {
    m_turn.TurnFinish(_type, _id, _value);
}

void GameCore::SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas) {
    TurnEngine::SortObjectActionDatas(_objectActionDatas);
}

int32_t GameCore::CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                               const ObjectActionIndexData& _b) {
    return TurnEngine::CompareObjectActionIndexData(_a, _b);
}

void GameCore::DragEvent(const MoveParam& _moveParam) {
    m_commands.DragEvent(_moveParam);
}

void GameCore::OnAttackButtonPressed(const std::vector<int32_t>& _indexes) {
    m_commands.OnAttackButtonPressed(_indexes);
}

void GameCore::OnActionItemButtonPressed(int32_t _index) {
    m_commands.OnActionItemButtonPressed(_index);
}

void GameCore::OnActionItemButtonLongPressed(int32_t _index) {
    // The game screen opens the item's page itself.
    (void)_index;
}

void GameCore::ItemEatEvent(const Item& _equipItem) {
    m_commands.ItemEatEvent(_equipItem);
}

void GameCore::ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback) {
    m_commands.ItemEatEvent(_itemId, _param, std::move(_callback));
}

void GameCore::ItemDropEvent(const Item& _equipItem) {
    m_commands.ItemDropEvent(_equipItem);
}

void GameCore::ItemEvolutionEvent(const Item& _equipItem) {
    m_commands.ItemEvolutionEvent(_equipItem);
}

void GameCore::SetupAutoMode(bool _isAuto) {
    m_auto.SetupAutoMode(_isAuto);
}

void GameCore::SetupAutoAction() {
    m_auto.SetupAutoAction();
}

void GameCore::SetupScenarioCore(const std::vector<std::string>& _commandParam,
                                 FinishCallback _callback) {
    m_staging.SetupScenarioCore(_commandParam, std::move(_callback));
}

CharaBase* GameCore::GetChara(const std::string& _type, int32_t _index) const {
    return m_objects.GetChara(_type, _index);
}

// _callback may be empty: commands that arrive through CameraActionFunction pass nullptr.
void GameCore::SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                                   FinishCallback _callback) {
    m_camera.SetupScenarioCamera(_commandParam, std::move(_callback));
}

// Goes through the turn engine and not straight to m_camera, because the glide is a phase whose
// end the turn has to learn of.
void GameCore::CoreCameraAction() {
    m_turn.StartCoreCamera();
}

// The constructor calls this while later members are still unbuilt. That works because it only
// takes a weak reference; no member is touched until the returned function runs. The nullptr means
// that whoever issues the command is not told when the camera has finished.
CameraActionEvent GameCore::CameraActionFunction() {
    const engine::WeakRef<GameCore> self(this);
    return [self](const std::vector<std::string>& _params) {
        if (GameCore* core = self.Get()) {
            core->SetupScenarioCamera(_params, nullptr);
        }
    };
}

}  // namespace kw
