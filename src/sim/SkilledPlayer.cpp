#include "sim/SkilledPlayer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "board/GameCommonFunc.h"
#include "data/ActionEffectData.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "debug/BoardSandbox.h"
#include "engine/base/Log.h"
#include "save/ItemRules.h"

namespace kw {

namespace {

// Turns in a row without a way forward before the player gives the map up.
constexpr int32_t kIdleTurnsMax = 40;
constexpr int32_t kRetreatsMax = 2;
constexpr int32_t kHuntStepsMax = 10;
constexpr int32_t kHuntWaits = 4;

// What a carried item is worth to keep: its blow (least amounts) and what eating it gives back.
int32_t Worth(const MasterData& _master, const SkilledSight& _sight, int32_t _itemId,
              int32_t _param) {
    int32_t worth = 0;
    const ItemData* items = _master.ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_itemId) : nullptr;
    const ActionEffectData* effects = _master.ActionEffectData();
    if (row != nullptr && effects != nullptr && row->ActionEffectId() >= 0) {
        if (const ActionEffectData::Table* use = effects->Find(row->ActionEffectId())) {
            for (const auto& value : use->Values()) {
                const auto& attributes = value.Attributes();
                if (value.Type() == ActionEffectData::ValueType::DAMAGE &&
                    std::find(attributes.begin(), attributes.end(), Attribute::ENEMY) !=
                        attributes.end()) {
                    worth += 2 * std::max(0, std::atoi(value.ParamString().c_str()));
                }
            }
        }
    }
    if (const auto* level = ItemRules::FindLevel(_itemId, _param)) {
        worth += _sight.HealOf(level->EatActionEffectId());
    }
    return worth;
}

std::string Cell(Grid _grid) {
    return "(" + std::to_string(_grid.x) + "," + std::to_string(_grid.y) + ")";
}

}  // namespace

int SkilledPlayer::StepIndex(DirType _dir) {
    for (int i = 0; i < 8; ++i) {
        if (kDirs[static_cast<std::size_t>(i)] == _dir) {
            return i;
        }
    }
    return 4;
}

std::size_t SkilledPlayer::Index(Grid _grid) {
    return static_cast<std::size_t>(_grid.x + kBoardSize * _grid.y);
}

int32_t SkilledPlayer::EatHeal(const SkilledSight& _sight, int32_t _itemId, int32_t _param) {
    const auto* level = ItemRules::FindLevel(_itemId, _param);
    return level != nullptr ? _sight.HealOf(level->EatActionEffectId()) : 0;
}

bool SkilledPlayer::HasExit(const SkilledSight& _sight) {
    return std::any_of(
        _sight.Gimmicks().begin(), _sight.Gimmicks().end(),
        [](const SkilledSight::Thing& _gimmick) { return _gimmick.id == kExitGimmickId; });
}

void SkilledPlayer::Note(const SkilledSight& _sight, const std::string& _what) const {
    // The enemies close by, with their facing and a mark when they are winding up.
    std::string foes;
    for (const SkilledSight::Foe& foe : _sight.Foes()) {
        if (GameCommonFunc::GetDistanceCount(foe.grid, _sight.PlayerGrid()) <= 3) {
            foes += " foe " + std::to_string(foe.id) + Cell(foe.grid) + "d" +
                    std::to_string(StepIndex(foe.dir)) +
                    (Threatens(foe, _sight, _sight.PlayerGrid()) ? "!" : "");
        }
    }
    engine::Log::Debug("skilled: life " + std::to_string(_sight.Life()) + "/" +
                       std::to_string(_sight.LifeMax()) + " at " + Cell(_sight.PlayerGrid()) + " " +
                       _what + foes);
}

SkilledPlayer::SkilledPlayer(BoardSandbox& _sandbox, const MasterData& _master)
    : m_sandbox(_sandbox), m_master(_master) {}

void SkilledPlayer::OnMapChange() {
    m_idleTurns = 0;
    m_visited.clear();
    m_visits.fill(0);
    m_previousCell = Grid::None;
    m_retreats = 0;
    m_huntSteps = 0;
}

void SkilledPlayer::Remember(const SkilledSight& _sight) {
    m_visited.insert(Index(_sight.PlayerGrid()));
    ++m_visits[Index(_sight.PlayerGrid())];
}

bool SkilledPlayer::Threatens(const SkilledSight::Foe& _foe, const SkilledSight& _sight,
                              Grid _cell) const {
    // An enemy that has noticed the player turns to face it and, when its blow reaches, strikes
    // in the same turn; one that moved this turn does not strike, but nobody can tell which it
    // will do, so every reaching one is feared.
    if (GameCommonFunc::GetDistanceCount(_foe.grid, _sight.PlayerGrid()) > _foe.notice) {
        return false;
    }
    const DirType toward = GameCommonFunc::GetDir(_foe.grid, _cell);
    for (const int32_t effect : _foe.effects) {
        if (_sight.ThreatAt(_foe, effect, toward, _cell) > 0) {
            return true;
        }
    }
    return false;
}

int32_t SkilledPlayer::IncomingAt(const SkilledSight& _sight, Grid _cell) const {
    int32_t harm = 0;
    for (const SkilledSight::Foe& foe : _sight.Foes()) {
        if (!Threatens(foe, _sight, _cell)) {
            continue;
        }
        const DirType toward = GameCommonFunc::GetDir(foe.grid, _cell);
        int32_t most = 0;
        for (const int32_t effect : foe.effects) {
            most = std::max(most, _sight.ThreatAt(foe, effect, toward, _cell));
        }
        harm += most;
    }
    return harm;
}

std::optional<SkilledPlayer::Strike> SkilledPlayer::BestStrike(const SkilledSight& _sight) const {
    struct Choice {
        int32_t effect;
        std::vector<int32_t> slots;
        int32_t cost;
    };
    std::vector<Choice> choices;
    if (_sight.PlainEffect() >= 0) {
        choices.push_back({_sight.PlainEffect(), {}, 0});
    }
    for (const SkilledSight::BarItem& item : _sight.Bar()) {
        if (item.useEffect >= 0 &&
            ItemRules::IsUseAffordable(item.itemId, item.param, _sight.Life()) &&
            _sight.Life() - item.cost > _sight.LifeMax() / 4) {
            choices.push_back({item.useEffect, {item.slot}, item.cost});
        }
    }
    std::optional<Strike> best;
    for (const Choice& choice : choices) {
        for (const DirType dir : kDirs) {
            const auto outcome = _sight.Evaluate(choice.effect, _sight.PlayerGrid(), dir);
            if (!outcome || outcome->damage <= 0) {
                continue;
            }
            Strike strike;
            strike.dir = dir;
            strike.slots = choice.slots;
            strike.outcome = *outcome;
            // A kill counts most; life spent on the blow or lost to its own reach counts against.
            strike.score = 40 * outcome->kills + 4 * outcome->damage -
                           4 * std::max(0, outcome->selfHarm) - 3 * choice.cost +
                           (dir == _sight.PlayerDir() ? 1 : 0);
            if (!best || strike.score > best->score) {
                best = std::move(strike);
            }
        }
    }
    if (!best || best->outcome.kills > 0) {
        return best;
    }
    // Every blow of one attack lands before the enemies act: what the best blow leaves standing,
    // the other items that reach the same way strike too, as long as the life they cost can be
    // spared.
    int32_t spent = 0;
    for (const SkilledSight::BarItem& item : _sight.Bar()) {
        if (item.cost > 0 &&
            std::find(best->slots.begin(), best->slots.end(), item.slot) != best->slots.end()) {
            spent += item.cost;
        }
    }
    for (const Choice& choice : choices) {
        if (choice.slots.empty() || choice.slots == best->slots ||
            _sight.Life() - spent - choice.cost <= _sight.LifeMax() / 3) {
            continue;
        }
        const auto outcome = _sight.Evaluate(choice.effect, _sight.PlayerGrid(), best->dir);
        if (!outcome || outcome->damage <= 0 || outcome->selfHarm > 0) {
            continue;
        }
        if (best->slots.empty()) {
            // The plain blow has no slot: an item replaces it.
            best->slots = choice.slots;
        } else {
            best->slots.push_back(choice.slots.front());
        }
        spent += choice.cost;
        best->outcome.damage += outcome->damage;
    }
    return best;
}

std::optional<int32_t> SkilledPlayer::HealSlot(const SkilledSight& _sight) const {
    std::optional<int32_t> slot;
    int32_t bestHeal = 0;
    for (const SkilledSight::BarItem& item : _sight.Bar()) {
        const int32_t heal = _sight.HealOf(item.eatEffect);
        if (heal > bestHeal) {
            bestHeal = heal;
            slot = item.slot;
        }
    }
    return slot;
}

void SkilledPlayer::Face(DirType _dir) {
    m_sandbox.Step(StepIndex(_dir), true);
}

void SkilledPlayer::Walk(const SkilledSight& _sight, Grid _next) {
    // What to do with an item on the cell ahead is decided before the step, as the dialog asks.
    m_sandbox.SetConfirm(BoardSandbox::Confirm::TAKE);
    for (const SkilledSight::Thing& item : _sight.Items()) {
        if (item.grid != _next) {
            continue;
        }
        const bool hasRoom = static_cast<int32_t>(_sight.Bar().size()) < SkilledSight::kBarSlots;
        const int32_t heal = EatHeal(_sight, item.id, item.param);
        if (heal > 0 && (!hasRoom || _sight.Life() + heal <= _sight.LifeMax())) {
            m_sandbox.SetConfirm(BoardSandbox::Confirm::EAT);
        }
    }
    m_sandbox.Step(StepIndex(GameCommonFunc::GetDir(_sight.PlayerGrid(), _next)), false);
}

bool SkilledPlayer::PlayTurn() {
    m_stopName.clear();
    const SkilledSight sight(m_sandbox.Board(), m_master);
    if (!sight.HasPlayer()) {
        m_stopName = "no-way";
        return false;
    }
    Remember(sight);
    const int32_t incoming = IncomingAt(sight, sight.PlayerGrid());
    const int32_t life = sight.Life();
    const int32_t lifeMax = std::max(1, sight.LifeMax());

    // Eating takes no turn from the enemies: it comes first when the next blow could be too much.
    if (life * 10 <= lifeMax * 4 || life <= incoming + 1) {
        if (const auto slot = HealSlot(sight)) {
            Note(sight, "eats slot " + std::to_string(*slot + 1));
            m_sandbox.EatSlot(*slot);
            return true;
        }
    }

    const std::optional<Strike> strike = BestStrike(sight);
    const auto attack = [this, &sight](const Strike& _strike) {
        Note(sight, "strikes dir " + std::to_string(StepIndex(_strike.dir)) + " damage " +
                        std::to_string(_strike.outcome.damage) + " kills " +
                        std::to_string(_strike.outcome.kills) +
                        (_strike.slots.empty() ? std::string(" plain")
                                               : " slot " + std::to_string(_strike.slots[0] + 1)));
        if (_strike.dir != sight.PlayerDir()) {
            // Turning in place costs the enemies nothing; the blow comes next turn.
            Face(_strike.dir);
            return;
        }
        m_retreats = 0;
        m_huntSteps = 0;
        for (const int32_t slot : _strike.slots) {
            m_sandbox.ToggleSlot(slot);
        }
        m_sandbox.Attack();
    };
    // A blow lands before the enemies act: one that fells what threatens is free, any other is
    // a trade, worth it while the life left after the answer stays well clear of the end.
    if (strike &&
        (incoming == 0 || strike->outcome.kills > 0 || (life - incoming) * 10 > lifeMax * 4)) {
        attack(*strike);
        m_idleTurns = 0;
        return true;
    }

    const std::vector<Grid> goals = Goals(sight);
    // Backing off again and again only leads the chase round the floor: after a few steps the
    // fight is taken up.
    if (incoming > 0 && m_retreats < kRetreatsMax) {
        // Out of the reach of what wound up against this cell, the nearest to the goal first.
        std::optional<Grid> refuge;
        int32_t refugeCost = std::numeric_limits<int32_t>::max();
        for (const DirType dir : kDirs) {
            const Grid next = GameCommonFunc::GetGrid(sight.PlayerGrid(), dir, 1);
            if (!sight.CanEnter(next) || IncomingAt(sight, next) > 0) {
                continue;
            }
            int32_t distance = std::numeric_limits<int32_t>::max() / 2;
            for (const Grid goal : goals) {
                distance = std::min(distance, GameCommonFunc::GetDistanceCount(next, goal));
            }
            if (distance < refugeCost) {
                refugeCost = distance;
                refuge = next;
            }
        }
        if (refuge) {
            ++m_retreats;
            Note(sight, "steps back to " + Cell(*refuge) + " from " + std::to_string(incoming));
            Walk(sight, *refuge);
            return true;
        }
    }
    if (strike) {
        attack(*strike);
        m_idleTurns = 0;
        return true;
    }
    // Life low and nothing to fight: eating now keeps the next fight winnable.
    if (life * 10 <= lifeMax * 6) {
        if (const auto slot = HealSlot(sight)) {
            m_sandbox.EatSlot(*slot);
            return true;
        }
    }

    // A guardian that keeps leaping about is not caught by running after it: after a while of
    // chasing, the player stands its ground and lets it come.
    const bool isHunting = !HasExit(sight);
    if (isHunting && ++m_huntSteps > kHuntStepsMax) {
        if (m_huntSteps > kHuntStepsMax + kHuntWaits) {
            m_huntSteps = 0;
        }
        Note(sight, "stands its ground");
        m_sandbox.Attack();
        return true;
    }
    if (const std::optional<Grid> next = StepToward(sight, goals, nullptr)) {
        // A full bar makes room for a better find lying ahead: the least useful item goes.
        for (const SkilledSight::Thing& item : sight.Items()) {
            if (item.grid != *next ||
                static_cast<int32_t>(sight.Bar().size()) < SkilledSight::kBarSlots) {
                continue;
            }
            const SkilledSight::BarItem* worst = nullptr;
            int32_t worstWorth = 0;
            for (const SkilledSight::BarItem& carried : sight.Bar()) {
                const int32_t worth = Worth(m_master, sight, carried.itemId, carried.param);
                if (worst == nullptr || worth < worstWorth) {
                    worst = &carried;
                    worstWorth = worth;
                }
            }
            if (worst != nullptr && worstWorth < Worth(m_master, sight, item.id, item.param) &&
                m_sandbox.DropSlot(worst->slot)) {
                return true;
            }
        }
        m_idleTurns = 0;
        m_previousCell = sight.PlayerGrid();
        Note(sight, "walks to " + Cell(*next));
        Walk(sight, *next);
        return true;
    }
    // No way forward now: a plain blow lets the board move on (an enemy in the way walks off).
    if (++m_idleTurns > kIdleTurnsMax) {
        m_stopName = goals.empty() ? "no-exit" : "no-way";
        return false;
    }
    Note(sight, "waits");
    m_sandbox.Attack();
    return true;
}

}  // namespace kw
