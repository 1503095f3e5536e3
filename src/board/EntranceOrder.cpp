#include "board/EntranceOrder.h"

#include <algorithm>

namespace kw {

// An entrance that never reaches its first turn still leaves the line when its sequence is
// destroyed (the ticket lives in that sequence's frame).
EntranceTicket::EntranceTicket(EntranceLine& _line) : m_line(_line), m_id(_line.m_next++) {
    m_line.m_waiting.push_back(m_id);
}

EntranceTicket::~EntranceTicket() {
    Release();
}

bool EntranceTicket::IsFirst() const {
    return !m_line.m_waiting.empty() && m_line.m_waiting.front() == m_id;
}

void EntranceTicket::Release() {
    std::deque<std::uint64_t>& waiting = m_line.m_waiting;
    const auto found = std::find(waiting.begin(), waiting.end(), m_id);
    if (found != waiting.end()) {
        waiting.erase(found);
    }
}

}  // namespace kw
