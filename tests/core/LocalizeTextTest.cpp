/*
 * Checks the component that puts a localized text on a TextLabel. LocalizeText keeps an id and its
 * arguments; SetText with a language looks the id up in the installed tables, fills in the
 * arguments and writes to the label, so that one call can refresh a label after a language change.
 * The tests cover formatting, ids that are absent or unset, raw text, and creation from a
 * template. The fixture supplies the tables and a node with both components.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/LocalizeText.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/text/TextLabel.h"
#include "support/MasterFixture.h"

namespace {

using kw::LocalizeData;
using kw::LocalizeText;
using Language = LocalizeData::LanguageType;

// Row 5 has plain texts, row 6 a line break, row 7 a placeholder and row 8 three empty texts.
const char* kSheet =
    "Id,Japanese,English,Chinese\n"
    "5,ja five,en five,zh five\n"
    "6,ja,A\\nB,zh\n"
    "7,階 {0},Floor {0},{0} 层\n"
    "8,,,\n";

class LocalizeTextTest : public ::testing::Test {
protected:
    LocalizeTextTest() {
        m_label = &m_node.AddComponent<engine::TextLabel>();
        m_text = &m_node.AddComponent<LocalizeText>();
        // Labels live on the screens above the board and read the root's tables.
        m_master.InstallAsRoot();
    }

    // Declared before the node and so destroyed after it: the tables outlive the components that
    // read them.
    kwtest::MasterFixture m_master{{"LocalizeData", kSheet}};
    engine::Node m_node{"Label"};
    engine::TextLabel* m_label = nullptr;
    LocalizeText* m_text = nullptr;
};

TEST_F(LocalizeTextTest, ShowsTheGivenLanguagesTextWithLineBreaks) {
    const std::pair<Language, const char*> cases[] = {
        {Language::JA, "ja five"},
        {Language::EN, "en five"},
        {Language::ZH, "zh five"},
    };
    // This call sets the id; those in the loop pass a language alone and rely on the id being
    // kept.
    m_text->SetText(5, Language::JA);
    for (const auto& [language, expected] : cases) {
        m_text->SetText(language);
        EXPECT_EQ(m_label->Text(), expected);
        EXPECT_EQ(LocalizeText::GetString(5, language), expected);
    }
    m_text->SetText(6, Language::EN);
    EXPECT_EQ(m_label->Text(), "A\nB");
    // A language past the row's texts gives the empty text (after a log line), never a crash.
    engine::LogCapture log;
    // Row 5 has three texts, at 0 to 2, so 3 is the first number past the end.
    EXPECT_EQ(LocalizeText::GetString(5, static_cast<Language>(3)), "");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LocalizeTextTest, FormatsWithArgumentsOnlyWhenGiven) {
    // The first argument takes the place of {0}.
    m_text->SetText(7, {"3"}, Language::EN);
    EXPECT_EQ(m_label->Text(), "Floor 3");
    m_text->SetText(Language::JA);  // the arguments are kept for a refresh
    EXPECT_EQ(m_label->Text(), "階 3");
    m_text->SetText(7, Language::JA);  // the id alone drops them
    EXPECT_EQ(m_label->Text(), "階 {0}");
    EXPECT_TRUE(m_text->Param().empty());
    // An empty text stays empty, arguments or not.
    m_text->SetText(8, {"x"}, Language::JA);
    EXPECT_EQ(m_label->Text(), "");
}

// The two lines come in a fixed order, first from the table's look-up and then from LocalizeText
// with the error level. The label shows the digits, so the absent id can be read off the screen.
TEST_F(LocalizeTextTest, AMissingIdShowsItsDigitsAfterTwoLogLines) {
    engine::LogCapture log;
    m_text->SetText(123456, Language::JA);
    EXPECT_EQ(m_label->Text(), "123456");
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "Not Found:id = 123456");
    EXPECT_EQ(log.Lines()[1].text, "存在しないローカライズID（ID:123456）");
    EXPECT_EQ(log.Lines()[1].level, engine::Log::Level::ERROR);

    log.Clear();
    // Unlike 123456, the id -1 gives the empty text and logs nothing.
    EXPECT_EQ(LocalizeText::GetString(-1, Language::JA), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalizeTextTest, ANewLabelKeepsItsTextAndRawTextLastsUntilARefresh) {
    m_label->SetText("authored");
    // No id has been set yet, so the refresh has nothing to look up and must leave the label's own
    // text alone.
    m_text->SetText(Language::JA);
    EXPECT_EQ(m_text->Id(), LocalizeText::kNoId);
    EXPECT_EQ(m_label->Text(), "authored");

    m_text->SetText(5, Language::JA);
    // Raw text goes to the label without touching the stored id, which is why the next refresh
    // brings back the text of 5.
    m_text->SetRawText("raw");
    EXPECT_EQ(m_label->Text(), "raw");
    EXPECT_EQ(m_text->Id(), 5);
    m_text->SetText(Language::JA);
    EXPECT_EQ(m_label->Text(), "ja five");

    m_text->SetColor({1.0f, 0.0f, 0.5f, 0.25f});
    EXPECT_EQ(m_label->GetColor(), (engine::Color{1.0f, 0.0f, 0.5f, 0.25f}));
}

// The widget type is registered before the templates that use it are added. A LocalizeText takes
// the label of its own node, whichever of the two is listed first, or the one on the node that
// "label" names.
TEST_F(LocalizeTextTest, TemplatesCarryTheIdAndFindTheLabel) {
    // The scene is built on the loop, so the loop is declared first and is destroyed after it.
    engine::FrameLoop loop;
    engine::Scene scene{loop};
    engine::TemplateLibrary library;
    LocalizeText::RegisterWidget(library);
    std::string error;
    // The LocalizeText comes before its TextLabel; the second one names a label elsewhere.
    ASSERT_TRUE(library.Add("Panel", R"({"children": [
        {"name": "Title", "widgets": [{"type": "LocalizeText", "id": 7},
                                      {"type": "TextLabel", "text": "authored"}]},
        {"name": "Other", "widgets": [{"type": "LocalizeText", "label": "Title"}]}]})",
                            &error))
        << error;
    engine::Node* panel = library.Instantiate("Panel", scene);
    ASSERT_NE(panel, nullptr);
    auto* title = panel->Find("Title")->GetComponent<LocalizeText>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Id(), 7);
    EXPECT_EQ(title->Label()->Text(), "authored");  // built without a look-up
    // The template gave an id but no arguments, so the placeholder stays as it is in the sheet.
    title->SetText(Language::JA);
    EXPECT_EQ(title->Label()->Text(), "階 {0}");
    auto* other = panel->Find("Other")->GetComponent<LocalizeText>();
    EXPECT_EQ(other->Label(), title->Label());

    // A widget without a label to write to is already refused by Add, so the mistake shows before
    // anything is instantiated.
    EXPECT_FALSE(library.Add("Bad", R"({"widgets": [{"type": "LocalizeText", "id": 5}]})", &error));
    EXPECT_NE(error.find("no TextLabel"), std::string::npos) << error;
}

}  // namespace
