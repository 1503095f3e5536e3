#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/ObjectBase.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"

namespace kw {

class GameBoard;
class MasterData;

// What a player sees of the board at the start of a turn: the own cell, facing, life and bag,
// every enemy with its cell, facing and life gauge, the items and gimmicks on the floor and which
// cells are walls. Nothing hidden is read (no pending rolls, no behaviour state); the reach and
// amounts of an effect are what the encyclopedia and the reach preview show.
class SkilledSight {
public:
    static constexpr int32_t kBarSlots = 5;

    struct Foe {
        const void* key = nullptr;  // the same enemy from turn to turn
        int32_t id = 0;
        Grid grid;
        DirType dir = DirType::DOWN;
        int32_t hp = 0;
        std::vector<Attribute> attributes;
        // Special effect first, as the enemies try them.
        std::vector<int32_t> effects;
        int32_t notice = 99;     // how far off it notices the player
        bool isHurtable = true;  // creatures of the floor take no hits
        bool isBoss = false;
    };
    struct Thing {
        int32_t id = 0;
        Grid grid;
        int32_t param = 0;
    };
    struct BarItem {
        int32_t slot = 0;
        int32_t itemId = 0;
        int32_t param = 0;
        int32_t useEffect = -1;
        int32_t eatEffect = -1;
        int32_t cost = 0;  // life per use
    };

    // What one use of an effect would do from a cell and facing, as its shape and amounts show.
    struct Outcome {
        int32_t damage = 0;    // to enemies, least amounts
        int32_t kills = 0;     // enemies whose life the least amounts take
        int32_t selfHarm = 0;  // to the player; negative heals
        bool hitsAny = false;
    };

    SkilledSight(GameBoard& _board, const MasterData& _master);

    bool HasPlayer() const { return m_hasPlayer; }
    Grid PlayerGrid() const { return m_playerGrid; }
    DirType PlayerDir() const { return m_playerDir; }
    int32_t Life() const { return m_life; }
    int32_t LifeMax() const { return m_lifeMax; }
    int32_t PlainEffect() const { return m_plainEffect; }
    const std::vector<Foe>& Foes() const { return m_foes; }
    const std::vector<Thing>& Items() const { return m_items; }
    const std::vector<Thing>& Gimmicks() const { return m_gimmicks; }
    const std::vector<BarItem>& Bar() const { return m_bar; }
    // Whether the player's status line shows a status of that type (StatusData::Table::Type).
    bool HasStatus(int32_t _statusType) const;
    // Wall tiles and solid gimmicks (enemies are not counted: they move).
    bool IsWall(Grid _grid) const;
    // Whether the player could step onto the cell now (enemies and everything else counted).
    bool CanEnter(Grid _grid) const;
    const Foe* FoeAt(Grid _grid) const;

    // Effect _effectId used from _from facing _dir (seed _seed for shapes that draw); nothing when
    // the effect has no row or its shape is drawn at random (its cells cannot be known).
    std::optional<Outcome> Evaluate(int32_t _effectId, Grid _from, DirType _dir) const;
    // The cells an enemy's effect reaches from its cell facing _dir, and the most it takes from
    // the player there; 0 when it would not hurt the player.
    int32_t ThreatAt(const Foe& _foe, int32_t _effectId, DirType _dir, Grid _target) const;
    // Every cell the enemy could hurt the player on next turn but one, whichever way it turns.
    std::vector<Grid> ReachOf(const Foe& _foe) const;
    // Life an eat effect gives back (0 for none or harm); the worth of a floor gimmick's gift
    // (positive: heals or gives only good statuses, negative: hurts).
    int32_t HealOf(int32_t _effectId) const;
    int32_t GiftOf(int32_t _gimmickId) const;

private:
    GameBoard& m_board;
    const MasterData& m_master;
    bool m_hasPlayer = false;
    Grid m_playerGrid;
    DirType m_playerDir = DirType::DOWN;
    std::shared_ptr<ObjectBase::BasicData> m_playerBasic;
    std::vector<Attribute> m_playerAttributes;
    int32_t m_life = 0;
    int32_t m_lifeMax = 0;
    int32_t m_plainEffect = -1;
    std::vector<Foe> m_foes;
    std::vector<Thing> m_items;
    std::vector<Thing> m_gimmicks;
    std::vector<BarItem> m_bar;
    std::vector<int32_t> m_statusTypes;
    std::array<bool, 1024> m_walls{};
};

}  // namespace kw
