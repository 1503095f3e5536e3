#include "behaviour/ActionBase.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "behaviour/ActionCommon.h"
#include "behaviour/ActionEnemyBoss01.h"
#include "behaviour/ActionEnemyBoss02.h"
#include "behaviour/ActionEnemyBoss03.h"
#include "behaviour/ActionEnemyBoss04.h"
#include "behaviour/ActionEnemyBoss05.h"
#include "behaviour/ActionEnemyBoss06.h"
#include "behaviour/ActionEnemyBoss07.h"
#include "behaviour/ActionEnemySpecial01.h"
#include "board/BoardSound.h"
#include "board/CharaBase.h"
#include "board/ObjectManagerBase.h"
#include "data/BehaviourNames.h"
#include "data/CommonSettingData.h"
#include "data/EnemyData.h"
#include "data/GameServices.h"
#include "data/GimmickData.h"
#include "data/IntText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/AnimatorController.h"
#include "engine/Curve.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Random.h"
#include "engine/Signal.h"
#include "engine/Until.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// Cells a random warp may land on: columns and rows 8 to 23.
constexpr int32_t kWarpMin = 8;
constexpr int32_t kWarpEnd = 24;
constexpr int kRandomWarpTries = 10;
constexpr int kTargetWarpTries = 10;
constexpr int kWarpEffectTries = 100;
// A CHANGE turns an enemy into one of the enemies 1 to 8.
constexpr int32_t kChangeIdMin = 1;
constexpr int32_t kChangeIdEnd = 9;
constexpr const char* kShadowPart = "Shadow";
constexpr const char* kHitUserData = "Action";

// The classes of the selectors of AI field 2 that name one of their own, in the order of
// BehaviourNames::kSpecialSelectors (B01 to B07, S01); every other value is a movement code of
// the standard behaviour.
template <class T>
std::unique_ptr<ActionBase> Make() {
    return std::make_unique<T>();
}
constexpr std::unique_ptr<ActionBase> (*kSelectorMakers[])() = {
    &Make<ActionEnemyBoss01>, &Make<ActionEnemyBoss02>,    &Make<ActionEnemyBoss03>,
    &Make<ActionEnemyBoss04>, &Make<ActionEnemyBoss05>,    &Make<ActionEnemyBoss06>,
    &Make<ActionEnemyBoss07>, &Make<ActionEnemySpecial01>,
};
static_assert(std::size(kSelectorMakers) == BehaviourNames::kSpecialSelectors.size(),
              "one maker per special selector");

std::unique_ptr<ActionBase> MakeBehaviour(const std::string& _selector) {
    const int index = BehaviourNames::SpecialSelectorIndex(_selector);
    return index >= 0 ? kSelectorMakers[index]() : std::make_unique<ActionCommon>();
}

std::string OwnerName(ObjectType _objectType, int32_t _id) {
    return std::string(_objectType == ObjectType::ENEMY ? "enemy " : "gimmick ") +
           std::to_string(_id);
}

GameCommonFunc::MoveParam KnockMove(DirType _dir) {
    return GameCommonFunc::MoveParam(GameCommonFunc::MoveParam::SpeedType::HIGH,
                                     std::make_shared<const engine::Curve>(engine::Curve::Linear()),
                                     _dir);
}

}  // namespace

ActionBase::~ActionBase() = default;

std::vector<std::string> ActionBase::SplitAIType(const std::string& _aiType) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t end = _aiType.find('_', start);
        if (end == std::string::npos) {
            fields.push_back(_aiType.substr(start));
            return fields;
        }
        fields.push_back(_aiType.substr(start, end - start));
        start = end + 1;
    }
}

std::unique_ptr<ActionBase> ActionBase::Create(ObjectType _objectType, CharaBase& _myChara,
                                               MoveFunc _moveFunc, GetManagerFunc _getManagerFunc,
                                               CameraActionEvent _cameraActionEvent) {
    if (_myChara.Basic() == nullptr) {
        engine::Log::Error("ActionBase::Create: the object has no record");
        return nullptr;
    }
    const int32_t id = _myChara.Basic()->Id();
    int32_t hp = 0;
    int32_t normalId = -1;
    int32_t specialId = -1;
    int32_t itemDropId = -1;
    int32_t gimmickDropId = -1;
    std::vector<Attribute> attributes;
    std::string aiType;
    if (_objectType == ObjectType::ENEMY) {
        const EnemyData* enemies = GameServices::Master().EnemyData();
        const EnemyData::Table* row = enemies != nullptr ? enemies->Find(id) : nullptr;
        if (row == nullptr) {
            return nullptr;
        }
        hp = row->HP();
        normalId = row->NormalActionEffectId();
        specialId = row->SpecialActionEffectId();
        attributes = row->Attributes();
        itemDropId = row->ItemDropId();
        gimmickDropId = row->GimmickDropId();
        aiType = row->AIType();
    } else if (_objectType == ObjectType::GIMMICK) {
        const GimmickData* gimmicks = GameServices::Master().GimmickData();
        const GimmickData::Table* row = gimmicks != nullptr ? gimmicks->Find(id) : nullptr;
        if (row == nullptr) {
            return nullptr;
        }
        hp = row->HP();
        normalId = row->NormalActionEffectId();
        attributes = row->Attributes();
        aiType = row->AIType();
    } else {
        engine::Log::Error("ActionBase::Create: only enemies and gimmicks have a behaviour");
        return nullptr;
    }

    std::vector<std::string> aiParams = SplitAIType(aiType);
    if (aiParams.size() <= kClassField) {
        engine::Log::Error("ActionBase::Create: AI type \"" + aiType + "\" of " +
                           OwnerName(_objectType, id) +
                           " needs at least 3 fields (target_idle_class)");
        return nullptr;
    }
    std::unique_ptr<ActionBase> action = MakeBehaviour(aiParams[kClassField]);
    action->Initialize(std::move(aiParams), hp, normalId, specialId, std::move(_moveFunc),
                       std::move(_getManagerFunc), std::move(_cameraActionEvent), _myChara,
                       std::move(attributes), itemDropId, gimmickDropId);
    return action;
}

void ActionBase::Initialize(std::vector<std::string> _aiParams, int32_t _hp,
                            int32_t _normalActionEffectId, int32_t _specialActionEffectId,
                            MoveFunc _moveFunc, GetManagerFunc _getManagerFunc,
                            CameraActionEvent _cameraActionEvent, CharaBase& _myChara,
                            std::vector<Attribute> _attributes, int32_t _itemDropId,
                            int32_t _gimmickDropId) {
    m_aiParams = std::move(_aiParams);
    m_hp = _hp;
    m_hpMax = _hp;
    m_contractAttack = false;
    const ActionEffectData* effects = GameServices::Master().ActionEffectData();
    m_normalActionEffectTable = nullptr;
    m_specialActionEffectTable = nullptr;
    if (_normalActionEffectId > 0 && effects != nullptr) {
        m_normalActionEffectTable = effects->Find(_normalActionEffectId);
    }
    if (_specialActionEffectId > 0 && effects != nullptr) {
        m_specialActionEffectTable = effects->Find(_specialActionEffectId);
    }
    m_moveFunc = std::move(_moveFunc);
    m_getManagerFunc = std::move(_getManagerFunc);
    m_cameraActionEvent = std::move(_cameraActionEvent);
    m_myChara = &_myChara;
    m_attributes = std::move(_attributes);
    m_itemDropId = _itemDropId;
    m_gimmickDropId = _gimmickDropId;
    m_value = 0;
    m_targetChara = {};
    m_actions.clear();
}

ObjectManagerBase* ActionBase::Manager(ObjectType _type) const {
    return m_getManagerFunc ? m_getManagerFunc(_type) : nullptr;
}

Grid ActionBase::MyGrid() const {
    return m_myChara != nullptr && m_myChara->Basic() != nullptr ? m_myChara->Basic()->Grid()
                                                                 : Grid::None;
}

const std::string& ActionBase::AIParam(size_t _index) const {
    static const std::string kEmpty;
    return _index < m_aiParams.size() ? m_aiParams[_index] : kEmpty;
}

CharaBase* ActionBase::GetTarget(const std::string& _targetType, int32_t _distance) const {
    const Grid myGrid = MyGrid();
    CharaBase* candidate = nullptr;
    if (_targetType == "P") {
        if (auto* players = dynamic_cast<PlayerManager*>(Manager(ObjectType::PLAYER))) {
            candidate = players->Player();
        }
    } else if (_targetType == "E") {
        if (auto* enemies = dynamic_cast<EnemyManager*>(Manager(ObjectType::ENEMY))) {
            int32_t best = 0;
            for (EnemyBase* enemy : enemies->Enemies()) {
                const int32_t distance =
                    GameCommonFunc::GetDistanceCount(myGrid, enemy->Basic()->Grid());
                if (candidate == nullptr || distance < best) {
                    candidate = enemy;
                    best = distance;
                }
            }
        }
    }
    if (candidate == nullptr || candidate->Basic() == nullptr) {
        return nullptr;
    }
    return GameCommonFunc::GetDistanceCount(myGrid, candidate->Basic()->Grid()) <= _distance
               ? candidate
               : nullptr;
}

Grid ActionBase::GetNextGrid(const std::string& _moveAiType) const {
    const Grid myGrid = MyGrid();
    CharaBase* target = m_targetChara.Get();
    const bool hasTarget = target != nullptr && target->Basic() != nullptr;
    const Grid targetGrid = hasTarget ? target->Basic()->Grid() : Grid::None;
    if (_moveAiType == "C" || _moveAiType == "B01" || _moveAiType == "B04") {
        return hasTarget ? GetNextGridChase(myGrid, targetGrid, 1) : GetNextGridRandom(myGrid, 1);
    }
    if (_moveAiType == "C2") {
        return hasTarget ? GetNextGridChase(myGrid, targetGrid, 2) : GetNextGridRandom(myGrid, 2);
    }
    if (_moveAiType == "R" || _moveAiType == "B05") {
        return GetNextGridRandom(myGrid, 1);
    }
    if (_moveAiType == "W0") {
        return GetNextGridRandomWarp(myGrid);
    }
    if (_moveAiType == "W4" || _moveAiType == "B06") {
        return hasTarget ? GetNextGridWarp(myGrid, targetGrid, 4) : GetNextGridRandomWarp(myGrid);
    }
    if (_moveAiType == "S01") {
        return hasTarget ? GetNextGridSpecial01(myGrid, targetGrid, target->Dir())
                         : GetNextGridRandomWarp(myGrid);
    }
    return myGrid;
}

Grid ActionBase::GetNextGridChase(Grid _myGrid, Grid _targetGrid, int32_t _count) const {
    const DirType dir = GameCommonFunc::GetDir(_myGrid, _targetGrid);
    Grid grid = _myGrid;
    for (int32_t step = 0; step < _count; ++step) {
        for (const DirType near : GameCommonFunc::GetNearDir(dir)) {
            const Grid next = GameCommonFunc::GetGrid(grid, near, 1);
            if (GetIsEnableWalk(next)) {
                grid = next;
                break;
            }
        }
    }
    return grid;
}

Grid ActionBase::GetNextGridRandom(Grid _myGrid, int32_t _count) const {
    Grid grid = _myGrid;
    for (int32_t step = 0; step < _count; ++step) {
        const auto dir = static_cast<DirType>(GameServices::Random().Range(0, 8));
        for (const DirType near : GameCommonFunc::GetNearDir(dir)) {
            const Grid next = GameCommonFunc::GetGrid(grid, near, 1);
            if (GetIsEnableWalk(next)) {
                grid = next;
                break;
            }
        }
    }
    return grid;
}

Grid ActionBase::GetNextGridWarp(Grid _myGrid, Grid _targetGrid, int32_t _targetRand) const {
    if (_targetRand > 0 && GameServices::Random().Range(0, _targetRand) == 0) {
        return GetNextGridWarp(_myGrid, _targetGrid);
    }
    return GetNextGridRandomWarp(_myGrid);
}

Grid ActionBase::GetNextGridWarp(Grid _myGrid, Grid _targetGrid) const {
    for (int i = 0; i < kTargetWarpTries; ++i) {
        const auto dir = static_cast<DirType>(GameServices::Random().Range(0, 8));
        const Grid grid = GameCommonFunc::GetGrid(_targetGrid, dir, 1);
        if (GetIsEnableWalk(grid)) {
            return grid;
        }
    }
    return _myGrid;
}

Grid ActionBase::GetNextGridRandomWarp(Grid _myGrid) const {
    for (int i = 0; i < kRandomWarpTries; ++i) {
        const int32_t x = GameServices::Random().Range(kWarpMin, kWarpEnd);
        const int32_t y = GameServices::Random().Range(kWarpMin, kWarpEnd);
        if (GetIsEnableWalk(Grid(x, y))) {
            return Grid(x, y);
        }
    }
    return _myGrid;
}

Grid ActionBase::GetNextGridSpecial01(Grid _myGrid, Grid _targetGrid, DirType _dir) const {
    // Behind the target, one knight's move round from straight behind.
    Grid offset(0, 0);
    switch (GameCommonFunc::GetReverseDir(_dir)) {
        case DirType::UP:
            offset = Grid(1, -2);
            break;
        case DirType::DOWN:
            offset = Grid(-1, 2);
            break;
        case DirType::RIGHT:
            offset = Grid(2, 1);
            break;
        case DirType::LEFT:
            offset = Grid(-2, -1);
            break;
        case DirType::UR:
            offset = Grid(3, -1);
            break;
        case DirType::DR:
            offset = Grid(1, 3);
            break;
        case DirType::DL:
            offset = Grid(-3, 1);
            break;
        case DirType::UL:
            offset = Grid(-1, -3);
            break;
    }
    const Grid grid(_targetGrid.x + offset.x, _targetGrid.y + offset.y);
    return GetIsEnableWalk(grid) ? grid : _myGrid;
}

bool ActionBase::GetIsEnableWalk(Grid _grid) const {
    if (!GameCommonFunc::IsEnableGrid(_grid)) {
        return false;
    }
    const bool isFloat =
        std::find(m_attributes.begin(), m_attributes.end(), Attribute::FLOAT) != m_attributes.end();
    auto isClosed = [this, _grid](ObjectType _type) {
        ObjectManagerBase* manager = Manager(_type);
        return manager != nullptr && manager->GetObjectStatus(_grid) == ObjectStatus::CLOSE;
    };
    if (isFloat) {
        const auto& types = GameCommonFunc::FloatObjectTypes();
        return std::none_of(types.begin(), types.end(), isClosed);
    }
    const auto& types = GameCommonFunc::GroundObjectTypes();
    return std::none_of(types.begin(), types.end(), isClosed);
}

int32_t ActionBase::SettingInt(std::string_view _key, std::string_view _owner) {
    return CommonSettingData::IntSetting(GameServices::Master().CommonSettingData(), _key, _owner,
                                         0);
}

bool ActionBase::IsEmptyCell(Grid _grid) const {
    for (const ObjectType type : GameCommonFunc::GroundObjectTypes()) {
        ObjectManagerBase* manager = Manager(type);
        if (manager != nullptr && manager->GetObjectStatus(_grid) != ObjectStatus::NOT_EXIST) {
            return false;
        }
    }
    return true;
}

std::optional<int32_t> ActionBase::NoticeDistance() {
    if (!m_isNoticeDistanceRead) {
        m_isNoticeDistanceRead = true;
        const std::optional<int32_t> value = m_aiParams.size() > kNoticeDistanceField
                                                 ? ParseInt32(AIParam(kNoticeDistanceField))
                                                 : std::nullopt;
        if (value) {
            m_noticeDistance = *value;
        } else {
            std::string joined;
            for (const std::string& field : m_aiParams) {
                joined += (joined.empty() ? "" : "_") + field;
            }
            engine::Log::Error("ActionBase: AI type \"" + joined + "\" of object " +
                               std::to_string(m_myChara->Basic()->Id()) +
                               " has no integer notice distance in field 3; it never notices");
        }
    }
    return m_noticeDistance;
}

engine::Task<> ActionBase::NoticeTarget() {
    const std::optional<int32_t> distance = NoticeDistance();
    CharaBase* found = distance ? GetTarget(AIParam(kTargetTypeField), *distance) : nullptr;
    if (found == nullptr) {
        co_return;
    }
    m_targetChara = engine::WeakRef<CharaBase>(found);
    const DirType dir = GameCommonFunc::GetDir(MyGrid(), found->Basic()->Grid());
    FaceIfChanged(dir, static_cast<int>(dir));
    if (*distance < kSilentNoticeDistance) {
        co_await PlayReaction("ReactionHit");
    }
}

void ActionBase::FinishEmpty(const ActionFinishFunc& _actionFinishEvent) {
    engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
}

engine::Task<> ActionBase::PlayOnce(int _anim) {
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        engine::Signal ended;
        ss->SetAnimationOnce(_anim, false, ended.Setter());
        co_await engine::Until(ended);
    }
}

void ActionBase::FaceIfChanged(DirType _dir, int _loopAnim) {
    if (_dir == m_myChara->Dir()) {
        return;
    }
    m_myChara->SetDir(_dir);
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetAnimationLoop(_loopAnim);
    }
}

std::vector<ObjectActionData> ActionBase::BuildActions(const ActionEffectData::Table* _table,
                                                       DirType _dir) const {
    if (_table == nullptr) {
        return {};
    }
    auto datas = ObjectActionData::Create(_table->Id(), MyGrid(), _dir);
    return datas ? std::move(*datas) : std::vector<ObjectActionData>{};
}

bool ActionBase::Reaches(const std::vector<ObjectActionData>& _datas, Grid _grid) {
    if (_datas.empty()) {
        return false;
    }
    const auto& grids = _datas.front().ActionEffectGrids();
    return grids != nullptr && std::find(grids->begin(), grids->end(), _grid) != grids->end();
}

void ActionBase::UpdateShadow(Grid _grid) {
    SpriteAnimObject* ss = m_myChara->SS();
    if (ss == nullptr) {
        return;
    }
    ObjectManagerBase* map = Manager(ObjectType::MAP);
    const bool overWall = map != nullptr && map->GetObjectStatus(_grid) == ObjectStatus::CLOSE;
    ss->SetActiveParts(kShadowPart, !overWall, true);
}

std::optional<std::vector<ObjectActionData>> ActionBase::ReachingActions(
    const ActionEffectData::Table* _table, DirType _dir, Grid _targetGrid) const {
    std::vector<ObjectActionData> datas = BuildActions(_table, _dir);
    if (!Reaches(datas, _targetGrid)) {
        return std::nullopt;
    }
    return datas;
}

engine::Task<> ActionBase::PlayReaction(const char* _state) {
    engine::AnimatorController* animator = m_myChara->UIAnimator();
    // A state the animator lacks would never report its end.
    if (animator == nullptr || !animator->HasClip(_state)) {
        co_return;
    }
    engine::Signal ended;
    animator->Play(_state, ended.Setter());
    co_await engine::Until(ended);
}

engine::Task<> ActionBase::MoveTo(Grid _grid, MoveParam _moveParam) {
    engine::Signal moved;
    if (m_moveFunc) {
        m_moveFunc(_grid, _moveParam, moved.Setter());
        co_await engine::Until(moved);
    }
}

engine::Task<> ActionBase::StrikeSequence(bool _playSound) {
    if (m_actions.empty()) {
        co_return;
    }
    const ObjectActionData first = m_actions.front();
    if (_playSound && first.SeCueId() >= 0) {
        BoardSound::SE(first.SeCueId());
    }
    engine::Signal hit;
    engine::Signal ended;
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        const FinishCallback onHit = hit.Setter();
        const FinishCallback onEnd = ended.Setter();
        ss->SetUserDataCallback([onHit](const std::string& _userData) {
            if (_userData == kHitUserData) {
                onHit();
            }
        });
        ss->SetAnimationOnce(kAttackAnimation + static_cast<int>(m_myChara->Dir()), false,
                             [onHit, onEnd] {
                                 onHit();
                                 onEnd();
                             });
    } else {
        hit.Setter()();
        ended.Setter()();
    }
    co_await engine::Until(hit);

    const std::string ssName = first.SSName();
    if (ssName != ActionEffectData::kNone) {
        GameCommonFunc* common = GameCommonFunc::Instance();
        if (common != nullptr) {
            engine::Signal shown;
            common->CreateEffect(ssName, first.EffectAnimId(), first.EffectGrid(),
                                 m_cameraActionEvent, shown.Setter());
            co_await engine::Until(shown);
        } else {
            engine::Log::Error("ActionBase: no board to show \"" + ssName + "\" on");
        }
    }
    co_await engine::Until(ended);
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetUserDataCallback({});
        ss->SetAnimationLoop(static_cast<int>(m_myChara->Dir()));
    }
}

engine::Task<> ActionBase::Transform(int32_t _id) {
    auto* enemy = dynamic_cast<EnemyBase*>(m_myChara);
    if (enemy == nullptr) {
        co_return;
    }
    co_await enemy->SetupTransform(_id);
}

engine::Task<> ActionBase::CommonReceiveCoroutine(ObjectActionData _objectActionData,
                                                  UIAnimation _uiAnimation) {
    if (m_myChara == nullptr || m_myChara->Basic() == nullptr) {
        co_return;
    }
    const Grid myGrid = MyGrid();
    if (!_objectActionData.IsReceive(myGrid, m_attributes)) {
        co_return;
    }
    // Displays and moves still playing; the sequence waits for them before the defeat check.
    auto pending = std::make_shared<int>(0);
    auto done = [pending] { --*pending; };

    switch (_objectActionData.ActionValueType()) {
        case ValueType::DAMAGE: {
            const int32_t value = _objectActionData.GetActionParam(
                ObjectType::ENEMY, *m_myChara->Basic(), m_myChara->Dir(), m_attributes);
            std::string text;
            std::string anim;
            if (value > 0) {
                m_hp = std::max(0, m_hp - value);
                text = "-" + std::to_string(value);
                anim = value >= kWeakDamage ? "ObjectWeakDamage" : "ObjectDamage";
            } else if (value < 0) {
                m_hp = std::min(m_hpMax, m_hp - value);
                text = "+" + std::to_string(-value);
                anim = "ObjectHeal";
            } else {
                text = "0";
                anim = "ObjectNoDamage";
            }
            *pending = 1;
            if (_uiAnimation) {
                _uiAnimation(text, anim, done);
            } else {
                done();
            }
            break;
        }
        case ValueType::DEATH:
            m_hp = 0;
            break;
        case ValueType::PUSH: {
            const int32_t distance = _objectActionData.GetActionParam(
                ObjectType::ENEMY, *m_myChara->Basic(), m_myChara->Dir(), m_attributes);
            if (distance <= 0) {
                break;
            }
            const DirType dir = GameCommonFunc::GetDir(_objectActionData.ActionGrid(), myGrid);
            // Farthest first: a push may carry the object over a blocked cell.
            for (int32_t d = distance; d >= 1; --d) {
                const Grid grid = GameCommonFunc::GetGrid(myGrid, dir, d);
                if (GetIsEnableWalk(grid)) {
                    *pending = 1;
                    if (m_moveFunc) {
                        m_moveFunc(grid, KnockMove(m_myChara->Dir()), done);
                    } else {
                        done();
                    }
                    break;
                }
            }
            break;
        }
        case ValueType::WARP: {
            for (int i = 0; i < kWarpEffectTries; ++i) {
                const int32_t x = GameServices::Random().Range(kWarpMin, kWarpEnd);
                const int32_t y = GameServices::Random().Range(kWarpMin, kWarpEnd);
                if (IsEmptyCell(Grid(x, y))) {
                    *pending = 1;
                    if (m_moveFunc) {
                        m_moveFunc(Grid(x, y), KnockMove(m_myChara->Dir()), done);
                    } else {
                        done();
                    }
                    break;
                }
            }
            break;
        }
        case ValueType::EVOLUTION: {
            const EnemyData* enemies = GameServices::Master().EnemyData();
            const auto* enemy = dynamic_cast<EnemyBase*>(m_myChara);
            const EnemyData::Table* row =
                enemy != nullptr && enemies != nullptr ? enemy->MasterData() : nullptr;
            if (row != nullptr && row->EvolutionId() >= 0) {
                co_await Transform(row->EvolutionId());
            }
            break;
        }
        case ValueType::CHANGE:
            if (dynamic_cast<EnemyBase*>(m_myChara) != nullptr) {
                co_await Transform(GameServices::Random().Range(kChangeIdMin, kChangeIdEnd));
            }
            break;
        default:
            break;
    }

    auto settled = [pending] { return *pending <= 0; };
    co_await engine::Until(settled);

    if (m_hp > 0) {
        co_return;
    }

    auto ownCell =
        std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{myGrid});
    if (m_itemDropId >= 0) {
        if (auto ids = GameCommonFunc::DropItem(m_itemDropId, -1)) {
            for (const int32_t id : *ids) {
                m_actions.push_back(
                    ObjectActionData::Create(ValueType::CREATE_ITEM, id, ownCell, 0));
            }
        }
    }
    if (m_gimmickDropId >= 0) {
        int32_t addCount = -1;
        // Greening makes defeated objects leave more plants behind.
        const SaveData* save = GameServices::HasSave() ? &GameServices::Save() : nullptr;
        const SaveData::Parameter::Status* greening =
            save != nullptr ? save->Param().GetStatus(StatusData::Type::GREENING) : nullptr;
        if (greening != nullptr) {
            const StatusData* statuses = GameServices::Master().StatusData();
            const StatusData::Table* row =
                statuses != nullptr ? statuses->Find(greening->m_id) : nullptr;
            if (row != nullptr) {
                addCount = row->Param();
            }
        }
        if (auto ids = GameCommonFunc::DropGimmick(m_gimmickDropId, addCount)) {
            for (const int32_t id : *ids) {
                m_actions.push_back(
                    ObjectActionData::Create(ValueType::CREATE_GIMMICK, id, ownCell, -1));
            }
        }
    }
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        engine::Signal ended;
        ss->SetAnimationOnce(kDefeatAnimation, true, ended.Setter());
        co_await engine::Until(ended);
    }
}

}  // namespace kw
