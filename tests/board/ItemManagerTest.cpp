/*
 * Drives the item manager on a small board with walls and a walking player, and checks how items
 * are placed, asked for, changed and removed. Items enter through AddBasic, AddDrop or
 * AddMapOption, play a 12-frame landing and then lie open on their cell. The manager answers
 * Action and Receive through a report callback, which the fixture stores in m_reports, while
 * player moves only raise a counter. Helpers hide the frame stepping: Add waits for a landing,
 * Step for the player's arrival, and ItemPass expects its report without any frame. List order
 * matters throughout, because Delete takes a position in Items().
 */
#include "actors/item/ItemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/IconLists.h"
#include "data/MapOptionData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "spriteanim/SpriteAnimObject.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/MasterFixture.h"
#include "support/Sheets.h"
#include "support/SpriteAnimFixture.h"

namespace kw {
namespace {

using kwtest::TestChara;
using kwtest::TestCharaManager;
using kwtest::WallManager;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using ValueType = ActionEffectData::ValueType;

// Rows 10, 11 and 12 are the ordinary items that a change may draw; 1 and 2 are special and must
// not come up. Rows 10 and 12 share icon index 2 and only row 11 uses 1, so the icon tells 11 from
// the others but not 10 from 12.
const std::string kItems =
    "Id,ItemType,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
    "InfoTextId,EnableSoundRoom\n"
    "1,SPECIAL,1,0,-1,-1,0,0,0,false\n"
    "10,ITEM,1,2,-1,11,30,0,0,false\n"
    "11,ITEM,1,1,-1,-1,0,0,0,false\n"
    "12,ITEM,1,2,-1,-1,0,0,0,false\n"
    "2,SPECIAL,1,1,-1,-1,0,0,0,true\n";
// A single level row is enough because every item row above points to level data 1.
const std::string kLevels =
    "Id,Level1,Param1,Magic1,Eat1,Level2,Param2,Magic2,Eat2,Level3,Param3,Magic3,Eat3\n"
    "1,1,0,2,-1,2,10,3,-1,3,30,5,-1\n";
// Equal minimum and maximum counts fix how many items a successful roll gives, so only the choice
// between ids 10 and 11 stays random.
const std::string kDrops =
    "Id,MinCount,MaxCount,Rate,Id1,Weight1,Id2,Weight2\n"
    "5,3,3,100,10,1,11,1\n"  // always three items
    "6,2,2,0,10,1\n";        // never anything

// One call of the report callback. An empty datas is still an answer: it says the manager is done
// and asks for nothing.
struct Report {
    ObjectType type;
    std::vector<ObjectActionData> datas;
};

// A board with walls, a walking stand-in for the player (solid on its cell, as the player is)
// and the item manager making items from the shipped item template, with a three-entry item
// icon list installed.
class ItemManagerTest : public ::testing::Test {
protected:
    // Builds the world in layers: templates and widgets, then the managers with their contexts,
    // and last the callbacks that join them. The callbacks capture this and read the manager
    // pointers when called, so they see the managers created above them.
    ItemManagerTest()
        : m_master({{"ItemData", kItems}, {"ItemLevelData", kLevels}, {"ItemDropData", kDrops}}),
          m_anims({{ItemBase::kSSName, kwtest::SpriteAnimFixture::Character(2, 6)},
                   {"chara", kwtest::SpriteAnimFixture::Character()}}),
          m_ssContent(m_board.Scene().CreateNode("SSContent")),
          m_uiContent(m_board.Scene().CreateNode("UIContent")),
          m_icons({IconData::Data(SpriteRef::Cell("item_icons", "icon0"), "item_icon0"),
                   IconData::Data(SpriteRef::Cell("item_icons", "icon1"), "item_icon1"),
                   IconData::Data(SpriteRef::Cell("item_icons", "icon2"), "item_icon2")}) {
        // The two content nodes get different layers, so the later check for layer 8 on an icon
        // tells the board's content from the UI's.
        m_ssContent.SetLayer(8);
        m_uiContent.SetLayer(5);
        m_board.Services().UseIcons(IconLists::Kind::ITEM, m_icons);
        ItemManager::RegisterWidgets(m_board.Templates());
        CharaBase::RegisterWidget<TestChara>(m_board.Templates(), "TestChara");
        m_board.AddContentTemplate("Character");
        m_board.AddContentTemplate("Item");
        m_board.AddTemplate("Player",
                            R"({"template": "Character", "widgets": [{"type": "TestChara"}]})");

        m_map = &m_board.Scene().CreateNode("Map").AddComponent<WallManager>();
        m_player = &m_board.Scene().CreateNode("Player").AddComponent<TestCharaManager>();
        m_player->SetObjectTemplate(m_board.Templates(), "Player");
        m_player->SetContentTransforms(&m_ssContent, &m_uiContent);
        m_items = &m_board.Scene().CreateNode("Item").AddComponent<ItemManager>();
        m_board.UseMaster(m_master.Master());
        m_board.UseSprites(m_anims.Data());
        m_map->SetContext(m_board.Context());
        m_player->SetContext(m_board.Context());
        m_items->SetContext(m_board.Context());
        m_items->SetObjectTemplate(m_board.Templates(), "Item");
        m_items->SetContentTransforms(&m_ssContent, &m_uiContent);

        // Kinds without a manager on this board, such as enemies, give null.
        GetManagerFunc lookup = [this](ObjectType _type) -> ObjectManagerBase* {
            switch (_type) {
                case ObjectType::MAP:
                    return m_map;
                case ObjectType::PLAYER:
                    return m_player;
                case ObjectType::ITEM:
                    return m_items;
                default:
                    return nullptr;
            }
        };
        auto report = [this](ObjectType _type, std::vector<ObjectActionData> _datas) {
            m_reports.push_back({_type, std::move(_datas)});
        };
        // The call is flattened to three numbers, type, id and growth, so that tests can compare
        // whole lists of clicks.
        auto info = [this](ObjectType _type, int32_t _id, int32_t _param) {
            m_infos.push_back({static_cast<int32_t>(_type), _id, _param});
        };
        m_map->Initialize(report, lookup, {}, {});
        // Player reports are only counted. Keeping them out of m_reports lets ItemPass demand
        // exactly one new entry, whatever the player did before.
        m_player->Initialize(
            [this](ObjectType, std::vector<ObjectActionData>) { ++m_playerReports; }, lookup, {},
            {});
        m_items->Initialize(report, lookup, info, {});
    }

    // Places item _id and lets it land; the item, or null when it found no cell.
    ItemBase* Add(int32_t _id, Grid _grid, int32_t _param = 0) {
        // Whether an item was made is read from the list's growth, and the new one is taken from
        // the back. Both callbacks must have fired after the landing time even when no item was
        // placed.
        const size_t before = m_items->Items().size();
        int first = 0;
        int second = 0;
        m_items->AddBasic(
            _id, _grid, _param, [&] { ++first; },
            [&] {
                EXPECT_EQ(first, 1);
                ++second;
            });
        m_board.Frames(kLandingFrames);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        return m_items->Items().size() > before ? m_items->Items().back() : nullptr;
    }

    // Returns without running a frame; the character is in the list as soon as AddBasic returns.
    TestChara* PlacePlayer(Grid _grid) {
        m_player->AddBasic(1, _grid, 0, {}, {});
        return m_player->CharaList().back();
    }

    // The player steps one cell and arrives.
    void Step(DirType _dir) {
        // Arrival is recognised by a new player report, so an item pass after this sees the player
        // on the new cell. The ASSERT leaves only this helper: the calling test goes on after a
        // failed step.
        const int before = m_playerReports;
        m_player->Action(*m_board.Common().GetMoveParam(_dir, SpeedType::LOW));
        ASSERT_TRUE(m_board.Loop().RunUntil([&] { return m_playerReports > before; }, 60));
    }

    // One item pass: the requests of the single report it gives.
    std::vector<ObjectActionData> ItemPass() {
        // No frame is run here, so the manager has to report inside Action itself. The early
        // return keeps a missing report from reading the back of an empty list.
        const size_t before = m_reports.size();
        m_items->Action(*m_board.Common().GetMoveParam(DirType::DOWN, SpeedType::LOW));
        EXPECT_EQ(m_reports.size(), before + 1);
        if (m_reports.size() != before + 1) {
            return {};
        }
        EXPECT_EQ(m_reports.back().type, ObjectType::ITEM);
        return m_reports.back().datas;
    }

    // Builds a CHANGE request aimed at one cell. Tests vary just the cell and the attributes, the
    // two things that decide whether an item is reached.
    static ObjectActionData Change(Grid _cell, std::vector<Attribute> _attributes) {
        return ObjectActionData(
            -1, ValueType::CHANGE,
            std::make_shared<const ObjectActionData::AttributeList>(std::move(_attributes)),
            Grid::None, 0, "-1", -1, Grid::None, -1,
            std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{_cell}),
            -1);
    }

    // Ids in list order, so an index into this result is also a valid position for Delete.
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const ItemBase* item : m_items->Items()) {
            ids.push_back(item->Basic()->Id());
        }
        return ids;
    }

    // Animation 0 of the test item lasts 6 frames at 30 fps: 12 game frames.
    static constexpr int kLandingFrames = 12;

    // The board comes first because the two content references below are taken from its scene
    // during construction. The manager pointers refer to components on scene nodes and are not
    // deleted here.
    kwtest::BoardScene m_board;
    kwtest::MasterFixture m_master;
    kwtest::SpriteAnimFixture m_anims;
    engine::Node& m_ssContent;
    engine::Node& m_uiContent;
    IconData m_icons;
    WallManager* m_map = nullptr;
    TestCharaManager* m_player = nullptr;
    ItemManager* m_items = nullptr;
    std::vector<Report> m_reports;
    int m_playerReports = 0;
    std::vector<std::vector<int32_t>> m_infos;
};

TEST_F(ItemManagerTest, AnItemLandsWithItsIconOnThePartAndThenLiesOpenOnItsCell) {
    int first = 0;
    int second = 0;
    // Nothing is stepped yet, so the checks below see the item in mid-landing: already in the list
    // and on its cell, but without attributes.
    m_items->AddBasic(
        10, {6, 5}, 7, [&] { ++first; },
        [&] {
            EXPECT_EQ(first, 1);
            ++second;
        });
    ASSERT_EQ(m_items->Items().size(), 1u);
    ItemBase* item = m_items->Items()[0];
    EXPECT_EQ(item->Param(), 7);
    EXPECT_EQ(item->Basic()->Grid(), Grid(6, 5));
    // While it lands nothing reaches it and nobody is told it is there.
    EXPECT_TRUE(item->Attributes().empty());
    ASSERT_NE(item->SS(), nullptr);
    EXPECT_EQ(item->SS()->FileName(), ItemBase::kSSName);
    EXPECT_EQ(item->SS()->AnimId(), ItemBase::kAppearAnimation);
    // Eleven frames must not be enough and the twelfth must be, which pins the callbacks to the
    // exact end of the landing animation.
    m_board.Frames(kLandingFrames - 1);
    EXPECT_EQ(first, 0);
    m_board.Frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(item->Attributes(), (std::vector<Attribute>{Attribute::GROUND}));
    EXPECT_EQ(item->SS()->AnimId(), ItemBase::kLieAnimation);
    EXPECT_TRUE(item->SS()->IsLoop());

    // The icon of the row's icon index, on the part, just in front of it, on the board layer.
    engine::Image* icon = item->ItemIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Atlas(), "item_icons");
    EXPECT_EQ(icon->Cell(), "icon2");
    EXPECT_EQ(icon->GetNode().Parent(), item->SS()->GetPartsTransform(ItemBase::kIconPart));
    EXPECT_EQ(icon->GetNode().LocalPosition(), engine::Vector3(0, 0, ItemBase::kIconDepth));
    EXPECT_EQ(icon->GetNode().Layer(), 8);

    // Flat on the floor, at the cell without a depth offset; enterable, not blocking.
    EXPECT_EQ(item->SSObject()->LocalPosition(), engine::Vector3(576, -480, 0));
    // OPEN rather than CLOSE lets the player step onto the item; the next cell shows that it
    // occupies no more than its own.
    EXPECT_EQ(m_items->GetObjectStatus({6, 5}), ObjectStatus::OPEN);
    EXPECT_EQ(m_items->GetObjectStatus({6, 6}), ObjectStatus::NOT_EXIST);
    // A second item asked for the same cell lies next to it.
    ItemBase* next = Add(11, {6, 5});
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->Basic()->Grid(), Grid(6, 5));
    EXPECT_EQ(next->ItemIcon()->Cell(), "icon1");
}

// The player walks along row 5 from x = 5 over items at x = 6 and 7 to the free cell at x = 8. The
// item at {5, 9} is never stood on and must stay out of every request.
TEST_F(ItemManagerTest, TheItemUnderThePlayerAsksForTheCheckInEveryPass) {
    PlacePlayer({5, 5});
    Add(10, {6, 5}, 7);
    Add(1, {7, 5}, 4);
    Add(12, {5, 9});
    // Nobody on an item: one report, no request.
    EXPECT_TRUE(ItemPass().empty());

    Step(DirType::RIGHT);
    // The second pass runs without a step in between: the request is repeated as long as the
    // player stands there, and asking does not remove the item.
    for (int pass = 0; pass < 2; ++pass) {
        const auto datas = ItemPass();
        ASSERT_EQ(datas.size(), 1u) << pass;
        EXPECT_EQ(datas[0].ActionValueType(), ValueType::ITEM_CHECK);
        EXPECT_EQ(datas[0].GetActionParam(), 10);
        EXPECT_EQ(datas[0].CommonParam(), 7);
    }

    // A special item hands on no growth; a full bag changes nothing here (the dialog that
    // offers taking the item decides that).
    for (int i = 0; i < m_board.Save().Param().GetEquipItemMaxCount(); ++i) {
        // Fills the bag to its limit, so the request below is made with no room left.
        m_board.Save().Param().AddItem(m_master.Master(), 11, 0, false);
    }
    Step(DirType::RIGHT);
    const auto special = ItemPass();
    ASSERT_EQ(special.size(), 1u);
    EXPECT_EQ(special[0].GetActionParam(), 1);
    // The item was placed with growth 4, yet the request carries -1, unlike the ordinary item,
    // which passed on its 7.
    EXPECT_EQ(special[0].CommonParam(), -1);

    Step(DirType::RIGHT);
    EXPECT_TRUE(ItemPass().empty());
    // All three items are still there: walking over them and being asked removes none.
    EXPECT_EQ(m_items->Items().size(), 3u);
}

TEST_F(ItemManagerTest, DeleteLiftsTheItemAtAListPosition) {
    // What the check's resolution does with a special item: lift the item under the player,
    // then count it.
    Add(10, {6, 5});
    Add(1, {7, 5});
    Add(11, {8, 5});
    PlacePlayer({7, 4});
    ASSERT_EQ(Ids(), (std::vector<int32_t>{10, 1, 11}));
    // The player starts above the special item and steps down onto it in each round. The second
    // round repeats the removal with the item at another list position and with one already
    // counted in the save.
    for (int round = 1; round <= 2; ++round) {
        Step(DirType::DOWN);
        const auto datas = ItemPass();
        ASSERT_EQ(datas.size(), 1u) << round;
        const std::vector<int32_t> ids = Ids();
        // The position has to be searched anew: item 1 is at index 1 in the first round, but at 2
        // in the second, because its replacement was appended behind 11.
        const auto index = static_cast<size_t>(std::find(ids.begin(), ids.end(), 1) - ids.begin());
        ASSERT_LT(index, m_items->Items().size());
        // Both nodes are remembered before Delete, since the item can no longer be reached through
        // the list afterwards. The animation object is followed separately to show that it goes
        // too.
        const engine::NodeRef lifted(&m_items->Items()[index]->GetNode());
        const engine::NodeRef liftedSS(m_items->Items()[index]->SSObject());
        m_items->Delete(static_cast<int32_t>(index));
        m_board.Save().Param().AddItem(m_master.Master(), datas[0].GetActionParam(),
                                       datas[0].CommonParam(), false);
        // Special items are counted per id: the entry reads {1, 1} after the first round and {1,
        // 2} after the second, and the ordinary bag stays empty.
        EXPECT_EQ(m_board.Save().Param().m_specialItems,
                  (std::vector<SaveData::Parameter::SpecialItem>{{1, round}}));
        EXPECT_TRUE(m_board.Save().Param().m_userItems.empty());
        // Gone from the list and the cell at once, from the scene at the frame's end.
        const std::vector<int32_t> left = Ids();
        EXPECT_EQ(std::count(left.begin(), left.end(), 1), 0);
        EXPECT_EQ(m_items->GetObjectStatus({7, 5}), ObjectStatus::NOT_EXIST);
        EXPECT_TRUE(ItemPass().empty());
        // The node outlives Delete until the frame ends, so pointers to it do not dangle within
        // the current frame. One frame later both nodes are gone.
        EXPECT_TRUE(lifted.IsAlive());
        m_board.Frames(1);
        EXPECT_FALSE(lifted.IsAlive());
        EXPECT_FALSE(liftedSS.IsAlive());
        // Another one is dropped where the first one lay.
        Step(DirType::UP);
        // The player has to step away first: it is solid, and an item dropped on its cell would be
        // moved to a neighbouring one.
        ASSERT_EQ(Add(1, {7, 5})->Basic()->Grid(), Grid(7, 5));
    }
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10, 11, 1}));
    // Positions past the end, or below 0, lift nothing.
    m_items->Delete(3);
    // With three items the valid positions are 0 to 2, so 3 and -1 are the nearest values outside
    // on either side.
    m_items->Delete(-1);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{10, 11, 1}));
    m_items->Delete(0);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{11, 1}));

    // By cell: the first item of the list lying there.
    Add(12, {8, 5});
    ASSERT_EQ(Ids(), (std::vector<int32_t>{11, 1, 12}));
    // Item 11 already lies on {8, 5}, so 12 was moved aside. Removing by that cell must therefore
    // take 11 and leave 12, going by where an item lies and not by where it was asked for.
    EXPECT_NE(m_items->Items()[2]->Basic()->Grid(), Grid(8, 5));
    EXPECT_FALSE(m_items->RemoveItemOnGrid({9, 9}));
    EXPECT_TRUE(m_items->RemoveItemOnGrid({8, 5}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 12}));
}

TEST_F(ItemManagerTest, ADropOnThePlayersCellSpreadsAroundItAndFinishesOnce) {
    PlacePlayer({10, 10});
    std::set<std::pair<int, int>> nearCells;
    // Collects the cells with priority 1 to 8 around the player as the allowed landing places. A
    // change to the board's priority order changes this set with it, so the test holds no
    // coordinates of its own.
    for (int32_t k = 1; k <= 8; ++k) {
        const Grid cell = m_board.Common().GetPriorityGrid({10, 10}, k);
        nearCells.insert({cell.x, cell.y});
    }
    // Several seeds vary the drawn items, so the result does not hang on one lucky draw. Setup and
    // one frame clear the previous round's items, which would otherwise take up cells and spoil
    // the count of three.
    for (const int seed : {1, 7, 42}) {
        m_items->Setup();
        m_board.Frames(1);
        m_board.Random().Seed(seed);
        int first = 0;
        int second = 0;
        // Three items land but each callback may fire just once, for the drop as a whole. The
        // second callback must come after the first.
        m_items->AddDrop(
            5, {10, 10}, [&] { ++first; },
            [&] {
                EXPECT_EQ(first, 1);
                ++second;
            });
        // All three are in the list right after the call, before any of them has landed.
        ASSERT_EQ(m_items->Items().size(), 3u);
        // Every item lands before the drop is over.
        m_board.Frames(kLandingFrames - 1);
        EXPECT_EQ(first, 0);
        m_board.Frames(1);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);

        std::set<std::pair<int, int>> cells;
        for (const ItemBase* item : m_items->Items()) {
            const Grid cell = item->Basic()->Grid();
            cells.insert({cell.x, cell.y});
            EXPECT_EQ(item->Param(), 0);
            const int32_t id = item->Basic()->Id();
            EXPECT_TRUE(id == 10 || id == 11) << id;
        }
        // Never under the solid player, never two on one cell, all next to the player.
        EXPECT_EQ(cells.size(), 3u) << seed;
        EXPECT_EQ(cells.count({10, 10}), 0u) << seed;
        for (const auto& cell : cells) {
            EXPECT_EQ(nearCells.count(cell), 1u)
                << seed << ": " << cell.first << "," << cell.second;
        }
    }

    // A dropped bag item comes back with its growth on a cell next to the player.
    m_items->Setup();
    ItemBase* dropped = Add(12, {10, 10}, 23);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->Param(), 23);
    EXPECT_EQ(nearCells.count({dropped->Basic()->Grid().x, dropped->Basic()->Grid().y}), 1u);

    // A roll that yields nothing, or a row that does not exist, finishes at once.
    engine::LogCapture log;
    // Row 6 exists but has a rate of 0; row 99 is not in the table. Both callbacks run before
    // AddDrop returns, as no frame is stepped, so a caller waiting for a drop is not held up by an
    // empty one.
    for (const int32_t row : {6, 99}) {
        int first = 0;
        int second = 0;
        m_items->AddDrop(
            row, {10, 10}, [&] { ++first; }, [&] { ++second; });
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
    }
    // Only the item added just before is left, so neither row placed anything.
    EXPECT_EQ(m_items->Items().size(), 1u);
    EXPECT_TRUE(log.Contains("Not Found:id = 99"));
}

// Of the five rows the first places one item and the second three, which makes the 4 expected
// below. The third rolls nothing, the fourth lacks its y and the fifth belongs to another kind,
// but each must still finish or the map would wait for it.
TEST_F(ItemManagerTest, MapOptionRowsPlaceFixedItemsAndRollDropRows) {
    MapOptionData options;
    options.Load(kwtest::Sheet("Layout_Option",
                               "Flag,Type,V1,V2,V3\n"
                               "0,ITEM_BASIC,12,4,6\n"
                               "0,ITEM_RANDOM,5,20,21\n"
                               "0,ITEM_RANDOM,6,3,3\n"
                               "0,ITEM_BASIC,11,4\n"
                               "0,ENEMY_BASIC,3,1,1\n"));
    const auto& rows = options.Tables()[0].Datas();
    int first = 0;
    int second = 0;
    engine::LogCapture log;
    for (const auto& row : rows) {
        m_items->AddMapOption(
            row, [&] { ++first; }, [&] { ++second; });
    }
    m_board.Frames(kLandingFrames);
    // Every row finishes once, even the ones that make nothing.
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 5);
    ASSERT_EQ(m_items->Items().size(), 4u);
    EXPECT_EQ(m_items->Items()[0]->Basic()->Id(), 12);
    EXPECT_EQ(m_items->Items()[0]->Basic()->Grid(), Grid(4, 6));
    EXPECT_EQ(m_items->Items()[0]->Param(), 0);
    // The centre cell is free this time, so the first item of the drop takes it and the others
    // spread out from there.
    EXPECT_EQ(m_items->Items()[1]->Basic()->Grid(), Grid(20, 21));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_LE(GameCommonFunc::GetDistanceCount(m_items->Items()[i]->Basic()->Grid(), {20, 21}),
                  2);
    }
    // The row numbers in the log count from 0: the incomplete item row is the fourth one and is
    // logged as 3.
    EXPECT_TRUE(log.Contains("3:ITEM_BASIC\" needs an id, x and y"));
    EXPECT_TRUE(log.Contains("4:ENEMY_BASIC\" is no item row"));
}

// Starts from a special item to show that a change can reach it, although it may only turn into an
// ordinary one. The second item lies elsewhere and must stay untouched through every round.
TEST_F(ItemManagerTest, ChangeTurnsTheReachedItemIntoARandomOrdinaryItem) {
    ItemBase* item = Add(1, {6, 5}, 9);
    ItemBase* other = Add(12, {9, 5});
    const engine::Image* icon = item->ItemIcon();
    std::map<int32_t, int> seen;
    // Enough rounds to see all three candidates: with even chances, a given one is missed 40 times
    // in a row with (2/3)^40, about one in ten million.
    for (int round = 0; round < 40; ++round) {
        const size_t before = m_reports.size();
        // One matching attribute is enough: GROUND reaches the item although ENEMY does not apply
        // to it.
        m_items->Receive(Change({6, 5}, {Attribute::GROUND, Attribute::ENEMY}));
        // The changed item lands again before the kind reports.
        EXPECT_EQ(m_reports.size(), before);
        m_board.Frames(kLandingFrames);
        // One report per change, and only after the landing, so whoever waits for it finds the new
        // item ready.
        ASSERT_EQ(m_reports.size(), before + 1);
        EXPECT_TRUE(m_reports.back().datas.empty());
        const int32_t id = item->Basic()->Id();
        ++seen[id];
        // Same board object, same cell, same growth, the new row's icon.
        EXPECT_EQ(m_items->Items(), (std::vector<ItemBase*>{item, other}));
        // The object is reused, so pointers to the item and its icon stay valid across a change.
        // Only the row and what is derived from it are replaced.
        EXPECT_EQ(item->Basic()->Grid(), Grid(6, 5));
        EXPECT_EQ(item->Param(), 9);
        EXPECT_EQ(item->ItemIcon(), icon);
        EXPECT_EQ(icon->Cell(), id == 11 ? "icon1" : "icon2");
        EXPECT_EQ(other->Basic()->Id(), 12);
    }
    // Only the ITEM rows, every one of them.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.count(1) + seen.count(2), 0u);

    // Other kinds of request, or a CHANGE that does not reach the ground or the cell, change
    // nothing and are answered at once.
    const std::vector<ObjectActionData> untouched = {
        Change({6, 5}, {Attribute::FLOAT}),
        Change({7, 5}, {Attribute::GROUND}),
        ObjectActionData(
            -1, ValueType::DAMAGE,
            std::make_shared<const ObjectActionData::AttributeList>(
                ObjectActionData::AttributeList{Attribute::GROUND}),
            Grid::None, 5, "-1", -1, Grid::None, -1,
            std::make_shared<const ObjectActionData::GridList>(ObjectActionData::GridList{{6, 5}}),
            -1),
    };
    const int32_t id = item->Basic()->Id();
    // The three requests miss for different reasons: wrong attribute, wrong cell, wrong value
    // type. No frame is run, so each empty report must arrive inside Receive.
    for (const ObjectActionData& data : untouched) {
        const size_t before = m_reports.size();
        m_items->Receive(data);
        ASSERT_EQ(m_reports.size(), before + 1);
        EXPECT_TRUE(m_reports.back().datas.empty());
        EXPECT_EQ(item->Basic()->Id(), id);
    }
}

TEST_F(ItemManagerTest, TheInfoButtonRemembersTheItemAndShowsItsGrowth) {
    ItemBase* item = Add(10, {6, 5}, 12);
    ASSERT_NE(item->InfoButton(), nullptr);
    item->InfoButton()->Click();
    item->InfoButton()->Click();
    // The leading 5 is the numeric object type handed to the callback, followed by the item id and
    // its growth of 12. Two clicks give two calls, while the memory below holds the id once.
    EXPECT_EQ(m_infos, (std::vector<std::vector<int32_t>>{{5, 10, 12}, {5, 10, 12}}));
    const auto& memories = m_board.Save().Param().m_memories;
    ASSERT_EQ(memories.size(), 1u);
    EXPECT_EQ(memories[0].m_type, SaveData::Parameter::Memory::Type::ITEM);
    EXPECT_EQ(memories[0].m_ids, (std::vector<int32_t>{10}));

    // After a change the button speaks for the new item, once.
    m_board.Random().Seed(3);
    m_items->Receive(Change({6, 5}, {Attribute::GROUND}));
    m_board.Frames(kLandingFrames);
    const int32_t changed = item->Basic()->Id();
    m_infos.clear();
    item->InfoButton()->Click();
    // Exactly one entry is expected: a click handler left over from before the change would add a
    // second. The growth of 12 is kept under the new id.
    EXPECT_EQ(m_infos, (std::vector<std::vector<int32_t>>{{5, changed, 12}}));
}

TEST_F(ItemManagerTest, SetupClearsTheBoardAndAnEmptyKindReportsAtOnce) {
    Add(10, {6, 5});
    Add(11, {7, 5});
    // Taken before Setup empties the list, to follow the animation object until it disappears at
    // the end of the frame.
    const engine::NodeRef ss(m_items->Items()[0]->SSObject());
    m_items->Setup();
    EXPECT_TRUE(m_items->Items().empty());
    m_board.Frames(1);
    EXPECT_FALSE(ss.IsAlive());
    EXPECT_TRUE(ItemPass().empty());
    m_items->Receive(Change({6, 5}, {Attribute::GROUND}));
    // One report from the item pass and one from the change request; Setup itself sends none. With
    // no items there is no landing to wait for, so both come at once.
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports.back().type, ObjectType::ITEM);
}

}  // namespace
}  // namespace kw
