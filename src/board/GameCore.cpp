#include "board/GameCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "board/AddActionRequestSource.h"
#include "board/BoardDialog.h"
#include "board/BoardEnemies.h"
#include "board/BoardGimmicks.h"
#include "board/BoardItems.h"
#include "board/BoardMap.h"
#include "board/BoardPlayer.h"
#include "board/BoardSound.h"
#include "board/CharaBase.h"
#include "board/ObjectManagerBase.h"
#include "data/EnumNames.h"
#include "data/GameServices.h"
#include "data/Grid.h"
#include "data/IconLists.h"
#include "data/IntText.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "engine/Camera.h"
#include "engine/FrameLoop.h"
#include "engine/Invoke.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TemplateLibrary.h"
#include "save/ItemRules.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using FormatType = MapOptionData::Table::Data::FormatType;
using OpenDialogType = ObjectActionData::OpenDialogType;

constexpr EnumNameTable<ObjectType, 7> kObjectTypeNames = {{
    {"CORE_CAMERA", ObjectType::CORE_CAMERA},
    {"MAP", ObjectType::MAP},
    {"PLAYER", ObjectType::PLAYER},
    {"MINOR", ObjectType::MINOR},
    {"ENEMY", ObjectType::ENEMY},
    {"GIMMICK", ObjectType::GIMMICK},
    {"ITEM", ObjectType::ITEM},
}};

// The board's cameras, by display layer, in this order.
constexpr std::array<std::string_view, 3> kCameraLayerNames = {"MainCenter", "MainMaskLayer",
                                                               "MainMask"};

// Frame times summed in floating point fall a hair short of a motion's length; without the
// tolerance a glide would run one frame longer than the characters' moves it follows.
constexpr double kTimeTolerance = 1e-6;

// The front layer sits in front of everything the board shows.
constexpr float kFrontContentDepth = -512.0f;
constexpr float kCenterParentDepth = 10.0f;

// Phase lists of the commands.
const std::vector<ObjectType> kStepPhase = {
    ObjectType::PLAYER, ObjectType::MINOR, ObjectType::ENEMY,      ObjectType::GIMMICK,
    ObjectType::ITEM,   ObjectType::MAP,   ObjectType::CORE_CAMERA};
const std::vector<ObjectType> kTurnInPlacePhase = {ObjectType::MAP, ObjectType::PLAYER,
                                                   ObjectType::MINOR};
const std::vector<ObjectType> kAttackPhase1 = {ObjectType::ENEMY, ObjectType::GIMMICK,
                                               ObjectType::ITEM, ObjectType::CORE_CAMERA};
// Every kind reacts to a request, in this order, and the view follows the player.
const std::vector<ObjectType>& ReactionPhase() {
    return kStepPhase;
}

std::string ObjectTypeName(ObjectType _type) {
    const std::string_view name = EnumName(kObjectTypeNames, _type);
    return name.empty() ? std::to_string(static_cast<int32_t>(_type)) : std::string(name);
}

std::string ValueTypeName(ValueType _type) {
    const std::string_view name = EnumName(ActionEffectData::kValueTypeNames, _type);
    return name.empty() ? std::to_string(static_cast<int32_t>(_type)) : std::string(name);
}

int32_t PositionOf(std::span<const ValueType> _list, ValueType _type) {
    const auto found = std::find(_list.begin(), _list.end(), _type);
    return found == _list.end() ? -1 : static_cast<int32_t>(found - _list.begin());
}

// The create kinds: which manager makes the objects, and whether each cell is a drop roll.
ObjectType CreateObjectType(ValueType _type) {
    switch (_type) {
        case ValueType::CREATE_MINOR:
        case ValueType::CREATE_MINOR_LIST:
            return ObjectType::MINOR;
        case ValueType::CREATE_ENEMY:
        case ValueType::CREATE_ENEMY_LIST:
            return ObjectType::ENEMY;
        case ValueType::CREATE_GIMMICK:
        case ValueType::CREATE_GIMMICK_LIST:
            return ObjectType::GIMMICK;
        default:
            return ObjectType::ITEM;
    }
}

bool IsCreate(ValueType _type) {
    const auto value = static_cast<int32_t>(_type);
    return value >= static_cast<int32_t>(ValueType::CREATE_MINOR) &&
           value <= static_cast<int32_t>(ValueType::CREATE_ITEM_LIST);
}

bool IsCreateList(ValueType _type) {
    return _type == ValueType::CREATE_MINOR_LIST || _type == ValueType::CREATE_ENEMY_LIST ||
           _type == ValueType::CREATE_GIMMICK_LIST || _type == ValueType::CREATE_ITEM_LIST;
}

// The manager a map-option row goes to; nothing for the rows the engine does not hand out.
std::optional<ObjectType> OptionObjectType(FormatType _format) {
    switch (_format) {
        case FormatType::MAP_CONNECT:
            return ObjectType::MAP;
        case FormatType::PLAYER_BASIC:
        case FormatType::SCENARIO:
        case FormatType::SCENARIO_2:
            return ObjectType::PLAYER;
        case FormatType::MINOR_BASIC:
        case FormatType::MINOR_RANDOM:
            return ObjectType::MINOR;
        case FormatType::ENEMY_BASIC:
        case FormatType::ENEMY_RANDOM:
            return ObjectType::ENEMY;
        case FormatType::GIMMICK_BASIC:
        case FormatType::GIMMICK_RANDOM:
            return ObjectType::GIMMICK;
        case FormatType::ITEM_BASIC:
        case FormatType::ITEM_RANDOM:
            return ObjectType::ITEM;
        case FormatType::MAP_ROOM:
            break;
    }
    return std::nullopt;
}

template <class T>
T* DialogFace(engine::Component* _dialog) {
    return dynamic_cast<T*>(_dialog);
}

bool ParseFloat(const std::string& _text, float& _value) {
    try {
        size_t used = 0;
        const float value = std::stof(_text, &used);
        if (used != _text.size()) {
            return false;
        }
        _value = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The kind of a script's object word.
std::optional<ObjectType> CharaKind(const std::string& _word) {
    static constexpr std::array<std::pair<std::string_view, ObjectType>, 5> kKinds = {{
        {"player", ObjectType::PLAYER},
        {"minor", ObjectType::MINOR},
        {"enemy", ObjectType::ENEMY},
        {"gimmick", ObjectType::GIMMICK},
        {"item", ObjectType::ITEM},
    }};
    for (const auto& [word, type] : kKinds) {
        if (word == _word) {
            return type;
        }
    }
    return std::nullopt;
}

// A command as the log shows it: its cells joined by spaces.
std::string JoinParams(const std::vector<std::string>& _params) {
    std::string text;
    for (const std::string& param : _params) {
        text += (text.empty() ? "" : " ") + param;
    }
    return text;
}

// The player's and the enemies' looping animations 0 to 7 are the eight facings.
constexpr int32_t kDirectionCount = 8;

}  // namespace

// The two counters of a map set-up: objects still to be placed, entrances still to play.
struct GameCore::SetupCounters {
    int32_t first = 0;
    int32_t second = 0;
};

GameCore::GameCore() = default;
GameCore::~GameCore() = default;

// ============================================================================================
// Set-up and content
// ============================================================================================

void GameCore::SetManager(ObjectType _type, ObjectManagerBase* _manager) {
    const auto index = static_cast<int32_t>(_type);
    if (index < 0 || index >= static_cast<int32_t>(ObjectType::Count)) {
        engine::Log::Error("GameCore::SetManager: no manager slot for " + ObjectTypeName(_type));
        return;
    }
    m_managers[static_cast<size_t>(index)] = engine::WeakRef<ObjectManagerBase>(_manager);
}

void GameCore::SetContentTransforms(engine::Node* _frontContentTransform,
                                    engine::Node* _centerParent, engine::Node* _center2Parent) {
    m_frontContentTransform = engine::WeakRef<engine::Node>(_frontContentTransform);
    m_centerParent = engine::WeakRef<engine::Node>(_centerParent);
    m_center2Parent = engine::WeakRef<engine::Node>(_center2Parent);
}

void GameCore::SetCameraShakeCurve(engine::Curve _curve) {
    m_cameraShakeCurve = std::move(_curve);
}

void GameCore::SetBackdropLookup(BackdropLookup _lookup) {
    m_backdropLookup = std::move(_lookup);
}

void GameCore::SetRenderMaskRefresh(FinishCallback _refresh) {
    m_renderMaskRefresh = std::move(_refresh);
}

void GameCore::SetShowAdvertisementEvent(ShowAdvertisementEvent _event) {
    m_showAdvertisementEvent = std::move(_event);
}

void GameCore::Initialize(SetupNextMapEvent _setupNextMapEvent, SetupUIEvent _setupUIEvent,
                          FinishCallback _setupAutoModeFinish, OpenScenarioEvent _openScenarioEvent,
                          InfoButtonPressEvent _infoButtonPressEvent,
                          OpenDialogEvent _openDialogEvent) {
    m_setupNextMapEvent = std::move(_setupNextMapEvent);
    m_setupUIEvent = std::move(_setupUIEvent);
    m_openScenarioEvent = std::move(_openScenarioEvent);
    m_openDialogEvent = std::move(_openDialogEvent);

    m_cameraList.clear();
    if (engine::Scene* scene = GetScene()) {
        for (const std::string_view name : kCameraLayerNames) {
            const std::optional<int> layer = engine::Layers::NameToLayer(name);
            engine::Camera* camera = layer ? scene->FindCameraForLayer(*layer) : nullptr;
            if (camera == nullptr) {
                engine::Log::Warn("GameCore: no camera for layer " + std::string(name));
                continue;
            }
            m_cameraList.emplace_back(camera);
        }
    }

    m_autoModeData = AutoModeData();
    m_autoModeData.m_finish = std::move(_setupAutoModeFinish);

    engine::WeakRef<GameCore> self(this);
    for (size_t index = 0; index < m_managers.size(); ++index) {
        ObjectManagerBase* manager = m_managers[index].Get();
        if (manager == nullptr) {
            engine::Log::Error("GameCore::Initialize: no manager for " +
                               ObjectTypeName(static_cast<ObjectType>(index)));
            continue;
        }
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
                if (core != nullptr && !core->IsTurnRunning()) {
                    engine::Invoke(infoEvent, _objectType, _id, _param);
                }
            },
            CameraActionFunction());
    }
}

void GameCore::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
}

engine::Task<> GameCore::SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    m_phaseIndex = -1;
    m_phaseActionObjects.clear();
    m_objectActionDatas.clear();

    const std::optional<MapRandomData::Table::Map> previous = m_mapRandomMasterTable;
    SetupMapMasterData();
    SetupBackdrop(previous);

    for (const auto& manager : m_managers) {
        if (ObjectManagerBase* found = manager.Get()) {
            found->Setup();
        }
    }

    const auto counters = std::make_shared<SetupCounters>();
    SetupMapOptions(counters);

    const auto firstDone = [counters] { return counters->first <= 0; };
    co_await engine::Until(firstDone);

    m_moveParam = MakeMoveParam(PlayerDir(), SpeedType::STOP);
    const Vector3 position = GetCorePosition(PlayerGrid());
    SetCameras(position, kDefaultCameraSize);
    PlaceFrontContent(position);
    if (_firstFinish) {
        engine::Log::Debug("_firstFinish");
        _firstFinish();
    }

    co_await engine::NextFrame{};
    const auto secondDone = [counters] { return counters->second <= 0; };
    co_await engine::Until(secondDone);
    if (_secondFinish) {
        engine::Log::Debug("_secondFinish");
        _secondFinish();
    }
}

void GameCore::SetupMapMasterData() {
    const MasterData& master = GameServices::Master();
    const SaveData::Parameter& param = GameServices::Save().Param();
    m_mapMasterData = master.MapData() != nullptr ? master.MapData()->Find(param.m_mapId) : nullptr;
    m_mapRandomMasterTable.reset();
    if (m_mapMasterData == nullptr || master.MapRandomData() == nullptr) {
        return;
    }
    const MapRandomData::Table* random = master.MapRandomData()->Find(m_mapMasterData->RandomId());
    if (random == nullptr) {
        return;
    }
    const int32_t index = param.m_mapRandomIndex;
    if (index < 0 || index >= static_cast<int32_t>(random->Maps().size())) {
        engine::Log::Error("Not Found:mapRandomIndex = " + std::to_string(index));
        return;
    }
    m_mapRandomMasterTable = random->Maps()[static_cast<size_t>(index)];
}

void GameCore::SetupBackdrop(const std::optional<MapRandomData::Table::Map>& _previous) {
    if (!m_mapRandomMasterTable) {
        return;
    }
    const int32_t bgDataId = m_mapRandomMasterTable->BgDataId();
    if (_previous && _previous->BgDataId() == bgDataId) {
        return;
    }
    const std::optional<Backdrop> backdrop =
        m_backdropLookup ? m_backdropLookup(bgDataId) : std::nullopt;
    if (!backdrop) {
        return;
    }
    for (engine::WeakRef<engine::Node>* piece : {&m_centerPieceObject, &m_center2PieceObject}) {
        if (engine::Node* node = piece->Get()) {
            node->Destroy();
        }
        piece->Reset();
    }
    if (backdrop->library != nullptr) {
        engine::Node* center = m_centerParent.Get();
        if (!backdrop->centerTemplate.empty() && center != nullptr) {
            if (engine::Node* node =
                    backdrop->library->Instantiate(backdrop->centerTemplate, *center)) {
                const engine::Vector3 local = node->LocalPosition();
                node->SetLocalPosition(local.x - kCenterPieceOffset, local.y + kCenterPieceOffset,
                                       local.z);
                m_centerPieceObject = engine::WeakRef<engine::Node>(node);
            }
        }
        engine::Node* center2 = m_center2Parent.Get();
        if (!backdrop->center2Template.empty() && center2 != nullptr) {
            if (engine::Node* node =
                    backdrop->library->Instantiate(backdrop->center2Template, *center2)) {
                m_center2PieceObject = engine::WeakRef<engine::Node>(node);
            }
        }
    }
    engine::Invoke(m_renderMaskRefresh);
}

void GameCore::SetupMapOptions(const std::shared_ptr<SetupCounters>& _counters) {
    if (!m_mapRandomMasterTable) {
        return;
    }
    const MasterData& master = GameServices::Master();
    const SaveData::Parameter& param = GameServices::Save().Param();

    std::vector<int32_t> flags;
    for (const auto& memory : param.m_memories) {
        if (memory.m_type == SaveData::Parameter::Memory::Type::SCENARIO) {
            flags = memory.m_ids;
            break;
        }
    }
    const std::string& optionName = m_mapRandomMasterTable->OptionName();
    const auto sheet = master.MapOptionDatas().find(optionName);
    if (sheet == master.MapOptionDatas().end()) {
        engine::Log::Error("Not Found:name = " + optionName);
        return;
    }
    const MapOptionData::Table* table = sheet->second.Find(flags);
    if (table == nullptr) {
        return;
    }

    // A copy: the managers may build the board while the rows are walked.
    std::vector<MapOptionData::Table::Data> rows;
    rows.reserve(table->Datas().size());
    for (const auto& row : table->Datas()) {
        if (row.Type() != FormatType::MAP_ROOM) {
            rows.push_back(row);
        }
    }

    int32_t playerBasicNumber = 0;
    for (const auto& row : rows) {
        const std::optional<ObjectType> type = OptionObjectType(row.Type());
        if (!type) {
            continue;
        }
        if (row.Type() == FormatType::PLAYER_BASIC) {
            ++playerBasicNumber;
            if (playerBasicNumber != param.m_mapStartId) {
                continue;
            }
        }
        ObjectManagerBase* manager = GetManager(*type);
        if (manager == nullptr) {
            continue;
        }
        ++_counters->first;
        ++_counters->second;
        manager->AddMapOption(
            row, [_counters] { --_counters->first; }, [_counters] { --_counters->second; });
    }
}

void GameCore::Finish() {
    for (const auto& entry : m_cameraList) {
        if (engine::Camera* camera = entry.Get()) {
            camera->GetNode().SetLocalPosition(0.0f, 0.0f, 0.0f);
            camera->SetOrthographicSize(kDefaultCameraSize);
        }
    }
    m_cameraList.clear();
}

ObjectManagerBase* GameCore::GetManager(ObjectType _type) const {
    const auto index = static_cast<int32_t>(_type);
    if (index < 0 || index >= static_cast<int32_t>(ObjectType::Count)) {
        return nullptr;
    }
    return m_managers[static_cast<size_t>(index)].Get();
}

ObjectStatus GameCore::GetObjectStatus(ObjectType _type, Grid _grid) const {
    ObjectManagerBase* manager = GetManager(_type);
    return manager != nullptr ? manager->GetObjectStatus(_grid) : ObjectStatus::NOT_EXIST;
}

Vector3 GameCore::GetCorePosition(Grid _playerGrid) const {
    return GameCommonFunc::GetPosition(_playerGrid);
}

// ============================================================================================
// Turn engine
// ============================================================================================

void GameCore::ActionFinish(ObjectType _objectType,
                            std::vector<ObjectActionData> _objectActionDatas) {
    // Requests always join the queue, even from a report nobody waits for.
    m_objectActionDatas.insert(m_objectActionDatas.end(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));

    std::vector<ObjectType>* phase = RunningPhase();
    engine::Log::Debug("_objectType = " + ObjectTypeName(_objectType));
    engine::Log::Debug("m_phaseIndex = " + std::to_string(m_phaseIndex));
    engine::Log::Debug("m_phaseActionObjects[m_phaseIndex].Count = " +
                       std::to_string(phase != nullptr ? phase->size() : 0));

    if (phase == nullptr) {
        return;
    }
    const auto found = std::find(phase->begin(), phase->end(), _objectType);
    if (found == phase->end()) {
        return;
    }
    phase->erase(found);
    if (!phase->empty()) {
        return;
    }
    if (m_objectActionDatas.size() > 1) {
        SortObjectActionDatas(m_objectActionDatas);
    }
    ActionFinish();
}

void GameCore::ActionFinish() {
    engine::Log::Debug("ActionFinish : m_phaseIndex = " + std::to_string(m_phaseIndex));
    engine::Invoke(m_setupUIEvent, false, false);

    if (!m_objectActionDatas.empty()) {
        Receive();
        return;
    }

    // A follow-up action: the player's remaining attacks first, then pending attacks of the enemies
    // and of the gimmicks.
    for (const ObjectType type : {ObjectType::PLAYER, ObjectType::ENEMY, ObjectType::GIMMICK}) {
        const auto* source = dynamic_cast<const AddActionRequestSource*>(GetManager(type));
        if (source == nullptr || !source->IsAddActionRequest()) {
            continue;
        }
        engine::Log::Debug("IsContractAttack");
        std::vector<ObjectType>* phase = RunningPhase();
        if (phase == nullptr) {
            break;
        }
        phase->push_back(type);
        phase->push_back(ObjectType::CORE_CAMERA);
        StartPhase({type, ObjectType::CORE_CAMERA}, std::nullopt, false);
        return;
    }

    if (m_phaseIndex + 1 >= static_cast<int32_t>(m_phaseActionObjects.size())) {
        engine::Log::Debug("TurnFinish");
        TurnFinish(TurnFinishType::NORMAL, 0, 0);
        return;
    }
    engine::Log::Debug("NextPhase");
    ++m_phaseIndex;
    m_objectActionDatas.clear();
    const std::vector<ObjectType> kinds = m_phaseActionObjects[static_cast<size_t>(m_phaseIndex)];
    StartPhase(kinds, std::nullopt, false);
}

void GameCore::TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value) {
    SaveData& save = GameServices::Save();
    switch (_type) {
        case TurnFinishType::NORMAL:
            if (m_mapMasterData != nullptr && m_mapMasterData->IsDungeon()) {
                // -1 stands for a run without a count yet: the first turn counts as 1, like
                // the first defeat in the kill count.
                int32_t& total = save.Param().m_dungeonRecode.m_totalTurn;
                total = std::max(total, 0) + 1;
            }
            m_phaseIndex = -1;
            m_phaseActionObjects.clear();
            if (m_autoModeData.m_isAuto) {
                SetupAutoAction();
            } else {
                engine::Invoke(m_setupUIEvent, true, false);
            }
            break;
        case TurnFinishType::NEXT_MAP: {
            const int32_t mapId = std::min(_id, kMapIdMax);
            const int32_t startId = _id >= kMapIdMax ? 1 : _value;
            save.SetupMap(mapId, startId);
            engine::Invoke(m_setupNextMapEvent, mapId, startId);
            break;
        }
        case TurnFinishType::RETIRE_MAP:
            save.SetupRetire(_id, _value);
            engine::Invoke(m_setupNextMapEvent, _id, _value);
            break;
    }
}

std::vector<GameCore::ObjectType>* GameCore::RunningPhase() {
    if (m_phaseIndex < 0 || m_phaseIndex >= static_cast<int32_t>(m_phaseActionObjects.size())) {
        return nullptr;
    }
    return &m_phaseActionObjects[static_cast<size_t>(m_phaseIndex)];
}

void GameCore::StartPhase(const std::vector<ObjectType>& _objectTypes,
                          std::optional<std::vector<int32_t>> _attackIndexes,
                          bool _isSetupIndexes) {
    // A copy: reports that come within the calls change the phase list.
    const std::vector<ObjectType> kinds = _objectTypes;
    const MoveParam moveParam =
        m_moveParam ? *m_moveParam : MakeMoveParam(PlayerDir(), SpeedType::STOP);
    for (const ObjectType type : kinds) {
        if (type == ObjectType::CORE_CAMERA) {
            CoreCameraAction();
            continue;
        }
        ObjectManagerBase* manager = GetManager(type);
        if (manager == nullptr) {
            // No manager can ever report for the kind; count it as reported so the turn goes on.
            engine::Log::Error("GameCore: no manager for " + ObjectTypeName(type));
            ActionFinish(type, {});
            continue;
        }
        if (type == ObjectType::PLAYER && _isSetupIndexes) {
            if (BoardPlayer* player = Player()) {
                player->SetupAttackActionIndexes(_attackIndexes);
            }
        }
        manager->Action(moveParam);
    }
}

void GameCore::StartTurn(std::vector<std::vector<ObjectType>> _phases,
                         std::optional<std::vector<int32_t>> _attackIndexes) {
    m_phaseIndex = 0;
    m_phaseActionObjects = std::move(_phases);
    m_objectActionDatas.clear();
    const std::vector<ObjectType> kinds = m_phaseActionObjects.front();
    StartPhase(kinds, std::move(_attackIndexes), true);
}

int32_t GameCore::CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                               const ObjectActionIndexData& _b) {
    if (&_a == &_b) {
        return 0;
    }
    const kw::ObjectActionData& a = _a.ObjectActionData();
    const kw::ObjectActionData& b = _b.ObjectActionData();
    const auto byIndex = [&] { return _a.Index() < _b.Index() ? -1 : (_a.Index() > _b.Index()); };
    if (a.ActionValueType() == b.ActionValueType()) {
        if (a.GetActionParam() != b.GetActionParam()) {
            return a.GetActionParam() > b.GetActionParam() ? -1 : 1;
        }
        if (a.CommonParam() != b.CommonParam()) {
            return a.CommonParam() < b.CommonParam() ? -1 : 1;
        }
        return byIndex();
    }
    const int32_t ha = PositionOf(highPriorityValueTypes, a.ActionValueType());
    const int32_t hb = PositionOf(highPriorityValueTypes, b.ActionValueType());
    if ((ha >= 0 || hb >= 0) && ha != hb) {
        return ha > hb ? -1 : 1;
    }
    const int32_t la = PositionOf(lowPriorityValueTypes, a.ActionValueType());
    const int32_t lb = PositionOf(lowPriorityValueTypes, b.ActionValueType());
    if ((la >= 0 || lb >= 0) && la != lb) {
        return la < lb ? -1 : 1;
    }
    return byIndex();
}

void GameCore::SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas) {
    std::vector<ObjectActionIndexData> entries;
    entries.reserve(_objectActionDatas.size());
    for (size_t index = 0; index < _objectActionDatas.size(); ++index) {
        entries.emplace_back(static_cast<int32_t>(index), std::move(_objectActionDatas[index]));
    }
    // Insertion sort: the rules within a kind (parameters) and across kinds (priority, then queue
    // position) need not agree with each other, and an insertion sort gives a defined order for any
    // comparison; the queues are short.
    for (size_t i = 1; i < entries.size(); ++i) {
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

// ============================================================================================
// Effect resolution
// ============================================================================================

void GameCore::Receive() {
    if (m_objectActionDatas.empty()) {
        ActionFinish();
        return;
    }
    const ObjectActionData action = m_objectActionDatas.front();
    m_objectActionDatas.erase(m_objectActionDatas.begin());
    engine::Log::Debug("Receive action.ActionValueType = " +
                       ValueTypeName(action.ActionValueType()));

    const ValueType type = action.ActionValueType();
    if (IsCreate(type)) {
        ReceiveCreate(action);
        return;
    }
    switch (type) {
        case ValueType::STATUS_GET:
            ReceiveStatusGet(action);
            return;
        case ValueType::STATUS_REMOVE:
            ReceiveStatusRemove(action);
            return;
        case ValueType::MAP_NEXT:
            TurnFinish(TurnFinishType::NEXT_MAP, action.GetActionParam(), action.CommonParam());
            return;
        case ValueType::MAP_NEXT_CONFIRMATION:
            ReceiveMapNextConfirmation(action);
            return;
        case ValueType::ITEM_CHECK:
            ReceiveItemCheck(action);
            return;
        case ValueType::MAP_NEXT_ADVERTISEMENT:
            ReceiveMapNextAdvertisement(action);
            return;
        case ValueType::MAP_RETIRE:
            ReceiveMapRetire(action);
            return;
        case ValueType::OPEN_DIALOG:
        case ValueType::OPEN_DIALOG_2:
            ReceiveOpenDialog(action);
            return;
        default:
            ReceiveReaction(action);
            return;
    }
}

void GameCore::ReceiveCreate(const ObjectActionData& _action) {
    engine::Log::Debug("ReceiveCreate");
    const ObjectType kind = CreateObjectType(_action.ActionValueType());
    if (std::vector<ObjectType>* phase = RunningPhase()) {
        if (std::find(phase->begin(), phase->end(), kind) == phase->end()) {
            phase->push_back(kind);
        }
    }
    const std::vector<Grid> cells =
        _action.ActionEffectGrids() ? *_action.ActionEffectGrids() : std::vector<Grid>();
    ObjectManagerBase* manager = GetManager(kind);
    if (cells.empty() || manager == nullptr) {
        ActionFinish(kind, {});
        return;
    }
    engine::WeakRef<GameCore> self(this);
    auto remaining = std::make_shared<size_t>(cells.size());
    const FinishCallback completion = [self, remaining, kind] {
        if (--*remaining == 0) {
            if (GameCore* core = self.Get()) {
                core->ActionFinish(kind, {});
            }
        }
    };
    const bool isList = IsCreateList(_action.ActionValueType());
    for (const Grid cell : cells) {
        if (isList) {
            manager->AddDrop(_action.GetActionParam(), cell, nullptr, completion);
        } else {
            manager->AddBasic(_action.GetActionParam(), cell, _action.CommonParam(), nullptr,
                              completion);
        }
    }
}

void GameCore::ReceiveStatusGet(const ObjectActionData& _action) {
    const int32_t statusId = _action.GetActionParam();
    BoardPlayer* player = Player();
    if (statusId >= 0 && player != nullptr && player->HasPlayer() && player->IsReceive(_action) &&
        GameServices::Save().Param().AddStatus(statusId)) {
        engine::WeakRef<GameCore> self(this);
        OpenDialog(
            BoardDialog::kNotificationDialog,
            [statusId](engine::Component* _dialog) {
                if (auto* dialog = DialogFace<BoardDialog::Notification>(_dialog)) {
                    dialog->Initialize(BoardDialog::Notification::Type::STATUS, statusId);
                }
            },
            [self](engine::Component*) {
                if (GameCore* core = self.Get()) {
                    core->ActionFinish();
                }
            });
        return;
    }
    ActionFinish();
}

void GameCore::ReceiveStatusRemove(const ObjectActionData& _action) {
    const int32_t statusId = _action.GetActionParam();
    BoardPlayer* player = Player();
    if (statusId >= 0 && player != nullptr && player->HasPlayer() && player->IsReceive(_action)) {
        GameServices::Save().Param().RemoveStatus(statusId);
    }
    ActionFinish();
}

void GameCore::ReceiveMapNextConfirmation(const ObjectActionData& _action) {
    engine::WeakRef<GameCore> self(this);
    const int32_t mapId = _action.GetActionParam();
    const int32_t startId = _action.CommonParam();
    OpenDialog(
        BoardDialog::kCommonDialog,
        [](engine::Component* _dialog) {
            if (auto* dialog = DialogFace<BoardDialog::Common>(_dialog)) {
                dialog->SetupConfirmation(kMapNextConfirmationTitleId,
                                          kMapNextConfirmationMessageId);
            }
        },
        [self, mapId, startId](engine::Component* _dialog) {
            GameCore* core = self.Get();
            if (core == nullptr) {
                return;
            }
            const auto* dialog = DialogFace<BoardDialog::Common>(_dialog);
            if (dialog != nullptr && dialog->IsYes()) {
                core->TurnFinish(TurnFinishType::NEXT_MAP, mapId, startId);
            } else {
                core->ActionFinish();
            }
        });
}

void GameCore::ReceiveItemCheck(const ObjectActionData& _action) {
    const int32_t itemId = _action.GetActionParam();
    const int32_t itemParam = _action.CommonParam();
    const ItemData* items = GameServices::Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(itemId) : nullptr;
    if (row == nullptr) {
        ActionFinish();
        return;
    }
    engine::WeakRef<GameCore> self(this);
    const auto removeItem = [self] {
        GameCore* core = self.Get();
        if (core == nullptr) {
            return;
        }
        if (auto* items = dynamic_cast<BoardItems*>(core->GetManager(ObjectType::ITEM))) {
            items->RemoveItemOnGrid(core->PlayerGrid());
        }
    };
    // The item-get animation, then the standing animation again; _then afterwards.
    const auto playItemGet = [self, itemId](FinishCallback _then) {
        GameCore* core = self.Get();
        BoardPlayer* player = core != nullptr ? core->Player() : nullptr;
        if (player == nullptr || !player->HasPlayer()) {
            engine::Invoke(_then);
            return;
        }
        engine::WeakRef<GameCore> again = self;
        player->SetupItemGetAnimation(itemId, [again, then = std::move(_then)] {
            if (GameCore* core = again.Get()) {
                if (BoardPlayer* player = core->Player()) {
                    player->PlayStandAnimation();
                }
            }
            engine::Invoke(then);
        });
    };

    if (row->ItemType() == ItemData::Table::Type::SPECIAL) {
        removeItem();
        GameServices::Save().Param().AddItem(itemId, itemParam, false);
        playItemGet([self] {
            if (GameCore* core = self.Get()) {
                core->ActionFinish();
            }
        });
        return;
    }

    struct Choice {
        bool isGet = false;
        bool isEat = false;
    };
    auto choice = std::make_shared<Choice>();
    OpenDialog(
        BoardDialog::kItemConfirmationDialog,
        [choice, itemId, itemParam](engine::Component* _dialog) {
            if (auto* dialog = DialogFace<BoardDialog::ItemConfirmation>(_dialog)) {
                dialog->Initialize(
                    itemId, itemParam, [choice] { choice->isGet = true; },
                    [choice] { choice->isEat = true; });
            }
        },
        [self, choice, itemId, itemParam, removeItem, playItemGet](engine::Component*) {
            GameCore* core = self.Get();
            if (core == nullptr) {
                return;
            }
            if (!choice->isGet && !choice->isEat) {
                core->ActionFinish();
                return;
            }
            removeItem();
            if (choice->isGet) {
                playItemGet([self, itemId, itemParam] {
                    GameServices::Save().Param().AddItem(itemId, itemParam, false);
                    if (GameCore* core = self.Get()) {
                        core->ActionFinish();
                    }
                });
                return;
            }
            core->ItemEatEvent(itemId, itemParam,
                               [self](std::vector<ObjectActionData> _objectActionDatas) {
                                   if (GameCore* core = self.Get()) {
                                       core->InsertFront(std::move(_objectActionDatas));
                                       core->ActionFinish();
                                   }
                               });
        });
}

void GameCore::ReceiveMapNextAdvertisement(const ObjectActionData& _action) {
    engine::WeakRef<GameCore> self(this);
    const int32_t mapId = _action.GetActionParam();
    const int32_t startId = _action.CommonParam();
    OpenDialog(
        BoardDialog::kCommonDialog,
        [](engine::Component* _dialog) {
            if (auto* dialog = DialogFace<BoardDialog::Common>(_dialog)) {
                dialog->SetupNotification(kMapNextAdvertisementTitleId,
                                          kMapNextAdvertisementMessageId);
            }
        },
        [self, mapId, startId](engine::Component*) {
            GameCore* core = self.Get();
            if (core == nullptr) {
                return;
            }
            // Failed, skipped or finished: the map changes in every case.
            const FinishCallback next = [self, mapId, startId] {
                if (GameCore* core = self.Get()) {
                    core->TurnFinish(TurnFinishType::NEXT_MAP, mapId, startId);
                }
            };
            if (core->m_showAdvertisementEvent) {
                core->m_showAdvertisementEvent(next);
            } else {
                next();
            }
        });
}

void GameCore::ReceiveMapRetire(const ObjectActionData& _action) {
    BoardSound::StopMusic();
    BoardSound::SE(BoardSound::SEType::PLAYER_DAD_FANFARE);
    engine::WeakRef<GameCore> self(this);
    const int32_t mapId = _action.GetActionParam();
    const int32_t startId = _action.CommonParam();
    const FinishCallback retire = [self, mapId, startId] {
        if (GameCore* core = self.Get()) {
            core->TurnFinish(TurnFinishType::RETIRE_MAP, mapId, startId);
        }
    };
    BoardPlayer* player = Player();
    if (player == nullptr || !player->HasPlayer()) {
        retire();
        return;
    }
    player->PlayAnimationOnce(BoardPlayer::kAnimDed, retire);
}

void GameCore::ReceiveOpenDialog(const ObjectActionData& _action) {
    engine::WeakRef<GameCore> self(this);
    const FinishCallback goOn = [self] {
        if (GameCore* core = self.Get()) {
            core->ActionFinish();
        }
    };
    const DialogCallback goOnRemoved = [goOn](engine::Component*) { goOn(); };
    const int32_t commonParam = _action.CommonParam();
    switch (static_cast<OpenDialogType>(_action.GetActionParam())) {
        case OpenDialogType::SCENARIO:
            if (m_openScenarioEvent) {
                m_openScenarioEvent(commonParam, goOn);
            } else {
                goOn();
            }
            return;
        case OpenDialogType::BOX:
            OpenDialog(BoardDialog::kBoxDialog, nullptr, goOnRemoved);
            return;
        case OpenDialogType::DOCUMENT:
            OpenDialog(BoardDialog::kDocumentDialog, nullptr, goOnRemoved);
            return;
        case OpenDialogType::GACHA:
            OpenDialog(
                BoardDialog::kGachaDialog,
                [commonParam](engine::Component* _dialog) {
                    if (auto* dialog = DialogFace<BoardDialog::Gacha>(_dialog)) {
                        dialog->SetGachaItemDropId(commonParam);
                    }
                },
                [self](engine::Component* _dialog) {
                    GameCore* core = self.Get();
                    if (core == nullptr) {
                        return;
                    }
                    if (const auto* dialog = DialogFace<BoardDialog::Gacha>(_dialog)) {
                        const auto cells =
                            std::make_shared<const std::vector<Grid>>(1, core->PlayerGrid());
                        // Each one goes to the front: the last drawn item is created first.
                        for (const int32_t itemId : dialog->DropItemIds()) {
                            core->m_objectActionDatas.insert(
                                core->m_objectActionDatas.begin(),
                                ObjectActionData::Create(ValueType::CREATE_ITEM, itemId, cells, 0));
                        }
                    }
                    core->ActionFinish();
                });
            return;
        case OpenDialogType::NOTIFICATION: {
            const SaveData::Parameter::Item* item = FindEquipItem(commonParam);
            const std::optional<int32_t> itemNumber =
                item != nullptr ? std::optional<int32_t>(item->m_id) : std::nullopt;
            OpenDialog(
                BoardDialog::kNotificationDialog,
                [itemNumber](engine::Component* _dialog) {
                    auto* dialog = DialogFace<BoardDialog::Notification>(_dialog);
                    if (dialog != nullptr && itemNumber) {
                        dialog->Initialize(BoardDialog::Notification::Type::ITEM, *itemNumber);
                    }
                },
                goOnRemoved);
            return;
        }
        case OpenDialogType::SELECT_STATUS_1:
        case OpenDialogType::SELECT_STATUS_2:
            ReceiveSelectStatus(static_cast<OpenDialogType>(_action.GetActionParam()));
            return;
    }
    // A dialog type nobody shows.
    goOn();
}

void GameCore::ReceiveSelectStatus(ObjectActionData::OpenDialogType _type) {
    const SaveData::Parameter& param = GameServices::Save().Param();
    if (static_cast<int32_t>(param.m_playerStatuses.size()) >= param.GetStatusMaxCount()) {
        ActionFinish();
        return;
    }
    std::vector<BoardDialog::SelectIcon::ElementData> choices;
    if (const StatusData* statuses = GameServices::Master().StatusData()) {
        const bool isPermanent = _type == OpenDialogType::SELECT_STATUS_2;
        for (const StatusData::Table& row : statuses->Tables()) {
            if (!row.IsGood() || (row.Turn() < 0) != isPermanent) {
                continue;
            }
            const IconData::Data* icon = IconLists::StatusIcon().At(row.IconIndex());
            choices.emplace_back(row.Id(), icon != nullptr ? icon->IconSprite() : SpriteRef(),
                                 LocalizeText::GetString(row.NameId(), param.m_language),
                                 LocalizeText::GetString(row.InfoId(), param.m_language),
                                 param.GetStatus(row.StatusType()) != nullptr);
        }
    }
    std::vector<int32_t> ids;
    ids.reserve(choices.size());
    for (const auto& choice : choices) {
        ids.push_back(choice.Id());
    }
    engine::WeakRef<GameCore> self(this);
    OpenDialog(
        BoardDialog::kSelectIconDialog,
        [choices = std::move(choices)](engine::Component* _dialog) mutable {
            if (auto* dialog = DialogFace<BoardDialog::SelectIcon>(_dialog)) {
                dialog->Initialize(std::move(choices));
            }
        },
        [self, ids](engine::Component* _dialog) {
            GameCore* core = self.Get();
            if (core == nullptr) {
                return;
            }
            const auto* dialog = DialogFace<BoardDialog::SelectIcon>(_dialog);
            const int32_t index = dialog != nullptr ? dialog->SelectIndex() : -1;
            if (index >= 0 && index < static_cast<int32_t>(ids.size())) {
                core->m_objectActionDatas.push_back(ObjectActionData::CreateStatusGet(
                    ids[static_cast<size_t>(index)],
                    std::make_shared<const std::vector<Grid>>(1, core->PlayerGrid())));
            }
            core->ActionFinish();
        });
}

void GameCore::ReceiveReaction(const ObjectActionData& _action) {
    std::vector<ObjectType>* phase = RunningPhase();
    if (phase == nullptr) {
        // Nothing to count the reactions against (a request outside a turn): drop it.
        engine::Log::Error("GameCore::Receive outside a turn: " +
                           ValueTypeName(_action.ActionValueType()));
        ActionFinish();
        return;
    }
    *phase = ReactionPhase();
    for (const ObjectType type : ReactionPhase()) {
        if (type == ObjectType::CORE_CAMERA) {
            CoreCameraAction();
            continue;
        }
        ObjectManagerBase* manager = GetManager(type);
        if (manager == nullptr) {
            engine::Log::Error("GameCore: no manager for " + ObjectTypeName(type));
            ActionFinish(type, {});
            continue;
        }
        manager->Receive(_action);
    }
}

void GameCore::OpenDialog(const std::string& _name, DialogCallback _added,
                          DialogCallback _removed) {
    if (!m_openDialogEvent) {
        // Without a screen to show it the dialog counts as closed at once, so the turn goes on.
        engine::Log::Warn("GameCore: no dialog event for " + _name);
        engine::Invoke(_removed, nullptr);
        return;
    }
    m_openDialogEvent(_name, std::move(_added), std::move(_removed));
}

void GameCore::InsertFront(std::vector<ObjectActionData> _objectActionDatas) {
    m_objectActionDatas.insert(m_objectActionDatas.begin(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));
}

// ============================================================================================
// Player commands
// ============================================================================================

void GameCore::DragEvent(const MoveParam& _moveParam) {
    if (IsTurnRunning()) {
        return;
    }
    m_moveParam = _moveParam;
    if (_moveParam.MoveSpeedType() != SpeedType::STOP) {
        const SaveData::Parameter& param = GameServices::Save().Param();
        if (param.GetStatus(StatusData::Type::CONFUSION) != nullptr) {
            const auto dir = static_cast<DirType>(GameServices::Random().Range(0, 8));
            m_moveParam = MakeMoveParam(dir, _moveParam.MoveSpeedType());
        }
        const Grid target = GameCommonFunc::GetGrid(PlayerGrid(), m_moveParam->Dir(), 1);
        BoardPlayer* player = Player();
        if (player != nullptr && player->GetIsEnableWalk(target)) {
            StepTurn();
            return;
        }
    }
    m_moveParam = MakeMoveParam(m_moveParam->Dir(), SpeedType::STOP);
    TurnInPlace();
}

// The display switch of a command is raised before its phase starts: kinds that report within the
// call could otherwise end the turn first, and the switch would then stay on "turn running" after
// it.
void GameCore::StepTurn() {
    engine::Invoke(m_setupUIEvent, false, true);
    StartTurn({kStepPhase}, std::nullopt);
}

void GameCore::TurnInPlace() {
    engine::Invoke(m_setupUIEvent, true, true);
    StartTurn({kTurnInPlacePhase}, std::nullopt);
}

void GameCore::OnAttackButtonPressed(const std::vector<int32_t>& _indexes) {
    if (IsTurnRunning()) {
        return;
    }
    AttackTurn(_indexes);
}

void GameCore::AttackTurn(std::vector<int32_t> _indexes) {
    const DirType dir = m_moveParam ? m_moveParam->Dir() : PlayerDir();
    if (!m_moveParam || m_moveParam->MoveSpeedType() != SpeedType::LOW) {
        m_moveParam = MakeMoveParam(dir, SpeedType::LOW);
    }
    engine::Invoke(m_setupUIEvent, false, true);
    StartTurn({kTurnInPlacePhase, kAttackPhase1}, std::move(_indexes));
}

void GameCore::OnActionItemButtonPressed(int32_t _index) {
    BoardMap* map = dynamic_cast<BoardMap*>(GetManager(ObjectType::MAP));
    if (_index < 0) {
        if (map != nullptr) {
            map->SetupFlareTile(std::nullopt);
        }
        return;
    }
    const SaveData::Parameter::Item* item = FindEquipItem(_index);
    const ItemData* items = GameServices::Master().ItemData();
    if (item == nullptr || items == nullptr) {
        return;
    }
    const ItemData::Table* row = items->Find(item->m_itemId);
    if (row == nullptr || row->ActionEffectId() < 0) {
        return;
    }
    // The growth value seeds the random shapes, so the preview shows the cells the use reaches.
    const auto requests =
        ObjectActionData::Create(row->ActionEffectId(), PlayerGrid(), PlayerDir(), item->m_param);
    if (!requests || requests->empty() || map == nullptr) {
        return;
    }
    const auto& cells = requests->front().ActionEffectGrids();
    map->SetupFlareTile(cells ? *cells : std::vector<Grid>());
}

void GameCore::OnActionItemButtonLongPressed(int32_t _index) {
    // The game screen opens the item's page itself.
    (void)_index;
}

void GameCore::ItemTurn() {
    m_phaseIndex = 0;
    m_phaseActionObjects = {{ObjectType::PLAYER}};
}

void GameCore::ItemEatEvent(const Item& _equipItem) {
    if (IsTurnRunning()) {
        return;
    }
    ItemTurn();
    const int32_t itemId = _equipItem.m_itemId;
    const int32_t itemParam = _equipItem.m_param;
    GameServices::Save().Param().RemoveUserItem(_equipItem.m_id);
    engine::WeakRef<GameCore> self(this);
    ItemEatEvent(itemId, itemParam, [self](std::vector<ObjectActionData> _objectActionDatas) {
        if (GameCore* core = self.Get()) {
            core->ActionFinish(ObjectType::PLAYER, std::move(_objectActionDatas));
        }
    });
}

void GameCore::ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback) {
    GetNode().StartTask(ItemEatCoroutine(_itemId, _param, std::move(_callback)));
}

engine::Task<> GameCore::ItemEatCoroutine(int32_t _itemId, int32_t _param,
                                          EatFinishCallback _callback) {
    BoardSound::SE(BoardSound::SEType::ITEM_EAT);
    if (BoardPlayer* player = Player(); player != nullptr && player->HasPlayer()) {
        auto ended = std::make_shared<bool>(false);
        player->PlayAnimationOnce(BoardPlayer::kAnimItemEat, [ended] { *ended = true; });
        const auto eaten = [ended] { return *ended; };
        co_await engine::Until(eaten);
        if (BoardPlayer* again = Player()) {
            again->PlayStandAnimation();
        }
    }

    std::vector<ObjectActionData> requests;
    if (const ItemLevelData::Table::LevelData* level = ItemRules::FindLevel(_itemId, _param)) {
        if (auto built =
                ObjectActionData::Create(level->EatActionEffectId(), PlayerGrid(), PlayerDir())) {
            requests = std::move(*built);
        }
    }

    if (!requests.empty()) {
        const ObjectActionData& first = requests.front();
        if (first.SeCueId() >= 0) {
            BoardSound::SE(first.SeCueId());
        }
        GameCommonFunc* common = GameCommonFunc::Instance();
        if (first.SSName() != ActionEffectData::kNone && common != nullptr) {
            auto shared = std::make_shared<std::vector<ObjectActionData>>(std::move(requests));
            auto callback = std::make_shared<EatFinishCallback>(std::move(_callback));
            common->CreateEffect(
                first.SSName(), first.EffectAnimId(), first.EffectGrid(), CameraActionFunction(),
                [shared, callback] { engine::Invoke(*callback, std::move(*shared)); });
            co_return;
        }
    }
    engine::Invoke(_callback, std::move(requests));
}

void GameCore::ItemDropEvent(const Item& _equipItem) {
    if (IsTurnRunning()) {
        return;
    }
    ItemTurn();
    const int32_t itemId = _equipItem.m_itemId;
    const int32_t itemParam = _equipItem.m_param;
    GameServices::Save().Param().RemoveUserItem(_equipItem.m_id);
    BoardSound::SE(BoardSound::SEType::ITEM_DROP);
    std::vector<ObjectActionData> requests;
    requests.push_back(ObjectActionData::Create(
        ValueType::CREATE_ITEM, itemId, std::make_shared<const std::vector<Grid>>(1, PlayerGrid()),
        itemParam));
    ActionFinish(ObjectType::PLAYER, std::move(requests));
}

void GameCore::ItemEvolutionEvent(const Item& _equipItem) {
    if (IsTurnRunning()) {
        return;
    }
    ItemTurn();
    SaveData::Parameter& param = GameServices::Save().Param();
    // Whether the player can pay was the item page's question before it offered the button.
    ItemRules::Evolve(param, _equipItem.m_id);
    int32_t newItemId = _equipItem.m_itemId;
    for (const auto& item : param.m_userItems) {
        if (item.m_id == _equipItem.m_id) {
            newItemId = item.m_itemId;
            break;
        }
    }
    const int32_t number = _equipItem.m_id;
    engine::WeakRef<GameCore> self(this);
    OpenDialog(
        BoardDialog::kNotificationDialog,
        [number](engine::Component* _dialog) {
            if (auto* dialog = DialogFace<BoardDialog::Notification>(_dialog)) {
                dialog->Initialize(BoardDialog::Notification::Type::ITEM, number);
            }
        },
        [self, newItemId](engine::Component*) {
            GameCore* core = self.Get();
            if (core == nullptr) {
                return;
            }
            const FinishCallback report = [self] {
                if (GameCore* core = self.Get()) {
                    if (BoardPlayer* player = core->Player()) {
                        player->PlayStandAnimation();
                    }
                    core->ActionFinish(ObjectType::PLAYER, {});
                }
            };
            BoardPlayer* player = core->Player();
            if (player == nullptr || !player->HasPlayer()) {
                report();
                return;
            }
            player->SetupItemGetAnimation(newItemId, report);
        });
}

// ============================================================================================
// Auto mode
// ============================================================================================

void GameCore::SetupAutoMode(bool _isAuto) {
    m_autoModeData.m_isAuto = _isAuto;
    if (!_isAuto) {
        m_autoModeData.m_aStarData.reset();
        m_autoModeData.m_aStarRootIndex = -1;
        return;
    }
    // During a turn the turn's end takes the decision.
    if (!IsTurnRunning()) {
        SetupAutoAction();
    }
}

void GameCore::SetupAutoAction() {
    if (m_autoActionDepth >= kAutoActionDepthMax) {
        GetNode().StartTask(DeferredAutoActionCoroutine());
        return;
    }
    struct DepthGuard {
        int32_t& depth;
        explicit DepthGuard(int32_t& _depth) : depth(_depth) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    };
    const DepthGuard guard(m_autoActionDepth);

    AutoModeData& autoMode = m_autoModeData;
    if (!autoMode.m_aStarData) {
        const auto* gimmicks = dynamic_cast<const BoardGimmicks*>(GetManager(ObjectType::GIMMICK));
        const std::optional<Grid> exit =
            gimmicks != nullptr ? gimmicks->FindGimmickGrid(kAutoModeGoalGimmickId) : std::nullopt;
        const BoardPlayer* player = Player();
        if (!exit || player == nullptr || !player->HasPlayer()) {
            engine::Log::Debug("GameCore: the auto mode finds no exit");
            FinishAutoMode();
            return;
        }
        autoMode.m_aStarData = GameCommonFunc::AStarData::Create(
            PlayerGrid(), *exit,
            [this](ObjectType _type, Grid _grid) { return GetObjectStatus(_type, _grid); });
        autoMode.m_aStarRootIndex =
            static_cast<int32_t>(autoMode.m_aStarData->RootGrids().size()) - 1;
    } else if (autoMode.m_aStarRootIndex < 0) {
        FinishAutoMode();
        return;
    }

    if (const std::optional<int32_t> listIndex = FindAutoAttackIndex()) {
        AttackTurn({*listIndex});
        return;
    }
    AutoStepTurn();
}

engine::Task<> GameCore::DeferredAutoActionCoroutine() {
    co_await engine::NextFrame{};
    if (IsTurnRunning()) {
        co_return;
    }
    if (m_autoModeData.m_isAuto) {
        SetupAutoAction();
        co_return;
    }
    // Switched off in between: the controls come back as after a normal turn.
    engine::Invoke(m_setupUIEvent, true, false);
}

std::optional<int32_t> GameCore::FindAutoAttackIndex() const {
    const auto* enemies = dynamic_cast<const BoardEnemies*>(GetManager(ObjectType::ENEMY));
    const ItemData* items = GameServices::Master().ItemData();
    if (enemies == nullptr || items == nullptr) {
        return std::nullopt;
    }
    const std::vector<BoardEnemies::Enemy> targets = enemies->GetEnemies();
    if (targets.empty()) {
        return std::nullopt;
    }
    const Grid playerGrid = PlayerGrid();
    const DirType playerDir = PlayerDir();
    // The requests of every carried item, in carried order, each with its item's bar position.
    std::vector<std::pair<ObjectActionData, int32_t>> requests;
    const SaveData::Parameter& param = GameServices::Save().Param();
    for (const auto& item : param.m_userItems) {
        // An item whose use would cost the last life is refused, as on the item bar.
        if (item.m_boxIndex != -1 ||
            !ItemRules::IsUseAffordable(item.m_itemId, item.m_param, param.m_life)) {
            continue;
        }
        const ItemData::Table* row = items->Find(item.m_itemId);
        if (row == nullptr || row->ActionEffectId() < 0) {
            continue;
        }
        // The growth value seeds the random shapes, as in the real use.
        if (auto built = ObjectActionData::Create(row->ActionEffectId(), playerGrid, playerDir,
                                                  item.m_param)) {
            for (auto& request : *built) {
                requests.emplace_back(std::move(request), item.m_listIndex);
            }
        }
    }
    for (const auto& [request, listIndex] : requests) {
        if (request.ActionValueType() != ValueType::DAMAGE || !request.ActionEffectGrids()) {
            continue;
        }
        const std::vector<Grid>& cells = *request.ActionEffectGrids();
        for (const BoardEnemies::Enemy& enemy : targets) {
            if (request.GetActionParam(ObjectType::ENEMY, enemy.basic, enemy.dir,
                                       enemy.attributes) >= 1 &&
                std::find(cells.begin(), cells.end(), enemy.basic.Grid()) != cells.end()) {
                return listIndex;
            }
        }
    }
    return std::nullopt;
}

// A step follows the path: towards the next path cell at normal speed, or a turn towards it when
// the way is blocked. Without a next cell (an empty path, or the player already on it) the player
// waits a step turn in place.
void GameCore::AutoStepTurn() {
    AutoModeData& autoMode = m_autoModeData;
    const std::vector<Grid>& path = autoMode.m_aStarData->RootGrids();
    const int32_t index = autoMode.m_aStarRootIndex;
    const Grid next = index >= 0 && index < static_cast<int32_t>(path.size())
                          ? path[static_cast<size_t>(index)]
                          : Grid::None;
    --autoMode.m_aStarRootIndex;

    const Grid playerGrid = PlayerGrid();
    if (next == Grid::None || next == playerGrid) {
        m_moveParam = MakeMoveParam(PlayerDir(), SpeedType::STOP);
        StepTurn();
        return;
    }
    const DirType dir = GameCommonFunc::GetDir(playerGrid, next);
    BoardPlayer* player = Player();
    if (player != nullptr && player->GetIsEnableWalk(GameCommonFunc::GetGrid(playerGrid, dir, 1))) {
        m_moveParam = MakeMoveParam(dir, SpeedType::LOW);
        StepTurn();
        return;
    }
    m_moveParam = MakeMoveParam(dir, SpeedType::STOP);
    TurnInPlace();
}

// The mode ends by itself: the game screen's toggle hears of it, and the player gets the controls
// back as after a normal turn.
void GameCore::FinishAutoMode() {
    SetupAutoMode(false);
    engine::Invoke(m_autoModeData.m_finish);
    if (!m_autoModeData.m_isAuto && !IsTurnRunning()) {
        engine::Invoke(m_setupUIEvent, true, false);
    }
}

// ============================================================================================
// Scenario staging
// ============================================================================================

void GameCore::SetupScenarioCore(const std::vector<std::string>& _commandParam,
                                 FinishCallback _callback) {
    // A command that cannot run is a fault of the script; it still finishes, so that the script
    // goes on rather than waiting for ever.
    const auto fail = [&_commandParam, &_callback](const std::string& _why) {
        engine::Log::Error("GameCore: scenario core " + JoinParams(_commandParam) + ": " + _why);
        engine::Invoke(_callback);
    };
    if (_commandParam.empty()) {
        fail("no command");
        return;
    }
    const std::string& word = _commandParam[0];
    if (word == "map") {
        int32_t column = 0;
        int32_t row = 0;
        int32_t tileId = 0;
        if (_commandParam.size() < 4) {
            fail("expected map, column, row, tile id");
            return;
        }
        if (!ParseInt32(_commandParam[1], column) || !ParseInt32(_commandParam[2], row) ||
            !ParseInt32(_commandParam[3], tileId)) {
            fail("column, row and tile id must be whole numbers");
            return;
        }
        auto* map = dynamic_cast<BoardMap*>(GetManager(ObjectType::MAP));
        if (map == nullptr) {
            fail("no map on the board");
            return;
        }
        if (!IsOnBoard(Grid(column, row))) {
            fail("the cell is off the board");
            return;
        }
        map->SetupTileId(Grid(column, row), tileId);
        engine::Invoke(_callback);
        return;
    }
    const std::optional<ObjectType> kind = CharaKind(word);
    if (!kind) {
        fail("unknown kind \"" + word + "\"");
        return;
    }
    const std::string verb = _commandParam.size() > 1 ? _commandParam[1] : std::string();
    if (verb == "ss") {
        int32_t index = 0;
        int32_t animId = 0;
        if (_commandParam.size() < 5) {
            fail("expected kind, ss, index, once or loop, animation number");
            return;
        }
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[4], animId)) {
            fail("index and animation number must be whole numbers");
            return;
        }
        const std::string& mode = _commandParam[3];
        if (mode != "once" && mode != "loop") {
            fail("the mode must be once or loop, not \"" + mode + "\"");
            return;
        }
        CharaBase* chara = GetChara(word, index);
        if (chara == nullptr) {
            fail("no " + word + " " + std::to_string(index) + " on the board");
            return;
        }
        if (chara->SS() == nullptr) {
            fail("the " + word + " has no sprite");
            return;
        }
        const bool isDirectional = *kind == ObjectType::PLAYER || *kind == ObjectType::ENEMY;
        ScenarioCoreSS(*chara, isDirectional, mode == "once", animId, std::move(_callback));
        return;
    }
    if (verb == "move") {
        int32_t index = 0;
        int32_t column = 0;
        int32_t row = 0;
        float seconds = 0.0f;
        if (_commandParam.size() < 6) {
            fail("expected kind, move, index, column, row, seconds");
            return;
        }
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[3], column) ||
            !ParseInt32(_commandParam[4], row) || !ParseFloat(_commandParam[5], seconds)) {
            fail("index, column and row must be whole numbers and seconds a number");
            return;
        }
        CharaBase* chara = GetChara(word, index);
        if (chara == nullptr) {
            fail("no " + word + " " + std::to_string(index) + " on the board");
            return;
        }
        if (!IsOnBoard(Grid(column, row))) {
            fail("the cell is off the board");
            return;
        }
        chara->Move(Grid(column, row), seconds,
                    std::make_shared<const engine::Curve>(engine::Curve::EaseInOut()),
                    std::move(_callback));
        return;
    }
    fail("unknown verb \"" + verb + "\"");
}

CharaBase* GameCore::GetChara(const std::string& _type, int32_t _index) const {
    const std::optional<ObjectType> kind = CharaKind(_type);
    if (!kind) {
        return nullptr;
    }
    const ObjectManagerBase* manager = GetManager(*kind);
    return manager != nullptr ? manager->CharaAt(_index) : nullptr;
}

void GameCore::ScenarioCoreSS(CharaBase& _chara, bool _isDirectional, bool _isOnce, int32_t _animId,
                              FinishCallback _callback) {
    SpriteAnimObject* ss = _chara.SS();
    if (_isDirectional && _animId >= 0 && _animId < kDirectionCount) {
        _chara.SetDir(static_cast<DirType>(_animId));
    }
    if (!_isOnce) {
        ss->SetAnimationLoop(_animId);
        engine::Invoke(_callback);
        return;
    }
    engine::WeakRef<GameCore> self(this);
    ss->SetUserDataCallback([self](const std::string& _userData) {
        if (GameCore* core = self.Get()) {
            core->OnScenarioUserData(_userData);
        }
    });
    engine::WeakRef<SpriteAnimObject> sprite(ss);
    ss->SetAnimationOnce(_animId, false, [sprite, callback = std::move(_callback)] {
        // The character's own animations bring their own user data.
        if (SpriteAnimObject* played = sprite.Get()) {
            played->SetUserDataCallback({});
        }
        engine::Invoke(callback);
    });
}

void GameCore::OnScenarioUserData(const std::string& _userData) {
    if (_userData == SpriteAnimObject::kActionUserData) {
        return;
    }
    const SpriteAnimObject::JsonUserDataResult parsed =
        SpriteAnimObject::JsonUserData::Parse(_userData);
    if (!parsed.ok) {
        engine::Log::Warn("GameCore: scenario animation user data \"" + _userData +
                          "\": " + parsed.error);
        return;
    }
    for (const auto& command : parsed.data.m_commandList) {
        if (command.m_type == "camera") {
            SetupScenarioCamera(command.m_param, nullptr);
        }
    }
}

// ============================================================================================
// Camera
// ============================================================================================

void GameCore::SetupScenarioCamera(const std::vector<std::string>& _commandParam,
                                   FinishCallback _callback) {
    if (_commandParam.empty()) {
        return;
    }
    const std::string& command = _commandParam[0];
    if (command == "move" && _commandParam.size() >= 5) {
        int32_t column = 0;
        int32_t row = 0;
        int32_t size = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[1], column) || !ParseInt32(_commandParam[2], row) ||
            !ParseInt32(_commandParam[3], size) || !ParseFloat(_commandParam[4], seconds)) {
            engine::Log::Error("GameCore: bad camera command move");
            return;
        }
        Vector3 target = GetCorePosition(Grid(column, row));
        if (column == -1 && row == -1) {
            const auto cameras = CameraList();
            target = cameras.empty() ? Vector3() : cameras.front()->GetNode().LocalPosition();
        }
        CameraMovePosition(target, static_cast<float>(size), seconds,
                           std::make_shared<const engine::Curve>(engine::Curve::EaseInOut()),
                           std::move(_callback));
        return;
    }
    if (command == "move_target" && _commandParam.size() >= 5) {
        int32_t index = 0;
        int32_t size = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[2], index) || !ParseInt32(_commandParam[3], size) ||
            !ParseFloat(_commandParam[4], seconds)) {
            engine::Log::Error("GameCore: bad camera command move_target");
            return;
        }
        const CharaBase* chara = GetChara(_commandParam[1], index);
        if (chara == nullptr || chara->Basic() == nullptr) {
            // The object may have left the board while the script ran: nothing to look at.
            engine::Log::Error("GameCore: camera command move_target: no " + _commandParam[1] +
                               " " + std::to_string(index) + " on the board");
            engine::Invoke(_callback);
            return;
        }
        CameraMovePosition(GetCorePosition(chara->Basic()->Grid()), static_cast<float>(size),
                           seconds,
                           std::make_shared<const engine::Curve>(engine::Curve::EaseInOut()),
                           std::move(_callback));
        return;
    }
    if (command == "shake" && _commandParam.size() >= 3) {
        int32_t amplitude = 0;
        float seconds = 0.0f;
        if (!ParseInt32(_commandParam[1], amplitude) || !ParseFloat(_commandParam[2], seconds)) {
            engine::Log::Error("GameCore: bad camera command shake");
            return;
        }
        GetNode().StartTask(CameraShakeCoroutine(seconds, amplitude, std::move(_callback)));
        return;
    }
    engine::Log::Warn("GameCore: unknown camera command " + command);
}

void GameCore::CoreCameraAction() {
    const MoveParam moveParam =
        m_moveParam ? *m_moveParam : MakeMoveParam(PlayerDir(), SpeedType::STOP);
    engine::WeakRef<GameCore> self(this);
    CameraMovePosition(GetCorePosition(PlayerGrid()), kDefaultCameraSize, moveParam.GetSpeedValue(),
                       moveParam.Curve(), [self] {
                           if (GameCore* core = self.Get()) {
                               core->ActionFinish(ObjectType::CORE_CAMERA, {});
                           }
                       });
}

void GameCore::CameraMovePosition(Vector3 _position, float _size, float _speed,
                                  std::shared_ptr<const engine::Curve> _curve,
                                  FinishCallback _callback) {
    GetNode().StartTask(CameraMovePositionCoroutine(_position, _size, _speed, std::move(_curve),
                                                    std::move(_callback)));
}

engine::Task<> GameCore::CameraMovePositionCoroutine(Vector3 _position, float _size, float _speed,
                                                     std::shared_ptr<const engine::Curve> _curve,
                                                     FinishCallback _callback) {
    const std::vector<engine::Camera*> cameras = CameraList();
    if (cameras.empty()) {
        PlaceFrontContent(_position);
        engine::Invoke(_callback);
        co_return;
    }
    const Vector3 start = cameras.front()->GetNode().LocalPosition();
    const float startSize = cameras.front()->OrthographicSize();
    if (start == _position && startSize == _size) {
        engine::Invoke(_callback);
        co_return;
    }
    if (_speed <= 0.0f) {
        SetCameras(_position, _size);
        PlaceFrontContent(_position);
        engine::Invoke(_callback);
        co_return;
    }
    const engine::FrameLoop& loop = GetNode().GetScene()->Loop();
    double time = 0.0;
    while (time < _speed - kTimeTolerance) {
        time += loop.DeltaTime();
        const float rate = static_cast<float>(std::min(time, static_cast<double>(_speed)) / _speed);
        const float eased = _curve ? _curve->Evaluate(rate) : rate;
        const Vector3 position(start.x + (_position.x - start.x) * eased,
                               start.y + (_position.y - start.y) * eased,
                               start.z + (_position.z - start.z) * eased);
        SetCameras(position, startSize + eased * (_size - startSize));
        PlaceFrontContent(position);
        co_await engine::NextFrame{};
    }
    engine::Invoke(_callback);
}

engine::Task<> GameCore::CameraShakeCoroutine(float _time, int32_t _value,
                                              FinishCallback _callback) {
    const std::vector<engine::Camera*> cameras = CameraList();
    const Vector3 base = cameras.empty() ? Vector3() : cameras.front()->GetNode().LocalPosition();
    const engine::FrameLoop& loop = GetNode().GetScene()->Loop();
    engine::Random& random = GameServices::Random();
    double time = 0.0;
    while (time < _time - kTimeTolerance) {
        time += loop.DeltaTime();
        const float rate = static_cast<float>(std::min(time, static_cast<double>(_time)) / _time);
        const float scale = m_cameraShakeCurve.Evaluate(rate);
        const auto bound = static_cast<float>(_value);
        const float dx = random.Range(-bound, bound + 1.0f);
        const float dy = random.Range(-bound, bound + 1.0f);
        SetCameras(Vector3(base.x + scale * dx, base.y + scale * dy, base.z), std::nullopt);
        PlaceFrontContent(base);
        co_await engine::NextFrame{};
    }
    engine::Invoke(_callback);
}

void GameCore::SetCameras(const Vector3& _position, std::optional<float> _size) {
    for (engine::Camera* camera : CameraList()) {
        camera->GetNode().SetLocalPosition(_position);
        if (_size) {
            camera->SetOrthographicSize(*_size);
        }
    }
}

void GameCore::PlaceFrontContent(const Vector3& _position) {
    if (engine::Node* front = m_frontContentTransform.Get()) {
        front->SetLocalPosition(-_position.x, -_position.y, kFrontContentDepth);
    }
    if (engine::Node* center = m_centerParent.Get()) {
        center->SetLocalPosition(_position.x, _position.y, kCenterParentDepth);
    }
}

std::vector<engine::Camera*> GameCore::CameraList() const {
    std::vector<engine::Camera*> cameras;
    cameras.reserve(m_cameraList.size());
    for (const auto& entry : m_cameraList) {
        if (engine::Camera* camera = entry.Get()) {
            cameras.push_back(camera);
        }
    }
    return cameras;
}

// ============================================================================================
// Helpers
// ============================================================================================

BoardPlayer* GameCore::Player() const {
    return dynamic_cast<BoardPlayer*>(GetManager(ObjectType::PLAYER));
}

Grid GameCore::PlayerGrid() const {
    const BoardPlayer* player = Player();
    return player != nullptr ? player->PlayerGrid() : Grid::None;
}

DirType GameCore::PlayerDir() const {
    const BoardPlayer* player = Player();
    return player != nullptr ? player->PlayerDir() : DirType::DOWN;
}

GameCore::MoveParam GameCore::MakeMoveParam(DirType _dir, MoveParam::SpeedType _speedType) const {
    if (const GameCommonFunc* common = GameCommonFunc::Instance()) {
        if (auto moveParam = common->GetMoveParam(_dir, _speedType)) {
            return *moveParam;
        }
    }
    return MoveParam(_speedType, nullptr, _dir);
}

CameraActionEvent GameCore::CameraActionFunction() {
    engine::WeakRef<GameCore> self(this);
    return [self](const std::vector<std::string>& _params) {
        if (GameCore* core = self.Get()) {
            core->SetupScenarioCamera(_params, nullptr);
        }
    };
}

const SaveData::Parameter::Item* GameCore::FindEquipItem(int32_t _listIndex) const {
    for (const auto& item : GameServices::Save().Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _listIndex) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace kw
