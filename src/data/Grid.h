#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kw {

// The board is kBoardSize by kBoardSize cells; cell (x, y) has the index x + kBoardSize * y.
inline constexpr int32_t kBoardSize = 32;

// One board cell: column x (0 at the left) and row y (0 at the top, growing downwards).
// (-1, -1) is the no-cell marker.
struct Grid {
    int32_t x = 0;
    int32_t y = 0;

    constexpr Grid() = default;
    constexpr Grid(int32_t _x, int32_t _y) : x(_x), y(_y) {}
    static constexpr Grid Create(int32_t _x, int32_t _y) { return Grid(_x, _y); }

    constexpr Grid operator+(const Grid& _other) const { return {x + _other.x, y + _other.y}; }
    constexpr Grid operator-(const Grid& _other) const { return {x - _other.x, y - _other.y}; }
    constexpr bool operator==(const Grid& _other) const = default;
    constexpr bool Equals(const Grid& _other) const { return *this == _other; }

    static Grid up();
    static Grid down();
    static Grid right();
    static Grid left();
    static Grid upright();
    static Grid downright();
    static Grid downleft();
    static Grid upleft();

    static const Grid Up;
    static const Grid Down;
    static const Grid Right;
    static const Grid Left;
    static const Grid UpRight;
    static const Grid DownRight;
    static const Grid DownLeft;
    static const Grid UpLeft;
    // The no-cell marker.
    static const Grid None;
};

inline constexpr Grid Grid::Up{0, -1};
inline constexpr Grid Grid::Down{0, 1};
inline constexpr Grid Grid::Right{1, 0};
inline constexpr Grid Grid::Left{-1, 0};
inline constexpr Grid Grid::UpRight{1, -1};
inline constexpr Grid Grid::DownRight{1, 1};
inline constexpr Grid Grid::DownLeft{-1, 1};
inline constexpr Grid Grid::UpLeft{-1, -1};
inline constexpr Grid Grid::None{-1, -1};

inline Grid Grid::up() {
    return Up;
}
inline Grid Grid::down() {
    return Down;
}
inline Grid Grid::right() {
    return Right;
}
inline Grid Grid::left() {
    return Left;
}
inline Grid Grid::upright() {
    return UpRight;
}
inline Grid Grid::downright() {
    return DownRight;
}
inline Grid Grid::downleft() {
    return DownLeft;
}
inline Grid Grid::upleft() {
    return UpLeft;
}

// Whether _grid lies on the board: 0 <= x < kBoardSize and 0 <= y < kBoardSize.
constexpr bool IsOnBoard(Grid _grid) {
    return _grid.x >= 0 && _grid.x < kBoardSize && _grid.y >= 0 && _grid.y < kBoardSize;
}

struct GridHash {
    size_t operator()(const Grid& _grid) const noexcept {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(_grid.x)) << 32) |
                                     static_cast<uint32_t>(_grid.y));
    }
};

}  // namespace kw

template <>
struct std::hash<kw::Grid> : kw::GridHash {};
