/*
 * Runs a real game frame by frame and checks how screens and dialogs stack: opening order, the
 * callbacks around a unit's life, screen changes, units that fail to load, and the services of the
 * root. Small units built from JSON carry a probe that appends its life-cycle calls to a list
 * owned by the fixture, so the order can be compared afterwards. Changes to the stack are spread
 * over frames, so the tests make a request, let the game settle and then read names or events. The
 * message box and the root's services are driven through the same running game.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneBase.h"
#include "app/SceneRoot.h"
#include "dialogs/CommonDialog.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CanvasScaler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/FrameLoop.h"

namespace kw {
namespace {

// A unit that writes down its life cycle: "ready Name value", "go Name", "finish Name".
class StackProbe final : public SceneBase {
public:
    // Static because the template factory creates the probes, which leaves a test no place to hand
    // a list in. While it is null, Note drops the event.
    static inline std::vector<std::string>* s_events = nullptr;

    // The dash stands for "nobody set this". An opener that writes to it in the added callback
    // changes the text of the ready event.
    std::string m_value = "-";

    // The event is written before the base class runs, and both callbacks are moved on to it, so
    // the probe records the sequence without swallowing a callback.
    void Ready(FinishEvent _finishEvent, Callback _callback) override {
        Note("ready " + Name() + " " + m_value);
        SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
    }
    void Go() override { Note("go " + Name()); }
    void Finish(Callback _callback) override {
        Note("finish " + Name());
        SceneBase::Finish(std::move(_callback));
    }
    // Cuts the node name at the first parenthesis: "ProbeA(1)" would give "ProbeA". Without one,
    // find returns npos and substr keeps the whole name.
    std::string Name() const {
        const std::string& name = GetNode().Name();
        return name.substr(0, name.find('('));
    }

private:
    static void Note(const std::string& _event) {
        if (s_events != nullptr) {
            s_events->push_back(_event);
        }
    }
};

// Starts its tests on the title screen with the probe templates in place. TitleScene is then index
// 0 of the stack and the dialogs a test opens begin at index 1.
class SceneStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        StackProbe::s_events = &m_events;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a game that
        // never reached the title.
        ASSERT_TRUE(m_game.RunUntilTitle()) << "stopped on " << m_game.Top();
        engine::TemplateLibrary& units = m_game.Root().Templates();
        // Ties the widget type "StackProbe" named in the JSON below to the component that is added
        // to the node.
        units.RegisterComponent("StackProbe",
                                [](engine::Node& _node, const engine::TemplateObject&) {
                                    _node.AddComponent<StackProbe>();
                                });
        for (const char* name : {"ProbeScreen", "ProbeA", "ProbeB"}) {
            std::string error;
            ASSERT_TRUE(units.Add(name,
                                  std::string(R"({"name": ")") + name +
                                      R"(", "layer": "UI", "widgets": [{"type": "Canvas"},
                                       {"type": "CanvasScaler"}, {"type": "CanvasManager"},
                                       {"type": "StackProbe"}]})",
                                  &error))
                << error;
        }
        // Loads as a valid template but carries no SceneBase, which is a different failure from a
        // name with no template at all.
        ASSERT_TRUE(units.Add("NoController", R"({"name": "NoController"})"));
    }
    // m_events is declared after m_game and so is destroyed first. With the pointer still set, a
    // probe that noted something while the game shuts down would write to a dead vector.
    void TearDown() override { StackProbe::s_events = nullptr; }

    SceneRoot& Stack() { return m_game.Scenes(); }
    // Called after each request to the stack, before its result is read. Both conditions are
    // needed: the stack at rest and the input blocker gone.
    void Settle() {
        m_game.RunUntil(
            [&] { return !Stack().IsChanging() && !m_game.Root().IsForeMostRayCast(); });
        // This condition is never true, so the call runs to its limit of 30 and gives follow-up
        // work, such as the destruction of removed nodes, time to happen.
        m_game.RunUntil([] { return false; }, 30);
    }
    // Lists the stack from the bottom up, with the same cut at the parenthesis as the probe's
    // Name, so that tests can compare against plain template names.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < Stack().GetSceneCount(); ++i) {
            const std::string& name =
                Stack().GetScene(static_cast<std::size_t>(i))->GetNode().Name();
            names.push_back(name.substr(0, name.find('(')));
        }
        return names;
    }

    kwtest::FrameGame m_game;
    std::vector<std::string> m_events;
};

TEST(SceneStackStartTest, TheFirstScreenIsUncoveredWithoutBeingCoveredFirst) {
    kwtest::FrameGame game(kwtest::FrameGame::Options{{}, {}, false});
    // Start rather than RunUntilTitle, so that the sampling below covers the way to the first
    // screen instead of beginning after it.
    ASSERT_TRUE(game.Start());
    engine::Node* cover = game.Root().GetNode().Find("GeneralRoot/Curtain/Cover");
    ASSERT_NE(cover, nullptr);
    auto* curtain = cover->GetComponent<engine::AnimatorController>();
    std::vector<std::string> states;
    // The condition also does the sampling. Empty states and repeats of the last one are skipped,
    // so frames showing Out, Out, Out leave a single entry.
    game.RunUntil([&] {
        if (!curtain->CurrentState().empty() &&
            (states.empty() || states.back() != curtain->CurrentState())) {
            states.push_back(curtain->CurrentState());
        }
        return game.Top() == "Splash" && !game.Scenes().IsChanging();
    });
    // A curtain that closed first would have put another state in front of "Out".
    EXPECT_EQ(states, std::vector<std::string>{"Out"});
}

// Uses no fixture, because the fixture's own game would keep a root alive during the checks.
TEST(SceneStackStartTest, TheServicesAreNothingOnceTheRootHasGone) {
    {
        kwtest::FrameGame game;
        EXPECT_NE(GeneralRoot::Instance(), nullptr);
        EXPECT_NE(SceneRoot::Instance(), nullptr);
    }
    // Capturing starts after the game is destroyed, so the messages must come from the two lookups
    // below and not from the shutdown.
    engine::LogCapture log;
    EXPECT_EQ(GeneralRoot::Instance(), nullptr);
    EXPECT_EQ(SceneRoot::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("GeneralRoot is nothing"));
    EXPECT_TRUE(log.Contains("SceneRoot is nothing"));
}

TEST_F(SceneStackTest, DialogsStackInOpeningOrderAndClosingTheFirstLeavesTheSecond) {
    Stack().AddScene("ProbeA");
    Stack().AddScene("ProbeB");
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"TitleScene", "ProbeA", "ProbeB"}));
    // Index 1 is the lower dialog, so this takes a unit from the middle of the stack and not from
    // its top.
    Stack().RemoveScene(Stack().GetScene(1));
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"TitleScene", "ProbeB"}));
    // With both requests made back to back, both units get ready before either goes. ProbeB has no
    // finish event because it is still open.
    EXPECT_EQ(m_events, (std::vector<std::string>{"ready ProbeA -", "ready ProbeB -", "go ProbeA",
                                                  "go ProbeB", "finish ProbeA"}));
}

TEST_F(SceneStackTest, AddedRunsBeforeReadyAndRemovedRunsAtFinishBeforeTheUnitGoes) {
    bool removedWhileAlive = false;
    Stack().AddScene(
        "ProbeA", [](SceneBase* _scene) { static_cast<StackProbe*>(_scene)->m_value = "set"; },
        [&](SceneBase* _scene) {
            // Checks both the node and the value set on opening, since openers read a dialog's
            // result from inside this callback.
            removedWhileAlive = !_scene->GetNode().IsDestroyPending() &&
                                dynamic_cast<StackProbe*>(_scene)->m_value == "set";
        });
    Settle();
    // Ready writes its event with the value it finds, so "set" can appear here only if the added
    // callback ran earlier.
    ASSERT_EQ(m_events.front(), "ready ProbeA set");
    Stack().RemoveScene(Stack().Top());
    Settle();
    EXPECT_TRUE(removedWhileAlive);
    EXPECT_EQ(Stack().GetSceneCount(), 1);
}

TEST_F(SceneStackTest, AScreenChangeFinishesAndDestroysEveryDialog) {
    int removed = 0;
    Stack().AddScene("ProbeA", {}, [&](SceneBase*) { ++removed; });
    Stack().AddScene("ProbeB", {}, [&](SceneBase*) { ++removed; });
    Settle();
    // A weak reference shows the destruction without keeping the unit alive. It is taken before
    // the change, while index 1 still exists.
    engine::WeakRef<SceneBase> first(Stack().GetScene(1));
    Stack().ChangeScene("ProbeScreen");
    Settle();
    // The title goes as well: a screen change replaces the whole stack, not just the dialogs above
    // the screen.
    EXPECT_EQ(Names(), std::vector<std::string>{"ProbeScreen"});
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(removed, 2) << "each dialog's finish tells its opener";
    EXPECT_NE(std::find(m_events.begin(), m_events.end(), "go ProbeScreen"), m_events.end());
}

TEST_F(SceneStackTest, AUnitThatLoadsNothingLeavesTheStackAndHidesTheBlocker) {
    for (const char* name : {"Nope", "NoController"}) {
        engine::LogCapture log;
        bool removed = false;
        // With no unit to set up, the added callback must stay silent. The removed callback still
        // runs, with null, so an opener waiting for its dialog to end is not left waiting.
        Stack().AddScene(
            name, [](SceneBase*) { ADD_FAILURE() << "added for nothing"; },
            [&removed](SceneBase* _scene) {
                removed = true;
                EXPECT_EQ(_scene, nullptr);
            });
        Settle();
        EXPECT_TRUE(removed);
        EXPECT_TRUE(log.Contains(std::string("Error!!:Not Find SceneBase ") + name));
        EXPECT_FALSE(m_game.Root().IsForeMostRayCast());
        EXPECT_EQ(Names(), std::vector<std::string>{"TitleScene"});

        // The same failure through a screen change: the old screen has to stay, as there is
        // nothing to put in its place.
        Stack().ChangeScene(name);
        Settle();
        EXPECT_FALSE(m_game.Root().IsForeMostRayCast());
        EXPECT_EQ(Names(), std::vector<std::string>{"TitleScene"});
    }
    // The title still answers.
    EXPECT_TRUE(m_game.App().IsTitleInteractive());
}

TEST_F(SceneStackTest, RemovingAUnitThatIsNotOnTheStackDoesNothing) {
    Stack().AddScene("ProbeA");
    Settle();
    engine::Node& stray = m_game.Host().GetScene().CreateNode("Stray");
    // A live unit that was never added to the stack, so the removal gets a valid pointer that it
    // must not find.
    auto& outside = stray.AddComponent<StackProbe>();
    Stack().RemoveScene(&outside);
    Stack().RemoveScene(nullptr);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::string>{"TitleScene", "ProbeA"}));
    // The probe notes any Finish call, so a count of zero shows that the outsider was left alone.
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), "finish Stray"), 0);
    stray.Destroy();
}

TEST_F(SceneStackTest, TheCanvasMatchesHeightOnlyOnScreensTwiceAsWideAsHigh) {
    struct Case {
        int width, height;
        float match;
    };
    // The ratios of width to height are about 2.22, 1.78 and 0.56, so only the first is above two
    // and matches the height.
    for (const Case c : {Case{2400, 1080, 1.0f}, Case{1920, 1080, 0.0f}, Case{1080, 1920, 0.0f}}) {
        m_game.Host().GetScene().SetScreenSize(c.width, c.height);
        Stack().AddScene("ProbeA");
        Settle();
        auto* scaler = Stack().Top()->GetNode().GetComponent<engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->MatchWidthOrHeight(), c.match) << c.width << "x" << c.height;
        Stack().RemoveScene(Stack().Top());
        Settle();
    }
}

TEST_F(SceneStackTest, MessageBoxAnswers) {
    struct Case {
        bool question;
        engine::KeyCommand key;
        bool noShown;
        bool yes;
    };
    const Case cases[] = {
        {false, engine::KeyCommand::ATTACK, false, true},  // a notification: one button
        {true, engine::KeyCommand::ATTACK, true, true},
        {true, engine::KeyCommand::BACK, true, false},
    };
    for (const Case& c : cases) {
        bool answered = false;
        // Starts as the opposite of the expected answer, so a callback that never ran cannot pass
        // the check.
        bool yes = !c.yes;
        Stack().AddScene(
            CommonDialog::kName,
            [&](SceneBase* _scene) {
                auto* dialog = static_cast<CommonDialog*>(_scene);
                if (c.question) {
                    dialog->SetupConfirmation("Title", "Question?");
                } else {
                    dialog->SetupNotification("Title", "Notice.");
                }
            },
            [&](SceneBase* _scene) {
                answered = true;
                // The answer is read here because the dialog still exists during this callback.
                yes = static_cast<CommonDialog*>(_scene)->IsYes();
            });
        CommonDialog* dialog = m_game.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->IsNoButtonShown(), c.noShown);
        m_game.Press(c.key);
        m_game.RunUntil([&] { return answered; });
        EXPECT_TRUE(answered);
        EXPECT_EQ(yes, c.yes);
        Settle();
    }
    // The close control answers no.
    bool yes = true;
    // Starting from yes, only the callback can turn the value to no. It also separates closing
    // from the single button of a notification, which answers yes.
    Stack().AddScene(
        CommonDialog::kName,
        [](SceneBase* _scene) { static_cast<CommonDialog*>(_scene)->SetupNotification(1, 2); },
        [&](SceneBase* _scene) { yes = static_cast<CommonDialog*>(_scene)->IsYes(); });
    CommonDialog* dialog = m_game.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnCloseButtonPressed();
    Settle();
    EXPECT_FALSE(yes);
}

TEST_F(SceneStackTest, RootServices) {
    GeneralRoot& root = m_game.Root();
    // Cameras by layer bit.
    engine::Node& holder = m_game.Host().GetScene().CreateNode("TestCameras");
    auto& first = holder.CreateChild("A")->AddComponent<engine::Camera>();
    first.SetCullingMask(0x01);
    auto& second = holder.CreateChild("B")->AddComponent<engine::Camera>();
    second.SetCullingMask(0x21);
    root.SetCameras({&first, &second});
    // Mask 0x21 has bits 0 and 5, mask 0x01 only bit 0. Layer 5 finds the second camera, layer 0
    // fits both and gives the first in the list, and layer 7 fits neither.
    EXPECT_EQ(root.GetCamera(5), &second);
    EXPECT_EQ(root.GetCamera(0), &first);
    EXPECT_EQ(root.GetCamera(7), nullptr);
    holder.Destroy();

    root.SetFrameRateType(SaveData::Parameter::FrameRateType::F30);
    EXPECT_EQ(m_game.Host().Loop().TargetFrameRate(), 30);
    root.SetFrameRateType(SaveData::Parameter::FrameRateType::F60);
    EXPECT_EQ(m_game.Host().Loop().TargetFrameRate(), 60);

    int calls = 0;
    auto once = [&] { ++calls; };
    // The same counter serves all three callbacks, so a count of 1 means that exactly one of them
    // ran, whichever it was.
    root.ShowAdvertisement(once, once, once);
    EXPECT_EQ(calls, 1);

    // Packages are fetched from the release folder of the storage.
    std::ofstream(m_game.StorageFolder() / "Release_Android" / "probe") << "hello";
    std::string bytes;
    bool done = false;
    engine::TaskOwner owner;
    m_game.Host().Loop().Start(owner,
                               root.DownloadPackage(
                                   "probe", [&](std::string _bytes) { bytes = std::move(_bytes); },
                                   [&] { done = true; }, {}));
    // Either callback ends the wait. The comparison below then tells them apart, as only the first
    // one fills the bytes.
    m_game.RunUntil([&] { return !bytes.empty() || done; }, 60);
    EXPECT_EQ(bytes, "hello");

    root.SendAnalyticsCustomEvent("Clear", {{"MapId", "3"}, {"LifeMax", "30"}});
    std::ifstream in(m_game.DataDir() / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // rfind with position 0 matches only at the start of the line. The time itself changes with
    // each run and is left out of the comparison.
    EXPECT_EQ(line.rfind("{\"event\":\"Clear\",\"time\":\"", 0), 0u) << line;
    EXPECT_NE(line.find("\"MapId\":\"3\",\"LifeMax\":\"30\"}"), std::string::npos) << line;

    // Packages open from files, one frame later; a missing or damaged file gives none.
    std::ofstream(m_game.DataDir() / "damaged") << "not a package";
    for (const auto& [file, opens] : std::vector<std::pair<std::filesystem::path, bool>>{
             {kwtest::FrameContent::Get().Shipped() / "masterdata", true},
             {m_game.DataDir() / "damaged", false},
             {m_game.DataDir() / "missing", false}}) {
        // Kept apart from the package, since a null package alone could mean either a failed open
        // or a callback that has not run yet.
        bool called = false;
        std::shared_ptr<engine::Package> package;
        m_game.Host().Loop().Start(owner,
                                   root.GetPackage(file, [&](std::shared_ptr<engine::Package> _p) {
                                       called = true;
                                       package = std::move(_p);
                                   }));
        EXPECT_FALSE(called) << "a package opens on the next frame";
        m_game.RunUntil([&] { return called; }, 5);
        EXPECT_TRUE(called) << file;
        EXPECT_EQ(package != nullptr, opens) << file;
    }

    EXPECT_EQ(GeneralRoot::Instance(), &root);
    EXPECT_EQ(SceneRoot::Instance(), &Stack());
}

}  // namespace
}  // namespace kw
