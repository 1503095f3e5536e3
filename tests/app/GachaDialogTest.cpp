#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "dialogs/GachaDialog.h"
#include "dialogs/GachaItemElement.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "save/UserData.h"

namespace kw {
namespace {

using SpecialItem = SaveData::Parameter::SpecialItem;

TEST(GachaOdds, PercentsAreTheIntegerPartOfTheShareInHundredthsShownAsAPercentage) {
    struct Case {
        std::vector<int32_t> weights;
        std::vector<int32_t> percents;
    };
    const Case cases[] = {
        {{1, 1, 1}, {3333, 3333, 3333}},
        {{1, 2}, {3333, 6666}},  // cut, not rounded
        {{1234, 8766}, {1234, 8766}},
        {{5}, {10000}},
        {{0, 0}, {0, 0}},  // nothing to share: no division by zero
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GachaDialog::Percents(c.weights), c.percents);
    }
    const std::pair<int32_t, const char*> texts[] = {
        {1234, "12.34%"}, {3333, "33.33%"}, {10000, "100%"}, {5, "0.05%"}, {0, "0%"}};
    for (const auto& [percent, text] : texts) {
        EXPECT_EQ(GachaItemElement::PercentText(percent), text) << percent;
    }
}

class GachaDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    SaveData::Parameter& Param() { return m_game.Root().UserData().GetSaveData().Param(); }

    // Amber: none, or an entry with _count.
    void SetAmber(std::optional<int32_t> _count) {
        auto& items = Param().m_specialItems;
        items.clear();
        items.emplace_back(3, 1);  // another special item is no currency
        if (_count) {
            items.emplace_back(GachaDialog::kAmberItemId, *_count);
        }
    }
    int32_t Amber() { return GachaDialog::AmberCount(); }

    // Opens the gacha on drop row _dropId and waits until it takes input.
    GachaDialog* Open(int32_t _dropId) {
        m_removed = false;
        m_drawn.reset();
        m_game.Scenes().AddScene(
            GachaDialog::kName,
            [_dropId](SceneBase* _scene) {
                static_cast<BoardDialog::Gacha*>(dynamic_cast<GachaDialog*>(_scene))
                    ->SetGachaItemDropId(_dropId);
            },
            [this](SceneBase* _scene) {
                m_removed = true;
                m_drawn = dynamic_cast<GachaDialog*>(_scene)->DropItemIds();
            });
        GachaDialog* dialog = nullptr;
        m_game.RunUntil([&] {
            dialog = dynamic_cast<GachaDialog*>(m_game.App().Top());
            return dialog != nullptr && !m_game.Scenes().IsChanging() &&
                   !m_game.Root().IsForeMostRayCast();
        });
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    bool RunUntilRemoved() {
        return m_game.RunUntil([&] {
            return m_removed && !m_game.Scenes().IsChanging() && m_game.App().Top() != nullptr &&
                   dynamic_cast<GachaDialog*>(m_game.App().Top()) == nullptr;
        });
    }

    kwtest::FrameGame m_game;
    bool m_removed = false;
    std::optional<std::vector<int32_t>> m_drawn;
};

TEST_F(GachaDialogTest, TheBalanceBeforeAndAfterADrawDecidesWhetherPlayIsOffered) {
    struct Case {
        std::optional<int32_t> amber;
        const char* before;
        const char* after;
        bool play;
    };
    // The content's draw costs 10 Amber.
    const Case cases[] = {
        {std::nullopt, "0", "-", false}, {0, "0", "-", false},   {4, "4", "-6", false},
        {10, "10", "0", true},           {25, "25", "15", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        SetAmber(c.amber);
        GachaDialog* dialog = Open(95301);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GachaAmberCostCount(), 10);
        EXPECT_EQ(dialog->BeforeText(), c.before);
        EXPECT_EQ(dialog->AfterText(), c.after);
        EXPECT_EQ(dialog->IsPlayEnabled(), c.play);
        EXPECT_EQ(dialog->ShownPercents(),
                  (std::vector<std::string>{"33.33%", "33.33%", "33.33%"}));
        // Closing draws nothing and costs nothing.
        m_game.Press(engine::KeyCommand::BACK);
        ASSERT_TRUE(RunUntilRemoved());
        ASSERT_TRUE(m_drawn.has_value());
        EXPECT_TRUE(m_drawn->empty());
        EXPECT_EQ(Amber(), c.amber.value_or(0));
    }
}

TEST_F(GachaDialogTest, ADrawSpendsTheCostAndHandsBackTheSameItemsForTheSameSeed) {
    SetAmber(25);
    std::vector<std::vector<int32_t>> draws;
    for (int round = 0; round < 2; ++round) {
        GachaDialog* dialog = Open(95302);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ShownPercents(), (std::vector<std::string>{"12.34%", "87.66%"}));
        m_game.Root().Random().Seed(7);
        m_game.Press(engine::KeyCommand::ATTACK);
        // Input waits while the draw plays, and comes back once the dialog has gone.
        EXPECT_TRUE(m_game.RunUntil([&] { return m_game.Root().IsForeMostRayCast(); }, 60));
        ASSERT_TRUE(RunUntilRemoved());
        EXPECT_FALSE(m_game.Root().IsForeMostRayCast());
        ASSERT_TRUE(m_drawn.has_value());
        ASSERT_EQ(m_drawn->size(), 3u);
        for (const int32_t id : *m_drawn) {
            EXPECT_TRUE(id == 10 || id == 11) << id;
        }
        draws.push_back(*m_drawn);
    }
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(Amber(), 5);

    // Five left: play is refused, from the keyboard too.
    GachaDialog* dialog = Open(95302);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsPlayEnabled());
    m_game.Press(engine::KeyCommand::ATTACK);
    dialog->OnPlayButtonPressed();
    m_game.RunUntil([] { return false; }, 30);
    EXPECT_FALSE(m_removed);
    EXPECT_EQ(Amber(), 5);
    m_game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(RunUntilRemoved());
    EXPECT_TRUE(m_drawn->empty());
}

TEST_F(GachaDialogTest, ADropRowThatDoesNotExistShowsNoOddsAndOffersNoDraw) {
    SetAmber(25);
    engine::LogCapture log;
    GachaDialog* dialog = Open(99999);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->ShownPercents().empty());
    EXPECT_FALSE(dialog->IsPlayEnabled());
    EXPECT_EQ(dialog->BeforeText(), "25");
    int lines = 0;
    for (const auto& line : log.Lines()) {
        lines += line.text.find("99999") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("GachaDialog: ItemDropData has no row 99999"));
    m_game.Press(engine::KeyCommand::BACK);
    ASSERT_TRUE(RunUntilRemoved());
    EXPECT_EQ(Amber(), 25);
}

}  // namespace
}  // namespace kw
