/*
 * Checks the rules for the player's saved state: items in the bag, counted special items,
 * statuses, memories, and what entering a map or retiring from a run changes. The item, status,
 * setting and map rows below are the tests' own, so the expected numbers can be worked out from
 * them. Most tests set the fields of m_param directly, make one call and compare the lists.
 * Methods that need master data get the fixture's store as an argument, while the short form of
 * SetupMap reads the installed root.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Analytics.h"
#include "engine/base/Log.h"
#include "save/SaveData.h"
#include "support/MasterFixture.h"

namespace {

using kw::SaveData;
using kw::StatusData;
using Parameter = SaveData::Parameter;
using Status = Parameter::Status;
using Item = Parameter::Item;
using SpecialItem = Parameter::SpecialItem;
using Memory = Parameter::Memory;

// The type decides where an added item goes: ids 1 and 2 are SPECIAL and are counted in a balance,
// ids 10 and 11 are ITEM and get an entry each in the bag.
const std::string kItems =
    "Id,Type,LevelDataId,IconIndex,ActionEffectId,"
    "EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "1,SPECIAL,0,0,0,-1,0,0,0,false\n"
    "2,SPECIAL,0,0,0,-1,0,0,0,false\n"
    "10,ITEM,0,0,0,-1,0,0,0,false\n"
    "11,ITEM,0,0,0,-1,0,0,0,false\n";

// Defense in three strengths (1 and 2 share a rank), one skill and one ailment.
const std::string kStatuses =
    "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
    "1,true,DEFENSE,1,5,1,0,0,0\n"
    "2,true,DEFENSE,1,7,1,0,0,0\n"
    "3,true,DEFENSE,2,4,2,0,0,0\n"
    "4,true,DEFENSE,0,9,1,0,0,0\n"
    "20,true,SKILLFUL,1,3,2,0,0,0\n"
    "30,false,POISON,1,5,1,0,0,0\n";

// Both limits are low enough to be passed in a few steps: a fourth special item exceeds 3, and 5 +
// 7 turns exceed 10.
const std::string kSettings =
    "Key,Param\n"
    "SpecialItemCountMax,3\n"
    "StatusMaxLimitTurn,10\n";

const std::string kMaps =
    "Id,IsDungeon,RandomId,BgmCueId,NameId\n"
    "1,false,1,0,0\n"
    "5,true,5,0,0\n";

// Keeps a copy of each event in the order sent, so a test can compare names and values afterwards.
class RecordedEvents final : public kw::Analytics {
public:
    struct Event {
        std::string name;
        Values values;
    };
    void SendEvent(const std::string& _name, const Values& _values) override {
        events.push_back({_name, _values});
    }
    std::vector<Event> events;
};

// Master tables and recorded analytics for every test; the seeds are the tests' own.
class SaveDataTest : public ::testing::Test {
protected:
    SaveDataTest()
        : m_master({{"ItemData", kItems},
                    {"StatusData", kStatuses},
                    {"CommonSettingData", kSettings},
                    {"MapData", kMaps}}) {}

    kwtest::MasterFixture m_master;
    RecordedEvents m_events;
    SaveData m_save;
    // A reference into m_save, declared after it so that it binds to a finished object. Changes
    // made by SetupMap and SetupRetire can be read through it.
    Parameter& m_param = m_save.m_param;
};

// Makes items with id 10 and param 0 from pairs of number and slot. The default box index of -1
// puts them in the bag; another index puts them in that storage box.
std::vector<Item> BagWith(const std::vector<std::pair<int, int>>& _numbersAndSlots,
                          int _boxIndex = -1) {
    std::vector<Item> items;
    for (const auto& [number, slot] : _numbersAndSlots) {
        items.emplace_back(number, 10, 0, _boxIndex, slot);
    }
    return items;
}

TEST_F(SaveDataTest, CreateItemTakesTheSmallestFreeNumberAndTheLowestFreeSlot) {
    struct Case {
        const char* name;
        std::vector<Item> bag;
        int number;
        int slot;
    };
    std::vector<Item> full;
    for (int index = 0; index < 100; ++index) {
        full.emplace_back(index, 10, 0, -1, index);
    }
    std::vector<Item> boxed = BagWith({{0, 0}, {1, 1}}, 3);
    // Numbers and slots are searched separately, each for its lowest gap. With numbers 0, 1, 3 in
    // slots 0, 1, 2 the new item gets number 2 and slot 3. Items in a box still use up their
    // numbers but leave the bag's slots free.
    const Case cases[] = {
        {"empty bag", {}, 0, 0},
        {"numbers 0, 1, 3", BagWith({{0, 0}, {1, 1}, {3, 2}}), 2, 3},
        {"number 0 free", BagWith({{1, 0}, {2, 1}}), 0, 2},
        {"slot 1 free", BagWith({{0, 0}, {1, 2}}), 2, 1},
        {"slot -1 holds no slot", BagWith({{0, -1}}), 1, 0},
        {"boxed items hold no slot but a number", boxed, 2, 0},
        {"all 100 slots taken", full, 100, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_param.m_userItems = test.bag;
        // With all slots taken an item is still returned, with slot -1, so a caller has to look at
        // the slot to learn that the bag is full.
        const Item item = m_param.CreateItem(11, 6, false);
        EXPECT_EQ(item, Item(test.number, 11, 6, -1, test.slot));
        EXPECT_EQ(m_param.m_userItems, test.bag) << "CreateItem must not add";
    }
}

TEST_F(SaveDataTest, RemovingAnItemFreesItsNumberAndSlot) {
    for (int index = 0; index < 3; ++index) {
        m_param.AddItem(m_master.Master(), 10, index, false);
    }
    EXPECT_EQ(m_param.m_userItems,
              (std::vector<Item>{{0, 10, 0, -1, 0}, {1, 10, 1, -1, 1}, {2, 10, 2, -1, 2}}));
    m_param.RemoveUserItem(7);  // nobody has number 7
    EXPECT_EQ(m_param.m_userItems.size(), 3u);
    m_param.RemoveUserItem(1);
    m_param.AddItem(m_master.Master(), 11, 9, false);
    ASSERT_EQ(m_param.m_userItems.size(), 3u);
    // The new item takes the number and slot that were freed, yet it is appended. The list is in
    // order of adding, not of number.
    EXPECT_EQ(m_param.m_userItems.back(), Item(1, 11, 9, -1, 1));
}

TEST_F(SaveDataTest, SpecialItemsAreCountedUpToTheCap) {
    m_param.AddItem(m_master.Master(), 1, 50, false);
    EXPECT_EQ(m_param.m_specialItems, (std::vector<SpecialItem>{{1, 1}})) << "param is not used";
    m_param.AddItem(m_master.Master(), 1, 0, false);
    EXPECT_EQ(m_param.m_specialItems, (std::vector<SpecialItem>{{1, 2}}));
    m_param.AddItem(m_master.Master(), 2, 0, false);
    m_param.AddItem(m_master.Master(), 1, 0, false);
    // The fourth one of id 1: the count went 1, 2, 3 and now stays at SpecialItemCountMax.
    m_param.AddItem(m_master.Master(), 1, 0, false);
    EXPECT_EQ(m_param.m_specialItems, (std::vector<SpecialItem>{{1, 3}, {2, 1}}));
    EXPECT_TRUE(m_param.m_userItems.empty());

    // A balance spent down to 0 keeps its entry and counts up again from there.
    m_param.m_specialItems[0].m_count = 0;
    m_param.AddItem(m_master.Master(), 1, 0, false);
    EXPECT_EQ(m_param.m_specialItems[0], SpecialItem(1, 1));
}

TEST_F(SaveDataTest, AnItemWithoutARowAddsNothing) {
    engine::LogCapture log;
    // Without a row the type is unknown, so the item goes neither to the bag nor to a balance.
    m_param.AddItem(m_master.Master(), 99, 0, false);
    EXPECT_TRUE(m_param.m_userItems.empty());
    EXPECT_TRUE(m_param.m_specialItems.empty());
    EXPECT_EQ(log.Count("Not Found:id = 99"), 1);
}

TEST_F(SaveDataTest, StatusesStackByTypeAndRank) {
    struct Case {
        const char* name;
        std::vector<Status> held;
        int added;
        bool result;
        std::vector<Status> after;
    };
    // A status is an id and its turns left. Ids 1 and 2 share a rank, so 2 + 7 gives 9 turns under
    // the held id, and 5 + 7 = 12 is cut to 10. Id 3 is stronger: it takes over the place of the
    // held one with its own 4 turns, not 8 + 4. The result is true for a new or a stronger status
    // and false when only turns grow or nothing changes.
    const Case cases[] = {
        {"none of the type held", {{30, 2}}, 1, true, {{30, 2}, {1, 5}}},
        {"same rank adds turns", {{1, 2}}, 2, false, {{1, 9}}},
        {"same rank caps turns", {{1, 5}}, 2, false, {{1, 10}}},
        {"same id is the same rank", {{1, 5}}, 1, false, {{1, 10}}},
        {"stronger replaces id and turns", {{30, 2}, {1, 8}}, 3, true, {{30, 2}, {3, 4}}},
        {"weaker changes nothing", {{3, 4}}, 4, false, {{3, 4}}},
        {"weaker than same-rank changes nothing", {{1, 1}}, 4, false, {{1, 1}}},
        {"held row missing is not of the type", {{99, 3}}, 1, true, {{99, 3}, {1, 5}}},
        {"unknown id changes nothing", {{1, 5}}, 77, false, {{1, 5}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_param.m_playerStatuses = test.held;
        EXPECT_EQ(m_param.AddStatus(m_master.Master(), test.added), test.result);
        EXPECT_EQ(m_param.m_playerStatuses, test.after);
    }
}

TEST_F(SaveDataTest, TwentyStatusesRefuseAnother) {
    // Nineteen entries leave room for one. They are all the same status, so the limit counts
    // entries and not kinds.
    m_param.m_playerStatuses.assign(19, Status(30, 1));
    EXPECT_TRUE(m_param.AddStatus(m_master.Master(), 1));
    EXPECT_EQ(m_param.m_playerStatuses.size(), 20u);
    const auto held = m_param.m_playerStatuses;
    // The limit is tested before type and rank. Id 3 would replace the held id 1 without making
    // the list longer, and is refused all the same.
    EXPECT_FALSE(m_param.AddStatus(m_master.Master(), 20));
    EXPECT_FALSE(m_param.AddStatus(m_master.Master(), 3)) << "not even a stronger one";
    EXPECT_EQ(m_param.m_playerStatuses, held);
}

TEST_F(SaveDataTest, GetStatusFindsTheFirstOfItsTypeAndSkipsMissingRows) {
    engine::LogCapture log;
    // Id 99 has no row, and ids 2 and 1 are both DEFENSE, so the first match for that type is at
    // index 2.
    m_param.m_playerStatuses = {{99, 1}, {30, 5}, {2, 6}, {1, 7}};
    const Status* defense = m_param.GetStatus(m_master.Master(), StatusData::Type::DEFENSE);
    ASSERT_NE(defense, nullptr);
    // The result points into the list itself, so adding or removing a status can leave it
    // dangling.
    EXPECT_EQ(defense, &m_param.m_playerStatuses[2]);
    EXPECT_EQ(m_param.GetStatus(m_master.Master(), StatusData::Type::POISON),
              &m_param.m_playerStatuses[1]);
    EXPECT_EQ(std::as_const(m_param).GetStatus(m_master.Master(), StatusData::Type::FIRE), nullptr);
    // Each search above starts at id 99 and may log it again, so the exact count is left open.
    EXPECT_GE(log.Count("Not Found:id = 99"), 1);
}

TEST_F(SaveDataTest, RemoveStatusRemovesAnyHeldStatusOfTheType) {
    // The id passed in serves to look up a type. Id 1 is DEFENSE, so the held id 3 is removed
    // although its rank differs.
    m_param.m_playerStatuses = {{30, 5}, {3, 4}};
    EXPECT_TRUE(m_param.RemoveStatus(m_master.Master(), 1));  // id 1 is not held, but its type is
    EXPECT_EQ(m_param.m_playerStatuses, (std::vector<Status>{{30, 5}}));
    EXPECT_FALSE(m_param.RemoveStatus(m_master.Master(), 1));
    // Id 77 has no row and therefore no type, so nothing can match.
    EXPECT_FALSE(m_param.RemoveStatus(m_master.Master(), 77));
    EXPECT_EQ(m_param.m_playerStatuses, (std::vector<Status>{{30, 5}}));
}

TEST_F(SaveDataTest, SelectCountGrowsWithTheSkillfulStatus) {
    EXPECT_EQ(m_param.GetSelectItemMaxCount(m_master.Master()), 1);
    EXPECT_EQ(m_param.GetEquipItemMaxCount(), 5);
    EXPECT_EQ(m_param.GetStatusMaxCount(), 20);
    // The base of 1 grows by the Param of the SKILLFUL row, 1 + 2 = 3. The Param of the DEFENSE
    // status is not added.
    m_param.m_playerStatuses = {{1, 3}, {20, 3}};
    EXPECT_EQ(m_param.GetSelectItemMaxCount(m_master.Master()), 3);
}

TEST_F(SaveDataTest, MemoriesStaySortedWithoutDuplicatesInListsOfFirstUse) {
    m_param.AddMemory(Memory::Type::ITEM, 4);
    m_param.AddMemory(Memory::Type::ENEMY, 7);
    m_param.AddMemory(Memory::Type::ENEMY, 3);
    m_param.AddMemory(Memory::Type::ENEMY, 7);
    m_param.AddMemory(Memory::Type::ITEM, 1);
    // There is one list per type, in the order the types were first used, and the ids within a
    // list are sorted. The second 7 is ignored.
    ASSERT_EQ(m_param.m_memories.size(), 2u);
    EXPECT_EQ(m_param.m_memories[0].m_type, Memory::Type::ITEM);
    EXPECT_EQ(m_param.m_memories[0].m_ids, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(m_param.m_memories[1].m_type, Memory::Type::ENEMY);
    EXPECT_EQ(m_param.m_memories[1].m_ids, (std::vector<int32_t>{3, 7}));
}

TEST_F(SaveDataTest, SetupMapEntersAKnownMapWithANewSeed) {
    // Set beforehand to show that entering a map leaves this index alone.
    m_param.m_mapRandomIndex = 2;
    m_save.SetupMap(5, 3, 417, m_master.Master());
    EXPECT_EQ(m_param.m_mapId, 5);
    EXPECT_EQ(m_param.m_mapStartId, 3);
    EXPECT_EQ(m_param.m_randomSeed, 417);
    EXPECT_EQ(m_param.m_mapRandomIndex, 2);

    engine::LogCapture log;
    const SaveData before = m_save;
    m_save.SetupMap(99, 1, 5, m_master.Master());
    // The map is looked up before any field is written, so an unknown id leaves the whole save as
    // it was.
    EXPECT_EQ(m_save, before);
    EXPECT_EQ(log.Count("Not Found:id = 99"), 1);
}

TEST_F(SaveDataTest, SetupMapSeedComesFromTheLocalClockMilliseconds) {
    // The form for the screens above the board reads the root's master data.
    m_master.InstallAsRoot();
    // The seed depends on the time of the call, so just its range of 0 to 999 can be checked, over
    // several calls.
    for (int attempt = 0; attempt < 20; ++attempt) {
        m_save.SetupMap(1, 1);
        EXPECT_GE(m_param.m_randomSeed, 0);
        EXPECT_LE(m_param.m_randomSeed, 999);
    }
}

TEST_F(SaveDataTest, RetireKeepsBestRecordsOverRunsAndResetsTheRun) {
    m_param.m_mapId = 5;
    m_param.m_mapRandomIndex = 2;
    m_param.m_mapStartId = 4;
    m_param.m_life = 12;
    m_param.m_lifeMax = 30;
    m_param.m_callProgress = 6;
    m_param.m_playerStatuses = {{1, 3}};
    // One item in the bag, one in the storage box.
    m_param.m_userItems = {{0, 10, 0, -1, 0}, {1, 10, 4, 3, -1}};
    m_param.m_specialItems = {{static_cast<int32_t>(SpecialItem::Type::Amber), 25}};
    m_param.AddMemory(Memory::Type::SCENARIO, 8);
    // The order is turns of this run, best turns, kills of this run, best kills. A best of -1
    // means that there is no record yet, so 40 has to be taken as the first one; a plain minimum
    // would keep -1.
    m_param.m_dungeonRecode = {40, -1, 6, -1};

    m_save.SetupRetire(7, 2, 417, m_events);

    EXPECT_EQ(m_param.m_mapId, 7);
    EXPECT_EQ(m_param.m_mapRandomIndex, 0);
    EXPECT_EQ(m_param.m_mapStartId, 2);
    EXPECT_TRUE(m_param.m_playerStatuses.empty());
    EXPECT_EQ(m_param.m_life, 0);
    EXPECT_EQ(m_param.m_lifeMax, -1);
    // The item in the bag is lost and the one in the box stays with its number. Special items and
    // memories also outlast the run.
    EXPECT_EQ(m_param.m_userItems, (std::vector<Item>{{1, 10, 4, 3, -1}}));
    EXPECT_EQ(m_param.m_specialItems, (std::vector<SpecialItem>{{1, 25}}));
    ASSERT_EQ(m_param.m_memories.size(), 1u);
    EXPECT_EQ(m_param.m_memories[0].m_ids, std::vector<int32_t>{8});
    EXPECT_EQ(m_param.m_randomSeed, 417);
    EXPECT_EQ(m_param.m_callProgress, 0);
    // The counts of the run go back to 0 once they have been compared with the records, 40 turns
    // and 6 kills.
    EXPECT_EQ(m_param.m_dungeonRecode, Parameter::DungeonRecode(0, 40, 0, 6));

    // A longer run with more kills: the best turn count stays, the kill count rises.
    m_param.m_lifeMax = 45;
    m_param.m_dungeonRecode.m_totalTurn = 55;
    m_param.m_dungeonRecode.m_killEnemyCount = 9;
    m_save.SetupRetire(1, 1, 417, m_events);
    EXPECT_EQ(m_param.m_dungeonRecode, Parameter::DungeonRecode(0, 40, 0, 9));

    // A shorter run with fewer kills: the best turn count falls, the kill count stays.
    m_param.m_dungeonRecode.m_totalTurn = 21;
    m_param.m_dungeonRecode.m_killEnemyCount = 2;
    m_save.SetupRetire(1, 2, 417, m_events);
    EXPECT_EQ(m_param.m_dungeonRecode, Parameter::DungeonRecode(0, 21, 0, 9));

    using Values = kw::Analytics::Values;
    // Each event carries the map and the life maximum from before the reset, so the new map id
    // passed to one call shows up in the next event: 5, then 7, then 1. The third reports -1
    // because nothing set the maximum after the second reset. In these calls start id 1 sends
    // Clear and start id 2 sends Retire.
    ASSERT_EQ(m_events.events.size(), 3u);
    EXPECT_EQ(m_events.events[0].name, "Retire");
    EXPECT_EQ(m_events.events[0].values, (Values{{"MapId", "5"}, {"LifeMax", "30"}}));
    EXPECT_EQ(m_events.events[1].name, "Clear");
    EXPECT_EQ(m_events.events[1].values, (Values{{"MapId", "7"}, {"LifeMax", "45"}}));
    EXPECT_EQ(m_events.events[2].name, "Retire");
    EXPECT_EQ(m_events.events[2].values, (Values{{"MapId", "1"}, {"LifeMax", "-1"}}));
}

}  // namespace
