#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actors/enemy/EnemyManager.h"
#include "app/AppHost.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "board/GameEffect.h"
#include "content/ContentBuilder.h"
#include "debug/BoardSandbox.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLabel.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
namespace {

// What the board looks like while it plays, read from the pixels the renderer drew.
// Map 60 is a room where the player starts at (5, 5) with a pebble (10, thrown ahead) and a
// healing herb (12, heals on the player's own cell) on the next two cells to the right.
class BoardPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_content = std::make_unique<kwtest::FixtureContent>();
        s_content->AddOpenRoom(60, "Fixture_Picture",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,ITEM_BASIC,10,6,5\n"
                               "0,ITEM_BASIC,12,7,5\n");
        s_content->Append("ActionEffectData.csv",
                          "952,effect_bite,111,LINE,0,1,2,3101,DAMAGE,GROUND+FLOAT,2,-1,,\n");
        s_content->Append(
            "EnemyData.csv",
            "95,enemy_mossling,60,952,-1,P_N_C_3,GROUND+ENEMY,95,-1,-1,false,-1,0,4001,4101\n");
        s_content->AddOpenRoom(62, "Fixture_Top",
                               "0,PLAYER_BASIC,1,5,12\n"
                               "0,ITEM_BASIC,10,4,5\n"
                               "0,ITEM_BASIC,10,5,5\n"
                               "0,ITEM_BASIC,10,6,5\n");
        s_content->AddOpenRoom(63, "Fixture_Path",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,GIMMICK_BASIC,2,6,5\n");
        s_content->AddOpenRoom(61, "Fixture_Blows",
                               "0,PLAYER_BASIC,1,5,5\n"
                               "0,ENEMY_BASIC,95,7,5\n");
        ContentBuilder::Build(
            s_content->Source(), s_content->Shipped(),
            ContentBuilder::MASTER | ContentBuilder::BUNDLE | ContentBuilder::ART);
    }
    static void TearDownTestSuite() { s_content.reset(); }

    void SetUp() override { Open(60); }

    void Open(int32_t _mapId) {
        m_sandbox.reset();
        m_host.reset();
        AppHost::Options options;
        options.headless = true;
        options.width = 270;
        options.height = 480;
        options.shippedDir = s_content->Shipped();
        options.dataDir = m_dataDir.Path();
        std::string error;
        m_host = AppHost::Create(options, &error);
        ASSERT_TRUE(m_host) << error;
        BoardSandbox::Options board;
        board.mapId = _mapId;
        m_sandbox = BoardSandbox::Create(*m_host, board, &error);
        ASSERT_TRUE(m_sandbox) << error;
        ASSERT_TRUE(m_sandbox->RunUntilIdle());
    }

    // The damage number labels under _root (the overlays of one kind of character).
    static void Labels(engine::Node& _root, std::vector<engine::TextLabel*>& _labels) {
        if (_root.Name() == "DamageText") {
            if (auto* label = _root.GetComponent<engine::TextLabel>()) {
                _labels.push_back(label);
            }
        }
        for (std::size_t i = 0; i < _root.ChildCount(); ++i) {
            Labels(*_root.Child(i), _labels);
        }
    }

    engine::Node* Find(const std::string& _path) {
        engine::Node* node = m_host->GetScene().Find(_path);
        EXPECT_NE(node, nullptr) << _path;
        return node;
    }

    // The screen rectangle (left, top, right, bottom) of the cells from _from to _to, half a
    // cell wider on every side.
    struct Box {
        int left, top, right, bottom;
    };
    Box CellBox(Grid _from, Grid _to) {
        const engine::Camera* camera =
            m_host->GetScene().FindCameraForLayer(engine::Layers::MAIN_CENTER);
        EXPECT_NE(camera, nullptr);
        const auto screen = [camera](Grid _grid) {
            const Vector3 world = GameCommonFunc::GetPosition(_grid);
            return camera->WorldToScreen({world.x, world.y});
        };
        const auto a = screen(_from);
        const auto b = screen(_to);
        const float cell = std::abs(screen(Grid(1, 0)).x - screen(Grid(0, 0)).x);
        return Box{static_cast<int>(std::min(a.x, b.x) - cell),
                   static_cast<int>(std::min(a.y, b.y) - cell),
                   static_cast<int>(std::max(a.x, b.x) + cell),
                   static_cast<int>(std::max(a.y, b.y) + cell)};
    }

    static bool Differs(const engine::Renderer::PixelBuffer& _a,
                        const engine::Renderer::PixelBuffer& _b, int _x, int _y) {
        const std::size_t at = 4 * (static_cast<std::size_t>(_y) * _a.width + _x);
        int difference = 0;
        for (int c = 0; c < 3; ++c) {
            difference += std::abs(_a.rgba[at + c] - _b.rgba[at + c]);
        }
        return difference > 48;
    }

    // Pixels of _box that differ clearly between two pictures of the screen.
    static int Differing(const engine::Renderer::PixelBuffer& _a,
                         const engine::Renderer::PixelBuffer& _b, const Box& _box) {
        int count = 0;
        for (int y = std::max(0, _box.top); y < std::min(_a.height, _box.bottom); ++y) {
            for (int x = std::max(0, _box.left); x < std::min(_a.width, _box.right); ++x) {
                count += Differs(_a, _b, x, y) ? 1 : 0;
            }
        }
        return count;
    }

    // Pixels of _box that differ clearly between the scene as it is drawn now and drawn with
    // _hidden switched off: what _hidden adds to the picture there.
    int PixelsOf(engine::Node& _hidden, const Box& _box) {
        m_host->Drawer().Draw(m_host->GetScene());
        const engine::Renderer::PixelBuffer shown = m_host->GetRenderer().ReadPixels();
        _hidden.SetActive(false);
        m_host->Drawer().Draw(m_host->GetScene());
        const engine::Renderer::PixelBuffer without = m_host->GetRenderer().ReadPixels();
        _hidden.SetActive(true);
        return Differing(shown, without, _box);
    }

    static std::unique_ptr<kwtest::FixtureContent> s_content;
    kwtest::TempDir m_dataDir;
    std::unique_ptr<AppHost> m_host;
    std::unique_ptr<BoardSandbox> m_sandbox;
};

std::unique_ptr<kwtest::FixtureContent> BoardPictureTest::s_content;

// Every effect of the board goes through the effect pool; an entry that no board camera draws
// would leave a blow with nothing on the screen but its number.
TEST_F(BoardPictureTest, EffectsAreDrawnAroundTheirCellsWhileTheyPlay) {
    // Both items into the bag: the player stands on (7, 5), facing right.
    m_sandbox->Step(2, false);
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    m_sandbox->Step(2, false);
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    ASSERT_EQ(m_sandbox->Save().Param().m_userItems.size(), 2u);

    const struct {
        const char* name;
        int slot;  // -1: the bare-handed punch
        Grid to;   // the far end of what the effect covers
    } cases[] = {
        {"punch", -1, Grid(8, 5)},
        {"pebble", 0, Grid(10, 5)},
        {"heal", 1, Grid(7, 5)},
    };
    engine::Node* effects = Find("GameBoard/Effects");
    ASSERT_NE(effects, nullptr);
    for (const auto& c : cases) {
        if (c.slot >= 0) {
            m_sandbox->ToggleSlot(c.slot);
        }
        m_sandbox->Attack();
        const Box box = CellBox(Grid(7, 5), c.to);
        int most = 0;
        int lit = 0;
        for (int frame = 0; frame < 200 && !(frame > 0 && m_sandbox->IsIdle()); ++frame) {
            m_host->RunFrame();
            most = std::max(most, PixelsOf(*effects, box));
            // The light of a glowing effect lights the mask layer; on the board it would be a
            // white square over the picture.
            for (std::size_t i = 0; i < effects->ChildCount(); ++i) {
                const GameEffect* effect = effects->Child(i)->GetComponent<GameEffect>();
                if (effect != nullptr && effect->LightMask() != nullptr &&
                    effect->LightMask()->ActiveSelf()) {
                    lit = std::max(lit, PixelsOf(*effect->LightMask(), box));
                }
            }
        }
        ASSERT_TRUE(m_sandbox->RunUntilIdle()) << c.name;
        // A cell is about 30 by 30 pixels here: the effect covers a good part of one.
        EXPECT_GT(most, 60) << c.name;
        EXPECT_EQ(lit, 0) << c.name;
    }
}

// A damage number shows with the blow that deals it: on the frame it appears, the blow's effect
// is on the screen around the cell hit. And it is over before the next turn's blows begin.
TEST_F(BoardPictureTest, DamageNumbersShowWithTheHitAndEndBeforeTheNextTurn) {
    Open(61);
    engine::Node* effects = Find("GameBoard/Effects");
    ASSERT_NE(effects, nullptr);
    const auto label = [this](const char* _overlays) -> engine::TextLabel* {
        std::vector<engine::TextLabel*> labels;
        Labels(*Find(std::string("GameBoard/") + _overlays), labels);
        return labels.size() == 1 ? labels.front() : nullptr;
    };
    const auto shown = [](const engine::TextLabel* _label) {
        return _label != nullptr && !_label->Text().empty() && _label->Alpha() > 0.0f;
    };
    // Facing the lurker two cells to the right: the first punch hits nothing and it comes
    // closer; the second hits it, and it bites back in the same turn.
    m_sandbox->Step(2, true);
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    m_sandbox->Attack();
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    ASSERT_EQ(m_sandbox->Enemies().Enemies().size(), 1u);
    m_sandbox->Attack();
    bool enemyHit = false;
    for (int frame = 0; frame < 300 && !(frame > 0 && m_sandbox->IsIdle()); ++frame) {
        m_host->RunFrame();
        if (!enemyHit && shown(label("EnemyUI"))) {
            enemyHit = true;
            EXPECT_GT(PixelsOf(*effects, CellBox(Grid(6, 5), Grid(6, 5))), 60)
                << "the number -" << label("EnemyUI")->Text() << " shows without its blow";
        }
    }
    ASSERT_TRUE(enemyHit);
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    ASSERT_TRUE(shown(label("PlayerUI"))) << "the bite's number ends the turn";

    // The next turn at once: the bite's number does not stay over it.
    m_sandbox->Attack();
    m_host->RunFrame();
    EXPECT_FALSE(shown(label("PlayerUI"))) << label("PlayerUI")->Text();
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
}

// The debug line is drawn over the board, whatever lies beneath it.
TEST_F(BoardPictureTest, TheDebugLineIsDrawnOverTheBoard) {
    Open(62);
    engine::Node* line = Find("GameBoard/SandboxHud");
    engine::Node* itemPictures = Find("GameBoard/ItemSS");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(itemPictures, nullptr);
    m_host->RunFrame();
    // The items lie seven rows above the player: under the line's text.
    const Box under = CellBox(Grid(5, 5), Grid(5, 5));
    ASSERT_LT(under.top, 16);
    const Box top{0, 0, m_host->GetRenderer().Width(), under.bottom};
    ASSERT_GT(PixelsOf(*itemPictures, top), 100) << "no item under the line";

    const auto draw = [this]() {
        m_host->Drawer().Draw(m_host->GetScene());
        return m_host->GetRenderer().ReadPixels();
    };
    itemPictures->SetActive(false);
    const engine::Renderer::PixelBuffer lineOnly = draw();
    line->SetActive(false);
    const engine::Renderer::PixelBuffer neither = draw();
    line->SetActive(true);
    itemPictures->SetActive(true);
    const engine::Renderer::PixelBuffer both = draw();
    // Where the text is solid, the items must not show through.
    int solid = 0;
    int covered = 0;
    for (int y = 0; y < top.bottom; ++y) {
        for (int x = 0; x < top.right; ++x) {
            const std::size_t at = 4 * (static_cast<std::size_t>(y) * lineOnly.width + x);
            const bool white = lineOnly.rgba[at] == 255 && lineOnly.rgba[at + 1] == 255 &&
                               lineOnly.rgba[at + 2] == 255;
            const bool text = white && (neither.rgba[at] != 255 || neither.rgba[at + 1] != 255 ||
                                        neither.rgba[at + 2] != 255);
            if (!text) {
                continue;
            }
            ++solid;
            covered += both.rgba[at] != 255 || both.rgba[at + 1] != 255 || both.rgba[at + 2] != 255;
        }
    }
    ASSERT_GT(solid, 20);
    EXPECT_EQ(covered, 0) << "of " << solid << " pixels of the text";
}

// A character stands above the floor gimmick it stands on: none of its solid pixels changes
// when the gimmick is drawn or not.
TEST_F(BoardPictureTest, ThePlayerStandsAboveTheRootPathUnderIt) {
    Open(63);
    m_sandbox->Step(2, false);  // onto the root path
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    engine::Node* player = Find("GameBoard/PlayerSS");
    engine::Node* gimmicks = Find("GameBoard/GimmickSS");
    engine::Node* map = Find("GameBoard/Map");
    ASSERT_TRUE(player != nullptr && gimmicks != nullptr && map != nullptr);
    const auto draw = [this]() {
        m_host->Drawer().Draw(m_host->GetScene());
        return m_host->GetRenderer().ReadPixels();
    };
    const engine::Renderer::PixelBuffer all = draw();
    gimmicks->SetActive(false);
    const engine::Renderer::PixelBuffer onFloor = draw();
    map->SetActive(false);
    const engine::Renderer::PixelBuffer onNothing = draw();
    map->SetActive(true);
    player->SetActive(false);
    const engine::Renderer::PixelBuffer floorOnly = draw();
    player->SetActive(true);
    gimmicks->SetActive(true);
    ASSERT_GT(Differing(all, floorOnly, CellBox(Grid(6, 5), Grid(6, 5))), 100)
        << "the path and the player are drawn";

    // The player's solid pixels: the same over the floor and over nothing, and not the floor.
    const Box box = CellBox(Grid(6, 5), Grid(6, 5));
    int solid = 0;
    int covered = 0;
    for (int y = std::max(0, box.top); y < std::min(all.height, box.bottom); ++y) {
        for (int x = std::max(0, box.left); x < std::min(all.width, box.right); ++x) {
            if (Differs(onFloor, onNothing, x, y) || !Differs(onFloor, floorOnly, x, y)) {
                continue;
            }
            ++solid;
            covered += Differs(all, onFloor, x, y) ? 1 : 0;
        }
    }
    ASSERT_GT(solid, 100);
    EXPECT_EQ(covered, 0) << "of " << solid << " solid pixels of the player";
}

// Near the board's edge the view stops at the edge: no part of the screen shows what lies past
// the 32 by 32 cells (a void in the camera's clear colour).
TEST_F(BoardPictureTest, TheViewNeverShowsPastTheBoardsEdges) {
    // The player starts five cells from the top and left edges, more than half a view away.
    const engine::Camera* camera =
        m_host->GetScene().FindCameraForLayer(engine::Layers::MAIN_CENTER);
    ASSERT_NE(camera, nullptr);
    const Vector3 first = GameCommonFunc::GetPosition(Grid(0, 0));
    const Vector3 last = GameCommonFunc::GetPosition(Grid(kBoardSize - 1, kBoardSize - 1));
    const float half = 0.5f * static_cast<float>(GameCommonFunc::GridSize);
    const int width = m_host->GetRenderer().Width();
    const int height = m_host->GetRenderer().Height();
    for (const auto& [x, y] : {std::pair{0, 0}, {width, 0}, {0, height}, {width, height}}) {
        const engine::Vector2 world =
            camera->ScreenToWorld({static_cast<float>(x), static_cast<float>(y)}, width, height);
        EXPECT_GE(world.x, first.x - half - 0.5f) << x << "," << y;
        EXPECT_LE(world.x, last.x + half + 0.5f) << x << "," << y;
        EXPECT_LE(world.y, first.y + half + 0.5f) << x << "," << y;
        EXPECT_GE(world.y, last.y - half - 0.5f) << x << "," << y;
    }

    // And on the screen: no pixel keeps the clear colour.
    m_host->Drawer().Draw(m_host->GetScene());
    const engine::Renderer::PixelBuffer screen = m_host->GetRenderer().ReadPixels();
    const engine::Color clear = camera->BackgroundColor();
    int cleared = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const engine::Color c = screen.At(x, y);
            cleared +=
                std::abs(c.r - clear.r) + std::abs(c.g - clear.g) + std::abs(c.b - clear.b) < 0.01f
                    ? 1
                    : 0;
        }
    }
    EXPECT_EQ(cleared, 0);
}

}  // namespace
}  // namespace kw
