/*
 * Tests how MapBoard turns master data, the save and a seeded random source into a 32 by 32 walk
 * grid and the tiles shown for it. Enter writes the map choice into the save, seeds the random
 * source and runs Setup; the tests then read the board back or change it through tile numbers,
 * digs, exits and highlights. Expected grids are rebuilt with MapBuilder from the same layout and
 * seed. Tile callbacks are collected in m_changes, so a test can also tell how many tiles were
 * touched.
 */
#include "map/MapBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using WalkParam = MapBuilder::WalkParam;
using Tile = MapBoard::Tile;

// The walk grid of the test layout: walls (1) round a floor square from (3, 3)
// to (10, 10), with a path tile at (4, 4) and a wall value of its own at (20,
// 20).
int32_t WalkValue(int32_t _x, int32_t _y) {
    if (_x == 4 && _y == 4) {
        return 56;
    }
    if (_x == 20 && _y == 20) {
        return 900;
    }
    return _x >= 3 && _x <= 10 && _y >= 3 && _y <= 10 ? 0 : 1;
}

// Writes the layout as a CSV sheet: a header x0 to x31, then one line per y. It shares WalkValue
// with WalkGrid, so the sheet the board loads and the grid the tests expect can't drift apart.
std::string WalkSheet() {
    std::string text = "x0";
    for (int x = 1; x < 32; ++x) {
        text += ",x" + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            text += (x > 0 ? "," : "") + std::to_string(WalkValue(x, y));
        }
        text += "\n";
    }
    return text;
}

WalkParam WalkGrid() {
    WalkParam param{};
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            param[static_cast<size_t>(y)][static_cast<size_t>(x)] = WalkValue(x, y);
        }
    }
    return param;
}

// The grid is stored row first, so y is the outer index. There is no range check: callers must
// pass coordinates from 0 to 31.
int32_t At(const WalkParam& _param, Grid _grid) {
    return _param[static_cast<size_t>(_grid.y)][static_cast<size_t>(_grid.x)];
}

// Maps: 1 the test layout with rooms and tile set 1; 2 the same grid with tile
// set 0; 3 a missing walk grid; 4 a missing option sheet; 5 a layout index past
// the list.
class MapBoardTest : public ::testing::Test {
protected:
    // A map row leads through RandomId to a layout row, which names the walk and option sheets.
    // Tests pick option rows by position: in the flag 0 table, 1 is the first MAP_ROOM row and 3
    // is the MAP_CONNECT row, so inserting a row above them breaks those tests.
    MapBoardTest()
        : m_master({
              {"MapData",
               "Id,IsDungeon,RandomId,BgmCueId,NameId\n1,true,10,1,"
               "1\n2,true,20,1,1\n"
               "3,true,30,1,1\n4,true,40,1,1\n5,true,50,1,1\n"},
              {"MapRandomData",
               "Id,Walk,Option,Bg,Tile\n10,WalkA,OptA,1,1\n20,WalkA,OptA,1,0\n"
               "30,Missing,OptA,1,2\n40,WalkA,MissingOpt,1,1\n50,WalkA,OptA,1,"
               "1\n"},
              {"MapWalkDataNames", kwtest::MasterFixture::NameList({"WalkA"})},
              {"WalkA", WalkSheet()},
              {"MapOptionDataNames", kwtest::MasterFixture::NameList({"OptA"})},
              {"OptA",
               "Flag,Type,V1,V2,V3,V4\n0,PLAYER_BASIC,1,4,4\n0,MAP_ROOM,1,1,3,3\n"
               "0,MAP_ROOM,3,3,9,9\n0,MAP_CONNECT,2,1,5,5\n100,MAP_CONNECT,3,1,6,"
               "6\n"},
          }) {
        m_board.SetTileChanged([this](Grid _grid, const Tile& _tile) {
            m_changes.push_back({_grid, _tile});
        });
    }

    // The board is kept between calls, which lets a test see what one map leaves for the next.
    // Memories and recorded changes are cleared first, so neither the scenarios nor the callbacks
    // of an earlier call leak into this one.
    void Enter(int32_t _mapId, int _seed, std::vector<int32_t> _scenarios = {}) {
        auto& param = m_services.Save().Param();
        param.m_mapId = _mapId;
        param.m_mapRandomIndex = 0;
        param.m_memories.clear();
        if (!_scenarios.empty()) {
            SaveData::Parameter::Memory memory(SaveData::Parameter::Memory::Type::SCENARIO);
            memory.m_ids = std::move(_scenarios);
            param.m_memories.push_back(memory);
        }
        m_services.Random().Seed(_seed);
        m_changes.clear();
        m_board.Setup(Context());
    }

    std::vector<Tile> Tiles() const {
        std::vector<Tile> tiles;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                tiles.push_back(m_board.GetTile({x, y}));
            }
        }
        return tiles;
    }

    // Throws on an unknown flag, so a mistyped one fails the test at once instead of handing back
    // a wrong table.
    const MapOptionData::Table& OptionTable(int32_t _flag) const {
        for (const auto& table : m_master.Master().MapOptionDatas().at("OptA").Tables()) {
            if (table.Flag() == _flag) {
                return table;
            }
        }
        throw std::logic_error("no table");
    }

    // Holds a copy of the tile as it was when the callback ran, not a view of the board.
    struct Change {
        Grid grid;
        Tile tile;
    };

    // Attaches the master data on first use and only once. m_services is declared before m_master,
    // so it can't be given the data while it is being constructed.
    const BoardContext& Context() {
        if (!m_usesMaster) {
            m_services.UseMaster(m_master.Master());
            m_usesMaster = true;
        }
        return m_services.Context();
    }

    kwtest::BoardServices m_services;
    kwtest::MasterFixture m_master;
    bool m_usesMaster = false;
    MapBoard m_board;
    std::vector<Change> m_changes;
};

TEST_F(MapBoardTest, SetupBuildsTheBoardFromTheFirstRoomRowInDrawOrder) {
    Enter(1, 31);

    // The same steps by hand, from the same seed: rooms of the first MAP_ROOM
    // row, shapes, floor tiles.
    WalkParam expected = WalkGrid();
    // A second generator with the same seed replays the draws. Rooms must come before floor tiles,
    // because both take values from this one stream and swapping them would give other numbers.
    engine::Random random(31);
    MapBuilder::SetupWalkParam(expected, OptionTable(0).Datas()[1], random);
    MapBuilder::SetupWalkParam(expected);
    MapBuilder::SetupFloorTile(expected, random);
    EXPECT_EQ(m_board.GetWalkParam(), expected);
    // Equal next values show that Setup left the shared generator at the same point as the steps
    // by hand, with no extra draw.
    EXPECT_EQ(m_services.Random().NextUInt(), random.NextUInt());

    // One callback for each cell, 32 times 32.
    EXPECT_EQ(m_changes.size(), 1024u);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const Tile& tile = m_board.GetTile({x, y});
            EXPECT_EQ(tile, (Tile{true, 1, At(expected, {x, y}), false})) << x << "," << y;
        }
    }
    EXPECT_EQ(m_board.GetTile({4, 4}).m_id, 56);
    EXPECT_EQ(m_board.TileTextureId(), 1);
    ASSERT_TRUE(m_board.MapRandomMasterTable().has_value());
    EXPECT_EQ(m_board.MapRandomMasterTable()->WalkName(), "WalkA");
}

TEST_F(MapBoardTest, ScenarioMemoryChoosesTheOptionTable) {
    // Flag 100 has no room row: nothing is carved and the grid is shaped as it
    // stands.
    Enter(1, 31, {5, 100});
    // The room step of the previous test is left out here. The memory holds 5 as well as 100, and
    // only 100 has an option table of its own.
    WalkParam expected = WalkGrid();
    engine::Random random(31);
    MapBuilder::SetupWalkParam(expected);
    MapBuilder::SetupFloorTile(expected, random);
    EXPECT_EQ(m_board.GetWalkParam(), expected);
    EXPECT_EQ(m_board.GetTile({20, 20}).m_id,
              900);                                // enclosed wall keeps its value
    // The square starts at (3, 3), so this wall touches floor only at that corner. The wall at
    // (11, 5) borders the square's right edge at x = 10.
    EXPECT_EQ(m_board.GetTile({2, 2}).m_id, 4);    // floor at its lower right
    EXPECT_EQ(m_board.GetTile({11, 5}).m_id, 13);  // floor to its left
}

TEST_F(MapBoardTest, TileSetZeroLeavesTheTilesAsThePreviousMapLeftThem) {
    Enter(1, 8);
    // A highlight is set before the change of map to show that it is carried over as well.
    m_board.SetupFlareTile(std::vector<Grid>{{3, 3}});
    const std::vector<Tile> before = Tiles();

    Enter(2, 8);
    EXPECT_EQ(Tiles(), before);
    EXPECT_TRUE(m_changes.empty());
    EXPECT_TRUE(m_board.GetTile({3, 3}).m_isFlare);
    // The list of highlighted cells is dropped by Setup, although the mark on the tile itself
    // stays.
    EXPECT_FALSE(m_board.FlareTileGrids().has_value());
    // The grid is copied as it is, and nothing is drawn.
    EXPECT_EQ(m_board.GetWalkParam(), WalkGrid());
    engine::Random untouched(8);
    EXPECT_EQ(m_services.Random().NextUInt(), untouched.NextUInt());
}

TEST_F(MapBoardTest, MissingContentLogsOneLineAndSetupCompletes) {
    struct Case {
        int32_t mapId;
        int32_t layoutIndex;
        std::string line;
        bool tiled;
    };
    // Without a map row or a layout, Setup stops before any tile is shown. A missing walk or
    // option sheet still gives a tiled board.
    const Case cases[] = {
        {9, 0, "Not Found:id = 9", false},
        {5, 2, "Not Found:mapRandomIndex = 2 (map 5 has 1 layouts)", false},
        {3, 0, "Not Found:walkName = Missing", true},
        {4, 0, "Not Found:optionName = MissingOpt", true},
    };
    for (const Case& c : cases) {
        // A fresh board for each case: on a shared one, tiles shown by an earlier case could hide
        // that this Setup showed none.
        MapBoard board;
        auto& param = m_services.Save().Param();
        param.m_mapId = c.mapId;
        param.m_mapRandomIndex = c.layoutIndex;
        engine::LogCapture log;
        board.Setup(Context());
        ASSERT_EQ(log.Lines().size(), 1u) << c.line;
        EXPECT_EQ(log.Lines()[0].text, c.line);
        EXPECT_EQ(board.GetTile({12, 12}).m_isShow, c.tiled) << c.line;
    }

    // Without its walk grid a map is built on open floor.
    MapBoard board;
    m_services.Save().Param().m_mapId = 3;
    m_services.Save().Param().m_mapRandomIndex = 0;
    board.Setup(Context());
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The whole grid is open, up to its outermost cells, and the tiles still take set 2
            // from the layout row.
            EXPECT_EQ(board.GetObjectStatus({x, y}), ObjectStatus::NOT_EXIST);
            EXPECT_EQ(board.GetTile({x, y}).m_tileTextureId, 2);
        }
    }
}

TEST_F(MapBoardTest, BlockingReadsTheTileNumber) {
    Enter(1, 3, {100});
    // Cells outside the grid count as closed, so callers need no range check of their own before
    // asking.
    EXPECT_EQ(m_board.GetObjectStatus({-1, 5}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_board.GetObjectStatus({5, 32}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_board.GetObjectStatus({2, 5}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_board.GetObjectStatus({5, 5}), ObjectStatus::NOT_EXIST);
    EXPECT_EQ(m_board.GetObjectStatus({4, 4}), ObjectStatus::NOT_EXIST);

    m_changes.clear();
    // A wall number closes a floor cell and a floor number opens a wall. The third cell is outside
    // the grid and is ignored, hence two changes and not three.
    m_board.SetupTileId({5, 5}, 12);
    m_board.SetupTileId({2, 5}, 60);
    m_board.SetupTileId({40, 5}, 50);
    EXPECT_EQ(m_board.GetObjectStatus({5, 5}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_board.GetObjectStatus({2, 5}), ObjectStatus::NOT_EXIST);
    EXPECT_EQ(m_changes.size(), 2u);
    EXPECT_EQ(m_board.GetTile({5, 5}), (Tile{true, 1, 12, false}));
    // The walk grid keeps its numbers: the next dig shapes the cell from it
    // again.
    EXPECT_TRUE(MapBuilder::GetIsEnableWalk(At(m_board.GetWalkParam(), {5, 5})));
    EXPECT_EQ(At(m_board.GetWalkParam(), {2, 5}), 12);
    // With no cell list nothing is dug, yet the tiles are set again from the walk grid, which
    // undoes both overrides.
    m_board.Receive(Context(), ObjectActionData::Create(ActionEffectData::ValueType::EVOLUTION, 0,
                                                        nullptr, -1));
    EXPECT_EQ(m_board.GetObjectStatus({5, 5}), ObjectStatus::NOT_EXIST);
    EXPECT_EQ(m_board.GetObjectStatus({2, 5}), ObjectStatus::CLOSE);
}

TEST_F(MapBoardTest, DiggingFreesInnerCellsAndReshapesAroundThem) {
    Enter(1, 3, {100});
    const WalkParam before = m_board.GetWalkParam();
    const auto dig = [](std::vector<Grid> _grids, ActionEffectData::ValueType _type) {
        return ObjectActionData::Create(
            _type, 0, std::make_shared<const std::vector<Grid>>(std::move(_grids)), -1);
    };

    // An action of another type is refused with false and leaves the grid alone.
    EXPECT_FALSE(m_board.Receive(Context(), dig({{11, 5}}, ActionEffectData::ValueType::DAMAGE)));
    EXPECT_EQ(m_board.GetWalkParam(), before);

    // Cells on the outer edge can't be dug. The call still returns true, though only one of its
    // three cells was opened.
    EXPECT_TRUE(m_board.Receive(
        Context(), dig({{11, 5}, {0, 5}, {31, 31}}, ActionEffectData::ValueType::EVOLUTION)));
    const WalkParam& after = m_board.GetWalkParam();
    const int32_t dug = At(after, {11, 5});
    // The floor number is drawn at random, so only its range is checked.
    EXPECT_GE(dug, 48);
    EXPECT_LE(dug, 55);
    EXPECT_EQ(m_board.GetTile({11, 5}).m_id, dug);
    EXPECT_EQ(At(after, {12, 5}), 13);  // floor now on its left
    EXPECT_EQ(At(after, {11, 4}),
              19);  // the wall above: floor now below it as well as left
    EXPECT_EQ(At(after, {0, 5}), At(before, {0, 5}));
    EXPECT_EQ(At(after, {31, 31}), At(before, {31, 31}));
    // Floor that was already open keeps its number, so a dig does not redraw the floor around it.
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            if (MapBuilder::GetIsEnableWalk(At(before, {x, y}))) {
                EXPECT_EQ(At(after, {x, y}), At(before, {x, y}))
                    << "floor kept at " << x << "," << y;
            }
        }
    }
}

TEST_F(MapBoardTest, ExitsComeFromTheRowsHandedIn) {
    Enter(1, 3);
    // Setup adds no exits by itself: the list holds just the two rows added here. The row from
    // table 100 is accepted although this map was entered without that scenario.
    m_board.AddMapOption(OptionTable(0).Datas()[3]);
    m_board.AddMapOption(OptionTable(100).Datas()[0]);
    ASSERT_EQ(m_board.OptionDatas().size(), 2u);

    // The row reads 3, 1, 6, 6: the last two values are the cell, the first comes back as the
    // action parameter and the second as the common parameter.
    const auto onExit = m_board.Action({6, 6});
    ASSERT_EQ(onExit.size(), 1u);
    EXPECT_EQ(onExit[0].ActionValueType(), ActionEffectData::ValueType::MAP_NEXT);
    EXPECT_EQ(onExit[0].GetActionParam(), 3);
    EXPECT_EQ(onExit[0].CommonParam(), 1);
    EXPECT_TRUE(m_board.Action({7, 7}).empty());

    // Entering again empties the list, so exits have to be handed in after every Setup.
    Enter(1, 3);
    EXPECT_TRUE(m_board.OptionDatas().empty());
    EXPECT_TRUE(m_board.Action({6, 6}).empty());
}

TEST_F(MapBoardTest, HighlightFollowsTheLatestList) {
    Enter(1, 3);
    m_changes.clear();
    // The cell at x = 40 is outside the grid and is skipped, leaving two changes.
    m_board.SetupFlareTile(std::vector<Grid>{{3, 3}, {40, 3}, {4, 3}});
    EXPECT_EQ(m_changes.size(), 2u);
    EXPECT_TRUE(m_board.GetTile({3, 3}).m_isFlare);
    EXPECT_TRUE(m_board.GetTile({4, 3}).m_isFlare);

    // A new list replaces the old one instead of adding to it: (3, 3) goes dark, while (4, 3),
    // present in both, stays lit.
    m_board.SetupFlareTile(std::vector<Grid>{{4, 3}, {5, 5}});
    EXPECT_FALSE(m_board.GetTile({3, 3}).m_isFlare);
    EXPECT_TRUE(m_board.GetTile({4, 3}).m_isFlare);
    EXPECT_TRUE(m_board.GetTile({5, 5}).m_isFlare);

    // Passing no list clears both the stored cells and the marks on the tiles.
    m_board.SetupFlareTile(std::nullopt);
    EXPECT_FALSE(m_board.FlareTileGrids().has_value());
    for (const Tile& tile : Tiles()) {
        EXPECT_FALSE(tile.m_isFlare);
    }
}

}  // namespace
}  // namespace kw
