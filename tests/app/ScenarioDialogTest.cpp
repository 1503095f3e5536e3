#include <gtest/gtest.h>

#include <set>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/LocalizeText.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/tasks/FrameLoop.h"
#include "game/ScenarioDialog.h"

namespace kw {
namespace {

// The title screen of a fresh game, with one script opened on it.
class ScenarioDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top(); }

    // Opens script _id with the hooks and runs until its first command has started.
    ScenarioDialog* Open(int32_t _id, ScenarioDialog::WordCommand _start = {},
                         ScenarioDialog::WordCommand _end = {},
                         ScenarioDialog::StagingCommand _core = {},
                         ScenarioDialog::UiCommand _ui = {},
                         ScenarioDialog::StagingCommand _camera = {}) {
        m_game.Scenes().AddScene(
            ScenarioDialog::kName,
            [=, this](SceneBase* _scene) {
                auto* dialog = dynamic_cast<ScenarioDialog*>(_scene);
                m_dialog = engine::WeakRef<ScenarioDialog>(dialog);
                dialog->Initialize(_id, _start, _end, _core, _ui, _camera);
            },
            [this](SceneBase*) { m_removed = true; });
        m_game.RunUntil([&] { return Dialog() != nullptr && Dialog()->CommandIndex() >= 0; });
        return Dialog();
    }
    ScenarioDialog* Dialog() const { return m_dialog.Get(); }
    bool Closed() const { return m_removed && !m_dialog.IsAlive(); }
    bool RunUntil(const std::function<bool()>& _pred, int _frames = 1200) {
        return m_game.RunUntil(_pred, _frames);
    }
    double Now() { return m_game.Host().Loop().Time(); }

    kwtest::FrameGame m_game;
    engine::WeakRef<ScenarioDialog> m_dialog;
    bool m_removed = false;
};

TEST_F(ScenarioDialogTest, TwoMessagesShowAtOnceAndTheWaitHoldsUntilBothAreTappedAway) {
    std::vector<std::string> startWords;
    ScenarioDialog* dialog = Open(95101, [&](const std::string& _word, ScenarioDialog::Done _done) {
        startWords.push_back(_word);
        _done();
    });
    ASSERT_NE(dialog, nullptr);
    const std::string second = LocalizeText::GetString(7002, GeneralRoot::CurrentLanguage());
    // Both messages started at once; the second one's text is the one shown.
    ASSERT_TRUE(
        RunUntil([&] { return dialog->MessageText() == second && dialog->IsArrowShown(); }));
    EXPECT_EQ(startWords, std::vector<std::string>{"setup"});
    EXPECT_EQ(dialog->CommandIndex(), 3);  // wait command
    EXPECT_EQ(dialog->WaitCommandNum(), 2);

    m_game.Press(engine::KeyCommand::ATTACK);
    RunUntil([] { return false; }, 120);  // the first fade-out is over
    EXPECT_EQ(dialog->CommandIndex(), 3) << "one tap must not end the wait";
    EXPECT_EQ(dialog->WaitCommandNum(), 1);

    m_game.Press(engine::KeyCommand::ATTACK);
    EXPECT_TRUE(RunUntil([&] { return Closed(); })) << "the script did not end";
}

TEST_F(ScenarioDialogTest, TypingRevealsATaggedSpanInOneStepAndATapCompletesTheText) {
    ScenarioDialog* dialog = Open(95104);
    ASSERT_NE(dialog, nullptr);
    const std::string full = LocalizeText::GetString(95104, GeneralRoot::CurrentLanguage());
    ASSERT_EQ(full.rfind("<color=", 0), 0u) << full;
    std::vector<std::string> shown;
    RunUntil([&] {
        if (shown.empty() || shown.back() != dialog->MessageText()) {
            shown.push_back(dialog->MessageText());
        }
        return dialog->IsArrowShown();
    });
    // "", the span whole, then one character a step.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], full.substr(0, full.find("</color>") + 8));
    EXPECT_EQ(shown.back(), full);
    for (const std::string& text : shown) {
        EXPECT_TRUE(text.find('<') == std::string::npos ||
                    text.find("</color>") != std::string::npos)
            << "a span cut open: " << text;
    }
    m_game.Press(engine::KeyCommand::ATTACK);
    EXPECT_TRUE(RunUntil([&] { return Closed(); }));

    // A longer text: a tap during typing completes it at the next step (0.05 s), a second tap
    // starts the fade-out.
    m_removed = false;
    dialog = Open(95101, {}, {}, {}, {}, {});
    ASSERT_NE(dialog, nullptr);
    RunUntil([&] { return dialog->MessageText().size() > 3; });
    const std::string second = LocalizeText::GetString(7002, GeneralRoot::CurrentLanguage());
    ASSERT_LT(dialog->MessageText().size(), second.size());
    m_game.Press(engine::KeyCommand::ATTACK);
    const double tapped = Now();
    ASSERT_TRUE(RunUntil([&] { return dialog->MessageText() == second; }, 10));
    EXPECT_LE(Now() - tapped, ScenarioDialog::kTypeInterval + 1.5 / 60.0);
    EXPECT_EQ(dialog->WaitCommandNum(), 2);
}

TEST_F(ScenarioDialogTest, SkipJumpsToTheNextEndWhileMessagesStillWait) {
    ScenarioDialog* dialog = Open(95103);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsSkipShown());
    EXPECT_FALSE(dialog->IsSkipEnabled()) << "skip waits for the letter box";
    ASSERT_TRUE(RunUntil([&] { return dialog->IsSkipEnabled() && dialog->IsWaitingForTap(); }));
    EXPECT_EQ(dialog->CommandIndex(), 4);  // the first wait command
    m_game.Press(engine::KeyCommand::BACK);
    EXPECT_EQ(dialog->CommandIndex(), static_cast<int32_t>(dialog->CommandCount()) - 1);
    EXPECT_TRUE(RunUntil([&] { return Closed(); })) << "END did not close the dialog";
}

TEST_F(ScenarioDialogTest, TimedWaitsLastTheirSecondsOfFrameTime) {
    struct Case {
        int32_t command;  // the wait's command index in script 95102
        double seconds;
    };
    ScenarioDialog* dialog = Open(95102);
    ASSERT_NE(dialog, nullptr);
    for (const Case c : {Case{1, 1.5}, Case{2, 0.25}}) {
        ASSERT_TRUE(RunUntil([&] { return dialog->CommandIndex() == c.command; }));
        const double started = Now();
        ASSERT_TRUE(RunUntil([&] { return dialog->CommandIndex() == c.command + 1; }, 600));
        const double waited = Now() - started;
        // Tested at the start of each frame: at least the time, at most a frame more.
        EXPECT_GE(waited, c.seconds - 1e-9) << c.seconds;
        EXPECT_LE(waited, c.seconds + 1.0 / 60.0 + 1e-9) << c.seconds;
    }
    EXPECT_TRUE(RunUntil([&] { return Closed(); }));
}

TEST_F(ScenarioDialogTest, AColourOrTextIdThatDoesNotParseIsLoggedAndTheMessageStillShows) {
    engine::LogCapture log;
    ScenarioDialog* dialog = Open(95105);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(RunUntil([&] { return dialog->IsArrowShown(); }));
    EXPECT_TRUE(log.Contains("MessageColorParseError"));
    EXPECT_TRUE(log.Contains("MessageIdParseError"));
    EXPECT_EQ(dialog->MessageText(), LocalizeText::GetString(0, GeneralRoot::CurrentLanguage()));
    EXPECT_FLOAT_EQ(dialog->MessageAlpha(), 1.0f);
}

TEST_F(ScenarioDialogTest, EveryHookIsCalledAndEndWaitsForWhatIsOutstanding) {
    std::vector<std::string> calls;
    ScenarioDialog::Done coreDone;
    engine::Node* maskParent = nullptr;
    ScenarioDialog* dialog = Open(
        95107,
        [&](const std::string& _word, ScenarioDialog::Done _done) {
            calls.push_back("start " + _word);
            _done();
        },
        [&](const std::string& _word, ScenarioDialog::Done _done) {
            calls.push_back("end " + _word);
            _done();
        },
        [&](const std::vector<std::string>& _params, ScenarioDialog::Done _done) {
            std::string line = "core";
            for (const std::string& param : _params) {
                line += " " + param;
            }
            calls.push_back(line);
            coreDone = std::move(_done);
        },
        [&](int32_t _number, bool _flag, engine::Node* _parent, ScenarioDialog::Done _done) {
            calls.push_back("tutorial " + std::to_string(_number) + (_flag ? " true" : " false"));
            maskParent = _parent;
            _done();
        },
        [&](const std::vector<std::string>& _params, ScenarioDialog::Done _done) {
            calls.push_back("camera " + _params.at(0));
            _done();
        });
    ASSERT_NE(dialog, nullptr);
    // Everything up to the wait is started; the board's move is still running.
    ASSERT_TRUE(RunUntil([&] { return dialog->CommandIndex() == 5; }));
    RunUntil([] { return false; }, 120);
    EXPECT_EQ(dialog->CommandIndex(), 5) << "the wait must hold for the move";
    // Overlapping commands start the next one before their own work, so the hooks of one
    // frame come in any order; each exactly once.
    EXPECT_EQ(std::multiset<std::string>(calls.begin(), calls.end()),
              (std::multiset<std::string>{"start setup", "core player move 0 5 6 0.5",
                                          "camera shake", "tutorial 3 true"}));
    EXPECT_NE(maskParent, nullptr);
    ASSERT_TRUE(coreDone);
    coreDone();
    EXPECT_TRUE(RunUntil([&] { return Closed(); }));
    EXPECT_EQ(calls.back(), "end setup");
}

TEST_F(ScenarioDialogTest, TheWaitGoesOnInTheFrameAfterTheLastOverlappedCommandReports) {
    // The board reports the end of a staging step whenever its own work ends, here between two
    // frames; the wait that holds for it goes on in the next frame, never inside the report and
    // never a frame later.
    ScenarioDialog::Done coreDone;
    ScenarioDialog::Done cameraDone;
    ScenarioDialog::Done tutorialDone;
    auto at = [](ScenarioDialog::Done* _slot) {
        return [_slot](const std::vector<std::string>&, ScenarioDialog::Done _done) {
            *_slot = std::move(_done);
        };
    };
    auto now = [](const std::string&, ScenarioDialog::Done _done) { _done(); };
    ScenarioDialog* dialog = Open(
        95107, now, now, at(&coreDone),
        [&](int32_t, bool, engine::Node*, ScenarioDialog::Done _done) {
            tutorialDone = std::move(_done);
        },
        at(&cameraDone));
    ASSERT_NE(dialog, nullptr);
    // The sprite animation plays out on its own; then only the three staging steps hold the wait.
    ASSERT_TRUE(
        RunUntil([&] { return dialog->CommandIndex() == 5 && dialog->WaitCommandNum() == 3; }));
    ASSERT_TRUE(coreDone && cameraDone && tutorialDone);
    for (ScenarioDialog::Done* report : {&coreDone, &tutorialDone, &cameraDone}) {
        (*report)();
        EXPECT_EQ(dialog->CommandIndex(), 5) << "the wait went on inside the report";
        RunUntil([] { return false; }, 1);
    }
    EXPECT_EQ(dialog->CommandIndex(), 6) << "the wait did not go on in the next frame";
    EXPECT_TRUE(RunUntil([&] { return Closed(); }));
}

TEST_F(ScenarioDialogTest, ScriptsWithoutHooksRunOnTheTitle) {
    // The title opens scripts without hooks: staging commands are skipped, music stops.
    ScenarioDialog* dialog = Open(95107);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(RunUntil([&] { return Closed(); })) << "stuck at " << m_dialog.IsAlive();
    m_removed = false;
    ASSERT_NE(Open(95106), nullptr);
    EXPECT_TRUE(RunUntil([&] { return Closed(); }));
    EXPECT_EQ(m_game.Root().SoundSystem().BgmCueId(), -1);
}

}  // namespace
}  // namespace kw
