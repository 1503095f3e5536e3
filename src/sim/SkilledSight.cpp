/*
 * Copies the player, bag bar, enemies, gimmicks, items and walls out of the board in the
 * constructor, then answers what-if questions about that copy. Evaluate prices the player's own
 * blows with the least amounts, while ThreatAt and ReachOf price the enemies' blows with the
 * greatest, so both estimates lean to the careful side. HealOf and GiftOf score effects from the
 * master tables alone, apart from the corrosion status noted at construction. CanEnter and the
 * context handed to the reach and amount calculations still go to the live board, so a sight kept
 * past a change of the board mixes old cells with new state.
 */
#include "sim/SkilledSight.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "actors/gimmick/GimmickBase.h"
#include "actors/gimmick/GimmickManager.h"
#include "actors/item/ItemBase.h"
#include "actors/item/ItemManager.h"
#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerManager.h"
#include "app/GameBoard.h"
#include "behaviour/ActionBase.h"
#include "board/ActionEffectReach.h"
#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "board/ObjectActionData.h"
#include "data/ActionEffectData.h"
#include "data/EnemyData.h"
#include "data/GimmickData.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "data/PlayerData.h"
#include "data/StatusData.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using FormType = ActionEffectData::FormType;

// The alternatives of an amount ("2|3"); the one nearest to nothing is what a careful player
// counts on, the farthest what they fear.
std::vector<int32_t> Alternatives(const std::string& _text) {
    // An empty text still runs the loop once and gives a single 0, so the result has at least one
    // value and Least and Most can dereference their iterator unchecked. A part that is no number
    // counts as 0 too.
    std::vector<int32_t> values;
    std::size_t start = 0;
    while (start <= _text.size()) {
        // Without a further bar the end of the text closes the part, and start then moves past the
        // size to end the loop: for "2|3" the parts begin at 0 and 2, and start 4 is beyond size
        // 3.
        const std::size_t bar = std::min(_text.find('|', start), _text.size());
        values.push_back(std::atoi(_text.substr(start, bar - start).c_str()));
        start = bar + 1;
    }
    return values;
}

// Compares by distance from zero but returns the signed value, so it serves harm and healing
// alike: "2|3" gives 2 and "-3|-2" gives -2.
int32_t Least(const std::string& _text) {
    const std::vector<int32_t> values = Alternatives(_text);
    return *std::min_element(values.begin(), values.end(),
                             [](int32_t _a, int32_t _b) { return std::abs(_a) < std::abs(_b); });
}

// Compares signed values, unlike Least: "2|3" gives 3, and a healing "-3|-2" gives -2, which
// ReachOf then does not count as hurting.
int32_t Most(const std::string& _text) {
    const std::vector<int32_t> values = Alternatives(_text);
    return *std::max_element(values.begin(), values.end());
}

// Row by row position in m_walls. It does no range check, so the cell has to be on the board;
// IsWall tests that first.
std::size_t Index(Grid _grid) {
    return static_cast<std::size_t>(_grid.x + kBoardSize * _grid.y);
}

// Shapes whose cells are drawn on use. Evaluate refuses them because a hit cannot be counted on,
// while ShapeCells widens them to everything they might touch.
bool IsRandomForm(const ActionEffectData::Table& _row) {
    return _row.ActionFormType() == FormType::RANDOM_5 ||
           _row.ActionFormType() == FormType::RANDOM_20;
}

// The cells a shape may reach. A drawn shape may land anywhere within its rings, so all of them
// count (and drawing its cells would disturb the run's random generator).
std::vector<Grid> ShapeCells(const BoardContext& _context, const ActionEffectData::Table& _row,
                             Grid _from, DirType _dir) {
    if (!IsRandomForm(_row)) {
        return ActionEffectReach::Get(_context, _row, _from, _dir, -1);
    }
    // The rings lie around the cell Offset steps ahead of the user, not around the user itself, so
    // the facing matters even for a drawn shape.
    std::vector<Grid> rings;
    ActionEffectReach::AppendRings(GameCommonFunc::GetGrid(_from, _dir, _row.Offset()),
                                   _row.RangeStart(), _row.RangeEnd(), rings);
    return rings;
}

// The notice distance of an AI type ("P_R_C_4": 4), as the encyclopedia tells it.
int32_t NoticeOf(const std::string& _aiType) {
    // The number after the last underscore counts. No underscore, or a tail that reads as 0 or
    // less, gives 99, so an unreadable type is taken as noticing from far off rather than not at
    // all.
    const std::size_t last = _aiType.rfind('_');
    const int32_t notice = last == std::string::npos ? 99 : std::atoi(_aiType.c_str() + last + 1);
    return notice > 0 ? notice : 99;
}

// Both ends belong to the range: 50 and 56 are bosses, 49 and 57 are not.
bool IsBossId(int32_t _id) {
    return _id >= 50 && _id <= 56;
}

}  // namespace

// Reads the player first and the floor afterwards. Every list is filled here once and the queries
// are const, so pointers from FoeAt stay good as long as the sight itself does.
SkilledSight::SkilledSight(GameBoard& _board, const MasterData& _master)
    : m_board(_board), m_master(_master) {
    PlayerBase* player = _board.Player().Player();
    m_hasPlayer = player != nullptr && player->Basic() != nullptr;
    // Without a player the lists stay empty, the walls stay false and m_playerBasic stays null.
    // Evaluate and ThreatAt dereference that pointer when a blow lands on the player, so callers
    // need HasPlayer first.
    if (!m_hasPlayer) {
        return;
    }
    m_playerBasic = player->Basic();
    m_playerGrid = m_playerBasic->Grid();
    m_playerDir = player->Dir();
    m_playerAttributes = player->GetAttribute();
    // The -1 for a player without master data is accepted by Evaluate, which answers with nothing
    // for a negative effect.
    m_plainEffect = player->MasterData() != nullptr ? player->MasterData()->ActionEffectId() : -1;
    const SaveData::Parameter& param = _board.Save().Param();
    m_life = param.m_life;
    m_lifeMax = param.m_lifeMax;

    if (const StatusData* statuses = m_master.StatusData()) {
        for (const auto& status : param.m_playerStatuses) {
            // Statuses are kept by type, not by id, so several rows of one type answer the same
            // HasStatus question. An id without a row is dropped.
            if (const StatusData::Table* row = statuses->Find(status.m_id)) {
                m_statusTypes.push_back(static_cast<int32_t>(row->StatusType()));
            }
        }
    }
    for (const auto& item : param.m_userItems) {
        // Only items outside a box (box index -1) and in list places 0 to 4 are on the bar.
        // StepToward compares the size of this list with kBarSlots to tell whether there is room
        // to pick something up.
        if (item.m_boxIndex != -1 || item.m_listIndex < 0 || item.m_listIndex >= kBarSlots) {
            continue;
        }
        BarItem bar;
        bar.slot = item.m_listIndex;
        bar.itemId = item.m_itemId;
        bar.param = item.m_param;
        if (const ItemData* items = m_master.ItemData()) {
            if (const ItemData::Table* row = items->Find(item.m_itemId)) {
                bar.useEffect = row->ActionEffectId();
            }
        }
        // An item without a level row keeps eat effect -1 and cost 0, and HealOf gives 0 for that
        // effect.
        if (const auto* level = ItemRules::FindLevel(item.m_itemId, item.m_param)) {
            bar.eatEffect = level->EatActionEffectId();
            bar.cost = level->NecessaryMagic();
        }
        m_bar.push_back(bar);
    }

    for (EnemyBase* enemy : _board.Enemies().Enemies()) {
        if (enemy == nullptr || enemy->IsDelete() || enemy->Basic() == nullptr) {
            continue;
        }
        Foe foe;
        foe.key = enemy;
        foe.id = enemy->Basic()->Id();
        foe.grid = enemy->Basic()->Grid();
        foe.dir = enemy->Dir();
        // An enemy without a behaviour has no gauge to read; 1 keeps it on the list, where 0 would
        // drop it as fallen just below.
        foe.hp = enemy->Behaviour() != nullptr ? enemy->Behaviour()->HP() : 1;
        foe.isBoss = IsBossId(foe.id);
        // One that has fallen and only waits to leave the board is no foe any more.
        if (foe.hp <= 0) {
            continue;
        }
        // The great wall of a guardian lies open once it has fallen for good: what is left of
        // it neither strikes nor needs striking.
        if (foe.id == EnemyBase::kWallEnemyId &&
            _board.Core().GetObjectStatus(ObjectType::ENEMY, Grid(foe.grid.x, 0)) !=
                ObjectStatus::CLOSE) {
            continue;
        }
        if (const EnemyData::Table* row = enemy->MasterData()) {
            foe.attributes = row->Attributes();
            foe.notice = NoticeOf(row->AIType());
            // The order of this pair is the order the effects keep in the list; negative ids mean
            // no effect and are left out.
            for (const int32_t effect :
                 {row->SpecialActionEffectId(), row->NormalActionEffectId()}) {
                if (effect >= 0) {
                    foe.effects.push_back(effect);
                }
            }
        }
        m_foes.push_back(std::move(foe));
    }

    GameCore& core = _board.Core();
    // If the manager is missing or of another type, the cast gives null and the floor simply shows
    // no gimmicks.
    if (const auto* gimmicks =
            dynamic_cast<const GimmickManager*>(core.GetManager(ObjectType::GIMMICK))) {
        for (GimmickBase* gimmick : gimmicks->Gimmicks()) {
            if (gimmick == nullptr || gimmick->IsDelete() || gimmick->Basic() == nullptr) {
                continue;
            }
            const int32_t id = gimmick->Basic()->Id();
            // Every live gimmick goes on this list, also one that is added to the foes below, so a
            // creature can appear in both.
            m_gimmicks.push_back({id, gimmick->Basic()->Grid(), 0});
            // A creature of the floor strikes like an enemy but cannot be hurt.
            const GimmickData::Table* row = gimmick->MasterData();
            if (row != nullptr && row->AIType() != "-1" && row->NormalActionEffectId() >= 0) {
                Foe creature;
                creature.key = gimmick;
                creature.id = id;
                creature.grid = gimmick->Basic()->Grid();
                creature.dir = gimmick->Dir();
                // The creature keeps hp 0 and no attributes. That does no harm as long as this
                // flag is checked before either is used, as Evaluate and FoeAt do: with hp 0, any
                // hit on it would otherwise count as a kill.
                creature.isHurtable = false;
                creature.notice = NoticeOf(row->AIType());
                creature.effects.push_back(row->NormalActionEffectId());
                m_foes.push_back(std::move(creature));
            }
        }
    }
    for (ItemBase* item : _board.Items().Items()) {
        if (item != nullptr && !item->IsDelete() && item->Basic() != nullptr) {
            m_items.push_back({item->Basic()->Id(), item->Basic()->Grid(), item->Param()});
        }
    }
    for (int32_t y = 0; y < kBoardSize; ++y) {
        for (int32_t x = 0; x < kBoardSize; ++x) {
            const Grid grid(x, y);
            // Either layer closed makes a wall. Enemies are left out on purpose, so a path may be
            // planned through a cell an enemy stands on now; CanEnter decides about the very next
            // step.
            m_walls[Index(grid)] =
                core.GetObjectStatus(ObjectType::MAP, grid) == ObjectStatus::CLOSE ||
                core.GetObjectStatus(ObjectType::GIMMICK, grid) == ObjectStatus::CLOSE;
        }
    }
}

bool SkilledSight::HasStatus(int32_t _statusType) const {
    return std::find(m_statusTypes.begin(), m_statusTypes.end(), _statusType) !=
           m_statusTypes.end();
}

bool SkilledSight::IsWall(Grid _grid) const {
    // The board test has to come first: it keeps Index from being called with a cell outside the
    // array. Off the board counts as wall, which also bounds the search in StepToward.
    return !GameCommonFunc::IsEnableGrid(_grid) || m_walls[Index(_grid)];
}

bool SkilledSight::CanEnter(Grid _grid) const {
    // Asks the live board instead of m_walls, so the answer follows enemies and other objects as
    // they stand at the time of the call.
    return m_hasPlayer && m_board.Player().GetIsEnableWalk(_grid);
}

const SkilledSight::Foe* SkilledSight::FoeAt(Grid _grid) const {
    for (const Foe& foe : m_foes) {
        if (foe.grid == _grid && foe.isHurtable) {
            return &foe;
        }
    }
    return nullptr;
}

// Adds up the hits of every damage and death value per enemy first and turns the sums into damage
// and kills afterwards, since several values of one effect may strike the same enemy.
std::optional<SkilledSight::Outcome> SkilledSight::Evaluate(int32_t _effectId, Grid _from,
                                                            DirType _dir) const {
    const ActionEffectData* table = m_master.ActionEffectData();
    const ActionEffectData::Table* row =
        table != nullptr && _effectId >= 0 ? table->Find(_effectId) : nullptr;
    if (row == nullptr || IsRandomForm(*row)) {
        return std::nullopt;
    }
    // The cells are worked out once and shared by the requests of all values, which differ in
    // type, amount and attributes but not in shape.
    auto cells = std::make_shared<const std::vector<Grid>>(
        ActionEffectReach::Get(m_board.Context(), *row, _from, _dir, -1));
    Outcome outcome;
    std::map<const void*, int32_t> taken;
    for (const auto& value : row->Values()) {
        if (value.Type() != ValueType::DAMAGE && value.Type() != ValueType::DEATH) {
            continue;
        }
        const int32_t amount = Least(value.ParamString());
        const ObjectActionData request(
            row->Id(), value.Type(),
            std::make_shared<const std::vector<Attribute>>(value.Attributes()), _from, amount,
            std::string(ActionEffectData::kNone), -1, _from, -1, cells, -1);
        for (const Foe& foe : m_foes) {
            if (!foe.isHurtable || !request.IsReceive(foe.grid, foe.attributes)) {
                continue;
            }
            // Set as soon as an enemy would receive the request, even when the amount then comes
            // to 0, so hitsAny does not imply damage above 0.
            outcome.hitsAny = true;
            const ObjectBase::BasicData basic(foe.id, foe.grid);
            // Death takes the whole gauge whatever its parameter says. The floor of 0 for damage
            // keeps a negative amount from cancelling what another value of the effect takes.
            const int32_t hit =
                value.Type() == ValueType::DEATH
                    ? foe.hp
                    : std::max(0, request.GetActionParam(m_board.Context(), ObjectType::ENEMY,
                                                         basic, foe.dir, foe.attributes));
            taken[foe.key] += hit;
        }
        if (value.Type() == ValueType::DAMAGE &&
            request.IsReceive(m_playerGrid, m_playerAttributes)) {
            // Not floored at 0, unlike the hits on enemies: an effect that heals its user has to
            // come out negative here.
            outcome.selfHarm +=
                request.GetActionParam(m_board.Context(), ObjectType::PLAYER, *m_playerBasic,
                                       m_playerDir, m_playerAttributes);
        }
    }
    for (const Foe& foe : m_foes) {
        const auto found = taken.find(foe.key);
        if (found == taken.end()) {
            continue;
        }
        // Overkill earns nothing: two values of 2 on an enemy with 3 life sum to 4, which counts
        // as 3 damage and one kill.
        outcome.damage += std::min(found->second, foe.hp);
        if (found->second >= foe.hp) {
            ++outcome.kills;
        }
    }
    return outcome;
}

// Asks what the player would lose on _target, which need not be the cell it stands on, if the
// enemy used this one effect facing _dir. A drawn shape counts with all cells of its rings, so the
// result is a worst case.
int32_t SkilledSight::ThreatAt(const Foe& _foe, int32_t _effectId, DirType _dir,
                               Grid _target) const {
    const ActionEffectData* table = m_master.ActionEffectData();
    const ActionEffectData::Table* row =
        table != nullptr && _effectId >= 0 ? table->Find(_effectId) : nullptr;
    if (row == nullptr) {
        return 0;
    }
    auto cells = std::make_shared<const std::vector<Grid>>(
        ShapeCells(m_board.Context(), *row, _foe.grid, _dir));
    int32_t harm = 0;
    for (const auto& value : row->Values()) {
        if (value.Type() != ValueType::DAMAGE) {
            continue;
        }
        const ObjectActionData request(
            row->Id(), value.Type(),
            std::make_shared<const std::vector<Attribute>>(value.Attributes()), _foe.grid,
            Most(value.ParamString()), std::string(ActionEffectData::kNone), -1, _foe.grid, -1,
            cells, -1);
        if (request.IsReceive(_target, m_playerAttributes)) {
            // The amount is worked out for a player placed on _target, with the facing and
            // attributes it had when the sight was taken.
            const ObjectBase::BasicData basic(m_playerBasic->Id(), _target);
            // Each value is floored at 0 before it is added, so a healing part does not hide the
            // harm of another.
            harm += std::max(0, request.GetActionParam(m_board.Context(), ObjectType::PLAYER, basic,
                                                       m_playerDir, m_playerAttributes));
        }
    }
    return harm;
}

std::vector<Grid> SkilledSight::ReachOf(const Foe& _foe) const {
    std::vector<Grid> cells;
    const ActionEffectData* table = m_master.ActionEffectData();
    for (const int32_t effect : _foe.effects) {
        const ActionEffectData::Table* row = table != nullptr ? table->Find(effect) : nullptr;
        if (row == nullptr) {
            continue;
        }
        // An effect counts if at least one damage value has an alternative above 0: "0|2" does,
        // "-2" does not. Healing and pure status effects add no cells.
        const bool hurts =
            std::any_of(row->Values().begin(), row->Values().end(), [](const auto& _value) {
                return _value.Type() == ValueType::DAMAGE && Most(_value.ParamString()) > 0;
            });
        if (!hurts) {
            continue;
        }
        // Relies on the DirType values 0 to 7 being the eight directions.
        for (int dir = 0; dir < 8; ++dir) {
            for (const Grid cell :
                 ShapeCells(m_board.Context(), *row, _foe.grid, static_cast<DirType>(dir))) {
                // Cells off the board must go, since StepToward uses each cell as an array index.
                // Duplicates must go too: it adds kReachCost per entry, so a cell reached from two
                // facings would cost 6 more instead of 3.
                if (GameCommonFunc::IsEnableGrid(cell) &&
                    std::find(cells.begin(), cells.end(), cell) == cells.end()) {
                    cells.push_back(cell);
                }
            }
        }
    }
    return cells;
}

int32_t SkilledSight::HealOf(int32_t _effectId) const {
    const ActionEffectData* table = m_master.ActionEffectData();
    const ActionEffectData::Table* row =
        table != nullptr && _effectId >= 0 ? table->Find(_effectId) : nullptr;
    if (row == nullptr) {
        return 0;
    }
    int32_t heal = 0;
    bool curesCorrosion = false;
    for (const auto& value : row->Values()) {
        if (value.Type() == ValueType::DAMAGE) {
            // Healing is stored as negative damage, so subtracting turns it into life: "-3|-2"
            // counts as 2, the smaller gift.
            heal -= Least(value.ParamString());
        }
        if (value.Type() == ValueType::STATUS_REMOVE && m_master.StatusData() != nullptr) {
            // For a removal the parameter lists status ids, not amounts. One corrosion status
            // among them is enough to count as a cure.
            for (const int32_t id : Alternatives(value.ParamString())) {
                const StatusData::Table* status = m_master.StatusData()->Find(id);
                curesCorrosion =
                    curesCorrosion ||
                    (status != nullptr && status->StatusType() == StatusData::Type::CORROSION);
            }
        }
    }
    // Corrosion turns healing into harm: only what cures it is worth eating then.
    if (HasStatus(static_cast<int32_t>(StatusData::Type::CORROSION)) && !curesCorrosion) {
        return 0;
    }
    // A cure is worth at least 1, so it does not look useless when it restores no life. Without a
    // cure a harmful effect gives 0, not a negative number.
    return std::max(curesCorrosion ? 1 : 0, heal);
}

// Sums a rough score over the values of the gimmick's normal effect. StepToward passes over
// anything at 0 or below, and while the player is not hurt it also wants at least 2.
int32_t SkilledSight::GiftOf(int32_t _gimmickId) const {
    const GimmickData* gimmicks = m_master.GimmickData();
    const GimmickData::Table* gimmick = gimmicks != nullptr ? gimmicks->Find(_gimmickId) : nullptr;
    const ActionEffectData* table = m_master.ActionEffectData();
    const ActionEffectData::Table* row =
        gimmick != nullptr && table != nullptr && gimmick->NormalActionEffectId() >= 0
            ? table->Find(gimmick->NormalActionEffectId())
            : nullptr;
    if (row == nullptr) {
        return 0;
    }
    int32_t worth = 0;
    for (const auto& value : row->Values()) {
        switch (value.Type()) {
            case ValueType::DAMAGE:
                // Damage counts against the gift by its least amount and healing counts for it:
                // "-3" adds 3, "2" takes 2 away.
                worth -= Least(value.ParamString());
                break;
            case ValueType::LIFE_MAX:
                // A flat score whatever the amount, just enough to make the gimmick worth a detour
                // at good health.
                worth += 2;
                break;
            case ValueType::STATUS_REMOVE:
                worth += 1;
                break;
            case ValueType::STATUS_GET: {
                // Only a gift whose every draw is a boon is worth the detour.
                const StatusData* statuses = m_master.StatusData();
                for (const int32_t id : Alternatives(value.ParamString())) {
                    const StatusData::Table* status =
                        statuses != nullptr ? statuses->Find(id) : nullptr;
                    // One bad draw outweighs the good ones: two good statuses give 2, one good and
                    // one bad give -9. An id without a row counts as bad.
                    worth += status != nullptr && status->IsGood() ? 1 : -10;
                }
                break;
            }
            default:
                break;
        }
    }
    return worth;
}

}  // namespace kw
