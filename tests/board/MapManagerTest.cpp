/*
 * Runs MapManager in a small board scene fed with master data written in the test, and checks
 * MapTileSprite's parser at the end. The fixture builds and initializes the manager; Enter then
 * loads a map and passes its option rows on, after which tests act on it and read the tiles, the
 * board and the object status. Action and Receive answer through the report callback, which the
 * fixture collects in m_reports, so the number of reports is tested along with their content. Tile
 * numbers and their sprites are kept apart: a number without a sprite still blocks or lets pass.
 */
#include "map/MapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "map/MapTileSprite.h"
#include "support/BoardScene.h"
#include "support/CharaTestKit.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;

// Walls (1) round a floor square from (3, 3) to (10, 10), with a wall value at
// (20, 20) that the tile sets of the test have no sprite for.
std::string WalkSheet() {
    std::string text = "x0";
    for (int x = 1; x < 32; ++x) {
        text += ",x" + std::to_string(x);
    }
    text += "\n";
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The odd cell is tested first. It is surrounded by walls, so shaping leaves its 900
            // alone and the number reaches the tiles unchanged.
            const int value = x == 20 && y == 20                       ? 900
                              : x >= 3 && x <= 10 && y >= 3 && y <= 10 ? 0
                                                                       : 1;
            text += (x > 0 ? "," : "") + std::to_string(value);
        }
        text += "\n";
    }
    return text;
}

// Tile sets 1 and 2 with sprites for the numbers 0 to 63.
std::shared_ptr<const MapTileSprite> TileSets() {
    std::vector<MapTileSprite::TileList> lists;
    for (int32_t id = 1; id <= 2; ++id) {
        std::vector<MapTileSprite::Sprite> sprites;
        for (int32_t n = 0; n < 64; ++n) {
            // Set and number together make the cell name, such as tile_1_7 for number 7 of set 1,
            // and the number is also the sprite's place in the list. 64 and above have no sprite.
            sprites.push_back({"MapTile_" + std::to_string(id), MapTileSprite::CellName(id, n)});
        }
        lists.emplace_back(id, std::to_string(id), std::move(sprites));
    }
    return std::make_shared<const MapTileSprite>(std::move(lists));
}

// One call of the manager's report callback. An empty list is still a report, meaning that the map
// has no action to add.
struct Report {
    ObjectType type;
    std::vector<ObjectActionData> datas;
};

// Map 1: the test layout with tile set 1 and an exit at (6, 6) for flag 0; map
// 2: the same with tile set 0.
class MapManagerTest : public ::testing::Test {
protected:
    // Wires the manager up in order: layer and tile sets, then master data and context, then
    // Initialize, which makes the tiles. The layer is set first because the tiles are expected to
    // carry it. Both maps share the walk and option sheets and differ in their tile set, 1 or 0.
    // Two exits lie on (6, 6) so that a test can tell which one is taken.
    MapManagerTest()
        : m_master({
              {"MapData",
               "Id,IsDungeon,RandomId,BgmCueId,NameId\n1,true,10,1,"
               "1\n2,true,20,1,1\n"},
              {"MapRandomData", "Id,Walk,Option,Bg,Tile\n10,WalkA,OptA,1,1\n20,WalkA,OptA,1,0\n"},
              {"MapWalkDataNames", kwtest::MasterFixture::NameList({"WalkA"})},
              {"WalkA", WalkSheet()},
              {"MapOptionDataNames", kwtest::MasterFixture::NameList({"OptA"})},
              {"OptA",
               "Flag,Type,V1,V2,V3,V4\n0,MAP_CONNECT,7,2,6,6\n0,MAP_"
               "CONNECT,8,1,6,6\n"
               "0,MAP_CONNECT,9,1,8,8\n"},
          }) {
        engine::Node& node = m_board.Scene().CreateNode("Map");
        node.SetLayer(3);
        m_map = &node.AddComponent<MapManager>();
        m_map->SetMapTileSprite(TileSets());
        m_players = &m_board.Scene().CreateNode("Player").AddComponent<kwtest::WallManager>();
        m_board.UseMaster(m_master.Master());
        m_map->SetContext(m_board.Context());
        m_players->SetContext(m_board.Context());
        m_map->Initialize(
            [this](ObjectType _type, std::vector<ObjectActionData> _datas) {
                m_reports.push_back({_type, std::move(_datas)});
            },
            [this](ObjectType _type) -> ObjectManagerBase* {
                return _type == ObjectType::PLAYER ? m_players : nullptr;
            },
            {}, {});
    }

    // The map id and random index go into the save before Setup, which picks the map from there.
    // The fixed seed makes the floor tiles the same on each run.
    void Enter(int32_t _mapId) {
        m_board.Save().Param().m_mapId = _mapId;
        m_board.Save().Param().m_mapRandomIndex = 0;
        m_board.Random().Seed(4);
        m_map->Setup();
        const MapOptionData& options = m_master.Master().MapOptionDatas().at("OptA");
        for (const auto& row : options.Tables()[0].Datas()) {
            int first = 0;
            int second = 0;
            m_map->AddMapOption(
                row, [&] { ++first; },
                [&] {
                    // Checks the order from inside the second callback. Both must have run by the
                    // time AddMapOption returns, once per row, even for exit rows that create no
                    // object.
                    EXPECT_EQ(first, 1);
                    ++second;
                });
            EXPECT_EQ(first, 1);
            EXPECT_EQ(second, 1);
        }
    }

    // A player character under the player manager's node, standing on _grid.
    std::shared_ptr<ObjectBase::BasicData> AddPlayer(Grid _grid) {
        auto basic = std::make_shared<ObjectBase::BasicData>(1, _grid);
        engine::Node* node = m_players->GetNode().CreateChild("Player");
        node->AddComponent<kwtest::TestChara>().SetupChara(m_board.Context(), basic, {}, {}, {},
                                                           {});
        return basic;
    }

    void Act() {
        const auto move = m_board.Common().GetMoveParam(DirType::DOWN, SpeedType::LOW);
        m_map->Action(*move);
    }

    kwtest::BoardScene m_board;
    kwtest::MasterFixture m_master;
    // Plain pointers to components held by nodes of m_board's scene; the fixture does not delete
    // them.
    MapManager* m_map = nullptr;
    kwtest::WallManager* m_players = nullptr;
    std::vector<Report> m_reports;
};

// No map has been entered here, so this is the state Initialize leaves: hidden tiles with number
// and texture set at -1.
TEST_F(MapManagerTest, InitializeLaysOutTheTilesHidden) {
    engine::Node& root = m_map->GetNode();
    ASSERT_EQ(root.ChildCount(), 1024u);
    for (const Grid grid : {Grid(0, 0), Grid(3, 2), Grid(31, 31)}) {
        // Tiles are created row by row, so (3, 2) is child 3 + 32 * 2 = 67. Rows go down the
        // screen, which puts that tile at x 288 and y -192.
        engine::Node* node = root.Child(static_cast<size_t>(grid.x + 32 * grid.y));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node, &m_map->GetTile(grid)->GetNode());
        EXPECT_EQ(node->LocalPosition(), engine::Vector3(96.0f * grid.x, -96.0f * grid.y, 0.0f));
        EXPECT_EQ(node->Layer(), 3);
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_EQ(m_map->GetTile(grid)->Id(), -1);
        EXPECT_EQ(m_map->GetTile(grid)->TileTextureId(), -1);
    }
    // By that index (32, 0) would land on the tile of (0, 1), so the range of x has to be checked
    // by itself.
    EXPECT_EQ(m_map->GetTile({32, 0}), nullptr);
    // Before any map every cell blocks: no tile has a floor number yet.
    EXPECT_EQ(m_map->GetObjectStatus({5, 5}), ObjectStatus::CLOSE);
}

TEST_F(MapManagerTest, SetupShowsEveryTileWithTheSpriteOfItsNumber) {
    engine::LogCapture log;
    Enter(1);
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const MapTile* tile = m_map->GetTile({x, y});
            const int32_t number = m_map->Board().GetTile({x, y}).m_id;
            ASSERT_EQ(tile->Id(), number);
            EXPECT_TRUE(tile->GetNode().ActiveSelf());
            EXPECT_EQ(tile->TileTextureId(), 1);
            EXPECT_FALSE(tile->IsFlare());
            // The cell name can be compared with the number here because no wall of this map has
            // just two adjoining wall sides; such a wall may draw a sprite other than its own
            // number. The single 900 is left to the checks below.
            if (number < 64) {
                EXPECT_TRUE(tile->TileImage().Enabled());
                EXPECT_EQ(tile->TileImage().Atlas(), "MapTile_1");
                EXPECT_EQ(tile->TileImage().Cell(), "tile_1_" + std::to_string(number));
                EXPECT_EQ(tile->FlareImage().Cell(), tile->TileImage().Cell());
            }
        }
    }
    EXPECT_EQ(m_map->GetTile({5, 5})->Id(), m_map->Board().GetWalkParam()[5][5]);
    // A floor is 0 in the sheet and gets a tile number of 48 or more in Setup, while (2, 2), whose
    // lower right neighbour is the floor corner (3, 3), is shaped to 4.
    EXPECT_GE(m_map->GetTile({5, 5})->Id(), 48);
    EXPECT_EQ(m_map->GetTile({2, 2})->Id(), 4);

    // The wall value the tile set has no sprite for: one line, the tile drawn as
    // nothing, the cell still a wall.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "MapTileSprite: tile set 1 has 64 sprites, "
              "none for tile numbers 900; 1 tiles are "
              "not drawn");
    const MapTile* odd = m_map->GetTile({20, 20});
    EXPECT_EQ(odd->Id(), 900);
    EXPECT_FALSE(odd->TileImage().Enabled());
    EXPECT_FALSE(odd->FlareImage().Enabled());
    EXPECT_EQ(m_map->GetObjectStatus({20, 20}), ObjectStatus::CLOSE);
}

// A corner wall's number does not tell the cell between its two wall sides; its tile draws the
// corner-floor sprite while that cell is a floor, and its own again once the cell is not.
TEST_F(MapManagerTest, ACornerWallDrawsItsFloorCornerSpriteWhileTheCornerIsAFloor) {
    Enter(1);
    m_map->SetupTileId({10, 10}, 17);  // walls right and down; the corner is (11, 11)
    // Changing (11, 11) must redraw (10, 10) as well, since that tile's sprite depends on it. The
    // number stays 17 and only the sprite becomes 45, so the cell goes on blocking.
    m_map->SetupTileId({11, 11}, 50);
    const MapTile* corner = m_map->GetTile({10, 10});
    EXPECT_EQ(corner->Id(), 17);
    EXPECT_EQ(corner->Sprite(), 45);
    EXPECT_EQ(corner->TileImage().Cell(), "tile_1_45");
    EXPECT_EQ(m_map->GetObjectStatus({10, 10}), ObjectStatus::CLOSE);

    m_map->SetupTileId({11, 11}, 1);
    EXPECT_EQ(corner->Sprite(), 17);
    EXPECT_EQ(corner->TileImage().Cell(), "tile_1_17");
}

TEST_F(MapManagerTest, TileSetZeroKeepsThePreviousTiles) {
    Enter(1);
    const std::string cell = m_map->GetTile({5, 5})->TileImage().Cell();
    // 60 is a floor number that random tiling doesn't hand out, so finding it again after the
    // second Enter proves that the tiles were left as they were.
    m_map->SetupTileId({4, 4}, 60);
    Enter(2);
    EXPECT_EQ(m_map->GetTile({5, 5})->TileImage().Cell(), cell);
    EXPECT_EQ(m_map->GetTile({4, 4})->Id(), 60);
    // The board itself does take the new sheet. The index is row first, so this is (2, 3), left of
    // the floor square; shaping would have made it 12.
    EXPECT_EQ(m_map->Board().GetWalkParam()[3][2],
              1);  // the raw walk grid, unshaped
}

TEST_F(MapManagerTest, ActionReportsOnceWithTheExitUnderThePlayer) {
    Enter(1);
    const auto player = AddPlayer({6, 6});
    // The flare is lit beforehand to show that Action puts it out.
    m_map->SetupFlareTile(std::vector<Grid>{{5, 5}});
    ASSERT_TRUE(m_map->GetTile({5, 5})->IsFlare());

    Act();
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].type, ObjectType::MAP);
    ASSERT_EQ(m_reports[0].datas.size(), 1u);
    EXPECT_EQ(m_reports[0].datas[0].ActionValueType(), ValueType::MAP_NEXT);
    // Of the two exits on (6, 6) the first row wins, to map 7 at start 2. The map id travels as
    // the action parameter and the start id as the common parameter.
    EXPECT_EQ(m_reports[0].datas[0].GetActionParam(), 7);
    EXPECT_EQ(m_reports[0].datas[0].CommonParam(), 2);
    EXPECT_FALSE(m_map->GetTile({5, 5})->IsFlare());

    player->SetGrid({7, 7});
    Act();
    // Off the exit the report is still sent, but empty. The manager's own list must be empty as
    // well, or the exit found earlier would be taken again.
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_TRUE(m_reports[1].datas.empty());
    EXPECT_TRUE(m_map->ObjectActionDatas().empty());

    // Without a player there is no exit to take, and still one report.
    m_players->GetNode().Child(0)->Destroy();
    Act();
    ASSERT_EQ(m_reports.size(), 3u);
    EXPECT_TRUE(m_reports[2].datas.empty());
}

TEST_F(MapManagerTest, ReceiveDigsOnEvolutionAndReportsOnceWithNothing) {
    Enter(1);
    const int32_t kept = m_map->GetTile({5, 5})->Id();
    // (11, 5) is the wall directly right of the floor square, whose last column is 10.
    const auto grids = std::make_shared<const std::vector<Grid>>(std::vector<Grid>{{11, 5}});

    // The cells alone do not cause digging. A DAMAGE action with the same list leaves the wall
    // standing, yet is answered with one empty report like the other.
    m_map->Receive(ObjectActionData::Create(ValueType::DAMAGE, 3, grids, -1));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_TRUE(m_reports[0].datas.empty());
    EXPECT_EQ(m_map->GetObjectStatus({11, 5}), ObjectStatus::CLOSE);

    m_map->Receive(ObjectActionData::Create(ValueType::EVOLUTION, 0, grids, -1));
    ASSERT_EQ(m_reports.size(), 2u);
    EXPECT_EQ(m_reports[1].type, ObjectType::MAP);
    EXPECT_TRUE(m_reports[1].datas.empty());
    EXPECT_EQ(m_map->GetObjectStatus({11, 5}), ObjectStatus::NOT_EXIST);
    // The wall behind the dug cell now has floor on its left only and turns into shape 13, in
    // number and sprite. The floor at (5, 5) keeps its tile: digging must not draw the floors
    // anew.
    EXPECT_EQ(m_map->GetTile({12, 5})->Id(), 13);
    EXPECT_EQ(m_map->GetTile({12, 5})->TileImage().Cell(), "tile_1_13");
    EXPECT_EQ(m_map->GetTile({5, 5})->Id(), kept);
}

TEST_F(MapManagerTest, ASingleTileNumberTakesEffectAtOnce) {
    Enter(1);
    // Opened after Enter, so the line about number 900 is not in it and the log starts empty.
    engine::LogCapture log;
    m_map->SetupFlareTile(std::vector<Grid>{{5, 5}});
    // 7 is a wall shape, so the cell turns from floor to wall without another Setup, and its flare
    // goes out.
    m_map->SetupTileId({5, 5}, 7);
    EXPECT_EQ(m_map->GetObjectStatus({5, 5}), ObjectStatus::CLOSE);
    EXPECT_EQ(m_map->GetTile({5, 5})->TileImage().Cell(), "tile_1_7");
    EXPECT_FALSE(m_map->GetTile({5, 5})->IsFlare());
    EXPECT_TRUE(log.Lines().empty());

    // One past the set would be 64; 70 has no sprite either. The tile is switched off and reported
    // instead of keeping the picture it had.
    m_map->SetupTileId({6, 5}, 70);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "MapTileSprite: tile set 1 has 64 sprites, "
              "none for tile numbers 70; 1 tiles are "
              "not drawn");
    EXPECT_FALSE(m_map->GetTile({6, 5})->TileImage().Enabled());
}

TEST_F(MapManagerTest, AMissingTileSetIsOneLine) {
    m_map->SetMapTileSprite(std::make_shared<const MapTileSprite>());
    engine::LogCapture log;
    Enter(1);
    // All 1024 tiles are summed up in one line. Passability comes from the tile numbers, so the
    // floor can still be walked on with nothing drawn.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "MapTileSprite: no tile set 1; 1024 tiles are not drawn");
    EXPECT_EQ(m_map->GetObjectStatus({5, 5}), ObjectStatus::NOT_EXIST);

    // Installing the tile sets draws the board as it stands.
    log.Clear();
    // Replacing the tile sets redraws from the numbers already on the board, with no new Setup, so
    // the tiles appear at once.
    m_map->SetMapTileSprite(TileSets());
    EXPECT_TRUE(m_map->GetTile({5, 5})->TileImage().Enabled());
    EXPECT_EQ(log.Lines().size(), 1u);  // the number 900 only
}

// Callers wait for both callbacks, so the two calls must run theirs although the map makes no
// object for them: two each, four in all, before they return.
TEST_F(MapManagerTest, MakesNoObjectsButAlwaysCallsBack) {
    int calls = 0;
    m_map->AddBasic(
        1, {3, 3}, 0, [&] { ++calls; }, [&] { ++calls; });
    m_map->AddDrop(
        1, {3, 3}, [&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(m_reports.empty());
}

TEST(MapManagerWidgetTest, TheTemplateNamesTheTileContainer) {
    kwtest::BoardScene board;
    // The widget type has to be registered before the template that names it is instantiated. The
    // tiles then go under the named child and take its layer, 4; in the fixture, which names no
    // container, they sit under the manager's own node.
    MapManager::RegisterWidget(board.Templates());
    board.AddTemplate("Map", R"({"name": "Map", "children": [{"name": "Tiles", "layer": 4}],
                                 "widgets": [{"type": "MapManager", "tileContainer": "Tiles"}]})");
    engine::Node* node = board.Templates().Instantiate("Map", board.Scene());
    ASSERT_NE(node, nullptr);
    MapManager* map = node->GetComponent<MapManager>();
    ASSERT_NE(map, nullptr);
    // Neither context nor callbacks are set here: making the tiles does not need them.
    map->Initialize({}, {}, {}, {});
    EXPECT_EQ(node->Find("Tiles")->ChildCount(), 1024u);
    EXPECT_EQ(map->GetTile({1, 0})->GetNode().Parent(), node->Find("Tiles"));
    EXPECT_EQ(map->GetTile({1, 0})->GetNode().Layer(), 4);
    // A second Initialize keeps the same tiles.
    map->Initialize({}, {}, {}, {});
    EXPECT_EQ(node->Find("Tiles")->ChildCount(), 1024u);
}

TEST(MapTileSpriteTest, ParsesTheBundleEntry) {
    // Both sets have id 2. Each is kept and gets its own atlas, in the order of the text, but Find
    // returns the first. The cell name is built from set id and sprite number, and the same name
    // finds the rectangle in the atlas.
    const auto parsed = MapTileSprite::Parse(
        R"({"tileSize": 96, "tileSets": [
             {"id": 2, "name": "2", "texture": "MapTile_2",
              "sprites": [{"number": 0, "x": 2, "y": 2, "w": 96, "h": 96},
                          {"number": 1, "x": 100, "y": 2, "w": 96, "h": 96}]},
             {"id": 2, "name": "again", "texture": "Other", "sprites": []}]})",
        "tile/MapTileSprite.json");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.value->MapTiles().size(), 2u);
    const MapTileSprite::TileList* set = parsed.value->Find(2);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Name(), "2");
    ASSERT_EQ(set->Sprites().size(), 2u);
    EXPECT_EQ(set->Sprites()[1], (MapTileSprite::Sprite{"MapTile_2", "tile_2_1"}));
    EXPECT_EQ(parsed.value->Find(5), nullptr);

    ASSERT_EQ(parsed.atlases.size(), 2u);
    EXPECT_EQ(parsed.atlases[0].first, "MapTile_2");
    EXPECT_EQ(parsed.atlases[0].second.TextureName(), "MapTile_2");
    const auto rect = parsed.atlases[0].second.FindCell("tile_2_1");
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->x, 100);
    EXPECT_EQ(rect->w, 96);
}

// Messages start with the name passed as the second argument, followed by the place counted from
// zero. Sprite numbers must run on from 0, because a number is used as the index into its list: a
// first sprite numbered 1 is refused.
TEST(MapTileSpriteTest, BadEntriesSayWhere) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"tileSets": [{"id": 1, "texture": "T", "sprites": [{"number": 1, "x": 0, "y": 0,
            "w": 1, "h": 1}]}]})",
         "tiles.json: tileSets[0] sprites[0]: expected number 0, found 1"},
        {R"({"tileSets": [{"id": 1, "sprites": []}]})",
         "tiles.json: tileSets[0]: \"texture\" is missing"},
        {R"({"tileSets": [{"id": 1.5, "texture": "T", "sprites": []}]})",
         "tiles.json: tileSets[0]: \"id\" is not a 32-bit integer"},
        {R"({"tileSets": 3})", "tiles.json: \"tileSets\" is a number"},
    };
    for (const Case& c : cases) {
        const auto parsed = MapTileSprite::Parse(c.json, "tiles.json");
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.error, c.error);
        // A failed parse hands out no atlases, so a caller is not left with part of the file.
        EXPECT_TRUE(parsed.atlases.empty());
    }
    // Broken JSON must fail too, but the wording of its error is left open.
    EXPECT_FALSE(MapTileSprite::Parse("{", "tiles.json").ok);
}

}  // namespace
}  // namespace kw
