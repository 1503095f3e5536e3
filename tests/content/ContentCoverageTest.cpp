#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentCoverage.h"
#include "support/FixtureContent.h"

namespace {

std::string Read(const std::filesystem::path& _file) {
    std::ifstream in(_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the first _from in a sheet of the fixture's master folder.
void Replace(const kwtest::FixtureContent& _content, const std::string& _sheet,
             const std::string& _from, const std::string& _to) {
    std::string text = Read(_content.Master() / _sheet);
    const std::size_t at = text.find(_from);
    ASSERT_NE(at, std::string::npos) << _sheet << " has no \"" << _from << "\"";
    text.replace(at, _from.size(), _to);
    _content.Write(_sheet, text);
}

TEST(ContentCoverage, TheShippedContentUsesEveryMechanic) {
    kwtest::FixtureContent content;
    const kw::ContentCoverage::Report report = kw::ContentCoverage::Run(content.Source());
    EXPECT_TRUE(report.Ok()) << report.gaps.front();
    // Every status type of the game is listed, each with where it is given.
    int statuses = 0;
    for (const auto& mechanic : report.mechanics) {
        if (mechanic.group == "status") {
            ++statuses;
            EXPECT_FALSE(mechanic.uses.empty()) << mechanic.name;
        }
    }
    EXPECT_EQ(statuses, 19);
}

// Each case takes away the one use of a mechanic; the report names exactly that gap.
TEST(ContentCoverage, AMechanicNothingUsesIsAGap) {
    struct Case {
        const char* what;
        const char* sheet;
        const char* from;
        const char* to;
        std::vector<std::string> gaps;
    };
    const Case cases[] = {
        {"the only death effect deals damage instead",
         "ActionEffectData.csv",
         "RANDOM_5,0,1,3,3037,DEATH,",
         "RANDOM_5,0,1,3,3037,DAMAGE,",
         {"coverage: value-type DEATH: no content uses it"}},
        // The endurance guardian still has its row, but no map puts it anywhere: neither it nor
        // its behaviour is ever met.
        {"a boss no map places",
         "MapOptionData/Arena07_Option.csv",
         "0,ENEMY_BASIC,56,15,11\n",
         "",
         {"coverage: behaviour B07: no content uses it", "coverage: boss 56: no content uses it"}},
        // Without the choice of permanent boons nothing gives the last-breath status.
        {"a status only a removed choice gave",
         "ActionEffectData.csv",
         "3062,OPEN_DIALOG_2,PLAYER,6,",
         "3062,OPEN_DIALOG_2,PLAYER,5,",
         {"coverage: status SPRIRIT: no content uses it"}},
        // The drum's effect is the one thing that sounds the drum cue.
        {"a sound cue only a silenced effect played",
         "ActionEffectData.csv",
         "36,effect_drum,137,",
         "36,effect_drum,-1,",
         {"coverage: se-cue 137 drum: no content uses it"}},
        // The guide's tune plays only where the sound-room script starts it.
        {"a track only a script played",
         "ScenarioData/30001.csv",
         "bgm,play,4",
         "bgm,stop",
         {"coverage: bgm-cue 4 guide_tune: no content uses it"}},
        {"a scenario command no script uses",
         "ScenarioData/00070.csv",
         "ss,loop,minor_tutorialguide,0\n",
         "",
         {"coverage: scenario-command ss: no content uses it"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        kwtest::FixtureContent content;
        Replace(content, testCase.sheet, testCase.from, testCase.to);
        const kw::ContentCoverage::Report report = kw::ContentCoverage::Run(content.Source());
        EXPECT_EQ(report.gaps, testCase.gaps);
    }
}

TEST(ContentCoverage, ALineNamesWhereAndCountsTheRest) {
    kw::ContentCoverage::Mechanic mechanic{"form", "LINE", {}};
    EXPECT_EQ(kw::ContentCoverage::Line(mechanic), "form LINE: unused");
    for (int i = 1; i <= 8; ++i) {
        mechanic.uses.push_back("effect " + std::to_string(i));
    }
    EXPECT_EQ(kw::ContentCoverage::Line(mechanic),
              "form LINE: effect 1, effect 2, effect 3, effect 4, effect 5, effect 6 (+2 more)");
}

}  // namespace
