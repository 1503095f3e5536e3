#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/IconLists.h"

namespace engine {
class Random;
}

namespace kw {

class Analytics;
class BoardSound;
class EntranceLine;
class GameCommonFunc;
class MasterData;
class SaveData;
class SpriteAnimData;

// Everything a board reaches outside itself: the master tables, the run's save data, the run's
// random generator, analytics, the board's shared geometry service, its sound, its sprite
// animations and icon lists, the clock that stamps each new map's random seed, and the line of
// entrances under way. The board's owner (the game screen, the simulator, the sandbox, a test)
// fills one in and hands it to the board at set-up; the turn engine, the managers, each character
// and each behaviour read it from what they were handed. Nothing here is process-wide, so two
// boards in one process play side by side without seeing each other.
//
// A service the owner forgot is a wiring fault, not a state to play on: Require stops the
// program naming the service and who asked, instead of letting a stand-in generator or a
// dropped event make the run quietly irreproducible.
class BoardContext {
public:
    // Where a new map's random seed comes from: the game passes the local clock's milliseconds
    // (SaveData::LocalClockMilliseconds), the simulator a seeded sequence of its own.
    using Clock = std::function<int32_t()>;

    struct Services {
        MasterData* master = nullptr;
        SaveData* save = nullptr;
        engine::Random* random = nullptr;
        Analytics* analytics = nullptr;
        GameCommonFunc* common = nullptr;
        BoardSound* sound = nullptr;
        const SpriteAnimData* sprites = nullptr;
        // The bundle's icon lists, by IconLists::Kind.
        std::array<const IconData*, IconLists::kKindCount> icons{};
        Clock clock;
    };

    explicit BoardContext(Services _services);
    ~BoardContext();
    BoardContext(const BoardContext&) = delete;
    BoardContext& operator=(const BoardContext&) = delete;

    MasterData& Master() const;
    SaveData& Save() const;
    engine::Random& Random() const;
    Analytics& Events() const;
    GameCommonFunc& Common() const;
    BoardSound& Sound() const;
    const SpriteAnimData& Sprites() const;
    const IconData& Icons(IconLists::Kind _kind) const;
    // The seed of the next map (from the clock).
    int32_t NextMapSeed() const;
    EntranceLine& Entrances() const { return *m_entrances; }

    // The name of the first service not filled in, or empty when every one is there.
    std::string_view Missing() const;
    // Stops the program, naming _owner and the missing service, unless every service is there.
    void Require(std::string_view _owner) const;

private:
    Services m_services;
    std::unique_ptr<EntranceLine> m_entrances;
};

// What a board part that was never handed a context does: it stops and names itself. _owner
// is the part ("EnemyManager", a character's node name).
[[noreturn]] void MissingBoardContext(std::string_view _owner);

}  // namespace kw
