/*
 * Runs a turn as one coroutine over state it shares with the reports: the phase index, the kinds
 * each phase still awaits and the request queue. TurnCoroutine starts a phase and waits on a
 * signal, while ActionFinish gathers requests, strikes the kind off the phase and sets the signal
 * once the phase is empty. The sorted queue then goes to the effect resolver, follow-ups refill
 * the same phase, and the next phase starts when neither is left. Connect has to come before the
 * first turn.
 */
#include "board/TurnEngine.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "board/AddActionRequestSource.h"
#include "board/AutoMode.h"
#include "board/BoardCamera.h"
#include "board/BoardContext.h"
#include "board/BoardObjects.h"
#include "board/BoardPlayer.h"
#include "board/BoardScreen.h"
#include "board/BoardSetup.h"
#include "board/EffectResolver.h"
#include "board/ObjectManagerBase.h"
#include "data/MapData.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using SpeedType = GameCommonFunc::MoveParam::SpeedType;

// Phase lists of the commands.
const std::vector<ObjectType> kStepPhase = {
    ObjectType::PLAYER, ObjectType::MINOR, ObjectType::ENEMY,      ObjectType::GIMMICK,
    ObjectType::ITEM,   ObjectType::MAP,   ObjectType::CORE_CAMERA};
const std::vector<ObjectType> kTurnInPlacePhase = {ObjectType::MAP, ObjectType::PLAYER,
                                                   ObjectType::MINOR};
const std::vector<ObjectType> kAttackPhase1 = {ObjectType::ENEMY, ObjectType::GIMMICK,
                                               ObjectType::ITEM, ObjectType::CORE_CAMERA};

// The position serves as a rank in CompareObjectActionIndexData, and -1 marks a kind the list does
// not name.
int32_t PositionOf(std::span<const ActionEffectData::ValueType> _list,
                   ActionEffectData::ValueType _type) {
    const auto found = std::find(_list.begin(), _list.end(), _type);
    return found == _list.end() ? -1 : static_cast<int32_t>(found - _list.begin());
}

// A turn started by a command: the board's own task.
engine::Task<> RootCoroutine(engine::Task<bool> _turn) {
    co_await std::move(_turn);
}

}  // namespace

TurnEngine::TurnEngine(engine::Component& _host, BoardObjects& _objects, BoardScreen& _screen,
                       BoardCamera& _camera, const BoardSetup& _setup)
    : m_host(_host), m_objects(_objects), m_screen(_screen), m_camera(_camera), m_setup(_setup) {}

// Both pointers are later used without a null test: TurnCoroutine calls the resolver for each
// request, and TurnFinish calls the auto mode at a normal end.
void TurnEngine::Connect(EffectResolver& _resolver, AutoMode& _autoMode) {
    m_resolver = &_resolver;
    m_autoMode = &_autoMode;
}

TurnEngine::MoveParam TurnEngine::CurrentMoveParam() const {
    // m_moveParam outlives the turn and even Reset, so the fallback serves only until a first move
    // or attack has set it.
    return m_moveParam ? *m_moveParam
                       : m_objects.MakeMoveParam(m_objects.PlayerDir(), SpeedType::STOP);
}

void TurnEngine::Reset() {
    m_phaseIndex = -1;
    m_phaseActionObjects.clear();
    m_objectActionDatas.clear();
}

// ============================================================================================
// Reports and the end of a turn
// ============================================================================================

void TurnEngine::ActionFinish(ObjectType _objectType,
                              std::vector<ObjectActionData> _objectActionDatas) {
    m_objectActionDatas.insert(m_objectActionDatas.end(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));

    std::vector<ObjectType>* phase = RunningPhase();
    // Written for every report, a dozen times a turn: trace, not debug.
    engine::Log::Trace("_objectType = " + BoardObjects::ObjectTypeName(_objectType));
    engine::Log::Trace("m_phaseIndex = " + std::to_string(m_phaseIndex));
    engine::Log::Trace("m_phaseActionObjects[m_phaseIndex].Count = " +
                       std::to_string(phase != nullptr ? phase->size() : 0));

    if (phase == nullptr) {
        return;
    }
    const auto found = std::find(phase->begin(), phase->end(), _objectType);
    if (found == phase->end()) {
        return;
    }
    // One entry goes per report: a phase of ENEMY and CORE_CAMERA still awaits CORE_CAMERA after
    // the enemies' report and is empty after the camera's.
    phase->erase(found);
    if (phase->empty()) {
        // Has to stay the last step: the waiting coroutine may go on inside Set and clear the list
        // that phase points into.
        m_phaseReported.Set();
    }
}

void TurnEngine::TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value) {
    SaveData& save = m_objects.Context().Save();
    switch (_type) {
        case TurnFinishType::NORMAL: {
            const MapData::Table* map = m_setup.MapMasterData();
            if (map != nullptr && map->IsDungeon()) {
                // -1 stands for a run without a count yet: the first turn counts as 1, like
                // the first defeat in the kill count.
                int32_t& total = save.Param().m_dungeonRecode.m_totalTurn;
                total = std::max(total, 0) + 1;
            }
            // The index falls to -1 before the auto mode is told, so IsTurnRunning is already
            // false during that call.
            m_phaseIndex = -1;
            m_phaseActionObjects.clear();
            m_autoMode->OnTurnFinish();
            break;
        }
        case TurnFinishType::NEXT_MAP: {
            // Id 1200 with value 4 becomes map 999 at start 1, and so does id 999 itself; id 12
            // with value 4 stays map 12 at start 4.
            const int32_t mapId = std::min(_id, kMapIdMax);
            const int32_t startId = _id >= kMapIdMax ? 1 : _value;
            save.SetupMap(mapId, startId, m_objects.Context().NextMapSeed(),
                          m_objects.Context().Master());
            m_screen.SetupNextMap(mapId, startId);
            break;
        }
        case TurnFinishType::RETIRE_MAP:
            save.SetupRetire(_id, _value, m_objects.Context().NextMapSeed(),
                             m_objects.Context().Events());
            m_screen.SetupNextMap(_id, _value);
            break;
    }
}

// ============================================================================================
// Turns
// ============================================================================================

void TurnEngine::StartTurn(TurnType _type, std::vector<int32_t> _attackIndexes) {
    m_host.GetNode().StartTask(RootCoroutine(PlayTurn(_type, std::move(_attackIndexes))));
}

// The display switch of a command is raised before its phase starts: kinds that report within the
// call could otherwise end the turn first, and the switch would then stay on "turn running" after
// it.
engine::Task<bool> TurnEngine::PlayTurn(TurnType _type, std::vector<int32_t> _attackIndexes) {
    std::vector<std::vector<ObjectType>> phases;
    // Stays empty for a step or a turn in place. The player is given the optional in the first
    // phase either way, so those turns hand it no indexes.
    std::optional<std::vector<int32_t>> attackIndexes;
    switch (_type) {
        case TurnType::STEP:
            m_screen.SetupUI(false, true);
            phases = {kStepPhase};
            break;
        case TurnType::TURN_IN_PLACE:
            m_screen.SetupUI(true, true);
            phases = {kTurnInPlacePhase};
            break;
        case TurnType::ATTACK: {
            // The attack goes the way of the last move command at normal speed.
            const DirType dir = m_moveParam ? m_moveParam->Dir() : m_objects.PlayerDir();
            if (!m_moveParam || m_moveParam->MoveSpeedType() != SpeedType::LOW) {
                m_moveParam = m_objects.MakeMoveParam(dir, SpeedType::LOW);
            }
            m_screen.SetupUI(false, true);
            phases = {kTurnInPlacePhase, kAttackPhase1};
            attackIndexes = std::move(_attackIndexes);
            break;
        }
    }
    m_objectActionDatas.clear();
    co_return co_await TurnCoroutine(std::move(phases), std::move(attackIndexes), engine::Task<>());
}

// _playerPhase has to report PLAYER through ActionFinish itself. No manager is asked to act here,
// so without that report the turn would wait for ever.
void TurnEngine::StartPlayerTurn(engine::Task<> _playerPhase) {
    m_host.GetNode().StartTask(RootCoroutine(
        TurnCoroutine({{ObjectType::PLAYER}}, std::nullopt, std::move(_playerPhase))));
}

// Each round of the loop does one thing, in a fixed order: a queued request first, then a
// follow-up, then the next phase or the end. The result is false only when the resolver ended the
// turn.
engine::Task<bool> TurnEngine::TurnCoroutine(std::vector<std::vector<ObjectType>> _phases,
                                             std::optional<std::vector<int32_t>> _attackIndexes,
                                             engine::Task<> _playerPhase) {
    m_phaseIndex = 0;
    m_phaseActionObjects = std::move(_phases);
    if (_playerPhase.IsValid()) {
        // Taken before the player's phase plays, because the report may come while that is still
        // running; the signal is then already set at the await.
        const engine::Signal reported = ExpectReports();
        co_await std::move(_playerPhase);
        co_await reported;
        OrderQueue();
    } else {
        co_await ActPhase(m_phaseActionObjects.front(), std::move(_attackIndexes), true);
    }

    // Going on with the queue, request by request, until the phase has nothing left to do.
    while (true) {
        engine::Log::Debug("ActionFinish : m_phaseIndex = " + std::to_string(m_phaseIndex));
        m_screen.SetupUI(false, false);

        if (!m_objectActionDatas.empty()) {
            // The request leaves the queue before it is resolved, so whatever the resolver puts in
            // front with InsertFront comes next and does not disturb the one in hand.
            ObjectActionData action = std::move(m_objectActionDatas.front());
            m_objectActionDatas.erase(m_objectActionDatas.begin());
            if (!co_await m_resolver->Receive(std::move(action))) {
                // The request ended the turn (a map change or a retirement).
                co_return false;
            }
            continue;
        }

        if (const std::optional<ObjectType> followUp = FollowUpKind()) {
            engine::Log::Debug("IsContractAttack");
            if (std::vector<ObjectType>* phase = RunningPhase()) {
                // The kinds join the running phase before they act, or ActionFinish would not find
                // them and the signal would never be set. The index stays, so the loop looks for a
                // further follow-up before it moves on.
                phase->push_back(*followUp);
                phase->push_back(ObjectType::CORE_CAMERA);
                // (Named: GCC cannot keep a braced list alive across a co_await.)
                std::vector<ObjectType> kinds = {*followUp, ObjectType::CORE_CAMERA};
                co_await ActPhase(std::move(kinds), std::nullopt, false);
                continue;
            }
        }

        // An attack has two phases: at index 0 the test is 1 >= 2 and phase 1 follows, at index 1
        // it is 2 >= 2 and the turn ends.
        if (m_phaseIndex + 1 >= static_cast<int32_t>(m_phaseActionObjects.size())) {
            engine::Log::Debug("TurnFinish");
            TurnFinish(TurnFinishType::NORMAL, 0, 0);
            co_return true;
        }
        engine::Log::Debug("NextPhase");
        ++m_phaseIndex;
        m_objectActionDatas.clear();
        // Only the first phase sets the indexes; false leaves the player's as they are.
        co_await ActPhase(m_phaseActionObjects[static_cast<size_t>(m_phaseIndex)], std::nullopt,
                          false);
    }
}

// _kinds is a separate copy: ActionFinish can strike kinds off the running phase while StartPhase
// is still going through the list, which would break a loop over the phase itself.
engine::Task<> TurnEngine::ActPhase(std::vector<ObjectType> _kinds,
                                    std::optional<std::vector<int32_t>> _attackIndexes,
                                    bool _isSetupIndexes) {
    const engine::Signal reported = ExpectReports();
    StartPhase(_kinds, _attackIndexes, _isSetupIndexes);
    co_await reported;
    OrderQueue();
}

void TurnEngine::StartPhase(const std::vector<ObjectType>& _objectTypes,
                            const std::optional<std::vector<int32_t>>& _attackIndexes,
                            bool _isSetupIndexes) {
    const MoveParam moveParam = CurrentMoveParam();
    for (const ObjectType type : _objectTypes) {
        if (type == ObjectType::CORE_CAMERA) {
            StartCoreCamera();
            continue;
        }
        ObjectManagerBase* manager = m_objects.GetManager(type);
        if (manager == nullptr) {
            // No manager can ever report for the kind; count it as reported so the turn goes on.
            engine::Log::Error("GameCore: no manager for " + BoardObjects::ObjectTypeName(type));
            ActionFinish(type, {});
            continue;
        }
        if (type == ObjectType::PLAYER && _isSetupIndexes) {
            if (BoardPlayer* player = m_objects.Player()) {
                player->SetupAttackActionIndexes(_attackIndexes);
            }
        }
        manager->Action(moveParam);
    }
}

// The callback holds this engine by address, so the engine has to outlive the camera's move. The
// report counts only if the running phase lists CORE_CAMERA by then.
void TurnEngine::StartCoreCamera() {
    m_camera.CoreCameraAction(CurrentMoveParam(),
                              [this] { ActionFinish(ObjectType::CORE_CAMERA, {}); });
}

// Names one kind at a time: if the player and the enemies both ask, the player acts first and the
// enemies are found in a later round, provided they still ask.
std::optional<ObjectType> TurnEngine::FollowUpKind() const {
    for (const ObjectType type : {ObjectType::PLAYER, ObjectType::ENEMY, ObjectType::GIMMICK}) {
        const auto* source = m_objects.Find<const AddActionRequestSource>(type);
        if (source != nullptr && source->IsAddActionRequest()) {
            return type;
        }
    }
    return std::nullopt;
}

// ============================================================================================
// The running phase and the queue
// ============================================================================================

std::vector<ObjectType>* TurnEngine::RunningPhase() {
    if (m_phaseIndex < 0 || m_phaseIndex >= static_cast<int32_t>(m_phaseActionObjects.size())) {
        return nullptr;
    }
    return &m_phaseActionObjects[static_cast<size_t>(m_phaseIndex)];
}

// Each wait gets a new signal, so one set by the phase before cannot end it at once. It has to be
// made before the kinds act, as their reports may come within that call.
engine::Signal TurnEngine::ExpectReports() {
    m_phaseReported = engine::Signal();
    return m_phaseReported;
}

void TurnEngine::OrderQueue() {
    if (m_objectActionDatas.size() > 1) {
        SortObjectActionDatas(m_objectActionDatas);
    }
}

void TurnEngine::InsertFront(std::vector<ObjectActionData> _objectActionDatas) {
    m_objectActionDatas.insert(m_objectActionDatas.begin(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));
}

void TurnEngine::PushBack(ObjectActionData _objectActionData) {
    m_objectActionDatas.push_back(std::move(_objectActionData));
}

int32_t TurnEngine::CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                                 const ObjectActionIndexData& _b) {
    if (&_a == &_b) {
        return 0;
    }
    const kw::ObjectActionData& a = _a.ObjectActionData();
    const kw::ObjectActionData& b = _b.ObjectActionData();
    const auto byIndex = [&] { return _a.Index() < _b.Index() ? -1 : (_a.Index() > _b.Index()); };
    if (a.ActionValueType() == b.ActionValueType()) {
        // An action parameter of 30 goes before one of 10; if they are equal, a common parameter
        // of 1 goes before one of 4.
        if (a.GetActionParam() != b.GetActionParam()) {
            return a.GetActionParam() > b.GetActionParam() ? -1 : 1;
        }
        if (a.CommonParam() != b.CommonParam()) {
            return a.CommonParam() < b.CommonParam() ? -1 : 1;
        }
        return byIndex();
    }
    // The ranks are 0 for OPEN_DIALOG, 1 for MAP_NEXT, 2 for MAP_NEXT_CONFIRMATION and -1 for the
    // rest, and the higher goes first: MAP_NEXT beats an unlisted kind by 1 > -1.
    const int32_t ha = PositionOf(highPriorityValueTypes, a.ActionValueType());
    const int32_t hb = PositionOf(highPriorityValueTypes, b.ActionValueType());
    if ((ha >= 0 || hb >= 0) && ha != hb) {
        return ha > hb ? -1 : 1;
    }
    // Here the lower rank goes first: OPEN_DIALOG_2 has 0 and any other kind -1, so it ends up
    // behind.
    const int32_t la = PositionOf(lowPriorityValueTypes, a.ActionValueType());
    const int32_t lb = PositionOf(lowPriorityValueTypes, b.ActionValueType());
    if ((la >= 0 || lb >= 0) && la != lb) {
        return la < lb ? -1 : 1;
    }
    return byIndex();
}

void TurnEngine::SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas) {
    std::vector<ObjectActionIndexData> entries;
    entries.reserve(_objectActionDatas.size());
    for (size_t index = 0; index < _objectActionDatas.size(); ++index) {
        entries.emplace_back(static_cast<int32_t>(index), std::move(_objectActionDatas[index]));
    }
    // Insertion sort: the rules within a kind (parameters) and across kinds (priority, then queue
    // position) need not agree with each other, and an insertion sort gives a defined order for any
    // comparison; the queues are short.
    for (size_t i = 1; i < entries.size(); ++i) {
        // An entry moves forward only past neighbours it beats. With unlisted kinds X and Y, a
        // queue of X with parameter 1, Y, X with parameter 5 stays as it is: the last entry meets
        // Y first, loses by position and stops there.
        for (size_t j = i; j > 0 && CompareObjectActionIndexData(entries[j], entries[j - 1]) < 0;
             --j) {
            std::swap(entries[j], entries[j - 1]);
        }
    }
    _objectActionDatas.clear();
    for (auto& entry : entries) {
        _objectActionDatas.push_back(std::move(entry.ObjectActionData()));
    }
}

}  // namespace kw
