#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/GameCore.h"
#include "data/IconLists.h"
#include "data/LocalizeText.h"
#include "dialogs/SelectIconDialog.h"
#include "dialogs/SelectIconElement.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Node.h"
#include "game/Switch.h"
#include "save/UserData.h"

namespace kw {
namespace {

using ElementData = BoardDialog::SelectIcon::ElementData;

ElementData Entry(int32_t _id, bool _isDisable) {
    const std::string id = std::to_string(_id);
    return ElementData(_id, SpriteRef::Texture("icon" + id), "name" + id, "info" + id, _isDisable);
}

// Waits until the stack and the carousel are at rest.
void Settle(kwtest::FrameGame& _game) {
    _game.RunUntil(
        [&] { return !_game.Scenes().IsChanging() && !_game.Root().IsForeMostRayCast(); });
}

class SelectIconDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    SelectIconDialog* Open(std::vector<ElementData> _entries) {
        m_removed = false;
        m_selectIndex = -2;
        m_game.Scenes().AddScene(
            SelectIconDialog::kName,
            [_entries](SceneBase* _scene) {
                dynamic_cast<BoardDialog::SelectIcon*>(_scene)->Initialize(_entries);
            },
            [this](SceneBase* _scene) {
                m_removed = true;
                m_selectIndex = dynamic_cast<BoardDialog::SelectIcon*>(_scene)->SelectIndex();
            });
        Settle();
        auto* dialog = dynamic_cast<SelectIconDialog*>(m_game.App().Top());
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Waits until the stack and the carousel are at rest.
    void Settle() {
        m_game.RunUntil(
            [&] { return !m_game.Scenes().IsChanging() && !m_game.Root().IsForeMostRayCast(); });
    }
    void Press(engine::KeyCommand _command) {
        m_game.Press(_command);
        Settle();
    }

    // The sprite names the five slots show ("-" for a hidden slot).
    static std::vector<std::string> Shown(const SelectIconDialog& _dialog) {
        std::vector<std::string> names;
        for (const SelectIconElement* slot : _dialog.Slots()) {
            names.push_back(slot->GetNode().ActiveSelf() ? slot->ShownSprite().TextureName() : "-");
        }
        return names;
    }
    // Which page markers show, and which is on: "o" off, "*" on, "-" hidden.
    static std::string Markers(const SelectIconDialog& _dialog, std::size_t _count) {
        std::string marks;
        for (std::size_t i = 0; i < _count; ++i) {
            const Switch* marker = _dialog.Pages()[i];
            marks += !marker->GetNode().ActiveSelf() ? '-' : marker->IsEnable() ? '*' : 'o';
        }
        return marks;
    }

    kwtest::FrameGame m_game;
    bool m_removed = false;
    int32_t m_selectIndex = -2;
};

TEST_F(SelectIconDialogTest, TheCarouselWrapsBothWaysAndOKTakesOnlyAChoosableEntry) {
    m_game.Host().Audio().ClearCalls();
    SelectIconDialog* dialog = Open({Entry(1, false), Entry(2, true), Entry(3, false)});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Slots().size(), 5u);
    // The centre slot shows the selection, its neighbours the entries around it.
    EXPECT_EQ(Shown(*dialog),
              (std::vector<std::string>{"icon2", "icon3", "icon1", "icon2", "icon3"}));
    EXPECT_EQ(Markers(*dialog, 5), "*oo--");
    EXPECT_EQ(dialog->NameText(), "name1");
    EXPECT_EQ(dialog->InfoText(), "info1");
    EXPECT_TRUE(dialog->IsOKEnabled());
    EXPECT_TRUE(dialog->IsChangeEnabled());
    EXPECT_FALSE(dialog->IsCloseEnabled());

    // To the marked entry: its overlay shows and OK is refused.
    Press(engine::KeyCommand::MOVE_RIGHT);
    EXPECT_EQ(dialog->SelectIndex(), 1);
    EXPECT_EQ(dialog->NameText(), "name2");
    EXPECT_TRUE(dialog->Slots()[SelectIconDialog::kCenterSlot]->IsDisableShown());
    EXPECT_FALSE(dialog->IsOKEnabled());
    Press(engine::KeyCommand::ATTACK);
    Press(engine::KeyCommand::BACK);  // no close while something can be chosen
    EXPECT_FALSE(m_removed);

    const struct {
        engine::KeyCommand key;
        int32_t index;
        const char* markers;
    } turns[] = {
        {engine::KeyCommand::MOVE_RIGHT, 2, "oo*"},
        {engine::KeyCommand::MOVE_RIGHT, 0, "*oo"},  // past the end to the first
        {engine::KeyCommand::MOVE_LEFT, 2, "oo*"},   // before the first to the last
    };
    for (const auto& turn : turns) {
        Press(turn.key);
        EXPECT_EQ(dialog->SelectIndex(), turn.index);
        EXPECT_EQ(Markers(*dialog, 3), turn.markers);
        EXPECT_EQ(dialog->Slots()[SelectIconDialog::kCenterSlot]->ShownSprite().TextureName(),
                  "icon" + std::to_string(turn.index + 1));
    }
    EXPECT_FALSE(dialog->Slots()[SelectIconDialog::kCenterSlot]->IsDisableShown());

    Press(engine::KeyCommand::ATTACK);
    ASSERT_TRUE(m_game.RunUntil([&] { return m_removed; }));
    EXPECT_EQ(m_selectIndex, 2);
    // The window opens and closes with its sounds; each turn and the choice sound a press, the
    // refused OK and close none.
    std::vector<std::string> effects;
    for (const auto& call : m_game.Host().Audio().Calls()) {
        if (call.what == "play" && call.sheet == "SE") {
            effects.push_back(call.Text());
        }
    }
    EXPECT_EQ(effects, (std::vector<std::string>{"play SE 3", "play SE 5", "play SE 5", "play SE 5",
                                                 "play SE 5", "play SE 5", "play SE 4"}));
}

TEST_F(SelectIconDialogTest, FewOrUnchoosableEntries) {
    struct Case {
        const char* what;
        std::vector<ElementData> entries;
        std::vector<std::string> shown;
        bool ok;
        bool change;
        bool close;
        // What the opener reads after Enter, then Esc.
        int32_t selectIndex;
    };
    const Case cases[] = {
        {"one entry", {Entry(1, false)}, {"-", "-", "icon1", "-", "-"}, true, false, false, 0},
        {"all marked",
         {Entry(1, true), Entry(2, true)},
         {"icon1", "icon2", "icon1", "icon2", "icon1"},
         false,
         true,
         true,
         -1},  // closing is no choice, so the board grants nothing
        {"nothing", {}, {"-", "-", "-", "-", "-"}, false, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectIconDialog* dialog = Open(c.entries);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Shown(*dialog), c.shown);
        EXPECT_EQ(dialog->IsOKEnabled(), c.ok);
        EXPECT_EQ(dialog->IsChangeEnabled(), c.change);
        EXPECT_EQ(dialog->IsCloseEnabled(), c.close);
        // Arrows that cannot turn leave the selection where it is.
        const int32_t before = dialog->SelectIndex();
        dialog->ChangeRightButtonPressed();
        Settle();
        if (!c.change) {
            EXPECT_EQ(dialog->SelectIndex(), before);
        }
        Press(engine::KeyCommand::ATTACK);
        if (!m_removed) {
            Press(engine::KeyCommand::BACK);
        }
        ASSERT_TRUE(m_game.RunUntil([&] { return m_removed; }));
        EXPECT_EQ(m_selectIndex, c.selectIndex);
        Settle();
    }
}

// A picture of the choice: a marked entry in the centre slot is covered by its overlay.
// KW_SCREENSHOT_DIR keeps the picture.
TEST(SelectIconDialogPicture, AMarkedEntryIsCoveredInTheCentreSlot) {
    kwtest::FrameGame::Options options;
    options.draw = true;
    kwtest::FrameGame game(options);
    ASSERT_TRUE(game.RunUntilTitle());
    const char* keep = std::getenv("KW_SCREENSHOT_DIR");
    // The centre slot on a 540 by 960 picture of the 1080 by 1920 canvas, beside its label.
    const int slotX = 270 - 40;
    const int slotY = 480 - 210 / 2 - 30;
    float brightness[2] = {0.0f, 0.0f};
    for (const bool marked : {false, true}) {
        game.Scenes().AddScene(SelectIconDialog::kName, [marked](SceneBase* _scene) {
            // The content's own status icons, as the board hands them over.
            std::vector<ElementData> entries;
            for (int32_t i = 0; i < 3; ++i) {
                const IconData::Data* icon = IconLists::StatusIcon().At(i);
                entries.emplace_back(i + 1, icon != nullptr ? icon->IconSprite() : SpriteRef(),
                                     "name", "info", marked && i == 0);
            }
            static_cast<SelectIconDialog*>(_scene)->Initialize(std::move(entries));
        });
        SelectIconDialog* dialog = nullptr;
        ASSERT_TRUE(game.RunUntil([&] {
            dialog = dynamic_cast<SelectIconDialog*>(game.App().Top());
            return dialog != nullptr && !game.Scenes().IsChanging() &&
                   !game.Root().IsForeMostRayCast();
        }));
        AppHost& host = game.Host();
        host.Drawer().Draw(host.GetScene());
        const engine::Renderer::PixelBuffer shown = host.GetRenderer().ReadPixels();
        if (keep != nullptr) {
            host.GetRenderer().SaveScreenshot(std::string(keep) + "/select_icon" +
                                              (marked ? "_marked" : "") + ".png");
        }
        const engine::Color pixel = shown.At(slotX, slotY);
        brightness[marked ? 1 : 0] = pixel.r + pixel.g + pixel.b;
        Settle(game);
        dialog->ChangeRightButtonPressed();
        Settle(game);
        dialog->OnOKButtonPressed();
        ASSERT_TRUE(game.RunUntil([&] {
            return !game.Scenes().IsChanging() &&
                   dynamic_cast<SelectIconDialog*>(game.App().Top()) == nullptr;
        }));
    }
    EXPECT_LT(brightness[1], brightness[0] * 0.7f);
}

// The whole way: eating a wish fruit offers the statuses that run out; the one chosen is held
// when the turn is over.
TEST_F(SelectIconDialogTest, AChoiceFromTheBoardBecomesTheStatusThePlayerHolds) {
    SaveData::Parameter& param = m_game.Root().UserData().GetSaveData().Param();
    param.m_userItems.clear();
    param.m_playerStatuses.clear();
    param.AddItem(29, 0, false);
    ASSERT_EQ(param.m_userItems.size(), 1u);
    kwtest::FrameBoard board(m_game, 64, 1);
    ASSERT_TRUE(board.Ready());

    board.Core().ItemEatEvent(param.m_userItems[0]);
    SelectIconDialog* dialog = nullptr;
    ASSERT_TRUE(m_game.RunUntil([&] {
        dialog = dynamic_cast<SelectIconDialog*>(m_game.App().Top());
        return dialog != nullptr && !m_game.Scenes().IsChanging() &&
               !m_game.Root().IsForeMostRayCast();
    }));
    // The first of the content's good statuses that run out (1), then the next (2).
    EXPECT_EQ(dialog->NameText(), LocalizeText::GetString(6001, param.m_language));
    Press(engine::KeyCommand::MOVE_RIGHT);
    EXPECT_EQ(dialog->NameText(), LocalizeText::GetString(6002, param.m_language));
    Press(engine::KeyCommand::ATTACK);
    // Whatever else the board shows on the way (the gain's notice) is answered.
    ASSERT_TRUE(m_game.RunUntil([&] {
        SceneBase* top = m_game.App().Top();
        if (top != nullptr && top->GetNode().Name().rfind("TitleScene", 0) != 0 &&
            !m_game.Scenes().IsChanging() && !m_game.Root().IsForeMostRayCast()) {
            m_game.Press(engine::KeyCommand::ATTACK);
        }
        return board.RunUntilIdle(1);
    }));
    EXPECT_EQ(board.Dialogs().front(), SelectIconDialog::kName);
    ASSERT_EQ(param.m_playerStatuses.size(), 1u);
    EXPECT_EQ(param.m_playerStatuses[0].m_id, 2);
    EXPECT_TRUE(param.m_userItems.empty());
}

}  // namespace
}  // namespace kw
