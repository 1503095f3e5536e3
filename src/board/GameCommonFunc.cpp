/*
 * Answers board questions about cells, directions, scene positions and free ground, rolls weighted
 * drops, plays pooled effects and finds routes with a greedy search. The geometry and the rolls
 * keep no state of their own: they work from their arguments, and the rolls advance the generator
 * passed in. An instance holds the priority offsets, the two step curves and the effect pool, and
 * SetupEffectPool has to run before CreateEffect can show anything. A route search takes its
 * offsets from the instance, asks the caller's status function about cells, records closed cells
 * by index and then follows parent links back to build the path.
 */
#include "board/GameCommonFunc.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "board/BoardContext.h"
#include "board/GameEffect.h"
#include "board/ObjectManagerBase.h"
#include "data/DropTableData.h"
#include "data/IntText.h"
#include "data/MasterData.h"
#include "data/PriorityGridData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

// Cell offset of one step, indexed by DirType.
constexpr std::array<Grid, 8> kDirOffsets = {Grid::Up,       Grid::Down,    Grid::Right,
                                             Grid::Left,     Grid::UpRight, Grid::DownRight,
                                             Grid::DownLeft, Grid::UpLeft};

// Guards the lookups in kDirOffsets and m_nearDirs, which both hold eight entries and are indexed
// by the raw enum value. A new direction needs an entry in both tables and a higher limit here.
bool IsDir(DirType _dir) {
    const auto value = static_cast<int32_t>(_dir);
    return value >= 0 && value < 8;
}

// A store without the table finds no row either.
std::optional<std::vector<int32_t>> DropFrom(const DropTableData* _table, engine::Random& _random,
                                             int32_t _id, int32_t _addCount) {
    if (_table == nullptr) {
        engine::Log::Error("Not Found:id = " + std::to_string(_id));
        return std::nullopt;
    }
    return GameCommonFunc::Drop(*_table, _random, _id, _addCount);
}

}  // namespace

// Both curve pointers are filled here and later only replaced by SetMoveCurves, so a LOW or HIGH
// move has a curve from the start.
GameCommonFunc::GameCommonFunc(std::vector<Grid> _priorityGrid)
    : m_priorityGrid(std::move(_priorityGrid)),
      m_objectMoveNormalCurve(std::make_shared<engine::Curve>(engine::Curve::EaseInOut())),
      m_objectMoveFastCurve(std::make_shared<engine::Curve>(engine::Curve::Linear())) {}

// Defined here, where GameEffect and engine::Node are complete types; the header only
// forward-declares them.
GameCommonFunc::~GameCommonFunc() = default;

float GameCommonFunc::MoveParam::GetSpeedValue() const {
    switch (m_moveSpeedType) {
        case SpeedType::LOW:
            return 0.4f;
        case SpeedType::HIGH:
            return 0.1f;
        default:
            return 0.0f;
    }
}

// Makes new curve objects instead of altering the current ones, so a MoveParam handed out earlier
// keeps the curve it was given through its shared pointer.
void GameCommonFunc::SetMoveCurves(engine::Curve _normal, engine::Curve _fast) {
    m_objectMoveNormalCurve = std::make_shared<engine::Curve>(std::move(_normal));
    m_objectMoveFastCurve = std::make_shared<engine::Curve>(std::move(_fast));
}

std::optional<GameCommonFunc::MoveParam> GameCommonFunc::GetMoveParam(
    DirType _dir, MoveParam::SpeedType _speedType) const {
    switch (_speedType) {
        case MoveParam::SpeedType::STOP:
            return MoveParam(_speedType, nullptr, _dir);
        case MoveParam::SpeedType::LOW:
            return MoveParam(_speedType, m_objectMoveNormalCurve, _dir);
        case MoveParam::SpeedType::HIGH:
            return MoveParam(_speedType, m_objectMoveFastCurve, _dir);
    }
    // Reached only by a value cast into SpeedType that matches none of its enumerators.
    return std::nullopt;
}

std::optional<GameCommonFunc::MoveParam> GameCommonFunc::GetMoveParam(
    const Vector3& _vector, MoveParam::SpeedType _speedType) const {
    // Depth is zeroed because GetDir divides by the full three-dimensional length. With it, (0, 1,
    // 5) would give a cosine of about 0.2, an angle near 79 degrees, and so LEFT instead of UP.
    return GetMoveParam(GetDir(Vector3(_vector.x, _vector.y, 0.0f)), _speedType);
}

void GameCommonFunc::SetupEffectPool(engine::Node& _parent, const SpriteAnimData& _sprites,
                                     engine::TemplateLibrary* _library, std::string _templateName) {
    // Only the address is kept, as with _library below, so both objects must outlive the effects
    // created through this pool.
    m_effectSprites = &_sprites;
    // A repeated call starts the pool afresh from the new parent's direct children. Children
    // without a GameEffect are passed over.
    m_effectList.clear();
    for (std::size_t i = 0; i < _parent.ChildCount(); ++i) {
        if (GameEffect* effect = _parent.Child(i)->GetComponent<GameEffect>()) {
            effect->SetLayer(_parent.Layer());
            m_effectList.emplace_back(effect);
        }
    }
    m_effectParent = engine::WeakRef<engine::Node>(&_parent);
    m_effectLibrary = _library;
    m_effectTemplate = std::move(_templateName);
}

std::vector<GameEffect*> GameCommonFunc::EffectList() const {
    std::vector<GameEffect*> effects;
    for (const auto& effect : m_effectList) {
        if (GameEffect* alive = effect.Get()) {
            effects.push_back(alive);
        }
    }
    return effects;
}

// Reuses the first living pool entry that is not playing, and otherwise instantiates one and adds
// it to the pool for good. Each failure path still invokes the callback, so a caller that waits
// for it can go on.
void GameCommonFunc::CreateEffect(const std::string& _ssName, int32_t _animId, Grid _grid,
                                  CameraActionEvent _cameraActionEvent, FinishCallback _callback) {
    Vector3 position = GetPosition(_grid);
    position.z = kEffectDepth;
    GameEffect* idle = nullptr;
    for (const auto& entry : m_effectList) {
        GameEffect* effect = entry.Get();
        // Entries whose effect has been destroyed stay in the list as empty references, hence the
        // null test before IsPlaying.
        if (effect != nullptr && !effect->IsPlaying()) {
            idle = effect;
            break;
        }
    }
    if (idle == nullptr) {
        // Every entry is busy: the pool grows by one rather than keep the caller waiting.
        engine::Node* parent = m_effectParent.Get();
        engine::Node* node = parent != nullptr && m_effectLibrary != nullptr
                                 ? m_effectLibrary->Instantiate(m_effectTemplate, *parent)
                                 : nullptr;
        idle = node != nullptr ? node->GetComponent<GameEffect>() : nullptr;
        if (idle != nullptr) {
            // A template is built on the default layer, which no board camera draws.
            idle->SetLayer(parent->Layer());
        }
        if (idle == nullptr) {
            // The template was instantiated but carries no GameEffect, so the node is removed
            // again rather than left under the parent.
            if (node != nullptr) {
                node->Destroy();
            }
            engine::Log::Error("CreateEffect: no free effect for \"" + _ssName + "\"");
            engine::Invoke(_callback);
            return;
        }
        m_effectList.emplace_back(idle);
    }
    // m_effectSprites is set by this point: entries and the parent reference come only from
    // SetupEffectPool, which stores the sprites first. Before that call the failure branch above
    // has already returned.
    idle->Setup(*m_effectSprites, _ssName, _animId, position, std::move(_cameraActionEvent),
                std::move(_callback));
}

std::vector<Grid> GameCommonFunc::LoadPriorityGrid(const engine::CsvSheet& _csv) {
    return PriorityGridData::Read(_csv);
}

Grid GameCommonFunc::GetGrid(Grid _grid, DirType _dir, int32_t _count) {
    if (!IsDir(_dir)) {
        return _grid;
    }
    const Grid offset = kDirOffsets[static_cast<size_t>(_dir)];
    // A negative _count steps the opposite way, and 0 returns the cell itself. No bounds are
    // applied, so callers that need a board cell must check the result with IsEnableGrid.
    return Grid(_grid.x + offset.x * _count, _grid.y + offset.y * _count);
}

std::array<DirType, 3> GameCommonFunc::GetNearDir(DirType _dir) {
    if (!IsDir(_dir)) {
        // No compass neighbours for a value that is no direction; steps along it stay put.
        return {_dir, _dir, _dir};
    }
    return m_nearDirs[static_cast<size_t>(_dir)];
}

int32_t GameCommonFunc::GetDistanceCount(Grid _gridA, Grid _gridB) {
    // A diagonal step covers one column and one row at once, so the larger difference decides: (1,
    // 1) to (4, 3) is max(3, 2) = 3.
    return std::max(std::abs(_gridB.x - _gridA.x), std::abs(_gridB.y - _gridA.y));
}

DirType GameCommonFunc::GetDir(Grid _nowGrid, Grid _nextGrid) {
    // Without this test equal cells would come out as UP, because the vector overload leaves its
    // angle at 0 when there is no length.
    if (_nowGrid == _nextGrid) {
        return DirType::DOWN;
    }
    // Rows grow downwards while the scene's y axis points up.
    const Grid delta = _nextGrid - _nowGrid;
    return GetDir(Vector3(static_cast<float>(delta.x), static_cast<float>(-delta.y), 0.0f));
}

// Measures the angle from straight up and lets the sign of x choose the side. The cell step (2, 1)
// arrives as (2, -1): the cosine is -1 / sqrt(5), about -0.447, the angle about 116.6 degrees, and
// with x positive the result is DR. An angle exactly on a sector border belongs to the next
// sector, so 22.5 is already diagonal.
DirType GameCommonFunc::GetDir(const Vector3& _vector) {
    const double lengthSquared = static_cast<double>(_vector.x) * _vector.x +
                                 static_cast<double>(_vector.y) * _vector.y +
                                 static_cast<double>(_vector.z) * _vector.z;
    double angle = 0.0;
    if (lengthSquared > 1e-30) {
        // Rounding could carry the ratio slightly past 1, where acos yields NaN. NaN fails each
        // comparison below and would turn an upward vector into DOWN.
        const double cosine = std::clamp(_vector.y / std::sqrt(lengthSquared), -1.0, 1.0);
        angle = std::acos(cosine) * (180.0 / 3.14159265358979323846);
    }
    // acos gives 0 to 180 degrees without telling left from right, so the side has to come from x.
    const bool right = _vector.x > 0.0f;
    if (angle < 22.5) {
        return DirType::UP;
    }
    if (angle < 67.5) {
        return right ? DirType::UR : DirType::UL;
    }
    if (angle < 112.5) {
        return right ? DirType::RIGHT : DirType::LEFT;
    }
    if (angle < 157.5) {
        return right ? DirType::DR : DirType::DL;
    }
    return DirType::DOWN;
}

DirType GameCommonFunc::GetReverseDir(DirType _dir) {
    switch (_dir) {
        case DirType::DOWN:
            return DirType::UP;
        case DirType::RIGHT:
            return DirType::LEFT;
        case DirType::LEFT:
            return DirType::RIGHT;
        case DirType::UR:
            return DirType::DL;
        case DirType::DR:
            return DirType::UL;
        case DirType::DL:
            return DirType::UR;
        case DirType::UL:
            return DirType::DR;
        default:
            return DirType::DOWN;
    }
}

// Cell (0, 0) lies at the scene origin, and y is negated because rows grow downwards: cell (2, 3)
// becomes (192, -288, 0).
Vector3 GameCommonFunc::GetPosition(Grid _grid) {
    return Vector3(static_cast<float>(GridSize * _grid.x), static_cast<float>(-GridSize * _grid.y),
                   0.0f);
}

bool GameCommonFunc::IsEnableGrid(Grid _grid) {
    return IsOnBoard(_grid);
}

bool GameCommonFunc::GetIsEnableWalk(Grid _grid, bool _floats, const GetManagerFunc& _getManager,
                                     std::optional<ObjectType> _passKind) {
    // Cells off the board are refused before any manager is asked about them.
    if (!IsEnableGrid(_grid)) {
        return false;
    }
    // Without a getter there is nobody to ask, so being on the board is enough.
    if (!_getManager) {
        return true;
    }
    const auto isClosed = [&](ObjectType _type) {
        // An empty _passKind equals no type, so nothing is skipped unless a kind was given. The
        // manager of a skipped kind is not even looked up.
        if (_type == _passKind) {
            return false;
        }
        ObjectManagerBase* manager = _getManager(_type);
        return manager != nullptr && manager->GetObjectStatus(_grid) == ObjectStatus::CLOSE;
    };
    if (_floats) {
        return std::none_of(kFloatObjectTypes.begin(), kFloatObjectTypes.end(), isClosed);
    }
    return std::none_of(kGroundObjectTypes.begin(), kGroundObjectTypes.end(), isClosed);
}

Grid GameCommonFunc::GetPriorityGrid(Grid _grid, int32_t _index) const {
    if (_index < 0 || _index >= GetPriorityGridNum()) {
        return _grid;
    }
    return _grid + m_priorityGrid[static_cast<size_t>(_index)];
}

std::optional<std::vector<int32_t>> GameCommonFunc::DropEnemy(const BoardContext& _context,
                                                              int32_t _id, int32_t _addCount) {
    return DropFrom(_context.Master().EnemyDropData(), _context.Random(), _id, _addCount);
}

std::optional<std::vector<int32_t>> GameCommonFunc::DropGimmick(const BoardContext& _context,
                                                                int32_t _id, int32_t _addCount) {
    return DropFrom(_context.Master().GimmickDropData(), _context.Random(), _id, _addCount);
}

std::optional<std::vector<int32_t>> GameCommonFunc::DropItem(const BoardContext& _context,
                                                             int32_t _id, int32_t _addCount) {
    return DropFrom(_context.Master().ItemDropData(), _context.Random(), _id, _addCount);
}

// Rolls a number of attempts, then for each one a percentage chance and, if that passes, a
// weighted pick. The result can therefore hold fewer ids than attempts, can repeat an id, and can
// be empty; an empty list means nothing dropped, while nullopt means the row is missing.
std::optional<std::vector<int32_t>> GameCommonFunc::Drop(const DropTableData& _table,
                                                         engine::Random& _random, int32_t _id,
                                                         int32_t _addCount) {
    const DropTableData::Table* row = _table.Find(_id);
    if (row == nullptr) {
        return std::nullopt;
    }
    engine::Random& random = _random;
    // A negative _addCount is treated as 0, so it cannot reduce the row's own counts.
    const int32_t extra = _addCount > 0 ? _addCount : 0;
    // The upper bound of Range is treated as exclusive, so the + 1 keeps the maximum reachable:
    // counts 1 to 3 with 2 extra draw from 3 up to 5.
    const int32_t count = random.Range(row->MinCount() + extra, row->MaxCount() + extra + 1);
    int32_t weightSum = 0;
    for (const auto& drop : row->DropList()) {
        weightSum += drop.Weight();
    }
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        // Rolls 0 to 99, so a rate of 100 passes each time and a rate of 0 never does. A failed
        // roll skips the weighted draw, which means the generator advances by a varying amount.
        if (random.Range(0, 100) >= row->Rate()) {
            continue;
        }
        const int32_t pick = random.Range(0, weightSum);
        int32_t total = 0;
        for (const auto& drop : row->DropList()) {
            total += drop.Weight();
            // The first running total above the pick wins. With weights 10 and 30 the pick is 0 to
            // 39: 9 takes the first entry (10 > 9), 10 takes the second (40 > 10). An entry of
            // weight 0 never raises the total and so is never chosen.
            if (total > pick) {
                ids.push_back(drop.Id());
                break;
            }
        }
    }
    return ids;
}

int32_t GameCommonFunc::DropActionValueParam(engine::Random& _random,
                                             std::string_view _paramString) {
    size_t pieces = 1;
    for (const char c : _paramString) {
        if (c == '|') {
            ++pieces;
        }
    }
    std::string_view piece = _paramString;
    if (pieces > 1) {
        auto index = static_cast<size_t>(_random.Range(0, static_cast<int>(pieces)));
        size_t start = 0;
        // Skips one separator per round. In "5|10|20" index 1 moves start to 2 and index 2 moves
        // it on to 5. The index is below the number of pieces, so find succeeds each time and
        // never feeds npos into the + 1.
        while (index-- > 0) {
            start = _paramString.find('|', start) + 1;
        }
        const size_t end = _paramString.find('|', start);
        // The last alternative has no separator after it, and npos then takes the rest of the
        // string.
        piece = _paramString.substr(start, end == std::string_view::npos ? end : end - start);
    }
    const std::optional<int32_t> value = ParseInt32(piece);
    if (!value) {
        engine::Log::Error("Effect amount is not an integer: \"" + std::string(piece) + "\" in \"" +
                           std::string(_paramString) + "\"");
        return 0;
    }
    return *value;
}

// ============================================================================================
// Path search
// ============================================================================================

GameCommonFunc::AStarData::Data::Data(int32_t _nowScore, kw::Grid _nowGrid, kw::Grid _endGrid,
                                      kw::Grid _parentGrid)
    : m_nowScore(_nowScore),
      m_estimateScore(std::abs(_endGrid.x - _nowGrid.x) + std::abs(_endGrid.y - _nowGrid.y)),
      m_grid(_nowGrid),
      m_parentGrid(_parentGrid) {}

// The two arrays have no initialisers in the class, so they are filled here to give a record that
// has not searched yet defined contents.
GameCommonFunc::AStarData::AStarData() {
    m_closeIndex.fill(-1);
    m_cellState.fill(CellState::UNKNOWN);
}

GameCommonFunc::AStarData GameCommonFunc::AStarData::Create(
    const GameCommonFunc& _common, kw::Grid _startGrid, kw::Grid _endGrid,
    const GetObjectStatusFunc& _getObjectStatus) {
    AStarData data;
    data.Search(_common, _startGrid, _endGrid, _getObjectStatus);
    return data;
}

namespace {

// Row-major index into the per-cell arrays: (3, 2) is 2 * kBoardSize + 3. Callers check
// IsEnableGrid first, since a column outside the board would alias a cell of another row or leave
// the array.
int32_t CellIndex(Grid _grid) {
    return _grid.y * kBoardSize + _grid.x;
}

}  // namespace

// Expands one node per round and moves on to the best of its new children. Older open nodes stay
// listed but are never taken up again, so the route found need not be the shortest, and a
// reachable goal can be missed. The goal is tested for blocking like other cells: if a kind
// reports it CLOSE, it is never entered.
void GameCommonFunc::AStarData::Search(const GameCommonFunc& _common, kw::Grid _startGrid,
                                       kw::Grid _endGrid,
                                       const GetObjectStatusFunc& _getObjectStatus) {
    m_openList.clear();
    m_closeList.clear();
    m_isDeadEnd = false;
    // A record can be searched again, so marks and cached answers from the previous search must
    // go; the board may have changed since.
    m_closeIndex.fill(-1);
    m_cellState.fill(CellState::UNKNOWN);
    // Every expansion closes one node and appends at most one node per candidate.
    m_openList.reserve(static_cast<size_t>((kCloseListMax + 1) * kCandidateNum + 1));
    m_closeList.reserve(static_cast<size_t>(kCloseListMax + 1));

    // The candidate offsets once per search.
    std::array<kw::Grid, kCandidateNum> offsets{};
    const GameCommonFunc* common = &_common;
    // Entry 0 is left out, so a list of nine offsets gives eight candidates and further entries
    // are ignored. An empty list would give -1, which the clamp turns into 0, and the search ends
    // as a dead end at the start.
    const int32_t offsetNum =
        std::clamp(common->GetPriorityGridNum() - kFirstCandidate, 0, kCandidateNum);
    for (int32_t k = 0; k < offsetNum; ++k) {
        offsets[static_cast<size_t>(k)] =
            common->GetPriorityGrid(kw::Grid(0, 0), kFirstCandidate + k);
    }

    // The None parent marks the start and is what ends the walk back in BuildRootGrids.
    Data current(0, _startGrid, _endGrid, kw::Grid::None);
    m_openList.push_back(current);
    size_t currentOpenIndex = 0;
    while (static_cast<int32_t>(m_closeList.size()) <= kCloseListMax &&
           current.Grid() != _endGrid) {
        // The chosen node leaves the open list only when it is expanded. When the loop ends at the
        // goal or at the cap, the final node is thus still in the open list and not in the closed
        // one. The index is still valid because nothing changes the list between the choice and
        // this erase.
        m_openList.erase(m_openList.begin() + static_cast<std::ptrdiff_t>(currentOpenIndex));
        // Candidates are checked before they are added, so only a start cell off the board fails
        // here. It is closed without an index.
        if (IsEnableGrid(current.Grid())) {
            m_closeIndex[static_cast<size_t>(CellIndex(current.Grid()))] =
                static_cast<int16_t>(m_closeList.size());
        }
        m_closeList.push_back(current);

        // The open list is never searched for a node of the same cell: the children are
        // exactly the nodes appended now.
        const size_t firstChild = m_openList.size();
        for (int32_t k = 0; k < offsetNum; ++k) {
            const kw::Grid cell = current.Grid() + offsets[static_cast<size_t>(k)];
            // The board test must come first, as both tests after it index arrays by cell.
            // Skipping closed cells means that no board cell is closed twice, so each parent link
            // leads to one definite node.
            if (!IsEnableGrid(cell) || m_closeIndex[static_cast<size_t>(CellIndex(cell))] >= 0 ||
                IsBlocked(cell, _getObjectStatus)) {
                continue;
            }
            m_openList.emplace_back(current.NowScore() + 1, cell, _endGrid, current.Grid());
        }
        if (m_openList.size() == firstChild) {
            // A dead end: every neighbour is blocked or visited. The search never goes back,
            // so the path ends here.
            m_isDeadEnd = true;
            break;
        }
        size_t best = firstChild;
        for (size_t i = firstChild + 1; i < m_openList.size(); ++i) {
            // Siblings share the same step count, so in effect the estimate decides. From (0, 0)
            // towards (3, 1), child (1, 1) totals 1 + 2 = 3 and (1, 0) totals 1 + 3 = 4. The
            // strict comparison lets the earlier priority offset win a tie.
            if (m_openList[i].TotalScore() < m_openList[best].TotalScore()) {
                best = i;
            }
        }
        current = m_openList[best];
        currentOpenIndex = best;
    }
    // Runs after each kind of ending, so the path may stop short of the goal. A false m_isDeadEnd
    // does not prove arrival either, since reaching the expansion cap leaves it false too.
    BuildRootGrids(current);
}

// Asks the status function on the first visit to a cell and answers from m_cellState afterwards.
// The cell must be on the board. With an empty function each cell counts as free.
bool GameCommonFunc::AStarData::IsBlocked(kw::Grid _grid,
                                          const GetObjectStatusFunc& _getObjectStatus) {
    CellState& state = m_cellState[static_cast<size_t>(CellIndex(_grid))];
    if (state == CellState::UNKNOWN) {
        state = CellState::FREE;
        if (_getObjectStatus) {
            for (const ObjectType type : kGroundObjectTypes) {
                if (_getObjectStatus(type, _grid) == ObjectStatus::CLOSE) {
                    state = CellState::BLOCKED;
                    break;
                }
            }
        }
    }
    return state == CellState::BLOCKED;
}

// Collects cells from the end back to the start, then drops the last one. A route A, B, C is
// gathered as C, B, A and stored as C, B. If the search ended on its start cell, only that cell is
// gathered and the path is left empty.
void GameCommonFunc::AStarData::BuildRootGrids(const Data& _last) {
    m_rootGrids.clear();
    m_rootGrids.reserve(static_cast<size_t>(kRootGridMax + 1));
    m_rootGrids.push_back(_last.Grid());
    kw::Grid parent = _last.ParentGrid();
    for (int32_t count = 0; count < kRootGridMax && parent != kw::Grid::None; ++count) {
        m_rootGrids.push_back(parent);
        // A start cell off the board has no slot in m_closeIndex. It is added before the break so
        // that pop_back removes it like any other start.
        if (!IsEnableGrid(parent)) {
            break;
        }
        const int16_t index = m_closeIndex[static_cast<size_t>(CellIndex(parent))];
        if (index < 0) {
            break;
        }
        parent = m_closeList[static_cast<size_t>(index)].ParentGrid();
    }
    // The last entry is the start cell (or, on a walk cut short, the oldest cell reached back).
    m_rootGrids.pop_back();
}

}  // namespace kw
