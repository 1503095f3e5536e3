#pragma once

#include <cstdint>

namespace kw {

// A place in the order in which objects entered the board. An entrance's first turn (noticing a
// target, turning, a random first step) waits until every object that entered before it has
// taken its own: the appearance animations and waits before it end in an order that depends on
// the frame time, and the draws from the game's generator must not.
class EntranceTicket {
public:
    EntranceTicket();
    ~EntranceTicket();
    EntranceTicket(const EntranceTicket&) = delete;
    EntranceTicket& operator=(const EntranceTicket&) = delete;

    // Whether every earlier entrance has released its place.
    bool IsFirst() const;
    // Gives the place up (again at destruction: a board torn down mid-entrance releases it).
    void Release();

private:
    std::uint64_t m_id = 0;
};

}  // namespace kw
