#include "behaviour/EntranceOrder.h"

#include <algorithm>
#include <deque>

namespace kw {

namespace {

// The entrances under way, oldest first. One board plays at a time, and an entrance that never
// reaches its first turn still leaves the line when its sequence is destroyed.
struct Line {
    std::deque<std::uint64_t> waiting;
    std::uint64_t next = 1;
};

Line& TheLine() {
    static Line line;
    return line;
}

}  // namespace

EntranceTicket::EntranceTicket() : m_id(TheLine().next++) {
    TheLine().waiting.push_back(m_id);
}

EntranceTicket::~EntranceTicket() {
    Release();
}

bool EntranceTicket::IsFirst() const {
    const Line& line = TheLine();
    return !line.waiting.empty() && line.waiting.front() == m_id;
}

void EntranceTicket::Release() {
    std::deque<std::uint64_t>& waiting = TheLine().waiting;
    const auto found = std::find(waiting.begin(), waiting.end(), m_id);
    if (found != waiting.end()) {
        waiting.erase(found);
    }
}

}  // namespace kw
