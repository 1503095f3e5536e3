/*
 * Finds a target for a board object, chooses the cell it goes to, and plays its turns, moves and
 * attacks. Initialize must run first, because the other steps reach the board, the sprite and the
 * managers through the character and callbacks it stores. NoticeTarget keeps the target it finds
 * as a weak reference, and GetNextGrid reads it to choose between following and wandering. Attack
 * requests are built from the effect tables, and StrikeSequence plays the first one in m_actions.
 * The coroutines wait on local signals that animation, move and effect callbacks set.
 */
#include "behaviour/ActionBase.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "behaviour/ActionFactory.h"
#include "behaviour/ActionReceive.h"
#include "board/BoardContext.h"
#include "board/BoardSound.h"
#include "board/CharaBase.h"
#include "board/ObjectManagerBase.h"
#include "board/PushWarp.h"
#include "data/CommonSettingData.h"
#include "data/IntText.h"
#include "data/MasterData.h"
#include "data/TableRow.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/AnimatorController.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// Draws of a warp move before the object stays where it is.
constexpr int kRandomWarpTries = 10;
// Draws of a cell beside the target before the object stays where it is.
constexpr int kTargetWarpTries = 10;
constexpr const char* kShadowPart = "Shadow";
constexpr const char* kHitUserData = "Action";

}  // namespace

ActionBase::~ActionBase() = default;

std::unique_ptr<ActionBase> ActionBase::Create(ObjectType _objectType, CharaBase& _myChara,
                                               MoveFunc _moveFunc, GetManagerFunc _getManagerFunc,
                                               CameraActionEvent _cameraActionEvent) {
    return ActionFactory::Create(_objectType, _myChara, std::move(_moveFunc),
                                 std::move(_getManagerFunc), std::move(_cameraActionEvent));
}

// Usable only once Initialize has stored the character; until then m_myChara is null.
const BoardContext& ActionBase::Context() const {
    if (m_myChara == nullptr) {
        MissingBoardContext("ActionBase");
    }
    return m_myChara->Context();
}

// The character must already have its board context, since the effect tables are looked up through
// it. Character and tables are kept as plain pointers, so both must outlive this behaviour.
void ActionBase::Initialize(std::vector<std::string> _aiParams, int32_t _hp,
                            int32_t _normalActionEffectId, int32_t _specialActionEffectId,
                            MoveFunc _moveFunc, GetManagerFunc _getManagerFunc,
                            CameraActionEvent _cameraActionEvent, CharaBase& _myChara,
                            std::vector<Attribute> _attributes, int32_t _itemDropId,
                            int32_t _gimmickDropId) {
    m_aiParams = std::move(_aiParams);
    m_hp = _hp;
    // The starting life is also the maximum.
    m_hpMax = _hp;
    m_contractAttack = false;
    const ActionEffectData* effects = _myChara.Context().Master().ActionEffectData();
    // A table stays null when its id is zero or negative or the master data has no effects.
    // BuildActions turns a null table into an empty list, so the object simply has no such attack.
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

// Null is a normal answer here, also before Initialize has set the function, so callers test the
// result.
ObjectManagerBase* ActionBase::Manager(ObjectType _type) const {
    return m_getManagerFunc ? m_getManagerFunc(_type) : nullptr;
}

Grid ActionBase::MyGrid() const {
    return m_myChara != nullptr && m_myChara->Basic() != nullptr ? m_myChara->Basic()->Grid()
                                                                 : Grid::None;
}

// The static empty text gives the returned reference something lasting to refer to when the field
// is missing.
const std::string& ActionBase::AIParam(size_t _index) const {
    static const std::string kEmpty;
    return _index < m_aiParams.size() ? m_aiParams[_index] : kEmpty;
}

// Picks a candidate by kind first and tests the range afterwards. The limit is inclusive: with
// _distance 3, a candidate 3 cells away is returned and one 4 cells away is not. A kind other than
// "P" and "E" finds nobody.
CharaBase* ActionBase::GetTarget(const std::string& _targetType, int32_t _distance) const {
    const Grid myGrid = MyGrid();
    CharaBase* candidate = nullptr;
    if (_targetType == "P") {
        // The player's manager holds one character, whatever the index.
        if (const ObjectManagerBase* players = Manager(ObjectType::PLAYER)) {
            candidate = players->CharaAt(0);
        }
    } else if (_targetType == "E") {
        // Every enemy of the list counts, this object too when it is one.
        if (const ObjectManagerBase* enemies = Manager(ObjectType::ENEMY)) {
            int32_t best = 0;
            // The list ends at the first null that CharaAt returns.
            for (int32_t i = 0; CharaBase* enemy = enemies->CharaAt(i); ++i) {
                const int32_t distance =
                    GameCommonFunc::GetDistanceCount(myGrid, enemy->Basic()->Grid());
                // The null test lets the first enemy in whatever its distance, so the starting 0
                // in best is not compared. The strict comparison keeps the earlier one on a tie:
                // distances 4, 2, 2 choose the second enemy.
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

// The target is weak and may have gone since the last turn, so each following code has a fallback:
// chasing becomes a random walk of the same length, and the warps towards the target become a
// random warp. "C2", for instance, takes two steps either way. An unknown code keeps the object in
// place.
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

// The direction is taken once from the starting cell and kept for every step, even when a step had
// to turn aside.
Grid ActionBase::GetNextGridChase(Grid _myGrid, Grid _targetGrid, int32_t _count) const {
    const DirType dir = GameCommonFunc::GetDir(_myGrid, _targetGrid);
    Grid grid = _myGrid;
    for (int32_t step = 0; step < _count; ++step) {
        // The directions are tried in the order GetNearDir gives them, and the first walkable cell
        // ends the step. If none is walkable, the step leaves the cell unchanged.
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
        // Unlike the chase, a new direction is drawn for each step.
        const auto dir = static_cast<DirType>(Context().Random().Range(0, 8));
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

// With _targetRand 4, one draw in four warps beside the target and the others warp at random. Zero
// or less skips the draw and goes straight to the random warp.
Grid ActionBase::GetNextGridWarp(Grid _myGrid, Grid _targetGrid, int32_t _targetRand) const {
    if (_targetRand > 0 && Context().Random().Range(0, _targetRand) == 0) {
        return GetNextGridWarp(_myGrid, _targetGrid);
    }
    return GetNextGridRandomWarp(_myGrid);
}

// Draws are independent and can repeat a direction, so the object may stay put although a cell
// beside the target is free.
Grid ActionBase::GetNextGridWarp(Grid _myGrid, Grid _targetGrid) const {
    for (int i = 0; i < kTargetWarpTries; ++i) {
        const auto dir = static_cast<DirType>(Context().Random().Range(0, 8));
        const Grid grid = GameCommonFunc::GetGrid(_targetGrid, dir, 1);
        if (GetIsEnableWalk(grid)) {
            return grid;
        }
    }
    return _myGrid;
}

Grid ActionBase::GetNextGridRandomWarp(Grid _myGrid) const {
    const PushWarp::LandTest canWalk = [this](Grid _grid) { return GetIsEnableWalk(_grid); };
    // No destination after the allowed draws means that the object keeps its own cell.
    return PushWarp::WarpDestination(Context().Random(), kRandomWarpTries, canWalk)
        .value_or(_myGrid);
}

Grid ActionBase::GetNextGridSpecial01(Grid _myGrid, Grid _targetGrid, DirType _dir) const {
    // Behind the target, one knight's move round from straight behind.
    Grid offset(0, 0);
    // The switch is on the side behind the target, not on its facing. With UP behind a target at
    // (5, 5), the offset (1, -2) gives (6, 3).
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
        // The diagonal cases reach three cells one way and one the other: with UR behind a target
        // at (5, 5) the result is (8, 4).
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
    // The sum can lie off the board or on a blocked cell. There is one attempt and no second
    // choice, so the object then stays.
    const Grid grid(_targetGrid.x + offset.x, _targetGrid.y + offset.y);
    return GetIsEnableWalk(grid) ? grid : _myGrid;
}

bool ActionBase::GetIsEnableWalk(Grid _grid) const {
    const bool floats =
        std::find(m_attributes.begin(), m_attributes.end(), Attribute::FLOAT) != m_attributes.end();
    return GameCommonFunc::GetIsEnableWalk(_grid, floats, m_getManagerFunc);
}

int32_t ActionBase::SettingInt(std::string_view _key, std::string_view _owner) const {
    return CommonSettingData::IntSetting(Context().Master().CommonSettingData(), _key, _owner, 0);
}

// Stricter than the walking test: any status but NOT_EXIST makes the cell occupied, not just
// CLOSE. A kind without a manager counts as absent.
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
    // A separate flag is needed because an empty m_noticeDistance is also a valid outcome. Without
    // it, a bad field would be parsed and logged again at every call.
    if (!m_isNoticeDistanceRead) {
        m_isNoticeDistanceRead = true;
        const std::optional<int32_t> value = m_aiParams.size() > kNoticeDistanceField
                                                 ? ParseInt32(AIParam(kNoticeDistanceField))
                                                 : std::nullopt;
        if (value) {
            m_noticeDistance = *value;
        } else {
            // The fields are put back together for the log, so "P", "C" and "A" read as P_C_A.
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
    // Without a valid notice distance no search takes place.
    CharaBase* found = distance ? GetTarget(AIParam(kTargetTypeField), *distance) : nullptr;
    if (found == nullptr) {
        co_return;
    }
    // Stored before the reaction is awaited, so the target is already set while the reaction
    // plays.
    m_targetChara = engine::WeakRef<CharaBase>(found);
    const DirType dir = GameCommonFunc::GetDir(MyGrid(), found->Basic()->Grid());
    // The number of a facing is also the number of its standing loop, hence the same value twice.
    FaceIfChanged(dir, static_cast<int>(dir));
    // A distance of 98 still shows the reaction; 99 does not.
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

// An unchanged facing returns early so that the running loop is not started afresh.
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
    auto datas = ObjectActionData::Create(Context(), _table->Id(), MyGrid(), _dir);
    // A failed Create is treated like a missing table: the caller gets an empty list.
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
    // Only the map's status counts here, not other objects on the cell. Without a map manager the
    // shadow shows.
    ObjectManagerBase* map = Manager(ObjectType::MAP);
    const bool overWall = map != nullptr && map->GetObjectStatus(_grid) == ObjectStatus::CLOSE;
    ss->SetActiveParts(kShadowPart, !overWall, true);
}

// Lets a behaviour test an attack before it commits to it: nothing is stored and the character is
// not turned. A missing table gives no result either, as an empty list reaches no cell.
std::optional<std::vector<ObjectActionData>> ActionBase::ReachingActions(
    const ActionEffectData::Table* _table, DirType _dir, Grid _targetGrid) const {
    std::vector<ObjectActionData> datas = BuildActions(_table, _dir);
    if (!Reaches(datas, _targetGrid)) {
        return std::nullopt;
    }
    return datas;
}

engine::Task<> ActionBase::EntranceAction(EntranceTicket& _ticket) {
    const auto first = [&_ticket] { return _ticket.IsFirst(); };
    co_await engine::Until(first);
    // No move parameter keeps the object in place, and the null callback means that nobody
    // receives this turn's report.
    co_await ActionCoroutine(std::nullopt, nullptr);
    // Released after the turn has ended, so objects that entered later keep waiting until then.
    _ticket.Release();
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
    // Without a move function nothing would set the signal, so the wait is inside the test and the
    // step ends at once.
    if (m_moveFunc) {
        m_moveFunc(_grid, _moveParam, moved.Setter());
        co_await engine::Until(moved);
    }
}

engine::Task<> ActionBase::StrikeSequence(bool _playSound) {
    if (m_actions.empty()) {
        co_return;
    }
    // A copy, because the sequence is suspended several times below and must not depend on
    // m_actions staying the same.
    const ObjectActionData first = m_actions.front();
    // A negative cue id stands for no sound.
    if (_playSound && first.SeCueId() >= 0) {
        Context().Sound().PlaySE(first.SeCueId());
    }
    engine::Signal hit;
    engine::Signal ended;
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        const FinishCallback onHit = hit.Setter();
        const FinishCallback onEnd = ended.Setter();
        // Registered before the animation starts, so that a hit mark at its very beginning is not
        // missed.
        ss->SetUserDataCallback([onHit](const std::string& _userData) {
            if (_userData == kHitUserData) {
                onHit();
            }
        });
        // The end of the animation also reports the hit. An animation without the "Action" mark
        // would otherwise leave the first wait below hanging. The number is 8 plus the facing, so
        // facing 3 plays animation 11.
        ss->SetAnimationOnce(kAttackAnimation + static_cast<int>(m_myChara->Dir()), false,
                             [onHit, onEnd] {
                                 onHit();
                                 onEnd();
                             });
    } else {
        // Without a sprite both moments are reported at once and the waits below pass, so the
        // effect is still shown.
        hit.Setter()();
        ended.Setter()();
    }
    co_await engine::Until(hit);

    const std::string ssName = first.SSName();
    if (ssName != ActionEffectData::kNone) {
        GameCommonFunc* common = &Context().Common();
        if (common != nullptr) {
            engine::Signal shown;
            common->CreateEffect(ssName, first.EffectAnimId(), first.EffectGrid(),
                                 m_cameraActionEvent, shown.Setter());
            // The effect is waited for before the animation's end, so the sequence lasts as long
            // as the longer of the two.
            co_await engine::Until(shown);
        } else {
            engine::Log::Error("ActionBase: no board to show \"" + ssName + "\" on");
        }
    }
    co_await engine::Until(ended);
    // The sprite is asked for again because it may have changed during the waits. Clearing the
    // callback keeps later animations from reporting to this finished strike.
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        ss->SetUserDataCallback({});
        ss->SetAnimationLoop(static_cast<int>(m_myChara->Dir()));
    }
}

// Not a coroutine itself: it hands back the task of ActionReceive::Run, which works on this object
// through the plain pointer, so the behaviour must outlive that task.
engine::Task<> ActionBase::CommonReceiveCoroutine(ObjectActionData _objectActionData,
                                                  UIAnimation _uiAnimation) {
    return ActionReceive::Run(this, std::move(_objectActionData), std::move(_uiAnimation));
}

}  // namespace kw
