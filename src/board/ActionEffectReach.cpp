/*
 * Turns an effect row's form, range and offset into the list of board cells it covers, seen from a
 * cell and a facing. Get picks the form: the whole board, a line one or three cells wide, full
 * rings, or a random pick out of those rings. The random forms build the same ring list as the
 * circle and then draw from it, so the order in which rings are walked decides which cells a seed
 * yields. They also use the board's shared generator, which is left seeded with the run's seed.
 */
#include "board/ActionEffectReach.h"

#include <algorithm>
#include <array>

#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using FormType = ActionEffectData::FormType;

struct SideDirs {
    DirType a;
    DirType b;
};

// The two side cells of a three-wide line, by facing. For a diagonal facing they are the
// orthogonal neighbours on the side that looks back towards the actor, so that the band has
// no holes.
constexpr SideDirs kLine2Sides[8] = {
    {DirType::RIGHT, DirType::LEFT},  // UP
    {DirType::RIGHT, DirType::LEFT},  // DOWN
    {DirType::UP, DirType::DOWN},     // RIGHT
    {DirType::UP, DirType::DOWN},     // LEFT
    {DirType::LEFT, DirType::DOWN},   // UR
    {DirType::LEFT, DirType::UP},     // DR
    {DirType::RIGHT, DirType::UP},    // DL
    {DirType::RIGHT, DirType::DOWN},  // UL
};

// Every board cell row by row from the top, each row from the left; built once and copied.
const std::array<Grid, kBoardSize * kBoardSize>& BoardCells() {
    static const auto cells = [] {
        std::array<Grid, kBoardSize * kBoardSize> all{};
        for (int32_t y = 0; y < kBoardSize; ++y) {
            for (int32_t x = 0; x < kBoardSize; ++x) {
                all[static_cast<size_t>(x + kBoardSize * y)] = Grid(x, y);
            }
        }
        return all;
    }();
    return cells;
}

// The end is exclusive, so 1 to 4 counts 3. An empty or reversed range gives 0 instead of wrapping
// to a huge size, and the subtraction is done in 64 bits so that extreme bounds cannot overflow.
size_t RangeCount(int32_t _start, int32_t _end) {
    return _end > _start ? static_cast<size_t>(static_cast<int64_t>(_end) - _start) : 0;
}

// Draws without replacement: each picked cell leaves the ring list, so no cell is returned twice.
void AppendRandom(const BoardContext& _context, const ActionEffectData::Table& _row, Grid _pos,
                  DirType _dir, int32_t _seed, size_t _drawCount, std::vector<Grid>& _cells) {
    // The ring list is scratch space reused from call to call; only the result is handed out.
    thread_local std::vector<Grid> rings;
    rings.clear();
    ActionEffectReach::AppendRings(GameCommonFunc::GetGrid(_pos, _dir, _row.Offset()),
                                   _row.RangeStart(), _row.RangeEnd(), rings);
    engine::Random& random = _context.Random();
    // Seeding right before the draws makes them independent of how often the generator was used
    // earlier.
    random.Seed(_seed);
    // A small range can hold fewer cells than asked for: radii 0 and 1 give 9, so a draw of 20
    // returns those 9 in random order.
    const size_t count = std::min(_drawCount, rings.size());
    _cells.reserve(_cells.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<size_t>(random.Range(0, static_cast<int>(rings.size())));
        _cells.push_back(rings[index]);
        // Erasing keeps the order of the remaining cells. Moving the last cell into the gap would
        // change what a given seed yields.
        rings.erase(rings.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Later draws of the run restart from the run's own seed.
    random.Seed(_context.Save().Param().m_randomSeed);
}

}  // namespace

std::vector<Grid> ActionEffectReach::Get(const BoardContext& _context,
                                         const ActionEffectData::Table& _row, Grid _pos,
                                         DirType _dir, int32_t _seed) {
    std::vector<Grid> cells;
    Get(_context, _row, _pos, _dir, _seed, cells);
    return cells;
}

// A form without a case here leaves the list empty.
void ActionEffectReach::Get(const BoardContext& _context, const ActionEffectData::Table& _row,
                            Grid _pos, DirType _dir, int32_t _seed, std::vector<Grid>& _cells) {
    _cells.clear();
    switch (_row.ActionFormType()) {
        case FormType::ALL: {
            const auto& board = BoardCells();
            _cells.assign(board.begin(), board.end());
            break;
        }
        case FormType::LINE:
            _cells.reserve(RangeCount(_row.RangeStart(), _row.RangeEnd()));
            for (int32_t i = _row.RangeStart(); i < _row.RangeEnd(); ++i) {
                // The offset shifts the range along the facing: range 1 to 4 with offset 1 gives
                // steps 2, 3 and 4.
                _cells.push_back(GameCommonFunc::GetGrid(_pos, _dir, i + _row.Offset()));
            }
            break;
        case FormType::LINE2: {
            const auto dirIndex = static_cast<int32_t>(_dir);
            // Guards the table lookup: a facing outside its eight entries gets the middle line
            // alone.
            const bool hasSides = dirIndex >= 0 && dirIndex < 8;
            _cells.reserve(RangeCount(_row.RangeStart(), _row.RangeEnd()) * 3);
            for (int32_t i = _row.RangeStart(); i < _row.RangeEnd(); ++i) {
                const Grid cell = GameCommonFunc::GetGrid(_pos, _dir, i + _row.Offset());
                _cells.push_back(cell);
                if (hasSides) {
                    const SideDirs& sides = kLine2Sides[dirIndex];
                    _cells.push_back(GameCommonFunc::GetGrid(cell, sides.a, 1));
                    _cells.push_back(GameCommonFunc::GetGrid(cell, sides.b, 1));
                }
            }
            break;
        }
        case FormType::CIRCLE:
            _cells.reserve(RingCellCount(_row.RangeStart(), _row.RangeEnd()));
            AppendRings(GameCommonFunc::GetGrid(_pos, _dir, _row.Offset()), _row.RangeStart(),
                        _row.RangeEnd(), _cells);
            break;
        case FormType::RANDOM_5:
            AppendRandom(_context, _row, _pos, _dir, _seed, 5, _cells);
            break;
        case FormType::RANDOM_20:
            AppendRandom(_context, _row, _pos, _dir, _seed, 20, _cells);
            break;
    }
}

// Must skip negative radii just as AppendRings does. Radii 0 to 2 give 1 + 8 + 16 = 25.
size_t ActionEffectReach::RingCellCount(int32_t _rangeStart, int32_t _rangeEnd) {
    size_t count = 0;
    for (int32_t r = std::max(_rangeStart, 0); r < _rangeEnd; ++r) {
        count += r == 0 ? 1 : static_cast<size_t>(8) * static_cast<size_t>(r);
    }
    return count;
}

void ActionEffectReach::AppendRings(Grid _anchor, int32_t _rangeStart, int32_t _rangeEnd,
                                    std::vector<Grid>& _cells) {
    const int32_t cx = _anchor.x;
    const int32_t cy = _anchor.y;
    for (int32_t r = std::max(_rangeStart, 0); r < _rangeEnd; ++r) {
        if (r == 0) {
            _cells.push_back(_anchor);
            continue;
        }
        // Each side starts one cell past the last corner, so no corner is added twice. Around (4,
        // 4), radius 1 runs (5,3), (5,4), (5,5), (4,5), (3,5), (3,4), (3,3), (4,3).
        for (int32_t x = cx + 1; x <= cx + r; ++x) {
            _cells.emplace_back(x, cy - r);
        }
        for (int32_t y = cy - r + 1; y <= cy + r; ++y) {
            _cells.emplace_back(cx + r, y);
        }
        for (int32_t x = cx + r - 1; x >= cx - r; --x) {
            _cells.emplace_back(x, cy + r);
        }
        for (int32_t y = cy + r - 1; y >= cy - r; --y) {
            _cells.emplace_back(cx - r, y);
        }
        for (int32_t x = cx - r + 1; x <= cx; ++x) {
            _cells.emplace_back(x, cy - r);
        }
    }
}

}  // namespace kw
