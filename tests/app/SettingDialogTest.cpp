/*
 * Opens the settings dialog over the title of a running game and checks that choices take effect
 * at once, that closing writes the save file only after a real change, and that the settings
 * survive a restart. Helpers lead into the dialog and back to the title; in between, the tests act
 * through direct calls, keys, or taps and drags at canvas positions. The results are read from the
 * live save parameters, the frame loop, the sound sources, the file's write time and drawn pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "app/TitleScene.h"
#include "dialogs/SettingDialog.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/Slider.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"
#include "save/UserData.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using Parameter = SaveData::Parameter;
using Slider = SettingDialog::SliderType;

constexpr const char* kPrivacyPolicyUrl = "https://www.kindlewood-game.com/privacy/";

// Opens the settings from the title and waits until the dialog takes touches.
SettingDialog* OpenSettings(kwtest::FrameGame& _game) {
    if (!_game.RunUntilTitle()) {
        return nullptr;
    }
    _game.Press(engine::KeyCommand::MENU);
    // The cast gives null when something other than the settings is on top, which is why callers
    // check the result before using it.
    auto* dialog = dynamic_cast<SettingDialog*>(_game.WaitForTop(SettingDialog::kName));
    // The "In" animation, so that a picture shows the whole window.
    _game.RunUntil([] { return false; }, 20);
    return dialog;
}

// Closes the dialog with Esc and waits until the title is back and takes touches.
bool CloseToTitle(kwtest::FrameGame& _game) {
    _game.Press(engine::KeyCommand::BACK);
    // The order matters: the second wait begins only once the dialog has left the top of the
    // stack. If either wait fails, the result is false.
    return _game.RunUntil([&] { return _game.Top() == "TitleScene"; }) && _game.RunUntilTitle();
}

// Gives the live parameters, not a copy and not the file. Writing through it changes what the game
// works with, and reading shows a change before it is saved. The reference is good only while the
// game lives.
Parameter& Saved(kwtest::FrameGame& _game) {
    return _game.Root().UserData().GetSaveData().Param();
}

// The dialogs' green (title bars, the choice in use).
bool IsGreen(const engine::Color& _c) {
    // A tenth is about 25 steps of 255 in each channel, so a red of 0x5d (93) accepts roughly 68
    // to 118.
    const float tolerance = 0.1f;
    return std::abs(_c.r - 0x5d / 255.0f) < tolerance &&
           std::abs(_c.g - 0x7f / 255.0f) < tolerance && std::abs(_c.b - 0x36 / 255.0f) < tolerance;
}

// A missing file counts as the earliest possible time. No file before and after then compares as
// equal, while a newly created one compares as different.
fs::file_time_type WrittenAt(const fs::path& _file) {
    return fs::exists(_file) ? fs::last_write_time(_file) : fs::file_time_type::min();
}

TEST(SettingDialogTest, OnlyARealChangeMarksTheSettingsChanged) {
    struct Case {
        const char* what;
        std::function<void(SettingDialog&)> act;
        bool isSave;
        bool isChangeLanguage;
    };
    // The indexes follow the defaults set in the loop: language 0 and move interface 0 are in use,
    // but for the frame rate it is index 1, as 0 means 30 frames.
    const Case cases[] = {
        {"the language in use", [](SettingDialog& _d) { _d.OnLanguageButtonPressed(0); }, false,
         false},
        {"another language", [](SettingDialog& _d) { _d.OnLanguageButtonPressed(2); }, true, true},
        {"a language past the last", [](SettingDialog& _d) { _d.OnLanguageButtonPressed(3); },
         false, false},
        {"the move interface in use", [](SettingDialog& _d) { _d.OnMoveInterfaceButtonPressed(0); },
         false, false},
        {"another move interface", [](SettingDialog& _d) { _d.OnMoveInterfaceButtonPressed(1); },
         true, false},
        {"the frame rate in use", [](SettingDialog& _d) { _d.OnFrameRateButtonPressed(1); }, false,
         false},
        {"another frame rate", [](SettingDialog& _d) { _d.OnFrameRateButtonPressed(0); }, true,
         false},
        {"a slider to the same rounded volume",
         [](SettingDialog& _d) {
             // Volumes are compared as whole percentages. 0.504 and 0.496 both round to 50, the
             // volume in use, while 0.506 in the next case rounds to 51 and counts as a change.
             _d.GetSlider(Slider::BGM)->SetValue(0.504f);
             _d.GetSlider(Slider::SE)->SetValue(0.496f);
         },
         false, false},
        {"a slider to a new volume",
         [](SettingDialog& _d) { _d.GetSlider(Slider::SE)->SetValue(0.506f); }, true, false},
    };
    kwtest::FrameGame game;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the defaults: Japanese, buttons, 60 frames, volumes 50.
        Parameter& saved = Saved(game);
        // Needed because the cases share one game: a language chosen in an earlier case would
        // otherwise be the one in use in the next. The values are set before the dialog opens.
        saved.m_language = LocalizeData::LanguageType::JA;
        saved.m_moveInterface = Parameter::MoveInterfaceType::TypeA;
        saved.m_frameRate = Parameter::FrameRateType::F60;
        saved.m_bgmVolume = 50;
        saved.m_seVolume = 50;
        SettingDialog* dialog = OpenSettings(game);
        ASSERT_NE(dialog, nullptr);
        c.act(*dialog);
        // Both flags are read before the dialog is closed, while the pointer is still good.
        EXPECT_EQ(dialog->IsSave(), c.isSave);
        EXPECT_EQ(dialog->IsChangeLanguage(), c.isChangeLanguage);
        ASSERT_TRUE(CloseToTitle(game));
    }
}

TEST(SettingDialogTest, ChangesTakeEffectAtOnceAndSurviveARestart) {
    // Declared outside the scope of the first game, so that the second one finds the file the
    // first one wrote.
    kwtest::TempDir data;
    kwtest::FrameGame::Options options;
    options.dataDir = data.Path();
    {
        kwtest::FrameGame game(options);
        SettingDialog* dialog = OpenSettings(game);
        ASSERT_NE(dialog, nullptr);
        // Index 0 is the title under the dialog. The weak reference shows later whether the same
        // object is still there or a new one took its place.
        engine::WeakRef<SceneBase> title(game.Scenes().GetScene(0));
        const fs::file_time_type before = WrittenAt(data.Path() / "userdata");

        dialog->OnLanguageButtonPressed(1);
        dialog->OnMoveInterfaceButtonPressed(1);
        dialog->OnFrameRateButtonPressed(0);
        dialog->GetSlider(Slider::BGM)->SetValue(0.8f);
        dialog->GetSlider(Slider::SE)->SetValue(0.25f);
        // The frame rate reaches the loop, the volumes the players, before anything is saved.
        EXPECT_EQ(game.Host().Loop().TargetFrameRate(), 30);
        EXPECT_FLOAT_EQ(game.Root().SoundSystem().BgmSource()->Volume(), 0.8f);
        EXPECT_FLOAT_EQ(game.Root().SoundSystem().SeSource()->Volume(), 0.25f);
        EXPECT_EQ(dialog->VolumeText(Slider::BGM), "80");
        EXPECT_EQ(dialog->LanguageChoice(), 1);
        EXPECT_EQ(dialog->MoveInterfaceChoice(), 1);
        EXPECT_EQ(dialog->FrameRateChoice(), 0);
        EXPECT_EQ(dialog->GetNode().Find("Window/Title")->GetComponent<engine::TextLabel>()->Text(),
                  "Settings");
        // So far the changes live in memory only; the file keeps its old time until the dialog
        // closes.
        EXPECT_EQ(WrittenAt(data.Path() / "userdata"), before);

        // Closing saves, and the title comes again in the new language.
        ASSERT_TRUE(CloseToTitle(game));
        EXPECT_FALSE(title.IsAlive());
        EXPECT_NE(WrittenAt(data.Path() / "userdata"), before);
    }
    // The first game was destroyed at the end of its scope, so whatever this one knows about the
    // settings comes from the folder.
    kwtest::FrameGame again(options);
    ASSERT_TRUE(again.RunUntilTitle());
    const Parameter& saved = Saved(again);
    EXPECT_EQ(saved.m_language, LocalizeData::LanguageType::EN);
    EXPECT_EQ(saved.m_moveInterface, Parameter::MoveInterfaceType::TypeB);
    EXPECT_EQ(saved.m_frameRate, Parameter::FrameRateType::F30);
    // The file holds whole percentages: 0.8 was saved as 80, and start-up turns it back into a
    // volume of 0.8 for the player.
    EXPECT_EQ(saved.m_bgmVolume, 80);
    EXPECT_EQ(saved.m_seVolume, 25);
    // Start-up applies them.
    EXPECT_EQ(again.Host().Loop().TargetFrameRate(), 30);
    EXPECT_FLOAT_EQ(again.Root().SoundSystem().BgmSource()->Volume(), 0.8f);
    SettingDialog* dialog = OpenSettings(again);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->VolumeText(Slider::BGM), "80");
    EXPECT_EQ(dialog->VolumeText(Slider::SE), "25");
    EXPECT_EQ(dialog->LanguageChoice(), 1);
    EXPECT_EQ(dialog->FrameRateChoice(), 0);
}

TEST(SettingDialogTest, ClosingWithoutAChangeWritesNothing) {
    kwtest::TempDir data;
    SaveData save;
    save.Param().m_mapId = 1;
    save.Param().m_mapStartId = 1;
    // Writes a file before the game starts, so that an unwanted save would show as a newer time.
    // An empty string from SaveNow means success.
    ASSERT_EQ(UserData(data.Path()).SaveNow(save), "");
    const fs::path file = data.Path() / "userdata";
    const fs::file_time_type before = fs::last_write_time(file);
    kwtest::FrameGame::Options options;
    options.dataDir = data.Path();
    kwtest::FrameGame game(options);
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    engine::WeakRef<SceneBase> title(game.Scenes().GetScene(0));
    // About 49.5 percent, which rounds back to the 50 in use. The slider moves, yet the setting
    // does not change.
    dialog->GetSlider(Slider::BGM)->SetValue(0.495f);
    dialog->OnLanguageButtonPressed(0);
    EXPECT_EQ(dialog->VolumeText(Slider::BGM), "50");
    ASSERT_TRUE(CloseToTitle(game));
    EXPECT_EQ(WrittenAt(file), before);
    // The file time alone would not show a needless rebuild of the title, so the object itself is
    // checked too.
    EXPECT_TRUE(title.IsAlive()) << "the title was shown again without a language change";
}

TEST(SettingDialogTest, TapsAndDragsReachTheChoicesAndTheSliders) {
    kwtest::FrameGame game;
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    // "English" in the language row; the music slider dragged from its middle to its right end.
    game.Tap(0.0f, 140.0f);
    // Lets the tap be handled before the drag begins.
    game.RunUntil([] { return false; }, 2);
    // Canvas positions count from the centre with y upward. The drag keeps its height and ends at
    // x 270, the end of the track, which gives the full 100.
    game.Drag(-60.0f, 502.0f, 270.0f, 502.0f);
    EXPECT_EQ(Saved(game).m_language, LocalizeData::LanguageType::EN);
    EXPECT_EQ(dialog->LanguageChoice(), 1);
    EXPECT_EQ(Saved(game).m_bgmVolume, 100);
    EXPECT_EQ(dialog->VolumeText(Slider::BGM), "100");
    // The close button at the bottom.
    game.Tap(0.0f, -660.0f);
    EXPECT_TRUE(game.RunUntil([&] { return game.Top() == "TitleScene"; }));
}

TEST(SettingDialogTest, KeysMoveTheFocusedSliderByFive) {
    kwtest::FrameGame game;
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    // Without a focused slider the arrows are left to the buttons' focus.
    EXPECT_FALSE(dialog->OnKeyCommand(engine::KeyCommand::MOVE_RIGHT));
    EXPECT_EQ(Saved(game).m_bgmVolume, 50);
    // AUTO moves the focus from none to the music, then to the effects, then back to none. Two
    // steps right take the music from 50 to 60, and one step left takes the effects from 50 to 45.
    game.Press(engine::KeyCommand::AUTO);
    game.Press(engine::KeyCommand::MOVE_RIGHT);
    game.Press(engine::KeyCommand::MOVE_RIGHT);
    game.Press(engine::KeyCommand::AUTO);
    game.Press(engine::KeyCommand::MOVE_LEFT);
    EXPECT_EQ(Saved(game).m_bgmVolume, 60);
    EXPECT_EQ(Saved(game).m_seVolume, 45);
    game.Press(engine::KeyCommand::AUTO);
    EXPECT_EQ(dialog->FocusedSlider(), -1);
    // At the end of the range a step changes nothing.
    Saved(game).m_seVolume = 100;
    // The parameter was changed behind the dialog's back, so Setup has to run again for the slider
    // to start from 100.
    dialog->Setup();
    // The focus was at none, so two presses are needed to pass the music slider and reach the
    // effects.
    game.Press(engine::KeyCommand::AUTO);
    game.Press(engine::KeyCommand::AUTO);
    game.Press(engine::KeyCommand::MOVE_RIGHT);
    // A step of five from 100 would give 105; the volume stays at the upper end instead.
    EXPECT_EQ(Saved(game).m_seVolume, 100);
    EXPECT_EQ(dialog->VolumeText(Slider::SE), "100");
}

TEST(SettingDialogTest, ThePrivacyPageIsRequestedFromTheBrowser) {
    kwtest::FrameGame game;
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    // Clicks the button found in the window rather than calling the dialog, so the link between
    // the two is tested as well.
    dialog->GetNode().Find("Window/PrivacyPolicyButton")->GetComponent<engine::Button>()->Click();
    // Headless: recorded, not opened; the dialog stays.
    EXPECT_EQ(game.Host().OpenedUrls(), std::vector<std::string>{kPrivacyPolicyUrl});
    EXPECT_EQ(game.Top(), "SettingDialog");
    // An address that is not a web page is neither opened nor recorded.
    EXPECT_NE(game.Host().OpenUrl("file:///etc/passwd"), "");
    // OpenUrl answered the refused address with a non-empty text, and the count is still the one
    // entry from the click.
    EXPECT_EQ(game.Host().OpenedUrls().size(), 1u);
}

TEST(SettingDialogTest, ClearingTheCacheKeepsTheChangesAndStartsOver) {
    kwtest::TempDir data;
    kwtest::FrameGame::Options options;
    options.dataDir = data.Path();
    kwtest::FrameGame game(options);
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    // Left unsaved on purpose: the dialog is never closed with Esc here, so clearing the cache
    // itself has to write the change.
    dialog->GetSlider(Slider::SE)->SetValue(0.3f);
    dialog->GetNode().Find("Window/CacheClearButton")->GetComponent<engine::Button>()->Click();
    // Splash is the first screen of start-up. Seeing it proves that the game began again and did
    // not merely close the dialog.
    ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "Splash"; }));
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    // Start-up read the save file again: the change was written before it.
    EXPECT_EQ(Saved(game).m_seVolume, 30);
}

// A picture of the settings for the record; KW_SCREENSHOT_DIR keeps a copy.
TEST(SettingDialogTest, ThePictureShowsTheWindowWithTheChoiceInUse) {
    kwtest::FrameGame::Options options;
    // The pixel checks below need drawn frames, so this test asks for drawing.
    options.draw = true;
    kwtest::FrameGame game(options);
    SettingDialog* dialog = OpenSettings(game);
    ASSERT_NE(dialog, nullptr);
    const engine::Renderer::PixelBuffer picture = game.Picture("settings.png");
    // The title bar (canvas y 710) is the dialogs' green; the "日本語" choice in use is too, the
    // "English" one beside it is not.
    auto green = [&](float _x, float _y) {
        return IsGreen(kwtest::FrameGame::CanvasPixel(picture, _x, _y));
    };
    EXPECT_TRUE(green(-400.0f, 710.0f));
    EXPECT_TRUE(green(-380.0f, 140.0f));
    EXPECT_FALSE(green(-90.0f, 140.0f));
    // In English at once: the dialog relabels itself.
    dialog->OnLanguageButtonPressed(1);
    // A new picture is needed, because the first one holds the pixels from before the language
    // changed.
    const engine::Renderer::PixelBuffer english = game.Picture("settings-en.png");
    // The same point was not green in the first picture, so the highlight has moved to the English
    // choice.
    EXPECT_TRUE(IsGreen(kwtest::FrameGame::CanvasPixel(english, -90.0f, 140.0f)));
}

}  // namespace
}  // namespace kw
