#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/GameCommonFunc.h"

namespace kw {
namespace {

using AStarData = GameCommonFunc::AStarData;
using Cells = std::vector<Grid>;

// The eight neighbours: the straight ones, then the diagonals.
const std::vector<Grid> kEightNeighbours = {{0, -1}, {1, 0}, {0, 1},  {-1, 0},
                                            {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
// The same without up-left.
const std::vector<Grid> kNoUpLeft(kEightNeighbours.begin(), kEightNeighbours.end() - 1);

// Priority offsets as the board's are: the zero offset followed by the given ones.
std::vector<Grid> ZeroFirst(std::vector<Grid> _offsets) {
    _offsets.insert(_offsets.begin(), Grid(0, 0));
    return _offsets;
}

// Occupancy by kind: cells closed for one kind, open for another.
struct Board {
    std::map<ObjectType, std::set<std::pair<int, int>>> closed;
    std::map<ObjectType, std::set<std::pair<int, int>>> open;

    AStarData::GetObjectStatusFunc Status() const {
        return [this](ObjectType _type, Grid _grid) {
            const std::pair<int, int> cell{_grid.x, _grid.y};
            if (const auto it = closed.find(_type); it != closed.end() && it->second.count(cell)) {
                return ObjectStatus::CLOSE;
            }
            if (const auto it = open.find(_type); it != open.end() && it->second.count(cell)) {
                return ObjectStatus::OPEN;
            }
            return ObjectStatus::NOT_EXIST;
        };
    }
};

bool IsNeighbour(Grid _a, Grid _b) {
    return _a != _b && std::abs(_a.x - _b.x) <= 1 && std::abs(_a.y - _b.y) <= 1;
}

TEST(PathSearchTest, DescendsGreedilyAndOffsetOrderBreaksTies) {
    struct Case {
        const char* name;
        std::vector<Grid> offsets;
        Grid start;
        Grid goal;
        std::set<std::pair<int, int>> walls;
        Cells path;  // goal first
        size_t expansions;
    };
    // With the wall at (6,5) the two diagonals around it score the same.
    std::vector<Grid> diagonalDownFirst = kEightNeighbours;
    std::swap(diagonalDownFirst[4], diagonalDownFirst[5]);
    const std::vector<Case> cases = {
        {"two diagonal steps", kEightNeighbours, {5, 5}, {7, 7}, {}, {{7, 7}, {6, 6}}, 2},
        {"straight line", kEightNeighbours, {5, 5}, {8, 5}, {}, {{8, 5}, {7, 5}, {6, 5}}, 3},
        {"tie: the earlier offset wins",
         kEightNeighbours,
         {5, 5},
         {7, 5},
         {{6, 5}},
         {{7, 5}, {6, 4}},
         2},
        {"tie: other offset order",
         diagonalDownFirst,
         {5, 5},
         {7, 5},
         {{6, 5}},
         {{7, 5}, {6, 6}},
         2},
        {"start on the goal", kEightNeighbours, {5, 5}, {5, 5}, {}, {}, 0},
        {"up-left", kEightNeighbours, {5, 5}, {3, 3}, {}, {{3, 3}, {4, 4}}, 2},
        // Offsets without up-left: the walk goes round.
        {"no up-left offset", kNoUpLeft, {5, 5}, {3, 3}, {}, {{3, 3}, {4, 3}, {5, 3}, {5, 4}}, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const GameCommonFunc common(ZeroFirst(test.offsets));
        Board board;
        board.closed[ObjectType::MAP] = test.walls;
        const AStarData data = AStarData::Create(common, test.start, test.goal, board.Status());
        EXPECT_EQ(data.RootGrids(), test.path);
        EXPECT_EQ(data.CloseList().size(), test.expansions);
    }
}

TEST(PathSearchTest, NodesCountStepsAndCityBlockDistance) {
    const AStarData::Data node(3, {2, 9}, {7, 5}, {1, 9});
    EXPECT_EQ(node.NowScore(), 3);
    EXPECT_EQ(node.EstimateScore(), 9);
    EXPECT_EQ(node.TotalScore(), 12);
    EXPECT_EQ(node.ParentGrid(), Grid(1, 9));

    const GameCommonFunc common(ZeroFirst(kEightNeighbours));
    const AStarData data = AStarData::Create(common, {5, 5}, {7, 7}, Board().Status());
    ASSERT_EQ(data.CloseList().size(), 2u);
    EXPECT_EQ(data.CloseList()[0].ParentGrid(), Grid::None);
    EXPECT_EQ(data.CloseList()[1].Grid(), Grid(6, 6));
    EXPECT_EQ(data.CloseList()[1].NowScore(), 1);
    EXPECT_EQ(data.CloseList()[1].ParentGrid(), Grid(5, 5));
    // The open list keeps the children not taken: 7 of the first expansion, and 7 of the second
    // (the start is closed), the goal among them.
    EXPECT_EQ(data.OpenList().size(), 14u);
}

TEST(PathSearchTest, CellsClosedForAnyKindAndCellsOffTheBoardAreAvoided) {
    const GameCommonFunc common(ZeroFirst(kEightNeighbours));
    // A column of blockers of every kind between start and goal, with one gap at the bottom that
    // holds an item and a walkable gimmick.
    Board board;
    const std::vector<ObjectType> kinds = {ObjectType::MAP,     ObjectType::PLAYER,
                                           ObjectType::MINOR,   ObjectType::ENEMY,
                                           ObjectType::GIMMICK, ObjectType::ITEM};
    for (int y = 0; y < 6; ++y) {
        board.closed[kinds[static_cast<size_t>(y)]].insert({3, y});
    }
    board.open[ObjectType::ITEM].insert({3, 6});
    board.open[ObjectType::GIMMICK].insert({3, 6});
    for (int y = 7; y < 32; ++y) {
        board.closed[ObjectType::MAP].insert({3, y});
    }
    const AStarData data = AStarData::Create(common, {1, 0}, {5, 0}, board.Status());
    ASSERT_FALSE(data.RootGrids().empty());
    EXPECT_EQ(data.RootGrids().front(), Grid(5, 0));
    EXPECT_NE(std::find(data.RootGrids().begin(), data.RootGrids().end(), Grid(3, 6)),
              data.RootGrids().end());
    Grid previous{1, 0};
    for (auto it = data.RootGrids().rbegin(); it != data.RootGrids().rend(); ++it) {
        EXPECT_TRUE(GameCommonFunc::IsEnableGrid(*it));
        EXPECT_TRUE(IsNeighbour(previous, *it));
        for (const auto& [kind, cells] : board.closed) {
            EXPECT_EQ(cells.count({it->x, it->y}), 0u) << it->x << "," << it->y;
        }
        previous = *it;
    }

    // The kinds are asked in board order and the first CLOSE ends the question.
    std::vector<ObjectType> asked;
    const AStarData::GetObjectStatusFunc recorder = [&asked](ObjectType _type, Grid _grid) {
        if (_grid == Grid(6, 5)) {
            asked.push_back(_type);
            return _type == ObjectType::ENEMY ? ObjectStatus::CLOSE : ObjectStatus::OPEN;
        }
        return ObjectStatus::NOT_EXIST;
    };
    AStarData::Create(common, {5, 5}, {9, 5}, recorder);
    const std::vector<ObjectType> once = {ObjectType::MAP, ObjectType::PLAYER, ObjectType::MINOR,
                                          ObjectType::ENEMY};
    // A cell is asked about once per search, though several expansions try it.
    EXPECT_EQ(asked, once);
}

TEST(PathSearchTest, ADeadEndEndsTheSearchWhereItStands) {
    const GameCommonFunc common(ZeroFirst(kEightNeighbours));
    struct Case {
        const char* name;
        std::set<std::pair<int, int>> walls;
        Cells path;
        size_t expansions;
    };
    // Walls round (5,5) and (6,5) except between them: the walk enters (6,5) and is stuck.
    std::set<std::pair<int, int>> pocket;
    for (int x = 4; x <= 7; ++x) {
        for (int y = 4; y <= 6; ++y) {
            pocket.insert({x, y});
        }
    }
    pocket.erase({5, 5});
    pocket.erase({6, 5});
    std::set<std::pair<int, int>> enclosed = pocket;
    enclosed.insert({6, 5});
    const std::vector<Case> cases = {
        {"a pocket", pocket, {{6, 5}}, 2},
        {"walled in", enclosed, {}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Board board;
        board.closed[ObjectType::MAP] = test.walls;
        const AStarData data = AStarData::Create(common, {5, 5}, {20, 5}, board.Status());
        EXPECT_EQ(data.RootGrids(), test.path);
        EXPECT_EQ(data.CloseList().size(), test.expansions);
        EXPECT_TRUE(data.IsDeadEnd());
    }

    // In a corner of the board the cells beyond the edge count as walls.
    Board corner;
    corner.closed[ObjectType::MAP] = {{1, 0}, {1, 1}, {0, 1}};
    const AStarData data = AStarData::Create(common, {0, 0}, {20, 20}, corner.Status());
    EXPECT_TRUE(data.RootGrids().empty());
    EXPECT_EQ(data.CloseList().size(), 1u);
}

TEST(PathSearchTest, ALongRouteStopsAfter101Expansions) {
    const GameCommonFunc common(ZeroFirst(kEightNeighbours));
    // A zigzag: every odd row is a wall with one gap, at the right end and the left end in turn.
    Board board;
    for (int y = 1; y < 32; y += 2) {
        const int gap = (y / 2) % 2 == 0 ? 31 : 0;
        for (int x = 0; x < 32; ++x) {
            if (x != gap) {
                board.closed[ObjectType::MAP].insert({x, y});
            }
        }
    }
    const AStarData data = AStarData::Create(common, {0, 0}, {0, 30}, board.Status());
    const auto& closed = data.CloseList();
    const Cells& path = data.RootGrids();
    ASSERT_EQ(closed.size(), 101u);
    // The search never went back: the closed nodes are one chain from the start.
    for (size_t i = 1; i < closed.size(); ++i) {
        EXPECT_EQ(closed[i].ParentGrid(), closed[i - 1].Grid());
        EXPECT_EQ(closed[i].NowScore(), static_cast<int32_t>(i));
    }
    // The path leads to the last cell reached, one step past the last expansion; the walk back
    // takes 100 parents, so it stops short of the start's neighbour.
    ASSERT_EQ(path.size(), 100u);
    EXPECT_TRUE(IsNeighbour(path.front(), closed.back().Grid()));
    EXPECT_NE(path.front(), Grid(0, 30));
    EXPECT_EQ(path.back(), closed[2].Grid());
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_TRUE(IsNeighbour(path[i - 1], path[i]));
        EXPECT_EQ(path[i], closed[101 - i].Grid());
    }
}

TEST(PathSearchTest, TheSearchReusesItsRecord) {
    const GameCommonFunc common(ZeroFirst(kEightNeighbours));
    Board board;
    AStarData data;
    data.Search(common, {5, 5}, {9, 9}, board.Status());
    EXPECT_EQ(data.RootGrids().size(), 4u);
    board.closed[ObjectType::MAP] = {{6, 6}};
    data.Search(common, {5, 5}, {7, 7}, board.Status());
    const AStarData fresh = AStarData::Create(common, {5, 5}, {7, 7}, board.Status());
    EXPECT_EQ(data.RootGrids(), fresh.RootGrids());
    EXPECT_EQ(data.CloseList().size(), fresh.CloseList().size());
    EXPECT_EQ(data.OpenList().size(), fresh.OpenList().size());
}

}  // namespace
}  // namespace kw
