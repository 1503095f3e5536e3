#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/LocalizeData.h"
#include "data/StatusData.h"

namespace kw {

class Analytics;
class MasterData;

// Everything the game keeps between sessions. Plain data with public fields: the field names
// and their order are also the keys and key order of the save file, so keep them in step with
// SaveJson.cpp. Every number is a 32-bit signed integer.
class SaveData {
public:
    class Parameter {
    public:
        // One active status of the player.
        class Status {
        public:
            Status() = default;
            Status(int32_t _id, int32_t _limitTurn) : m_id(_id), m_limitTurn(_limitTurn) {}
            bool operator==(const Status&) const = default;

            int32_t m_id = 0;         // StatusData row id
            int32_t m_limitTurn = 0;  // turns left
        };

        // One item carried in the bag, or kept in the storage box (ItemBox).
        class Item {
        public:
            Item() = default;
            Item(int32_t _id, int32_t _itemId, int32_t _param, int32_t _boxIndex,
                 int32_t _listIndex)
                : m_id(_id),
                  m_itemId(_itemId),
                  m_param(_param),
                  m_boxIndex(_boxIndex),
                  m_listIndex(_listIndex) {}
            bool operator==(const Item&) const = default;

            int32_t m_id = 0;          // unique among the bag's items
            int32_t m_itemId = 0;      // ItemData row id
            int32_t m_param = 0;       // the item's own value; 0 after it evolves
            int32_t m_boxIndex = -1;   // -1: in the bag; 0 and up: its slot in the box
            int32_t m_listIndex = -1;  // bag slot 0..99; -1 when no slot was free or boxed
        };

        // A counted special item. An entry stays when its count falls to 0.
        class SpecialItem {
        public:
            enum class Type : int32_t {
                Amber = 1,             // the premium currency; the count is the balance
                AdvertiseDisable = 2,  // owning an entry skips the advertisement
            };

            SpecialItem() = default;
            SpecialItem(int32_t _itemId, int32_t _count) : m_itemId(_itemId), m_count(_count) {}
            bool operator==(const SpecialItem&) const = default;

            int32_t m_itemId = 0;
            int32_t m_count = 0;
        };

        // The ids of one kind of encyclopedia entry seen, ascending, without duplicates.
        class Memory {
        public:
            enum class Type : int32_t { ENEMY = 0, ITEM = 1, SCENARIO = 2 };

            Memory() = default;
            explicit Memory(Type _type) : m_type(_type) {}
            bool operator==(const Memory&) const = default;

            Type m_type = Type::ENEMY;
            std::vector<int32_t> m_ids;
        };

        // Run records; -1 in a field means no value yet.
        class DungeonRecode {
        public:
            DungeonRecode() = default;
            DungeonRecode(int32_t _totalTurn, int32_t _totalTurnMin, int32_t _killEnemyCount,
                          int32_t _killEnemyCountMax)
                : m_totalTurn(_totalTurn),
                  m_totalTurnMin(_totalTurnMin),
                  m_killEnemyCount(_killEnemyCount),
                  m_killEnemyCountMax(_killEnemyCountMax) {}
            bool operator==(const DungeonRecode&) const = default;

            int32_t m_totalTurn = -1;          // turns on dungeon maps in the current run
            int32_t m_totalTurnMin = -1;       // lowest run total so far
            int32_t m_killEnemyCount = -1;     // enemies defeated in the current run
            int32_t m_killEnemyCountMax = -1;  // highest run count so far
        };

        enum class MoveInterfaceType : int32_t { TypeA = 0, TypeB = 1 };
        enum class FrameRateType : int32_t { F30 = 0, F60 = 1 };

        bool operator==(const Parameter&) const = default;

        // The rules below read the master tables. The board passes its own (_master); the
        // forms without it, for the screens above the board, read the root's master data.

        // Gains an item: an ordinary one goes to the bag, a special one is counted (capped at
        // the "SpecialItemCountMax" setting). An id without an item row adds nothing.
        void AddItem(const MasterData& _master, int32_t _itemId, int32_t _param, bool _isBox);
        void AddItem(int32_t _itemId, int32_t _param, bool _isBox);
        // A new bag item with the smallest free number and the lowest free slot (-1 when the
        // bag's 100 slots are all taken); it is not added.
        Item CreateItem(int32_t _itemId, int32_t _param, bool _isBox) const;
        // The lowest bag slot (0..99) no bag item uses; -1 when all are taken.
        int32_t FreeListIndex() const;
        // Removes the first bag item numbered _id, if any.
        void RemoveUserItem(int32_t _id);

        int32_t GetEquipItemMaxCount() const { return 5; }
        // 1, plus the parameter of the held SKILLFUL status's row.
        int32_t GetSelectItemMaxCount(const MasterData& _master) const;
        int32_t GetSelectItemMaxCount() const;
        int32_t GetStatusMaxCount() const { return 20; }

        // True when the status was newly added or replaced a weaker one of its type; a status
        // of the same rank adds its turns (capped at "StatusMaxLimitTurn") and gives false.
        bool AddStatus(const MasterData& _master, int32_t _id);
        bool AddStatus(int32_t _id);
        // Removes the held status of _id's status type (whatever its id); false when none.
        bool RemoveStatus(const MasterData& _master, int32_t _id);
        bool RemoveStatus(int32_t _id);
        // The first held status, in list order, whose row has status type _type; held statuses
        // without a row are skipped. nullptr when none matches. The pointer is into
        // m_playerStatuses and lives until that list next changes.
        Status* GetStatus(const MasterData& _master, StatusData::Type _type);
        const Status* GetStatus(const MasterData& _master, StatusData::Type _type) const;
        Status* GetStatus(StatusData::Type _type);
        const Status* GetStatus(StatusData::Type _type) const;

        // Records that _id of kind _type has been seen.
        void AddMemory(Memory::Type _type, int32_t _id);

        int32_t m_mapId = 0;
        int32_t m_mapRandomIndex = 0;
        int32_t m_mapStartId = 0;
        std::vector<Status> m_playerStatuses;
        int32_t m_life = 0;
        int32_t m_lifeMax = -1;  // -1: not set yet; the game scene fills it at set-up
        std::vector<Item> m_userItems;
        std::vector<SpecialItem> m_specialItems;
        std::vector<Memory> m_memories;
        DungeonRecode m_dungeonRecode;
        int32_t m_callProgress = 0;
        int32_t m_randomSeed = 0;  // seeds the board's random numbers for the current map
        LocalizeData::LanguageType m_language = LocalizeData::LanguageType::JA;
        MoveInterfaceType m_moveInterface = MoveInterfaceType::TypeA;
        FrameRateType m_frameRate = FrameRateType::F60;
        int32_t m_bgmVolume = 50;  // percent
        int32_t m_seVolume = 50;   // percent

    private:
        // Index in m_playerStatuses of the status GetStatus finds, or -1.
        int FindStatusIndex(const MasterData& _master, StatusData::Type _type) const;
    };

    bool operator==(const SaveData&) const = default;

    Parameter& Param() { return m_param; }
    const Parameter& Param() const { return m_param; }

    // Enters a map of _master and takes _randomSeed as its seed; an unknown map id changes
    // nothing. A board passes its own tables and the seed of its own clock, so that a simulated
    // run repeats; the two-argument form (the screens above the board) takes the root's master
    // data and the local clock's milliseconds (0 to 999).
    void SetupMap(int32_t _mapId, int32_t _mapStartId, int32_t _randomSeed,
                  const MasterData& _master);
    void SetupMap(int32_t _mapId, int32_t _mapStartId);
    // Ends the current run (records, the analytics event to _events) and moves to the given map
    // with _randomSeed; the two-argument form sends to the root's analytics and takes the local
    // clock's milliseconds.
    void SetupRetire(int32_t _mapId, int32_t _mapStartId, int32_t _randomSeed, Analytics& _events);
    void SetupRetire(int32_t _mapId, int32_t _mapStartId);

    // The local clock's milliseconds (0 to 999).
    static int32_t LocalClockMilliseconds();

    Parameter m_param;
};

}  // namespace kw
