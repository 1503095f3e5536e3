#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "sim/SkilledSight.h"

namespace kw {

class BoardSandbox;
class MasterData;

// A competent player for the balance simulator: it plays one command a turn through the
// sandbox's command face (step, turn in place, attack with a selection, eat, drop), deciding from
// what the board shows (SkilledSight). It strikes with the best item in reach (turning first,
// which costs the enemies nothing), eats when its life runs low, trades blows while its life
// allows and otherwise steps out of the reach of the enemies that have it in sight (an enemy
// strikes in the turn it winds up), picks up items and visits flowers that help, walks the
// cheapest way to the exit around walls, enemies and their reach, and seeks out the guardian of
// a floor that has no exit yet.
class SkilledPlayer {
public:
    SkilledPlayer(BoardSandbox& _sandbox, const MasterData& _master);

    // Gives the next command; false when there is nothing left it could do on this map.
    bool PlayTurn();
    // A new map: what was remembered of the old one means nothing there.
    void OnMapChange();
    // Why the last PlayTurn gave up ("no-way" ...).
    const std::string& StopName() const { return m_stopName; }

private:
    // The eight directions, clockwise from up (the order of the sandbox's direction keys).
    static constexpr std::array<DirType, 8> kDirs = {DirType::UP,   DirType::UR,   DirType::RIGHT,
                                                     DirType::DR,   DirType::DOWN, DirType::DL,
                                                     DirType::LEFT, DirType::UL};
    // The gimmick that leads down to the next floor.
    static constexpr int32_t kExitGimmickId = 1;

    struct Strike {
        DirType dir = DirType::DOWN;
        std::vector<int32_t> slots;  // empty: the plain attack
        SkilledSight::Outcome outcome;
        int32_t score = 0;
    };

    std::optional<Strike> BestStrike(const SkilledSight& _sight) const;
    // Life the enemies would take from the player standing on _cell at the end of this turn.
    int32_t IncomingAt(const SkilledSight& _sight, Grid _cell) const;
    // Whether the enemy has the player in sight and its blow, turned towards _cell, reaches it.
    bool Threatens(const SkilledSight::Foe& _foe, const SkilledSight& _sight, Grid _cell) const;
    std::optional<int32_t> HealSlot(const SkilledSight& _sight) const;
    // The first step of the cheapest way to any goal cell; nothing when none can be reached.
    std::optional<Grid> StepToward(const SkilledSight& _sight, const std::vector<Grid>& _goals,
                                   int32_t* _cost) const;
    std::vector<Grid> Goals(const SkilledSight& _sight) const;
    void Remember(const SkilledSight& _sight);
    void Walk(const SkilledSight& _sight, Grid _next);
    void Face(DirType _dir);
    void Note(const SkilledSight& _sight, const std::string& _what) const;

    // The sandbox's direction key of _dir (its keys run as kDirs does).
    static int StepIndex(DirType _dir);
    static std::size_t Index(Grid _grid);
    // What eating the item gives back, 0 for an item that gives nothing.
    static int32_t EatHeal(const SkilledSight& _sight, int32_t _itemId, int32_t _param);
    // Whether the floor shows its way down yet (before that, its guardian has to fall).
    static bool HasExit(const SkilledSight& _sight);

    BoardSandbox& m_sandbox;
    const MasterData& m_master;
    // Cells stood on this map: a flower gives once, so it is not sought again.
    std::set<std::size_t> m_visited;
    // How often each cell was stood on this map.
    std::array<int32_t, 1024> m_visits{};
    Grid m_previousCell = Grid::None;  // where the last walking step came from
    int32_t m_idleTurns = 0;
    int32_t m_retreats = 0;   // steps back in a row
    int32_t m_huntSteps = 0;  // turns spent going after a guardian since the last blow
    std::string m_stopName;
};

}  // namespace kw
