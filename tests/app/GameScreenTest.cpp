#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/GameCore.h"
#include "data/LocalizeText.h"
#include "dialogs/BackMenuDialog.h"
#include "dialogs/CommonDialog.h"
#include "dialogs/DocumentDialog.h"
#include "dialogs/NotificationDialog.h"
#include "engine/base/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"
#include "game/ActionItemIcon.h"
#include "game/Game.h"
#include "game/GameDialogs.h"
#include "game/GameUi.h"
#include "save/UserData.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using Item = SaveData::Parameter::Item;
using Memory = SaveData::Parameter::Memory;

// The dialog of type T on top of the stack once it has settled there, or null.
template <class T>
T* WaitForTop(kwtest::FrameGame& _game) {
    T* dialog = nullptr;
    _game.RunUntil(
        [&] {
            dialog = dynamic_cast<T*>(_game.App().Top());
            return dialog != nullptr && !_game.Scenes().IsChanging() &&
                   !_game.Root().IsForeMostRayCast();
        },
        300);
    return dialog;
}

void Click(SceneBase& _dialog, std::string_view _path) {
    engine::Node* node = _dialog.GetNode().Find(_path);
    ASSERT_NE(node, nullptr) << _path;
    node->GetComponent<engine::Button>()->Click();
}

Game* Screen(kwtest::FrameGame& _game) {
    return dynamic_cast<Game*>(_game.Scenes().GetScene(0));
}

// The game screen, shown and taking touches, with no turn running; scripts on the way are
// tapped through.
bool Settle(kwtest::FrameGame& _game, int _maxFrames = 3000) {
    int frame = 0;
    return _game.RunUntil(
        [&] {
            ++frame;
            if (_game.Top() == "ScenarioDialog" && frame % 10 == 0) {
                _game.Press(engine::KeyCommand::ATTACK);
            }
            Game* screen = Screen(_game);
            return _game.Top() == "Game" && screen != nullptr && !screen->IsStarting() &&
                   !_game.Scenes().IsChanging() && !_game.Root().IsForeMostRayCast() &&
                   screen->Ui()->TakesTouches() && screen->Core()->PhaseIndex() < 0;
        },
        _maxFrames);
}

// Canvas units (1080x1920, origin at the centre, y up) to the 540x960 headless picture.
void Pointer(kwtest::FrameGame& _game, engine::InputEvent::Type _type, float _x, float _y) {
    engine::InputEvent event;
    event.type = _type;
    event.x = 270.0f + _x * 0.5f;
    event.y = 480.0f - _y * 0.5f;
    event.pressed = _type != engine::InputEvent::Type::POINTER_UP;
    _game.Host().PushInput(event);
}

void Tap(kwtest::FrameGame& _game, float _x, float _y, int _holdFrames = 1) {
    Pointer(_game, engine::InputEvent::Type::POINTER_DOWN, _x, _y);
    _game.RunUntil([] { return false; }, _holdFrames);
    Pointer(_game, engine::InputEvent::Type::POINTER_UP, _x, _y);
    _game.RunUntil([] { return false; }, 2);
}

void Key(kwtest::FrameGame& _game, engine::KeyCommand _command, bool _down) {
    engine::InputEvent event;
    event.type =
        _down ? engine::InputEvent::Type::COMMAND_DOWN : engine::InputEvent::Type::COMMAND_UP;
    event.command = _command;
    _game.App().HandleKey(event);
}

// Where the display's controls sit on the canvas.
constexpr float kPadX = 0.0f, kPadY = -760.0f;
constexpr float kSlotY = -470.0f;
float SlotX(int _slot) {
    return -450.0f + 160.0f * static_cast<float>(_slot);
}

// A run on the first dungeon floor, its opening seen, carrying two items, under SKILLFUL (two
// items may be chosen).
SaveData DungeonSave(SaveData::Parameter::MoveInterfaceType _move) {
    SaveData save;
    SaveData::Parameter& p = save.Param();
    p.m_mapId = 2;
    p.m_mapStartId = 1;
    p.m_randomSeed = 7;
    p.m_life = 30;
    p.m_lifeMax = 30;
    p.m_moveInterface = _move;
    p.m_userItems = {Item(1, 10, 0, -1, 0), Item(2, 11, 0, -1, 1)};
    p.m_playerStatuses = {SaveData::Parameter::Status(16, 8)};
    p.AddMemory(Memory::Type::SCENARIO, 10003);
    return save;
}

std::unique_ptr<kwtest::FrameGame> GameWith(const fs::path& _data, const SaveData& _save,
                                            bool _draw = false) {
    fs::create_directories(_data);
    UserData file(_data);
    EXPECT_EQ(file.SaveNow(_save), "");
    kwtest::FrameGame::Options options;
    options.dataDir = _data;
    options.draw = _draw;
    return std::make_unique<kwtest::FrameGame>(options);
}

// Starts the run from the title screen with its start key.
bool StartRun(kwtest::FrameGame& _game) {
    int frame = 0;
    const bool title = _game.RunUntil([&] {
        // The title replays the scripts the save has earned on the way.
        if (_game.Top() == "ScenarioDialog" && ++frame % 10 == 0) {
            _game.Press(engine::KeyCommand::ATTACK);
        }
        return _game.App().IsTitleInteractive();
    });
    if (!title) {
        return false;
    }
    _game.Press(engine::KeyCommand::ATTACK);
    return Settle(_game);
}

SaveData FileSave(kwtest::FrameGame& _game) {
    UserData file(_game.DataDir());
    std::ifstream in(_game.DataDir() / "userdata", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    UserData::Decoded decoded = file.Decode(bytes.str());
    EXPECT_TRUE(decoded.save.has_value()) << decoded.error;
    return decoded.save.value_or(SaveData{});
}

int32_t Turns(kwtest::FrameGame& _game) {
    return _game.Root().UserData().GetSaveData().Param().m_dungeonRecode.m_totalTurn;
}

TEST(GameScreenTest, StartFromTheTitlePlaysTheOpeningAndShowsTheCamp) {
    kwtest::FrameGame::Options options;
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(StartRun(game)) << "stopped on " << game.Top();
    Game* screen = Screen(game);
    const auto language = game.Root().Language();
    // The base camp is no dungeon: its name shows, the bar and the life stay hidden.
    EXPECT_EQ(screen->Ui()->MapNameText(), LocalizeText::GetString(2001, language));
    EXPECT_FALSE(screen->Ui()->IsItemBarShown());
    // The opening was seen and the new run got its life.
    const SaveData::Parameter& param = game.Root().UserData().GetSaveData().Param();
    EXPECT_EQ(param.m_lifeMax, 30);
    EXPECT_EQ(param.m_life, 30);
    const fs::path shot = game.DataDir() / "camp.png";
    game.Host().RequestScreenshot(shot);
    game.Frame();
    ASSERT_TRUE(fs::exists(shot));
}

TEST(GameScreenTest, ThePadAndTheKeysWalk) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeB));
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Game* screen = Screen(*game);
    EXPECT_TRUE(screen->Ui()->IsItemBarShown());
    EXPECT_EQ(screen->Ui()->LifeText(), "30");
    // SKILLFUL with 8 turns shows its icon with the number.
    EXPECT_EQ(screen->Ui()->StatusIconTurns(0), 8);
    EXPECT_EQ(screen->Ui()->StatusIconTurns(1), -1);

    // A drag on the pad in some open direction steps; a drag shorter than the pad's half size
    // only turns.
    const int32_t before = Turns(*game);
    const std::array<std::pair<float, float>, 4> drags = {
        {{0.0f, 200.0f}, {200.0f, 0.0f}, {0.0f, -200.0f}, {-200.0f, 0.0f}}};
    bool walked = false;
    for (const auto& [dx, dy] : drags) {
        Pointer(*game, engine::InputEvent::Type::POINTER_DOWN, kPadX, kPadY);
        Pointer(*game, engine::InputEvent::Type::POINTER_MOVE, kPadX + dx, kPadY + dy);
        game->RunUntil([] { return false; }, 3);
        Pointer(*game, engine::InputEvent::Type::POINTER_UP, kPadX + dx, kPadY + dy);
        ASSERT_TRUE(Settle(*game));
        if (Turns(*game) > before) {
            walked = true;
            break;
        }
    }
    EXPECT_TRUE(walked) << "no drag walked";

    // A held key walks turn after turn like a held finger.
    const int32_t keyBefore = Turns(*game);
    bool keyWalked = false;
    for (const auto command : {engine::KeyCommand::MOVE_UP, engine::KeyCommand::MOVE_RIGHT,
                               engine::KeyCommand::MOVE_DOWN, engine::KeyCommand::MOVE_LEFT}) {
        Key(*game, command, true);
        game->RunUntil([] { return false; }, 40);
        Key(*game, command, false);
        ASSERT_TRUE(Settle(*game));
        if (Turns(*game) >= keyBefore + 2) {
            keyWalked = true;
            break;
        }
    }
    EXPECT_TRUE(keyWalked) << "no key walked two steps";
    // Released, nothing walks on.
    const int32_t resting = Turns(*game);
    game->RunUntil([] { return false; }, 60);
    EXPECT_EQ(Turns(*game), resting);
}

TEST(GameScreenTest, TwoItemsChosenByTapAndKeyThenTheAttackClearsThem) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA));
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Game* screen = Screen(*game);
    GameUi* ui = screen->Ui();
    const auto language = game->Root().Language();
    EXPECT_EQ(ui->ActionCommandLabel(), LocalizeText::GetString(1100, language));

    Tap(*game, SlotX(1), kSlotY);
    Key(*game, engine::KeyCommand::ITEM_1, true);
    game->RunUntil([] { return false; }, 2);
    EXPECT_EQ(screen->SelectIconIndexes(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(ui->Slot(1)->BadgeNumber(), 1);
    EXPECT_EQ(ui->Slot(0)->BadgeNumber(), 2);
    EXPECT_EQ(ui->ActionCommandLabel(), LocalizeText::GetString(1101, language));
    EXPECT_TRUE(ui->IsActionCommandEnabled());
    // An empty slot chooses nothing.
    Key(*game, engine::KeyCommand::ITEM_4, true);
    EXPECT_EQ(screen->SelectIconIndexes().size(), 2u);

    const int32_t before = Turns(*game);
    Tap(*game, 400.0f, kSlotY);
    ASSERT_TRUE(Settle(*game));
    EXPECT_TRUE(screen->SelectIconIndexes().empty());
    EXPECT_EQ(ui->Slot(0)->BadgeNumber(), -1);
    EXPECT_EQ(ui->ActionCommandLabel(), LocalizeText::GetString(1100, language));
    EXPECT_GT(Turns(*game), before);
}

TEST(GameScreenTest, ALongPressOpensTheItemPageAndItsEatButtonEats) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA));
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    // Held past half a second, on the second slot (an edible item: the first is not).
    Tap(*game, SlotX(1), kSlotY, 45);
    DocumentDialog* page = WaitForTop<DocumentDialog>(*game);
    ASSERT_NE(page, nullptr) << "stopped on " << game->Top();
    EXPECT_TRUE(page->IsDirectInfo());
    EXPECT_EQ(page->GetDocumentType(), DocumentDialog::DocumentType::ITEM);
    EXPECT_EQ(page->DocumentId(), 11);
    // The long press did not also tap the slot.
    EXPECT_TRUE(Screen(*game)->SelectIconIndexes().empty());
    ASSERT_TRUE(page->ItemEatButton()->IsInteractable());
    page->ItemEatButton()->Click();
    // What the herb does is announced; Enter closes the notice.
    auto* notice = WaitForTop<NotificationDialog>(*game);
    ASSERT_NE(notice, nullptr) << "stopped on " << game->Top();
    ASSERT_TRUE(game->RunUntil([&] { return notice->IsShown(); }, 300));
    game->Press(engine::KeyCommand::ATTACK);
    ASSERT_TRUE(Settle(*game)) << "stopped on " << game->Top();
    const auto& items = game->Root().UserData().GetSaveData().Param().m_userItems;
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](const Item& _item) { return _item.m_id == 2; }));
    // A long press on an empty slot opens nothing.
    Tap(*game, SlotX(3), kSlotY, 45);
    game->RunUntil([] { return false; }, 30);
    EXPECT_EQ(game->Top(), "Game");
}

TEST(GameScreenTest, TheBackMenuAnsweredNoReturnsAndYesLeavesWithTheFileAsItWas) {
    kwtest::TempDir data;
    const SaveData saved = DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA);
    auto game = GameWith(data.Path(), saved);
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Game* screen = Screen(*game);

    auto leave = [&](bool _yes) {
        Tap(*game, -460.0f, 860.0f);
        BackMenuDialog* menu = WaitForTop<BackMenuDialog>(*game);
        ASSERT_NE(menu, nullptr) << "stopped on " << game->Top();
        EXPECT_FALSE(screen->Ui()->TakesTouches());
        Click(*menu, "Window/TitleBackButton");
        CommonDialog* confirm = game->WaitForDialog();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->MessageText(), LocalizeText::GetString(1210, game->Root().Language()));
        if (_yes) {
            game->Press(engine::KeyCommand::ATTACK);
        } else {
            game->Press(engine::KeyCommand::BACK);
        }
    };
    leave(false);
    ASSERT_TRUE(Settle(*game)) << "stopped on " << game->Top();
    EXPECT_TRUE(screen->Ui()->TakesTouches());

    // Progress since the last save is dropped when leaving.
    game->Root().UserData().GetSaveData().Param().m_life = 3;
    leave(true);
    ASSERT_TRUE(game->RunUntilTitle()) << "stopped on " << game->Top();
    EXPECT_EQ(game->Root().UserData().GetSaveData().Param().m_life, saved.Param().m_life);
}

TEST(GameScreenTest, TheNextMapWritesTheFileAndTheEndingRetiresTheRun) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA));
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Game* screen = Screen(*game);
    // As the turn engine does at an exit: the save moves on, then the screen is told.
    SaveData& save = game->Root().UserData().GetSaveData();
    save.SetupMap(3, 1);
    screen->SetupNextMap(3, 1);
    ASSERT_TRUE(Settle(*game)) << "stopped on " << game->Top();
    EXPECT_EQ(FileSave(*game).Param().m_mapId, 3);
    EXPECT_EQ(screen->Ui()->MapNameText(), LocalizeText::GetString(2003, game->Root().Language()));

    // The ending script, once played through, retires the run to the camp and saves.
    EXPECT_TRUE(screen->GetEnableScenario(90001));
    bool called = false;
    screen->OpenScenario(90001, [&called] { called = true; });
    int frame = 0;
    ASSERT_TRUE(game->RunUntil(
        [&] {
            if (game->Top() == "ScenarioDialog" && ++frame % 10 == 0) {
                game->Press(engine::KeyCommand::ATTACK);
            }
            return game->App().IsTitleInteractive();
        },
        6000))
        << "stopped on " << game->Top();
    EXPECT_FALSE(called);
    const SaveData file = FileSave(*game);
    EXPECT_EQ(file.Param().m_mapId, 1);
    EXPECT_EQ(file.Param().m_mapStartId, 1);
    EXPECT_LT(file.Param().m_lifeMax, 0);
}

// Close enough to _rgb (the software raster blends edges and scaled art).
bool Near(const engine::Color& _c, int _r, int _g, int _b) {
    auto near = [](float _v, int _want) {
        return std::abs(static_cast<int>(_v * 255.0f) - _want) <= 10;
    };
    return near(_c.r, _r) && near(_c.g, _g) && near(_c.b, _b);
}

TEST(GameScreenTest, TheDungeonDisplayDrawsOverTheBoard) {
    kwtest::TempDir data;
    auto game =
        GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeB), true);
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    // The map's name banner has come and gone.
    game->RunUntil([] { return false; }, 150);
    const fs::path shot = data.Path() / "dungeon.png";
    game->Host().RequestScreenshot(shot);
    game->Frame();
    const auto pixels = kwtest::ReadPng(shot);
    ASSERT_EQ(pixels.width, 540);
    // The action command button (bottom right of the bar) and the back button (top left).
    EXPECT_TRUE(Near(pixels.At(425, 690), 0xb5, 0x53, 0x2d));
    EXPECT_TRUE(Near(pixels.At(15, 30), 0x5d, 0x7f, 0x36));
    // The wipe is open: the middle of the screen is the board, not the wipe's colour.
    EXPECT_FALSE(Near(pixels.At(270, 400), 0x0b, 0x12, 0x0c));
    if (const char* keep = std::getenv("KW_KEEP_SHOTS")) {
        fs::copy_file(shot, fs::path(keep) / "game-dungeon.png",
                      fs::copy_options::overwrite_existing);
    }
}

TEST(GameScreenTest, TutorialPanelsLiftTheFirstSlotAndWaitForItsTouch) {
    kwtest::TempDir data;
    auto game = GameWith(data.Path(), DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA));
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Game* screen = Screen(*game);
    GameUi* ui = screen->Ui();
    engine::Node& slot = ui->Slot(0)->GetNode();
    engine::Node* piece = slot.Find("Body");
    ASSERT_NE(piece, nullptr);
    // Where a script puts its panels: above everything on a canvas.
    engine::Node* mask = screen->GetNode().Find("UI")->CreateChild("Mask");
    mask->SetLayer(piece->Layer());

    // Panel 3: the tap goes through (and is heard), the long press is blocked.
    bool done = false;
    ui->SetupScenarioUI(3, false, mask, [&done] { done = true; });
    game->RunUntil([] { return false; }, 2);
    EXPECT_EQ(piece->Parent(), mask);
    EXPECT_FALSE(done);
    Tap(*game, SlotX(0), kSlotY, 45);
    game->RunUntil([] { return false; }, 20);
    EXPECT_EQ(game->Top(), "Game");
    Tap(*game, SlotX(0), kSlotY);
    EXPECT_TRUE(game->RunUntil([&done] { return done; }, 30));
    EXPECT_EQ(screen->SelectIconIndexes(), (std::vector<int32_t>{0}));

    // Panel 0 blocks both touches and reports at once; the reset puts the piece home.
    done = false;
    ui->SetupScenarioUI(0, false, mask, [&done] { done = true; });
    EXPECT_TRUE(done);
    Tap(*game, SlotX(0), kSlotY);
    EXPECT_EQ(screen->SelectIconIndexes(), (std::vector<int32_t>{0}));
    done = false;
    ui->SetupScenarioUI(0, true, mask, [&done] { done = true; });
    EXPECT_TRUE(game->RunUntil([&done] { return done; }, 5));
    EXPECT_EQ(piece->Parent(), &slot);
    Tap(*game, SlotX(0), kSlotY);
    EXPECT_TRUE(screen->SelectIconIndexes().empty());
    // A panel the display does not have is the script's fault: one line, and the script goes on.
    engine::LogCapture log;
    done = false;
    ui->SetupScenarioUI(9, false, mask, [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.Contains("no tutorial panel 9"));
}

TEST(GameScreenTest, TheAutoModeStoppingByItselfSaysWhy) {
    kwtest::TempDir data;
    SaveData save = DungeonSave(SaveData::Parameter::MoveInterfaceType::TypeA);
    // The camp has no exit to walk to.
    save.Param().m_mapId = 1;
    save.Param().AddMemory(Memory::Type::SCENARIO, 10001);
    auto game = GameWith(data.Path(), save);
    ASSERT_TRUE(StartRun(*game)) << "stopped on " << game->Top();
    Key(*game, engine::KeyCommand::AUTO, true);
    CommonDialog* notice = game->WaitForDialog(600);
    ASSERT_NE(notice, nullptr) << "stopped on " << game->Top();
    EXPECT_EQ(notice->MessageText(), LocalizeText::GetString(1702, game->Root().Language()));
    EXPECT_FALSE(Screen(*game)->IsAuto());
    game->Press(engine::KeyCommand::ATTACK);
    EXPECT_TRUE(Settle(*game));
}

}  // namespace
}  // namespace kw
