/*
 * Hands out the services a board was given and ends the program when one that is asked for is
 * absent. The getters check their own pointer on each call, while Require runs through the whole
 * set by way of Missing, so a gap can show at set-up rather than in the middle of play.
 */
#include "board/BoardContext.h"

#include <cstdio>
#include <cstdlib>

#include "board/EntranceOrder.h"
#include "engine/base/Log.h"

namespace kw {

namespace {

// The text goes to the log and to stderr before the abort, which unwinds nothing and runs no
// destructors.
[[noreturn]] void Stop(const std::string& _text) {
    engine::Log::Error(_text);
    std::fprintf(stderr, "%s\n", _text.c_str());
    std::abort();
}

template <typename T>
T& Need(T* _service, const char* _name) {
    if (_service == nullptr) {
        Stop(std::string("board context has no ") + _name);
    }
    return *_service;
}

}  // namespace

// The services stay owned by whoever filled them in and must outlive the context; the entrance
// line is the context's own.
BoardContext::BoardContext(Services _services)
    : m_services(std::move(_services)), m_entrances(std::make_unique<EntranceLine>()) {}

// Defined here because deleting the entrance line needs its full type, which the header just
// declares.
BoardContext::~BoardContext() = default;

MasterData& BoardContext::Master() const {
    return Need(m_services.master, "master data");
}

SaveData& BoardContext::Save() const {
    return Need(m_services.save, "save data");
}

engine::Random& BoardContext::Random() const {
    return Need(m_services.random, "random generator");
}

Analytics& BoardContext::Events() const {
    return Need(m_services.analytics, "analytics");
}

GameCommonFunc& BoardContext::Common() const {
    return Need(m_services.common, "common functions");
}

BoardSound& BoardContext::Sound() const {
    return Need(m_services.sound, "board sound");
}

const SpriteAnimData& BoardContext::Sprites() const {
    return Need(m_services.sprites, "sprite animations");
}

const IconData& BoardContext::Icons(IconLists::Kind _kind) const {
    return Need(m_services.icons[static_cast<std::size_t>(_kind)], "icon list");
}

// The clock is a std::function, not a pointer, so it has its own check; calling an empty one would
// throw.
int32_t BoardContext::NextMapSeed() const {
    if (!m_services.clock) {
        Stop("board context has no clock");
    }
    return m_services.clock();
}

// A service added to Services needs a check here too, or Require lets its absence pass. The
// returned names are literals, so the view stays valid.
std::string_view BoardContext::Missing() const {
    if (m_services.master == nullptr) {
        return "master data";
    }
    if (m_services.save == nullptr) {
        return "save data";
    }
    if (m_services.random == nullptr) {
        return "random generator";
    }
    if (m_services.analytics == nullptr) {
        return "analytics";
    }
    if (m_services.common == nullptr) {
        return "common functions";
    }
    if (m_services.sound == nullptr) {
        return "board sound";
    }
    if (m_services.sprites == nullptr) {
        return "sprite animations";
    }
    // One absent list is enough to report, and the name does not tell which kind it was.
    for (const IconData* icons : m_services.icons) {
        if (icons == nullptr) {
            return "icon list";
        }
    }
    if (!m_services.clock) {
        return "clock";
    }
    return {};
}

void BoardContext::Require(std::string_view _owner) const {
    const std::string_view missing = Missing();
    if (!missing.empty()) {
        Stop(std::string(_owner) + ": board context has no " + std::string(missing));
    }
}

void MissingBoardContext(std::string_view _owner) {
    Stop(std::string(_owner) + ": no board context was handed in at set-up");
}

}  // namespace kw
