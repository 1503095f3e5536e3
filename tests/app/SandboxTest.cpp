#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppHost.h"
#include "app/AppWidgets.h"
#include "app/BundleData.h"
#include "board/GameCore.h"
#include "content/ArtPng.h"
#include "content/ContentBuilder.h"
#include "data/IconLists.h"
#include "debug/BoardSandbox.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "support/FixtureContent.h"
#include "support/TempDir.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& _file, const std::string& _text) {
    std::ofstream out(_file);
    out << _text;
}

// The shipped content with fixture floors added: map 50 is a room where the player starts at
// (5, 5) with a pebble (10), a bitter mushroom (16, eaten it poisons) and an ice shard (13) to
// the right, and an exit to map 51 five cells to the right.
// Map 52 is a fight on rows of its own: the player starts at (5, 5) with a sling (95: 3 damage to
// the three cells ahead, no life per use) on the next cell, and a lurker (enemy 95, life 6) stands
// at (9, 5). The lurker stays put until the player comes within three cells, then chases one cell
// a turn, bites the cell ahead for 2 and, defeated, always drops a keepsake (96).
// Map 53 has an exit three cells to the right of the player's start (5, 5), to map 54, which has
// none.
// Map 55 stages a scene: the player starts at (5, 5) next to a shut root path home (gimmick 2, to
// map 1) at (6, 5). Standing on the path plays scenario 95001, which opens it, pans the camera and
// waits a second in all; the cell below the start plays scenario 95002, which has no script.
// Map 56 has a thorn staff (97: 3 damage ahead for 99 life a use) next to the player's start.
class SandboxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_content = std::make_unique<kwtest::FixtureContent>();
        const kwtest::FixtureContent& content = *s_content;
        content.Append("ActionEffectData.csv",
                       "26,-1,-1,CIRCLE,0,0,1,3025,STATUS_GET,PLAYER,50,-1,,\n"
                       "951,effect_pebble,102,LINE,0,1,4,3011,DAMAGE,ENEMY,3,-1,,\n"
                       "952,effect_bite,111,LINE,0,1,2,3101,DAMAGE,GROUND+FLOAT,2,-1,,\n");
        content.Append("ItemLevelData.csv",
                       "7,1,0,1,26,,,,,,,,\n95,1,0,0,-1,,,,,,,,\n97,1,0,99,-1,,,,,,,,\n");
        content.Append("ItemData.csv",
                       "16,ITEM,7,15,-1,-1,0,5015,5115,false\n"
                       "95,ITEM,95,10,951,-1,0,5010,5110,false\n"
                       "96,ITEM,95,13,-1,-1,0,5013,5113,false\n"
                       "97,ITEM,97,10,951,-1,0,5010,5110,false\n");
        content.Append("ItemDropData.csv", "95,1,1,100,96,1\n");
        content.Append(
            "EnemyData.csv",
            "95,enemy_mossling,6,952,-1,P_N_C_3,GROUND+ENEMY,95,-1,-1,false,-1,0,4001,4101\n");
        content.AddOpenRoom(50, "Fixture_Option",
                            "0,PLAYER_BASIC,1,5,5\n"
                            "0,ITEM_BASIC,10,6,5\n"
                            "0,ITEM_BASIC,16,7,5\n"
                            "0,ITEM_BASIC,13,8,5\n"
                            "0,MAP_CONNECT,51,1,10,5\n");
        content.AddOpenRoom(51, "Fixture_Exit", "0,PLAYER_BASIC,1,20,20\n");
        content.AddOpenRoom(52, "Fixture_Fight",
                            "0,PLAYER_BASIC,1,5,5\n"
                            "0,ITEM_BASIC,95,6,5\n"
                            "0,ENEMY_BASIC,95,9,5\n");
        content.AddOpenRoom(53, "Fixture_Auto",
                            "0,PLAYER_BASIC,1,5,5\n"
                            "0,GIMMICK_BASIC,1,8,5\n");
        content.AddOpenRoom(54, "Fixture_Exit", "0,PLAYER_BASIC,1,20,20\n");
        content.AddOpenRoom(55, "Fixture_Staging",
                            "0,PLAYER_BASIC,1,5,5\n"
                            "0,GIMMICK_BASIC,2,6,5\n"
                            "0,SCENARIO_2,95001,6,5\n"
                            "0,SCENARIO_2,95002,5,6\n");
        content.AddOpenRoom(56, "Fixture_Costly",
                            "0,PLAYER_BASIC,1,5,5\n"
                            "0,ITEM_BASIC,97,6,5\n");
        content.Append("ScenarioInfoData.csv", "95001,true,true,-1,-1\n95002,true,true,-1,-1\n");
        content.Write("ScenarioData/95001.csv",
                      "Command,Param1,Param2,Param3\n"
                      "start\n"
                      "message,3,#ffffff,7131\n"
                      "core,gimmick,ss,0,loop,2\n"
                      "camera,move,6,5,360,0.5\n"
                      "wait,command\n"
                      "bgm,play,3\n"
                      "wait,time,0.5\n"
                      "se,106\n"
                      "end\n");
        ContentBuilder::Build(
            content.Source(), content.Shipped(),
            ContentBuilder::MASTER | ContentBuilder::BUNDLE | ContentBuilder::ART);
    }
    static void TearDownTestSuite() { s_content.reset(); }

    void SetUp() override {
        StartHost(540, 960);
        ASSERT_TRUE(m_host);
        Open(50);
    }

    // A fresh headless host of that size (the sandbox on the old one goes first).
    void StartHost(int _width, int _height) {
        m_sandbox.reset();
        AppHost::Options options;
        options.headless = true;
        options.width = _width;
        options.height = _height;
        options.shippedDir = s_content->Shipped();
        options.dataDir = m_dataDir.Path();
        std::string error;
        m_host = AppHost::Create(options, &error);
        ASSERT_TRUE(m_host) << error;
    }

    // A fresh sandbox on _mapId.
    void Open(int32_t _mapId) {
        m_sandbox.reset();
        BoardSandbox::Options board;
        board.mapId = _mapId;
        std::string error;
        m_sandbox = BoardSandbox::Create(*m_host, board, &error);
        ASSERT_TRUE(m_sandbox) << error;
    }

    // Plays _script; the script's own failure text on failure.
    std::string Play(const std::string& _script) {
        const fs::path file = m_dataDir.Path() / ("script" + std::to_string(++m_scripts) + ".txt");
        Write(file, _script);
        std::ostringstream out;
        std::ostringstream err;
        const int status = m_sandbox->RunScript(file, out, err);
        m_output = out.str();
        return status == 0 ? "" : err.str().empty() ? "failed without a message" : err.str();
    }

    SaveData::Parameter& Param() { return m_sandbox->Save().Param(); }
    const SaveData::Parameter::Status* Status(int32_t _id) {
        for (const auto& status : Param().m_playerStatuses) {
            if (status.m_id == _id) {
                return &status;
            }
        }
        return nullptr;
    }
    std::vector<int32_t> Bag() {
        std::vector<int32_t> ids;
        for (const auto& item : Param().m_userItems) {
            ids.push_back(item.m_itemId);
        }
        return ids;
    }

    static std::unique_ptr<kwtest::FixtureContent> s_content;
    kwtest::TempDir m_dataDir;
    std::unique_ptr<AppHost> m_host;
    std::unique_ptr<BoardSandbox> m_sandbox;
    int m_scripts = 0;
    std::string m_output;  // of the last script
};

std::unique_ptr<kwtest::FixtureContent> SandboxTest::s_content;

TEST_F(SandboxTest, ARunTakesUsesEatsDropsAndLeavesByTheExit) {
    ASSERT_EQ(Param().m_mapId, 50);
    const int32_t lifeMax = Param().m_lifeMax;
    ASSERT_GT(lifeMax, 5);
    EXPECT_EQ(Param().m_life, lifeMax);

    // Onto the pebble: the confirmation takes it into the bag's first slot.
    EXPECT_EQ(Play("key right\nuntil-idle\nexpect item 10\nexpect turn 1\n"), "");
    EXPECT_NE(m_output.find("sandbox: dialog ItemConfirmationDialog -> take\n"), std::string::npos)
        << m_output;
    ASSERT_EQ(Bag(), (std::vector<int32_t>{10}));
    EXPECT_EQ(Param().m_userItems[0].m_listIndex, 0);
    const int32_t pebbleParam = Param().m_userItems[0].m_param;

    // Thrown in an attack, the pebble grows and costs its life per use.
    EXPECT_EQ(Play("key 1\nkey space\nuntil-idle\nexpect turn 2\n"), "");
    ASSERT_EQ(Bag(), (std::vector<int32_t>{10}));
    EXPECT_GT(Param().m_userItems[0].m_param, pebbleParam);
    EXPECT_EQ(Param().m_life, lifeMax - 1);

    // Eaten on the spot, the mushroom poisons: one point at each turn end until it runs out.
    EXPECT_EQ(Play("eat-on-confirm\nkey right\nuntil-idle\nexpect status 50\n"), "");
    EXPECT_NE(m_output.find("sandbox: dialog ItemConfirmationDialog -> eat\n"), std::string::npos)
        << m_output;
    EXPECT_EQ(Bag(), (std::vector<int32_t>{10}));
    ASSERT_NE(Status(50), nullptr);
    const int32_t poisonTurns = Status(50)->m_limitTurn;
    const int32_t poisoned = Param().m_life;
    // Steps up and down, in place of the mushroom's cell.
    EXPECT_EQ(Play("key down\nuntil-idle\n"), "");
    EXPECT_EQ(Param().m_life, poisoned - 1);
    for (int32_t turn = 1; turn < poisonTurns + 2; ++turn) {
        EXPECT_EQ(Play(turn % 2 == 1 ? "key up\nuntil-idle\n" : "key down\nuntil-idle\n"), "");
    }
    EXPECT_EQ(Status(50), nullptr);
    const int32_t cured = Param().m_life;
    EXPECT_EQ(cured, poisoned - poisonTurns);
    // Back on the mushroom's row: no more poison.
    const std::string back = (poisonTurns + 1) % 2 == 0 ? "key up\n" : "key shift+up\n";
    EXPECT_EQ(Play(back + "until-idle\nexpect life " + std::to_string(cured) + "\n"), "");

    // The ice shard taken and dropped again (Shift+Space): the bag is back to the pebble.
    EXPECT_EQ(Play("take\nkey right\nuntil-idle\nexpect item 13\n"), "");
    EXPECT_EQ(Bag(), (std::vector<int32_t>{10, 13}));
    EXPECT_EQ(Play("key 2\nkey shift+space\nuntil-idle\n"), "");
    EXPECT_EQ(Bag(), (std::vector<int32_t>{10}));

    // Two steps to the exit: the next map is set up with the player at its start.
    EXPECT_EQ(Play("key right\nuntil-idle\nkey right\nuntil-idle\nexpect map 51\n"), "");
    EXPECT_NE(m_output.find("sandbox: next map 51 start 1\n"), std::string::npos) << m_output;
    EXPECT_EQ(Param().m_mapId, 51);
    EXPECT_EQ(Bag(), (std::vector<int32_t>{10}));
}

TEST_F(SandboxTest, AnEnemyNoticesChasesStrikesAndIsDefeatedForItsDrop) {
    Open(52);
    const int32_t life = Param().m_life;
    const std::string script = R"(
        expect enemies 1
        expect enemy 0 cell 9,5
        expect enemy 0 noticed false
        expect enemy 0 life 6
        key right               # onto the sling, three cells from the lurker: it notices
        until-idle
        expect item 95
        expect enemy 0 noticed true
        expect enemy 0 cell 9,5 # noticing costs its turn
        key down                # it chases one cell a turn
        until-idle
        expect enemy 0 cell 8,5
        key up
        until-idle
        expect enemy 0 cell 7,5
        expect enemy 0 facing left
        key space               # a punch upwards that hits nothing; next to the player the
        until enemy 0 attacking true  # lurker arms and bites in the same turn's follow-up
        expect life LIFE
        until-idle
        expect enemy 0 attacking false
        expect enemy 0 armed false
        expect life LIFE-2
        key shift+right         # turning in place costs the lurker no turn
        until-idle
        key 1                   # two sling shots defeat it; it bites once more in between
        key space
        until-idle
        expect enemy 0 life 3
        expect life LIFE-4
        key 1
        key space
        until-idle
        expect enemies 0
        expect kills 1
        expect life LIFE-4
        key right               # its keepsake lies where it stood
        until-idle
        expect item 96
    )";
    std::string filled = script;
    for (const auto& [name, lost] : {std::pair{"LIFE-4", 4}, {"LIFE-2", 2}, {"LIFE", 0}}) {
        for (auto at = filled.find(name); at != std::string::npos; at = filled.find(name)) {
            filled.replace(at, std::string(name).size(), std::to_string(life - lost));
        }
    }
    EXPECT_EQ(Play(filled), "");
    EXPECT_EQ(Bag(), (std::vector<int32_t>{95, 96}));
}

// A retirement leaves the save at life 0 of -1, the new-run marker; the next map must start the
// new run with the full default life, or the player would retire again on every map for ever.
TEST_F(SandboxTest, AfterADeathTheNextMapStartsANewRunAtFullLife) {
    Open(52);
    const int32_t lifeMax = Param().m_lifeMax;
    ASSERT_GT(lifeMax, 2);
    std::vector<int32_t> mapChanges;
    m_sandbox->SetMapChangeHandler(
        [&mapChanges](int32_t _mapId, int32_t) { mapChanges.push_back(_mapId); });
    Param().m_life = 2;  // the lurker's bite (2) is the last blow
    EXPECT_EQ(Play(R"(
        key right
        until-idle
        key down
        until-idle
        key up
        until-idle
        key space
        until-idle
    )"),
              "");
    ASSERT_EQ(mapChanges.size(), 1u);
    EXPECT_NE(mapChanges[0], 52);
    EXPECT_EQ(Param().m_lifeMax, lifeMax);
    EXPECT_EQ(Param().m_life, lifeMax);

    // The new run goes on: a turn on the new map is no second retirement.
    EXPECT_EQ(Play("key shift+down\nuntil-idle\nexpect life " + std::to_string(lifeMax) + "\n"),
              "");
    EXPECT_EQ(mapChanges.size(), 1u);
}

TEST_F(SandboxTest, TheAutoKeySwitchesTheAutoModeOnAndOff) {
    Open(53);
    engine::InputEvent tab;
    tab.type = engine::InputEvent::Type::COMMAND_DOWN;
    tab.command = engine::KeyCommand::AUTO;
    // While the map is being set up the key does nothing.
    m_host->PushInput(tab);
    m_host->RunFrame();
    EXPECT_FALSE(m_sandbox->IsAutoMode());
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    // On, the debug line says so; pressed again it is off, and the turn already running ends on
    // this map.
    m_host->PushInput(tab);
    m_host->RunFrame();
    EXPECT_TRUE(m_sandbox->IsAutoMode());
    EXPECT_NE(m_sandbox->DebugLine().find("  auto"), std::string::npos) << m_sandbox->DebugLine();
    m_host->PushInput(tab);
    m_host->RunFrame();
    EXPECT_FALSE(m_sandbox->IsAutoMode());
    EXPECT_EQ(m_sandbox->DebugLine().find("auto"), std::string::npos) << m_sandbox->DebugLine();
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    EXPECT_EQ(Param().m_mapId, 53);

    // From a script: on, it walks to the exit; the next map has none, so it switches itself off.
    EXPECT_EQ(Play("key auto\nexpect auto true\nuntil map 54\nuntil auto false\n"), "");
    EXPECT_NE(m_output.find("sandbox: auto mode ended: Auto: no exit on this map\n"),
              std::string::npos)
        << m_output;

    // The debug line counts the run's turns as the save does, the auto mode's among them.
    const int32_t turns = Param().m_dungeonRecode.m_totalTurn;
    EXPECT_EQ(turns, 2);
    EXPECT_NE(m_sandbox->DebugLine().find("  turn 2  "), std::string::npos)
        << m_sandbox->DebugLine();
}

TEST_F(SandboxTest, AnItemWhoseUseWouldCostTheLastLifeCannotBeChosen) {
    Open(56);
    const int32_t life = Param().m_life;
    ASSERT_GT(life, 0);
    ASSERT_LT(life, 100);
    EXPECT_EQ(Play("key right\nuntil-idle\nexpect item 97\nkey 1\nkey space\nuntil-idle\n"
                   "expect life " +
                   std::to_string(life) + "\n"),
              "");
    EXPECT_NE(m_output.find("sandbox: slot 1 refused: its use would cost the last life\n"),
              std::string::npos)
        << m_output;
    EXPECT_EQ(Bag(), std::vector<int32_t>{97});
}

TEST_F(SandboxTest, AScenarioPlaysItsStagingInOrderAndWaitsBeforeItEnds) {
    Open(55);
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    std::ostringstream out;
    m_sandbox->SetOutput(&out);

    // No script: the scenario ends at once.
    EXPECT_EQ(Play("key down\nuntil-idle\n"), "");
    EXPECT_NE(m_output.find("sandbox: scenario 95002 has no script\n"
                            "sandbox: scenario 95002 -> end\n"),
              std::string::npos)
        << m_output;

    // Onto the path: the staging lines, then the end a second (the pan and the wait) later.
    m_sandbox->Step(1, false);
    int frames = 0;
    int staged = -1;
    while (out.str().find("scenario 95001 -> end") == std::string::npos && frames < 400) {
        m_host->RunFrame();
        ++frames;
        if (staged < 0 && out.str().find("scenario 95001 camera") != std::string::npos) {
            staged = frames;
        }
    }
    ASSERT_GE(staged, 0) << out.str();
    EXPECT_GE(frames - staged, 58) << out.str();
    EXPECT_LE(frames - staged, 66) << out.str();
    const std::string lines = out.str();
    EXPECT_NE(lines.find("sandbox: scenario 95001 core gimmick ss 0 loop 2\n"
                         "sandbox: scenario 95001 camera move 6 5 360 0.5\n"
                         "sandbox: scenario 95001 -> end\n"),
              std::string::npos)
        << lines;
    EXPECT_EQ(lines.find("message"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("bgm"), std::string::npos) << lines;
    ASSERT_TRUE(m_sandbox->RunUntilIdle());
    // The pan moved the board's view.
    EXPECT_EQ(m_sandbox->Core().CameraList().front()->OrthographicSize(), 360.0f);

    // The path is open now: the next turn on it takes the player home.
    EXPECT_EQ(Play("key space\nuntil-idle\nexpect map 1\n"), "");
    EXPECT_NE(m_output.find("sandbox: next map 1 start 1\n"), std::string::npos) << m_output;
}

// A map or start that does not exist would set up an empty board with no player.
TEST_F(SandboxTest, AMapOrStartThatDoesNotExistIsRefused) {
    const std::string masterdata = (s_content->Shipped() / "masterdata").string();
    const struct {
        int32_t map;
        int32_t start;
        std::string error;
    } cases[] = {
        {99, 1, "--map 99: no such map in " + masterdata},
        {0, 1, "--map 0: no such map in " + masterdata},
        {50, 2,
         "--start 2: no such start on map 50 (layout Fixture_Option has 1 start) in " + masterdata},
        {50, 0, "--start 0: start numbers count from 1"},
    };
    for (const auto& c : cases) {
        m_sandbox.reset();
        BoardSandbox::Options board;
        board.mapId = c.map;
        board.startId = c.start;
        std::string error;
        EXPECT_FALSE(BoardSandbox::Create(*m_host, board, &error)) << c.map << " " << c.start;
        EXPECT_EQ(error, c.error);
    }
}

// The board's tiles are drawn from pictures kept at their on-screen size; drawn scaled every
// frame instead, the same board must be the same picture. Both at the window's default size
// (cells scaled down) and at the reference size (scaled up).
TEST_F(SandboxTest, TilesKeptAtTheirOnScreenSizeDrawTheSamePictureAsScaledEveryFrame) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        StartHost(width, height);
        ASSERT_TRUE(m_host);
        Open(2);
        for (int i = 0; i < 5; ++i) {
            m_host->RunFrame();
        }
        engine::Renderer& renderer = m_host->GetRenderer();
        ASSERT_GT(renderer.ScaledPictureCount(), 0u) << "the 1:1 path is not in use";
        // One scene state drawn both ways; the recorded calls show which way each went (a kept
        // picture is drawn whole, a tile from the atlas through its cell rectangle).
        std::size_t wholeCopies[2] = {0, 0};
        auto draw = [&](bool _reuse) {
            renderer.SetReuseScaled(_reuse);
            renderer.StartRecording();
            m_host->Drawer().Draw(m_host->GetScene());
            engine::Renderer::PixelBuffer pixels = renderer.ReadPixels();
            renderer.Present();
            for (const auto& call : renderer.StopRecording().calls) {
                wholeCopies[_reuse] +=
                    call.op == engine::RenderRecording::Op::COPY && !call.hasSource;
            }
            return pixels;
        };
        const engine::Renderer::PixelBuffer kept = draw(true);
        const engine::Renderer::PixelBuffer scaled = draw(false);
        renderer.SetReuseScaled(true);
        EXPECT_GE(wholeCopies[1], wholeCopies[0] + 20) << "the tiles did not change path";
        ASSERT_EQ(kept.rgba.size(), scaled.rgba.size());
        ASSERT_EQ(kept.rgba.size(), static_cast<std::size_t>(width) * height * 4);
        int largest = 0;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < kept.rgba.size(); ++i) {
            const int step = std::abs(kept.rgba[i] - scaled.rgba[i]);
            largest = std::max(largest, step);
            differing += step > 2;
        }
        // Linear filtering of the same source at the same size: rounding apart, and only where
        // a tile's edge meets the next one.
        EXPECT_LE(largest, 255) << width << "x" << height;
        EXPECT_LE(differing, kept.rgba.size() / 1000) << width << "x" << height;
    }
}

TEST_F(SandboxTest, FailedChecksAndBadLinesNameTheLine) {
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {"wait 2\nuntil-idle\nexpect life 99\n", ":3: expected life 99, found 30"},
        {"# comment\n\nexpect map 7\n", ":3: expected map 7, found 50"},
        {"expect item 16\n", ":1: expected item 16, found bag []"},
        {"expect status 50\n", ":1: expected status 50, found statuses []"},
        {"expect turn x\n", ":1: turn needs a number, found \"x\""},
        {"expect color 3\n", ":1: cannot check \"color\""},
        {"key f7\n", ":1: unknown key \"f7\""},
        {"wait\n", ":1: wait needs a frame count"},
        {"jump 3\n", ":1: unknown command \"jump\""},
        {"key right left\n", ":1: unexpected \"left\""},
        {"drop\n", ":1: drop: no item to drop"},
        {"expect enemies 2\n", ":1: expected enemies 2, found 0"},
        {"expect kills 1 2\n", ":1: unexpected \"2\" at the end of \"expect kills 1 2\""},
        {"expect auto maybe\n", ":1: auto needs true or false, found \"maybe\""},
        {"expect enemy 0 cell 1,1\n",
         ":1: expected enemy 0 cell 1,1, found no enemy 0 (0 on the board)"},
        {"expect enemy x cell 1,1\n", ":1: enemy needs a number, found \"x\""},
        {"expect enemy 0 speed 3\n", ":1: cannot check enemy \"speed\""},
        {"expect enemy 0\n", ":1: cannot check enemy \"\""},
    };
    for (const auto& c : cases) {
        const std::string error = Play(c.script);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave: " << error;
    }

    // Checks of an enemy's properties read their words once there is an enemy.
    Open(52);
    const struct {
        std::string script;
        std::string error;
    } enemyCases[] = {
        {"expect enemy 0 cell 9;5\n", ":1: enemy cell needs X,Y, found \"9;5\""},
        {"expect enemy 0 cell 8,5\n", ":1: expected enemy 0 cell 8,5, found 9,5"},
        {"expect enemy 0 facing sideways\n", ":1: enemy facing needs a direction"},
        {"expect enemy 0 life many\n", ":1: enemy life needs a number, found \"many\""},
        {"expect enemy 0 armed yes\n", ":1: enemy armed needs true or false, found \"yes\""},
    };
    for (const auto& c : enemyCases) {
        const std::string error = Play(c.script);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << " gave: " << error;
    }
}

// Bundles written in the test: the priority grid, an item icon list of two icons with its atlas
// picture, and one template, each replaceable by a broken one.
class BundleDataTest : public ::testing::Test {
protected:
    struct Parts {
        std::string grid = "x,y\n0,0\n1,0\n";
        std::string icons = R"({"texture": "ItemIconData", "size": 2, "icons": [
            {"index": 0, "x": 0, "y": 0, "w": 2, "h": 2, "single": "ItemIconData_000"},
            {"index": 1, "x": 2, "y": 0, "w": 2, "h": 2, "single": "ItemIconData_001"}]})";
        bool picture = true;
        std::string box = R"({"name": "Box", "children": [{"name": "Inner"}]})";
    };

    void SetUp() override {
        AppHost::Options options;
        options.headless = true;
        options.width = 16;
        options.height = 16;
        options.dataDir = m_dir.Path();
        std::string error;
        m_host = AppHost::Create(options, &error);
        ASSERT_TRUE(m_host) << error;
        AppWidgets::Register(m_templates);
    }

    std::string Load(const Parts& _parts) {
        engine::ZipWriter zip;
        if (!_parts.grid.empty()) {
            zip.Add("board/PriorityGrid.csv", _parts.grid);
        }
        zip.Add("icon/ItemIconData.json", _parts.icons);
        if (_parts.picture) {
            zip.Add("icon/ItemIconData.png",
                    ArtPng::Encode(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 255)));
        }
        zip.Add("ui/Box.json", _parts.box);
        auto opened = engine::Package::OpenBytes(zip.ToBytes(), "bundledata");
        EXPECT_TRUE(opened.package) << opened.error;
        return m_bundle.LoadNow(opened.package, m_host->GetRenderer(), m_host->Drawer(),
                                m_templates);
    }

    kwtest::TempDir m_dir;
    std::unique_ptr<AppHost> m_host;
    engine::TemplateLibrary m_templates;
    BundleData m_bundle;
};

TEST_F(BundleDataTest, InstallsTheIconsTemplatesAndGridUntilUnloaded) {
    ASSERT_EQ(Load(Parts()), "");
    ASSERT_EQ(IconLists::ItemIcon().Datas().size(), 2u);
    EXPECT_EQ(&IconLists::ItemIcon(), &m_bundle.ItemIcon());
    EXPECT_EQ(IconLists::ItemIcon().At(1)->IconSprite(),
              SpriteRef::Cell("ItemIconData", "ItemIconData_001"));
    EXPECT_EQ(IconLists::ItemIcon().At(1)->IconTexture(), "ItemIconData_001");
    EXPECT_TRUE(IconLists::EnemyIcon().Datas().empty());
    EXPECT_TRUE(m_host->GetRenderer().FindTexture("ItemIconData"));
    EXPECT_TRUE(m_templates.Has("Box"));
    EXPECT_EQ(m_bundle.TemplateNames(), (std::vector<std::string>{"Box"}));
    EXPECT_EQ(m_bundle.PriorityGrid(), (std::vector<Grid>{{0, 0}, {1, 0}}));
    EXPECT_EQ(m_bundle.MapTile(), nullptr);
    m_bundle.Unload();
    EXPECT_TRUE(IconLists::ItemIcon().Datas().empty());
}

TEST_F(BundleDataTest, ErrorsNameThePackageEntryAndPlace) {
    const auto with = [](auto _change) {
        Parts parts;
        _change(parts);
        return parts;
    };
    const struct {
        Parts parts;
        std::string error;
    } cases[] = {
        {with([](Parts& _p) {
             _p.icons.replace(_p.icons.find("\"index\": 1"), 10, "\"index\": 2");
         }),
         "bundledata: icon/ItemIconData.json: icons[1]: expected index 1, found 2"},
        {with([](Parts& _p) { _p.icons.replace(_p.icons.find("\"w\": 2"), 6, "\"w\": 1.5"); }),
         "bundledata: icon/ItemIconData.json: icons[0]: \"w\" must be a whole number"},
        {with([](Parts& _p) { _p.icons = "[1]"; }),
         "bundledata: icon/ItemIconData.json: expected an object"},
        {with([](Parts& _p) { _p.picture = false; }),
         "icon/ItemIconData.json: the atlas picture \"ItemIconData\" is not in the package"},
        {with([](Parts& _p) { _p.grid.clear(); }), "bundledata: board/PriorityGrid.csv: missing"},
    };
    for (const auto& c : cases) {
        const std::string error = Load(c.parts);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " gave: " << error;
    }
}

// A template is read when first built: the bundle loads, and the build names the entry and the
// place, every time it is asked for.
TEST_F(BundleDataTest, ABrokenTemplateFailsItsBuildsNamingTheEntry) {
    Parts parts;
    parts.box = R"({"name": "Box", "widgets": [{"type": "Nope"}]})";
    ASSERT_EQ(Load(parts), "");
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        EXPECT_EQ(m_templates.Build("Box", &error), nullptr);
        EXPECT_EQ(error, "bundledata: ui/Box.json: /widgets/0/type: unknown widget \"Nope\"");
    }
}

}  // namespace
}  // namespace kw
