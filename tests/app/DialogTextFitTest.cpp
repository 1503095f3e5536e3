#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "data/LocalizeText.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/SettingDialog.h"
#include "engine/scene/Node.h"
#include "engine/scene/Slider.h"
#include "engine/text/TextLabel.h"
#include "engine/text/TextLayout.h"
#include "save/UserData.h"

namespace kw {
namespace {

using Language = LocalizeData::LanguageType;

// Every label with a box under _node, in any state, must show its whole text inside the box, at
// the reference canvas size and at the default window's half size.
void ExpectTextsFit(engine::FontChain& _fonts, engine::Node& _node, const std::string& _what) {
    const engine::TextLabel* label = _node.GetComponent<engine::TextLabel>();
    if (label != nullptr && _node.HasRect() && !label->Text().empty()) {
        const engine::UiRect& rect = _node.Rect();
        for (const float scale : {1.0f, 0.5f}) {
            engine::TextLayout::Settings settings;
            settings.fontSize = label->FontSize() * scale;
            settings.wrap = label->WrapWidth() > 0.0f;
            settings.width = (settings.wrap ? label->WrapWidth() : rect.size.x) * scale;
            settings.lineSpacing = label->LineSpacing();
            const engine::TextLayout::Result layout =
                engine::TextLayout::Layout(_fonts, label->Text(), settings);
            EXPECT_LE(layout.width / scale, rect.size.x + 1.0f)
                << _what << ": " << _node.Path() << " \"" << label->Text() << "\" at " << scale;
            EXPECT_LE(layout.height / scale, rect.size.y + 1.0f)
                << _what << ": " << _node.Path() << " \"" << label->Text() << "\" at " << scale;
        }
    }
    for (std::size_t i = 0; i < _node.ChildCount(); ++i) {
        ExpectTextsFit(_fonts, *_node.Child(i), _what);
    }
}

std::size_t Length(int32_t _id, Language _language) {
    return LocalizeText::GetString(_id, _language).size();
}

// The save that gives the player page its longest texts in _language: the map with the longest
// name, the statuses with the longest name and description, every special item at the cap, and
// four-digit numbers everywhere.
void FillLongest(SaveData::Parameter& _param, const MasterData& _master, Language _language) {
    const auto& maps = _master.MapData()->Tables();
    _param.m_mapId =
        std::max_element(maps.begin(), maps.end(), [&](const auto& _a, const auto& _b) {
            return Length(_a.NameId(), _language) < Length(_b.NameId(), _language);
        })->Id();
    std::vector<const StatusData::Table*> statuses;
    for (const auto& row : _master.StatusData()->Tables()) {
        statuses.push_back(&row);
    }
    std::sort(statuses.begin(), statuses.end(), [&](const auto* _a, const auto* _b) {
        return Length(_a->NameId(), _language) + Length(_a->InfoId(), _language) >
               Length(_b->NameId(), _language) + Length(_b->InfoId(), _language);
    });
    _param.m_playerStatuses.clear();
    for (std::size_t i = 0; i < statuses.size() && i < 6; ++i) {
        _param.m_playerStatuses.emplace_back(statuses[i]->Id(), 30);
    }
    _param.m_specialItems = {{1, 9999}, {2, 9999}, {3, 9999}};
    _param.m_life = 9999;
    _param.m_lifeMax = 9999;
    _param.m_dungeonRecode = SaveData::Parameter::DungeonRecode(9999, 9999, 9999, 9999);
}

TEST(DialogTextFitTest, TheLongestTextsOfEachLanguageFitTheirBoxes) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle());
    for (const Language language : {Language::JA, Language::EN, Language::ZH}) {
        const std::string what = "language " + std::to_string(static_cast<int>(language));
        SaveData::Parameter& param = game.Root().UserData().GetSaveData().Param();
        param.m_language = language;
        FillLongest(param, game.Root().MasterData(), language);
        // Form 2's swipe has the longer description in every language.
        game.Scenes().AddScene(PlayerInfoDialog::kName, [](SceneBase* _scene) {
            if (auto* dialog = dynamic_cast<PlayerInfoDialog*>(_scene)) {
                dialog->Initialize({}, 2, {}, {});
            }
        });
        auto* info = dynamic_cast<PlayerInfoDialog*>(game.WaitForTop(PlayerInfoDialog::kName));
        ASSERT_NE(info, nullptr) << what;
        ExpectTextsFit(game.Host().Fonts(), info->GetNode(), what);
        info->OnCloseButtonPressed();
        ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "TitleScene"; }));

        game.Scenes().AddScene(SettingDialog::kName);
        auto* settings = dynamic_cast<SettingDialog*>(game.WaitForTop(SettingDialog::kName));
        ASSERT_NE(settings, nullptr) << what;
        settings->GetSlider(SettingDialog::SliderType::BGM)->SetValue(1.0f);
        ExpectTextsFit(game.Host().Fonts(), settings->GetNode(), what);
        // The dialog was opened from outside the title: closing it only takes it away.
        settings->OnCloseButtonPressed();
        ASSERT_TRUE(game.RunUntil([&] { return game.Top() == "TitleScene"; }));
    }
}

}  // namespace
}  // namespace kw
