/*
 * Pins down which cells an action effect reaches, and in which order, for each form of its data
 * row. A test writes one row as sheet text, loads it through Row and passes it to
 * ActionEffectReach::Get with a position, a direction and a seed. Lists are mostly compared whole,
 * so a changed order fails just as a wrong cell does. The random forms also use the generator of
 * the board services, and the tests check the state it is left in.
 */
#include "board/ActionEffectReach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/GameCommonFunc.h"
#include "support/BoardServices.h"
#include "support/Sheets.h"

namespace kw {
namespace {

// The columns must stay in step with the row text built in Row, which fills them by position.
const std::string kHeader =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n";

// One effect row of the given form, offset and range.
class Row {
public:
    Row(const std::string& _form, int _offset, int _start, int _end) {
        m_data.Load(kwtest::Sheet(
            "ActionEffectData", kHeader + "1,-1,-1," + _form + "," + std::to_string(_offset) + "," +
                                    std::to_string(_start) + "," + std::to_string(_end) +
                                    ",0,DAMAGE,ENEMY,1,-1,,\n"));
    }
    // The reference points into this Row. Writing *Row(...) inside a call is fine, because the
    // temporary lives until the whole expression has ended, but the reference must not be kept
    // longer.
    const ActionEffectData::Table& operator*() const { return m_data.Tables().front(); }

private:
    ActionEffectData m_data;
};

using Cells = std::vector<Grid>;

Cells Reach(kwtest::BoardServices& _services, const std::string& _form, int _offset, int _start,
            int _end, Grid _pos, DirType _dir, int _seed = -1) {
    return ActionEffectReach::Get(_services.Context(), *Row(_form, _offset, _start, _end), _pos,
                                  _dir, _seed);
}

// The fixed forms draw nothing: any board's services give the same cells.
Cells Reach(const std::string& _form, int _offset, int _start, int _end, Grid _pos, DirType _dir) {
    kwtest::BoardServices services;
    return Reach(services, _form, _offset, _start, _end, _pos, _dir);
}

TEST(ActionEffectReachTest, LineShapes) {
    struct Case {
        const char* name;
        Cells cells;
        Cells expected;
    };
    // Ranges exclude their end: 1 to 4 gives steps 1, 2 and 3. The offset moves the start along
    // the direction first, so 2 towards UL turns (5,5) into (3,3). Cells off the board are kept.
    // LINE2 adds two side cells after each middle one; for diagonals, the one in the anchor's
    // column comes before the one in its row.
    const Case cases[] = {
        {"line right", Reach("LINE", 0, 1, 4, {5, 5}, DirType::RIGHT), {{6, 5}, {7, 5}, {8, 5}}},
        {"line offset", Reach("LINE", 2, 0, 2, {5, 5}, DirType::UL), {{3, 3}, {2, 2}}},
        {"line backwards", Reach("LINE", 0, -1, 1, {5, 5}, DirType::DOWN), {{5, 4}, {5, 5}}},
        {"line empty", Reach("LINE", 0, 3, 3, {5, 5}, DirType::DOWN), {}},
        {"line off board", Reach("LINE", 0, 1, 3, {0, 0}, DirType::UP), {{0, -1}, {0, -2}}},
        {"band UR", Reach("LINE2", 0, 1, 2, {5, 5}, DirType::UR), {{6, 4}, {5, 4}, {6, 5}}},
        {"band UP",
         Reach("LINE2", 0, 1, 3, {5, 5}, DirType::UP),
         {{5, 4}, {6, 4}, {4, 4}, {5, 3}, {6, 3}, {4, 3}}},
        {"band LEFT", Reach("LINE2", 0, 1, 2, {5, 5}, DirType::LEFT), {{4, 5}, {4, 4}, {4, 6}}},
        {"band DR", Reach("LINE2", 0, 1, 2, {5, 5}, DirType::DR), {{6, 6}, {5, 6}, {6, 5}}},
        {"band DL", Reach("LINE2", 0, 1, 2, {5, 5}, DirType::DL), {{4, 6}, {5, 6}, {4, 5}}},
        {"band UL", Reach("LINE2", 0, 1, 2, {5, 5}, DirType::UL), {{4, 4}, {5, 4}, {4, 5}}},
        // A value that is no direction neither moves nor adds side cells.
        {"band no direction",
         Reach("LINE2", 0, 1, 3, {5, 5}, static_cast<DirType>(8)),
         {{5, 5}, {5, 5}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cells, c.expected) << c.name;
    }
}

TEST(ActionEffectReachTest, CircleWalksRingsClockwiseEndingOnTheTopMiddle) {
    EXPECT_EQ(Reach("CIRCLE", 0, 0, 2, {5, 5}, DirType::DOWN),
              (Cells{{5, 5}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5}, {4, 4}, {5, 4}}));

    // A hollow ring of radius 2 around the anchor two steps to the right.
    const Cells ring = Reach("CIRCLE", 2, 2, 3, {5, 5}, DirType::RIGHT);
    const Grid anchor(7, 5);
    // A ring of radius r > 0 has 8 * r cells, so radius 2 gives 16. The walk starts one cell to
    // the right of the top middle, (8,3), and ends on it at (7,3).
    ASSERT_EQ(ring.size(), 16u);
    EXPECT_EQ(ring.front(), Grid(8, 3));
    EXPECT_EQ(ring.back(), Grid(7, 3));
    const std::set<std::pair<int, int>> distinct = [&] {
        std::set<std::pair<int, int>> cells;
        for (const Grid& cell : ring) {
            EXPECT_EQ(GameCommonFunc::GetDistanceCount(anchor, cell), 2);
            cells.insert({cell.x, cell.y});
        }
        return cells;
    }();
    // Sixteen different cells, all at distance 2, can only be the complete ring.
    EXPECT_EQ(distinct.size(), 16u);
    // Consecutive cells of a ring touch: the walk never jumps.
    for (size_t i = 1; i < ring.size(); ++i) {
        EXPECT_EQ(GameCommonFunc::GetDistanceCount(ring[i - 1], ring[i]), 1) << i;
    }

    // Radii 0 to 3 add up to 1 + 8 + 16 + 24 = 49, a full square of 7 by 7.
    EXPECT_EQ(Reach("CIRCLE", 0, 0, 4, {5, 5}, DirType::DOWN).size(), 49u);
    EXPECT_TRUE(Reach("CIRCLE", 0, 2, 1, {5, 5}, DirType::DOWN).empty());
    EXPECT_EQ(ActionEffectReach::RingCellCount(0, 4), 49u);
    // Negative radii add nothing, so only the centre cell of radius 0 is counted.
    EXPECT_EQ(ActionEffectReach::RingCellCount(-2, 1), 1u);
}

TEST(ActionEffectReachTest, AllIsEveryCellRowByRowAndIgnoresPositionAndRange) {
    const Cells cells = Reach("ALL", 3, 5, 1, {9, 9}, DirType::UL);
    ASSERT_EQ(cells.size(), 1024u);
    EXPECT_EQ(cells[0], Grid(0, 0));
    EXPECT_EQ(cells[1], Grid(1, 0));
    // The index is y * 32 + x on the 32 by 32 board, so 32 is the first cell of the second row.
    EXPECT_EQ(cells[32], Grid(0, 1));
    EXPECT_EQ(cells[1023], Grid(31, 31));
}

TEST(ActionEffectReachTest, RandomFormsDrawFromTheRingsWithoutReplacement) {
    kwtest::BoardServices services;
    services.Save().Param().m_randomSeed = 321;

    const Cells rings = Reach(services, "CIRCLE", 1, 0, 4, {10, 10}, DirType::DOWN);
    const Cells drawn = Reach(services, "RANDOM_20", 1, 0, 4, {10, 10}, DirType::DOWN, 42);
    // The rings hold 49 cells, enough for 20 draws. That all 20 differ shows that a drawn cell is
    // not put back.
    ASSERT_EQ(drawn.size(), 20u);
    std::set<std::pair<int, int>> distinct;
    for (const Grid& cell : drawn) {
        EXPECT_NE(std::find(rings.begin(), rings.end(), cell), rings.end());
        distinct.insert({cell.x, cell.y});
    }
    EXPECT_EQ(distinct.size(), 20u);

    // Drawing stops when the ring list runs out.
    const Cells few = Reach(services, "RANDOM_5", 0, 0, 1, {4, 4}, DirType::DOWN, 7);
    EXPECT_EQ(few, (Cells{{4, 4}}));
    const Cells ring = Reach(services, "RANDOM_20", 0, 1, 2, {4, 4}, DirType::DOWN, 7);
    // The ring of radius 1 has 8 cells, so a form that asks for 20 returns all 8 and stops.
    EXPECT_EQ(ring.size(), 8u);
    EXPECT_EQ(Reach(services, "RANDOM_5", 0, 1, 2, {4, 4}, DirType::DOWN, 7).size(), 5u);
}

TEST(ActionEffectReachTest, RandomFormsFollowTheSeedAndRestartTheRunSequence) {
    kwtest::BoardServices services;
    services.Save().Param().m_randomSeed = 555;

    const Cells first = Reach(services, "RANDOM_5", 0, 0, 3, {8, 8}, DirType::DOWN, 1234);
    services.Random().Range(0, 1000);  // whatever was drawn in between
    EXPECT_EQ(Reach(services, "RANDOM_5", 0, 0, 3, {8, 8}, DirType::DOWN, 1234), first);

    // The draws are exactly: re-seed with the seed, one index into what remains per cell.
    const Cells rings = Reach(services, "CIRCLE", 0, 0, 3, {8, 8}, DirType::DOWN);
    engine::Random replay(1234);
    Cells remaining = rings;
    Cells expected;
    for (int i = 0; i < 5; ++i) {
        // The upper bound is exclusive and shrinks with the list: 25 cells at first, then 24, down
        // to 21 for the fifth draw.
        const int index = replay.Range(0, static_cast<int>(remaining.size()));
        expected.push_back(remaining[static_cast<size_t>(index)]);
        // The erase keeps the order of the rest. Filling the gap with the last cell instead would
        // make later indices pick other cells.
        remaining.erase(remaining.begin() + index);
    }
    EXPECT_EQ(first, expected);

    // Afterwards the shared generator continues from the run's seed.
    engine::Random run(555);
    // This is the first number that the run's seed 555 gives. The shared generator must give the
    // same one after a random form, so each such draw restarts the run's sequence and does not
    // resume it where it was.
    const int next = run.Range(0, 1 << 30);
    Reach(services, "RANDOM_20", 0, 0, 3, {8, 8}, DirType::DOWN, 99);
    EXPECT_EQ(services.Random().Range(0, 1 << 30), next);

    // Different seeds give different picks for the same row (for these seeds).
    EXPECT_NE(Reach(services, "RANDOM_5", 0, 0, 3, {8, 8}, DirType::DOWN, 1), first);
}

TEST(ActionEffectReachTest, GetIntoReusesTheGivenList) {
    kwtest::BoardServices services;
    // The list starts with a stale cell, so the comparison also shows that old contents are
    // dropped and not added to.
    std::vector<Grid> cells{{99, 99}};
    ActionEffectReach::Get(services.Context(), *Row("LINE", 0, 1, 3), {5, 5}, DirType::LEFT, -1,
                           cells);
    EXPECT_EQ(cells, (Cells{{4, 5}, {3, 5}}));
}

}  // namespace
}  // namespace kw
