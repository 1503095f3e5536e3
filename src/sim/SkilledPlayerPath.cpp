// Where the skilled player heads for on a floor, and the cheapest first step of the way there.
#include "sim/SkilledPlayer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

#include "board/GameCommonFunc.h"

namespace kw {

namespace {

constexpr int32_t kLastMapExitId = 8;
constexpr int32_t kCells = kBoardSize * kBoardSize;
// How many steps out of the way an item or a helpful flower is worth.
constexpr int32_t kItemDetour = 6;
constexpr int32_t kFlowerDetour = 8;
// Extra cost of a step onto a cell an enemy stands on (it will likely have moved on) or onto
// thorns.
constexpr int32_t kEnemyCellCost = 6;
constexpr int32_t kThornCost = 8;
// Extra cost of a cell an enemy could strike once it turns that way, and of one a wound-up enemy
// strikes next turn.
constexpr int32_t kReachCost = 3;
constexpr int32_t kArmedReachCost = 12;
// Enemies farther than this are not worth walking around.
constexpr int32_t kReachWatch = 7;
constexpr int32_t kBackStepCost = 3;
constexpr int32_t kVisitsFree = 4;
// Paths home and other map exits lead off the way on: never stepped on by chance.
constexpr int32_t kMapExitCost = 1000;

bool IsThorn(int32_t _gimmickId) {
    return _gimmickId == 30 || _gimmickId == 31;
}

}  // namespace

std::vector<Grid> SkilledPlayer::Goals(const SkilledSight& _sight) const {
    std::vector<Grid> goals;
    for (const SkilledSight::Thing& gimmick : _sight.Gimmicks()) {
        if (gimmick.id == kExitGimmickId) {
            goals.push_back(gimmick.grid);
        }
    }
    if (!goals.empty()) {
        return goals;
    }
    // No way on yet: the floor's guardian (or whoever is left) has to fall first.
    for (const SkilledSight::Foe& foe : _sight.Foes()) {
        if (!foe.isHurtable) {
            continue;
        }
        // Cells in line with it one or two steps off, where the plain blow reaches.
        for (const DirType dir : kDirs) {
            for (int32_t steps = 1; steps <= 2; ++steps) {
                const Grid next = GameCommonFunc::GetGrid(foe.grid, dir, steps);
                if (!_sight.IsWall(next) && _sight.FoeAt(next) == nullptr) {
                    goals.push_back(next);
                }
            }
        }
    }
    return goals;
}

std::optional<Grid> SkilledPlayer::StepToward(const SkilledSight& _sight,
                                              const std::vector<Grid>& _goals,
                                              int32_t* _cost) const {
    // Cheapest ways from the player's cell over every cell (the board is small); the goals
    // carry a bonus, so an item or a flower near the way is taken on the way.
    std::array<int32_t, kCells> cost;
    std::array<int32_t, kCells> first;
    cost.fill(std::numeric_limits<int32_t>::max());
    first.fill(-1);
    std::array<int32_t, kCells> extra{};
    for (const SkilledSight::Foe& foe : _sight.Foes()) {
        if (foe.isHurtable) {
            extra[Index(foe.grid)] += kEnemyCellCost;
        }
    }
    for (const SkilledSight::Thing& gimmick : _sight.Gimmicks()) {
        if (IsThorn(gimmick.id)) {
            extra[Index(gimmick.grid)] += kThornCost;
        }
        if (gimmick.id > kExitGimmickId && gimmick.id <= kLastMapExitId) {
            extra[Index(gimmick.grid)] += kMapExitCost;
        }
    }
    // Where the enemies near by could reach: a way around them is worth a few steps.
    for (const SkilledSight::Foe& foe : _sight.Foes()) {
        if (GameCommonFunc::GetDistanceCount(foe.grid, _sight.PlayerGrid()) > kReachWatch) {
            continue;
        }
        for (const Grid cell : _sight.ReachOf(foe)) {
            extra[Index(cell)] += kReachCost;
        }
    }
    // The cells of the step taken now that a blow reaches this very turn.
    for (const DirType dir : kDirs) {
        const Grid next = GameCommonFunc::GetGrid(_sight.PlayerGrid(), dir, 1);
        if (GameCommonFunc::IsEnableGrid(next) && IncomingAt(_sight, next) > 0) {
            extra[Index(next)] += kArmedReachCost;
        }
    }
    // Going back where the last step came from needs a reason: without one the way wavers
    // between two cells whenever the costs around the enemies shift.
    if (GameCommonFunc::IsEnableGrid(m_previousCell)) {
        extra[Index(m_previousCell)] += kBackStepCost;
    }
    // A cell stood on again and again means the way goes round in a circle: it grows dearer
    // each time, until another way is cheaper.
    for (std::size_t index = 0; index < extra.size(); ++index) {
        if (m_visits[index] > kVisitsFree) {
            extra[index] += 2 * (m_visits[index] - kVisitsFree);
        }
    }
    using Entry = std::pair<int32_t, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const Grid start = _sight.PlayerGrid();
    cost[Index(start)] = 0;
    open.push({0, static_cast<int32_t>(Index(start))});
    while (!open.empty()) {
        const auto [at, index] = open.top();
        open.pop();
        if (at != cost[static_cast<std::size_t>(index)]) {
            continue;
        }
        const Grid here(index % kBoardSize, index / kBoardSize);
        for (const DirType dir : kDirs) {
            const Grid next = GameCommonFunc::GetGrid(here, dir, 1);
            if (_sight.IsWall(next)) {
                continue;
            }
            // The first step is the one taken now: it must be open now.
            if (here == start && !_sight.CanEnter(next)) {
                continue;
            }
            const std::size_t nextIndex = Index(next);
            const int32_t through = at + 1 + extra[nextIndex];
            if (through < cost[nextIndex]) {
                cost[nextIndex] = through;
                first[nextIndex] = here == start ? static_cast<int32_t>(nextIndex)
                                                 : first[static_cast<std::size_t>(index)];
                open.push({through, static_cast<int32_t>(nextIndex)});
            }
        }
    }

    const bool hasRoom = static_cast<int32_t>(_sight.Bar().size()) < SkilledSight::kBarSlots;
    const bool isHurt = _sight.Life() * 10 < _sight.LifeMax() * 7;
    std::optional<Grid> step;
    int32_t best = std::numeric_limits<int32_t>::max();
    const auto consider = [&](Grid _goal, int32_t _bonus) {
        const std::size_t index = Index(_goal);
        if (!GameCommonFunc::IsEnableGrid(_goal) || first[index] < 0 ||
            cost[index] == std::numeric_limits<int32_t>::max()) {
            return;
        }
        const int32_t value = cost[index] - _bonus;
        if (value < best) {
            best = value;
            step = Grid(first[index] % kBoardSize, first[index] / kBoardSize);
        }
    };
    for (const Grid goal : _goals) {
        consider(goal, 0);
    }
    // Before a guardian (no exit yet) everything on the floor is worth fetching first.
    const bool isGuarded = !HasExit(_sight);
    for (const SkilledSight::Thing& item : _sight.Items()) {
        if (hasRoom || (isHurt && EatHeal(_sight, item.id, item.param) > 0)) {
            consider(item.grid, isGuarded ? kBoardSize * 2 : kItemDetour);
        }
    }
    for (const SkilledSight::Thing& gimmick : _sight.Gimmicks()) {
        if (m_visited.count(Index(gimmick.grid)) != 0) {
            continue;
        }
        const int32_t gift = _sight.GiftOf(gimmick.id);
        if (gift > 0 && (isHurt || gift >= 2)) {
            consider(gimmick.grid, isHurt ? kFlowerDetour : kFlowerDetour / 2);
        }
    }
    if (step && _cost != nullptr) {
        *_cost = best;
    }
    return step;
}

}  // namespace kw
