#pragma once

#include <cstdint>
#include <deque>

namespace kw {

// The entrances under way on one board, oldest first. Each board has its own line (in its
// context): two boards in one process must not wait for each other's entrances.
class EntranceLine {
public:
    EntranceLine() = default;
    EntranceLine(const EntranceLine&) = delete;
    EntranceLine& operator=(const EntranceLine&) = delete;

    // How many entrances hold a place.
    std::size_t Waiting() const { return m_waiting.size(); }

private:
    friend class EntranceTicket;

    std::deque<std::uint64_t> m_waiting;
    std::uint64_t m_next = 1;
};

// A place in the order in which objects entered the board. An entrance's first turn (noticing a
// target, turning, a random first step) waits until every object that entered before it has
// taken its own: the appearance animations and waits before it end in an order that depends on
// the frame time, and the draws from the game's generator must not.
class EntranceTicket {
public:
    explicit EntranceTicket(EntranceLine& _line);
    ~EntranceTicket();
    EntranceTicket(const EntranceTicket&) = delete;
    EntranceTicket& operator=(const EntranceTicket&) = delete;

    // Whether every earlier entrance has released its place.
    bool IsFirst() const;
    // Gives the place up (again at destruction: a board torn down mid-entrance releases it).
    void Release();

private:
    EntranceLine& m_line;
    std::uint64_t m_id = 0;
};

}  // namespace kw
