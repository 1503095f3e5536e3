/*
 * Changes the save while it is in memory: entering a map, ending a run, and gaining or losing
 * items, statuses and memories. Forms without master data or a seed fetch them from GameServices
 * or the clock and forward to the full form, which does the work. Held statuses and items store
 * row ids, so type, rank and turns are looked up in the master tables, and an id without a row is
 * turned down before anything changes. Methods that add to or erase from a list invalidate
 * pointers into it, including those from GetStatus.
 */
#include "save/SaveData.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Analytics.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"

namespace kw {

namespace {

// nullptr covers both a missing status table and a missing row, so callers need only one test.
const StatusData::Table* FindStatusRow(const MasterData& _master, int32_t _id) {
    const StatusData* statuses = _master.StatusData();
    return statuses != nullptr ? statuses->Find(_id) : nullptr;
}

// A named setting read as a decimal integer; nothing (and a log line) when it is missing or
// not a number.
std::optional<int32_t> SettingInt(const MasterData& _master, std::string_view _key) {
    return CommonSettingData::IntSetting(_master.CommonSettingData(), _key, "SaveData");
}

}  // namespace

// Only the millisecond part of the local time is used; time zones shift whole minutes, so the
// system clock's milliseconds are the local clock's.
int32_t SaveData::LocalClockMilliseconds() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The remainder is taken before the cast because the full count since the epoch does not fit
    // 32 bits; a count ending in 123 gives 123.
    return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                                1000);
}

void SaveData::SetupMap(int32_t _mapId, int32_t _mapStartId) {
    SetupMap(_mapId, _mapStartId, LocalClockMilliseconds(), GameServices::Master());
}

void SaveData::SetupRetire(int32_t _mapId, int32_t _mapStartId) {
    SetupRetire(_mapId, _mapStartId, LocalClockMilliseconds(), GameServices::Events());
}

void SaveData::SetupMap(int32_t _mapId, int32_t _mapStartId, int32_t _randomSeed,
                        const MasterData& _master) {
    // The map is checked before the first write, so map, start and seed change together or not at
    // all.
    const MapData* maps = _master.MapData();
    if (maps == nullptr || maps->Find(_mapId) == nullptr) {
        return;
    }
    m_param.m_mapId = _mapId;
    m_param.m_mapStartId = _mapStartId;
    m_param.m_randomSeed = _randomSeed;
}

void SaveData::SetupRetire(int32_t _mapId, int32_t _mapStartId, int32_t _randomSeed,
                           Analytics& _events) {
    Parameter& param = m_param;
    // Map 1, start 1 is where the ending scenario sends a finished run.
    const bool cleared = _mapId == 1 && _mapStartId == 1;
    // The event must go out before the assignments below: it reports the map and the maximum life
    // of the run that is ending, and both are overwritten next.
    _events.SendEvent(cleared ? "Clear" : "Retire", {{"MapId", std::to_string(param.m_mapId)},
                                                     {"LifeMax", std::to_string(param.m_lifeMax)}});

    param.m_mapId = _mapId;
    param.m_mapRandomIndex = 0;
    param.m_mapStartId = _mapStartId;

    // Special items, memories and what lies in the storage box outlive the run; the bag goes.
    param.m_playerStatuses.clear();
    param.m_life = 0;
    param.m_lifeMax = -1;
    // Bag items have box index -1 and are dropped; boxed ones, at 0 and up, keep their number and
    // their place in the list.
    std::erase_if(param.m_userItems,
                  [](const Parameter::Item& _item) { return _item.m_boxIndex < 0; });

    param.m_randomSeed = _randomSeed;
    param.m_callProgress = 0;

    Parameter::DungeonRecode& recode = param.m_dungeonRecode;
    // -1 means no record yet, so the first total is taken as it is. Later only a lower one counts:
    // with a minimum of 120, a run of 95 turns makes it 95. This has to run before the total is
    // reset.
    if (recode.m_totalTurnMin == -1 || recode.m_totalTurn < recode.m_totalTurnMin) {
        recode.m_totalTurnMin = recode.m_totalTurn;
    }
    recode.m_totalTurn = 0;
    // The mirror case, where the higher count wins: a record of 7 and a run of 12 give 12.
    if (recode.m_killEnemyCountMax == -1 || recode.m_killEnemyCountMax < recode.m_killEnemyCount) {
        recode.m_killEnemyCountMax = recode.m_killEnemyCount;
    }
    recode.m_killEnemyCount = 0;
}

void SaveData::Parameter::AddItem(int32_t _itemId, int32_t _param, bool _isBox) {
    AddItem(GameServices::Master(), _itemId, _param, _isBox);
}

void SaveData::Parameter::AddItem(const MasterData& _master, int32_t _itemId, int32_t _param,
                                  bool _isBox) {
    const ItemData* items = _master.ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_itemId) : nullptr;
    if (row == nullptr) {
        return;
    }
    // Ordinary items are never merged: gaining the same id twice makes two records, each with its
    // own param. A special item has only a count, so _param is not used for it.
    if (row->ItemType() != ItemData::Table::Type::SPECIAL) {
        m_userItems.push_back(CreateItem(_itemId, _param, _isBox));
        return;
    }
    for (SpecialItem& special : m_specialItems) {
        if (special.m_itemId == _itemId) {
            special.m_count += 1;
            // The cap applies only when the setting can be read; otherwise the count keeps
            // growing. With a cap of 99, a count of 99 goes to 100 and back to 99.
            if (const auto countMax =
                    SettingInt(_master, CommonSettingData::KeySpecialItemCountMax)) {
                special.m_count = std::min(special.m_count, *countMax);
            }
            return;
        }
    }
    // No entry exists yet, so counting starts at 1; this path does not consult the cap.
    m_specialItems.emplace_back(_itemId, 1);
}

// _isBox is kept for the callers' sake: every item is made for the bag.
SaveData::Parameter::Item SaveData::Parameter::CreateItem(int32_t _itemId, int32_t _param,
                                                          bool /*_isBox*/) const {
    // Boxed items are in the same list and are tested too, so a new number never matches one lying
    // in the box. Numbers of removed items are used again: with 0, 1 and 3 taken, the result is 2.
    const auto usesNumber = [this](int32_t _number) {
        return std::any_of(m_userItems.begin(), m_userItems.end(),
                           [_number](const Item& _item) { return _item.m_id == _number; });
    };
    int32_t number = 0;
    while (usesNumber(number)) {
        ++number;
    }

    // Nothing is reserved here. Two calls without adding the first item in between give the same
    // number and slot.
    return Item(number, _itemId, _param, -1, FreeListIndex());
}

int32_t SaveData::Parameter::FreeListIndex() const {
    constexpr int32_t kSlotCount = 100;
    bool used[kSlotCount] = {};
    for (const Item& item : m_userItems) {
        // Boxed items take no bag slot. The range test also keeps a -1 or an oversized index from
        // a loaded save from writing outside the array.
        if (item.m_boxIndex == -1 && item.m_listIndex >= 0 && item.m_listIndex < kSlotCount) {
            used[item.m_listIndex] = true;
        }
    }
    for (int32_t index = 0; index < kSlotCount; ++index) {
        if (!used[index]) {
            return index;
        }
    }
    return -1;
}

void SaveData::Parameter::RemoveUserItem(int32_t _id) {
    // At most one record goes, and the others keep their numbers and slots, so the bag may be left
    // with a gap that FreeListIndex hands out next.
    const auto found = std::find_if(m_userItems.begin(), m_userItems.end(),
                                    [_id](const Item& _item) { return _item.m_id == _id; });
    if (found != m_userItems.end()) {
        m_userItems.erase(found);
    }
}

int32_t SaveData::Parameter::GetSelectItemMaxCount() const {
    return GetSelectItemMaxCount(GameServices::Master());
}

int32_t SaveData::Parameter::GetSelectItemMaxCount(const MasterData& _master) const {
    const Status* skillful = GetStatus(_master, StatusData::Type::SKILLFUL);
    if (skillful == nullptr) {
        return 1;
    }
    // A row parameter of 2 lets the player select 3 items; without a row the count falls back to
    // 1.
    const StatusData::Table* row = FindStatusRow(_master, skillful->m_id);
    return row != nullptr ? 1 + row->Param() : 1;
}

bool SaveData::Parameter::AddStatus(int32_t _id) {
    return AddStatus(GameServices::Master(), _id);
}

bool SaveData::Parameter::AddStatus(const MasterData& _master, int32_t _id) {
    // The limit is tested before the type is known, so with 20 statuses held even an upgrade or a
    // longer duration is refused.
    if (static_cast<int32_t>(m_playerStatuses.size()) >= GetStatusMaxCount()) {
        return false;
    }
    const StatusData::Table* row = FindStatusRow(_master, _id);
    if (row == nullptr) {
        return false;
    }
    // Looking for the type first keeps one entry per type: a held type is updated in place below
    // and only a new type is appended.
    Status* held = GetStatus(_master, row->StatusType());
    if (held == nullptr) {
        m_playerStatuses.emplace_back(_id, row->Turn());
        return true;
    }
    const StatusData::Table* heldRow = FindStatusRow(_master, held->m_id);
    if (heldRow == nullptr) {
        return false;
    }
    // The stronger status brings its own turns and the remaining ones are lost: rank 1 with 8
    // turns left, replaced by rank 2 with 5, leaves 5.
    if (heldRow->Rank() < row->Rank()) {
        held->m_id = _id;
        held->m_limitTurn = row->Turn();
        return true;
    }
    // Equal rank keeps the held id and adds up the turns: 8 left plus 5 is 13, or 10 under a cap
    // of 10.
    if (heldRow->Rank() == row->Rank()) {
        held->m_limitTurn += row->Turn();
        if (const auto turnMax = SettingInt(_master, CommonSettingData::KeyStatusMaxLimitTurn)) {
            held->m_limitTurn = std::min(held->m_limitTurn, *turnMax);
        }
    }
    // False does not mean unchanged: an extended status ends here as well as a weaker one, which
    // has no effect.
    return false;
}

bool SaveData::Parameter::RemoveStatus(int32_t _id) {
    return RemoveStatus(GameServices::Master(), _id);
}

bool SaveData::Parameter::RemoveStatus(const MasterData& _master, int32_t _id) {
    const StatusData::Table* row = FindStatusRow(_master, _id);
    if (row == nullptr) {
        return false;
    }
    const int index = FindStatusIndex(_master, row->StatusType());
    if (index < 0) {
        return false;
    }
    m_playerStatuses.erase(m_playerStatuses.begin() + index);
    return true;
}

// An index rather than a pointer serves both GetStatus forms and the erase in RemoveStatus. The
// type is not stored in the status, so each entry's row is looked up again.
int SaveData::Parameter::FindStatusIndex(const MasterData& _master, StatusData::Type _type) const {
    for (size_t index = 0; index < m_playerStatuses.size(); ++index) {
        const StatusData::Table* row = FindStatusRow(_master, m_playerStatuses[index].m_id);
        if (row != nullptr && row->StatusType() == _type) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

SaveData::Parameter::Status* SaveData::Parameter::GetStatus(const MasterData& _master,
                                                            StatusData::Type _type) {
    const int index = FindStatusIndex(_master, _type);
    return index >= 0 ? &m_playerStatuses[index] : nullptr;
}

const SaveData::Parameter::Status* SaveData::Parameter::GetStatus(const MasterData& _master,
                                                                  StatusData::Type _type) const {
    const int index = FindStatusIndex(_master, _type);
    return index >= 0 ? &m_playerStatuses[index] : nullptr;
}

SaveData::Parameter::Status* SaveData::Parameter::GetStatus(StatusData::Type _type) {
    return GetStatus(GameServices::Master(), _type);
}

const SaveData::Parameter::Status* SaveData::Parameter::GetStatus(StatusData::Type _type) const {
    return GetStatus(GameServices::Master(), _type);
}

void SaveData::Parameter::AddMemory(Memory::Type _type, int32_t _id) {
    auto memory = std::find_if(m_memories.begin(), m_memories.end(),
                               [_type](const Memory& _memory) { return _memory.m_type == _type; });
    if (memory == m_memories.end()) {
        m_memories.emplace_back(_type);
        // Appending may move the list's storage, which makes the old iterator invalid, so it is
        // taken anew from the end.
        memory = m_memories.end() - 1;
    }
    std::vector<int32_t>& ids = memory->m_ids;
    if (std::find(ids.begin(), ids.end(), _id) != ids.end()) {
        return;
    }
    ids.push_back(_id);
    // The new id is appended and then sorted into place: 2, 5, 9 with 4 added becomes 2, 4, 5, 9.
    std::sort(ids.begin(), ids.end());
}

}  // namespace kw
