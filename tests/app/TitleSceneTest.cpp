/*
 * Checks the title screen in two ways. The rule tests pass a small scenario table and a made-up
 * save to TitleScene's static functions and compare the ids that come back. The scene tests run a
 * whole game to the title, some on a data folder with a prepared save, and then drive it with
 * keys, pointer events or the settings hooks. A scene change takes many frames, so they wait with
 * RunUntil before they look at the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/TitleScene.h"
#include "data/ScenarioInfoData.h"
#include "engine/base/Log.h"
#include "engine/files/Csv.h"
#include "engine/input/InputEvent.h"
#include "save/UserData.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using Memory = SaveData::Parameter::Memory;

// Puts the header in front of _rows, so each row needs five columns in that order. EXPECT is used
// because ASSERT works only in functions that return void.
ScenarioInfoData Infos(const std::string& _rows) {
    const engine::CsvResult csv = engine::Csv::Parse(
        "Name,IsReplay,IsEnableSkip,TrophyId,ConditionTitleScenarioName\n" + _rows, "infos");
    EXPECT_TRUE(csv.ok) << csv.error;
    ScenarioInfoData infos;
    infos.Load(csv.sheet);
    return infos;
}

// A save on the base camp (map 1) that has seen _ids.
SaveData Seen(std::vector<int32_t> _ids) {
    SaveData save;
    save.Param().m_mapId = 1;
    save.Param().m_mapStartId = 1;
    for (const int32_t id : _ids) {
        save.Param().AddMemory(Memory::Type::SCENARIO, id);
    }
    return save;
}

TEST(TitleRulesTest, TrophiesOfSeenScenariosShowOnceEachInAscendingOrder) {
    const ScenarioInfoData infos = Infos(
        "00001,false,true,3,-1\n00002,false,true,1,-1\n00003,false,true,3,-1\n"
        "00004,false,true,-1,-1\n00005,false,true,7,-1\n");
    // The seen scenarios carry the trophies 3, 1, 3 and -1. The repeated 3 counts once, -1 stands
    // for no trophy, and 7 stays out because scenario 5 was not seen, which leaves 1 and 3.
    EXPECT_EQ(TitleScene::TrophyIds(infos, Seen({1, 2, 3, 4})), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(TitleScene::TrophyIds(infos, Seen({})).empty());
}

// The last column names the scenario that must have been seen. A row with -1 there is not a title
// scenario: 10001 is missing from the first result although it is unseen. The IsReplay column
// keeps 90002 in the list after it was seen, while 90001 drops out.
TEST(TitleRulesTest, TitleScenariosPlayWhileTheirConditionHoldsUnlessSeenAndNotReplayed) {
    const ScenarioInfoData infos = Infos(
        "10001,false,true,-1,-1\n90001,false,true,1,10001\n90002,true,true,-1,10001\n"
        "90003,false,true,-1,10002\n");
    struct Case {
        const char* what;
        std::vector<int32_t> seen;
        std::vector<int32_t> played;
    };
    const Case cases[] = {
        {"condition not seen", {}, {}},
        {"condition seen", {10001}, {90001, 90002}},
        {"the one-off seen, the replayed one again", {10001, 90001, 90002}, {90002}},
        {"another condition", {10002}, {90003}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TitleScene::TitleScenarios(infos, Seen(c.seen)), c.played) << c.what;
    }
}

// A game whose data folder holds _save before it starts.
std::unique_ptr<kwtest::FrameGame> GameWith(const fs::path& _data, const SaveData& _save) {
    fs::create_directories(_data);
    UserData file(_data);
    // The save must be on disk before the game is built, since the game starts with the default
    // options and reads this folder. SaveNow returns an error text that is empty on success.
    EXPECT_EQ(file.SaveNow(_save), "");
    kwtest::FrameGame::Options options;
    options.dataDir = _data;
    return std::make_unique<kwtest::FrameGame>(options);
}

// Null unless scene 0 is the title, so call it only after RunUntilTitle has succeeded. Fetch the
// pointer anew after anything that may replace the scene.
TitleScene* Title(kwtest::FrameGame& _game) {
    return dynamic_cast<TitleScene*>(_game.Scenes().GetScene(0));
}

TEST(TitleSceneTest, TheSoundRoomButtonShowsOnlyWithAMusicBox) {
    {
        kwtest::FrameGame game;
        ASSERT_TRUE(game.RunUntilTitle());
        EXPECT_FALSE(Title(game)->IsSoundRoomShown());
        EXPECT_EQ(Title(game)->ShownTrophyCount(), 0);
    }
    kwtest::TempDir data;
    SaveData save = Seen({});
    save.Param().m_specialItems.emplace_back(3, 1);  // the music box
    auto game = GameWith(data.Path(), save);
    ASSERT_TRUE(game->RunUntilTitle());
    EXPECT_TRUE(Title(*game)->IsSoundRoomShown());
}

TEST(TitleSceneTest, ATitleScenarioPlaysOnceIsRecordedAndSaved) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), Seen({10001}));
    const auto written = fs::last_write_time(data.Path() / "userdata");
    // The ending's epilogue plays; taps move it on.
    bool played = false;
    // The condition also does the work: whenever it finds the scenario dialog on top, it presses
    // the key that moves the text on. The flag is sticky because the dialog is gone again by the
    // time the title is interactive.
    const bool reached = game->RunUntil(
        [&] {
            played |= game->Top() == "ScenarioDialog";
            if (game->Top() == "ScenarioDialog") {
                game->Press(engine::KeyCommand::ATTACK);
            }
            return game->App().IsTitleInteractive();
        },
        20000);
    ASSERT_TRUE(reached) << "stopped on " << game->Top();
    EXPECT_TRUE(played);
    // The ending's epilogue first, then whatever else the content unlocks with it.
    const std::vector<int32_t> playedList = Title(*game)->ScenarioIdList();
    ASSERT_FALSE(playedList.empty());
    EXPECT_EQ(playedList.front(), 90001);
    EXPECT_NE(fs::last_write_time(data.Path() / "userdata"), written) << "not saved";
    // The trophies were laid out before the scenario played: it shows from the next visit on.
    EXPECT_EQ(Title(*game)->ShownTrophyCount(), 0);
    // The first game is ended before another one opens the same data folder.
    game.reset();

    // The next visit finds it seen.
    kwtest::FrameGame::Options options;
    options.dataDir = data.Path();
    kwtest::FrameGame again(options);
    ASSERT_TRUE(again.RunUntilTitle()) << "stopped on " << again.Top();
    EXPECT_TRUE(Title(again)->ScenarioIdList().empty());
    // This counts on the shipped content: each scenario played has a trophy of its own, and 10001
    // has none, as the count of 0 on the first visit shows.
    EXPECT_EQ(Title(again)->ShownTrophyCount(), static_cast<int>(playedList.size()));
}

// The way back from the game screen (its back menu) is the game screen's own test.
TEST(TitleSceneTest, StartGoesToTheGameScreen) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    game.Press(engine::KeyCommand::ATTACK);
    // The name on top is not enough; the change of scenes must have finished as well.
    ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "Game" && !game.Scenes().IsChanging(); }));
}

TEST(TitleSceneTest, AClickOnTheStartTextStarts) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    // The 540x960 picture is the 1080x1920 canvas at half size: "TAP TO START" is at y -620.
    auto click = [&](float _x, float _y) {
        engine::InputEvent event;
        event.type = engine::InputEvent::Type::POINTER_DOWN;
        event.x = _x;
        event.y = _y;
        event.pressed = true;
        game.Host().PushInput(event);
        event.type = engine::InputEvent::Type::POINTER_UP;
        event.pressed = false;
        game.Host().PushInput(event);
    };
    // The canvas measures y upwards from the centre and the picture downwards from the top, so
    // -620 becomes 480 + 620 / 2 = 790. Half the width, 270, is the middle.
    click(270.0f, 480.0f + 310.0f);
    ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "Game" && !game.Scenes().IsChanging(); }))
        << "stopped on " << game.Top();
}

TEST(TitleSceneTest, TheSettingsHooksClearTheCacheOrShowTheTitleAgain) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    // The settings closed without a change leave the same title.
    engine::WeakRef<TitleScene> shown(Title(game));
    Title(game)->OnSettingButtonPressed();
    ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "SettingDialog"; }));
    // The condition never holds, so this simply lets 30 steps pass for the dialog to settle before
    // the next key.
    game.RunUntil([] { return false; }, 30);
    game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "TitleScene"; }));
    game.RunUntil([] { return false; }, 30);
    EXPECT_TRUE(shown.IsAlive());
    EXPECT_TRUE(game.App().IsTitleInteractive());
    // A language change shows a new title.
    engine::WeakRef<TitleScene> before(Title(game));
    // The first argument asks for the cache to be cleared, the second reports a changed language.
    Title(game)->OnSettingDialogClosed(false, true);
    // Wait for the old title to go first; otherwise RunUntilTitle could be satisfied by the one
    // that is about to be replaced.
    ASSERT_TRUE(game.RunUntil([&] { return !before.IsAlive(); }));
    ASSERT_TRUE(game.RunUntilTitle());

    // The cache clear deletes the cached packages and sound files and runs start-up again.
    for (const char* name : {"versiondata", "masterdata", "SoundConfig.json", "BGM.json"}) {
        // The contents do not matter, as the files are to be deleted by name without being used.
        std::ofstream(game.DataDir() / name) << "cached";
    }
    Title(game)->OnSettingDialogClosed(true, false);
    EXPECT_TRUE(game.RunUntil([&] { return game.Top() == "Splash"; }));
    for (const char* name : {"versiondata", "masterdata", "BGM.json"}) {
        EXPECT_FALSE(fs::exists(game.DataDir() / name)) << name;
    }
    EXPECT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
}

}  // namespace
}  // namespace kw
