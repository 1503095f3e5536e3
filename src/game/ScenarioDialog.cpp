/*
 * Plays a scripted scenario as a list of commands inside its own scene. Initialize finds the
 * script and resets the position, Go plays the opening animation, and SetupNextCommand then moves
 * the position on and has StartCommand launch the matching task. Running past the last command
 * removes the scene. Button clicks and keys share the same two handlers: one passes a tap to the
 * newest waiting message, the other moves the position to just before the END command.
 */
#include "game/ScenarioDialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/EnumNames.h"
#include "data/GameServices.h"
#include "data/IntText.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/ScenarioData.h"
#include "data/ScenarioInfoData.h"
#include "data/TableRow.h"
#include "engine/base/Curve.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"
#include "game/Progress.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using Type = ScenarioData::Command::Type;

// Bind looks the parts up by these paths and RegisterWidget requires them by the same ones, so a
// renamed node needs a change here and in the template.
constexpr const char* kBody = "Body";
constexpr const char* kSS = "Body/SS";
constexpr const char* kLetterBox = "Body/LetterBox";
constexpr const char* kMessage = "Body/MessageAnchor/Message";
constexpr const char* kMessageText = "Body/MessageAnchor/Message/Text";
constexpr const char* kNextArrow = "Body/MessageAnchor/Message/NextArrow";
constexpr const char* kNextButton = "Body/NextButton";
constexpr const char* kSkipButton = "Body/SkipButton";
constexpr const char* kTutorialMaskParent = "Body/TutorialMaskParent";

}  // namespace

// Initialize and Ready both call this, so the parts are there whichever runs first. The lookup
// happens once: nodes put under the same paths later are not picked up.
void ScenarioDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_animator = Part(kBody).GetComponent<engine::AnimatorController>();
    m_letterBoxAnimator = Part(kLetterBox).GetComponent<engine::AnimatorController>();
    m_messageCanvasGroup = Part(kMessage).GetComponent<engine::CanvasGroup>();
    m_messageFade = Part(kMessage).GetComponent<Progress>();
    m_messageText = Part(kMessageText).GetComponent<LocalizeText>();
    m_nextArrowObject = &Part(kNextArrow);
    m_nextButton = Part(kNextButton).GetComponent<engine::Button>();
    m_ss = Part(kSS).GetComponent<SpriteAnimObject>();
    m_skipButton = Part(kSkipButton).GetComponent<engine::Button>();
    m_tutorailMaskParent = &Part(kTutorialMaskParent);
}

void ScenarioDialog::Initialize(int32_t _id, WordCommand _startCommandCallback,
                                WordCommand _endCommandCallback, StagingCommand _coreCommandFunc,
                                UiCommand _uiCommandFunc, StagingCommand _cameraCommandFunc) {
    Bind();
    // Pads the id with zeros to five digits, so 42 becomes "00042". That text is the key for both
    // the script and its info row.
    m_name = engine::Format("{0:D5}", _id);
    // Cleared first so that a failed lookup cannot leave an earlier script in place. With no
    // script CommandCount is 0, and the first SetupNextCommand removes the scene.
    m_scenarioData = nullptr;
    const ScenarioInfoData::Table* info = nullptr;
    if (GameServices::HasMaster()) {
        const MasterData& master = GameServices::Master();
        const auto found = master.ScenarioDatas().find(m_name);
        if (found != master.ScenarioDatas().end()) {
            // Points into the master data's own container and is not a copy, so that entry must
            // stay in place while the dialog uses it.
            m_scenarioData = &found->second;
        } else {
            engine::Log::Error("Not Found:name = " + m_name);
        }
        if (master.ScenarioInfoData() != nullptr) {
            info = master.ScenarioInfoData()->Find(m_name);
        }
    }
    m_startCommandCallback = std::move(_startCommandCallback);
    m_endCommandCallback = std::move(_endCommandCallback);
    m_coreCommandFunc = std::move(_coreCommandFunc);
    m_uiCommandFunc = std::move(_uiCommandFunc);
    m_cameraCommandFunc = std::move(_cameraCommandFunc);
    m_messageCanvasGroup->SetAlpha(0.0f);
    // One before the first command, because SetupNextCommand increments before it reads.
    m_commandIndex = -1;
    m_waitCommandNum = 0;
    BindClick(*m_nextButton, this, &ScenarioDialog::OnNextButtonPressed);
    // A scenario that cannot be skipped binds no handler below, so one left from an earlier
    // Initialize has to go here.
    m_skipButton->ClearOnClick();
    // A missing info row counts as not skippable.
    const bool skippable = info != nullptr && info->IsEnableSkip();
    m_skipButton->GetNode().SetActive(skippable);
    if (skippable) {
        BindClick(*m_skipButton, this, &ScenarioDialog::OnSkipButtonPressed);
        m_skipButton->SetInteractable(false);  // until START has finished
    }
}

void ScenarioDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
}

void ScenarioDialog::Go() {
    Self self(this);
    // The dialog comes in as a parameter and not as a capture: the lambda object is gone once Go
    // returns, while parameters are kept in the coroutine's frame.
    auto open = [](Self _self) -> engine::Task<> {
        ScenarioDialog* dialog = _self.Get();
        if (dialog == nullptr) {
            co_return;
        }
        co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(dialog->m_animator),
                                   "In");
        // Resolved again after the wait, since the dialog can be destroyed while the opening
        // animation plays.
        if (ScenarioDialog* opened = _self.Get()) {
            opened->SetupNextCommand();
        }
    };
    Start(open(self));
}

void ScenarioDialog::Finish(Callback _callback) {
    FinishAfter(m_animator, "Out", std::move(_callback));
}

// ATTACK counts as handled even when no message is waiting for a tap. BACK is handled just while
// skipping is possible; otherwise it is reported as unhandled, like the other keys.
bool ScenarioDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::ATTACK) {
        OnNextButtonPressed();
        return true;
    }
    if (_command == engine::KeyCommand::BACK && IsSkipEnabled()) {
        OnSkipButtonPressed();
        return true;
    }
    return false;
}

// An index past the end gives a shared static string, so the returned reference stays valid. For
// an index in range the reference lives only as long as _params does.
const std::string& ScenarioDialog::Param(const std::vector<std::string>& _params,
                                         std::size_t _index) {
    static const std::string kEmpty;
    return _index < _params.size() ? _params[_index] : kEmpty;
}

std::size_t ScenarioDialog::CommandCount() const {
    return m_scenarioData != nullptr ? m_scenarioData->Commands().size() : 0;
}

// Moves to the next command, or removes the scene when there is none: with five commands, index 4
// is the last to run and index 5 ends the scenario. Calls that arrive after removal has begun do
// nothing.
void ScenarioDialog::SetupNextCommand() {
    if (m_removing) {
        return;
    }
    ++m_commandIndex;
    if (m_commandIndex < 0 || static_cast<std::size_t>(m_commandIndex) >= CommandCount()) {
        // Set before RemoveScene, so a call back into this method during the removal returns at
        // the top and does not ask for it twice.
        m_removing = true;
        if (SceneRoot* root = SceneRoot::Instance()) {
            root->RemoveScene(this);
        }
        return;
    }
    const auto& command = m_scenarioData->Commands()[static_cast<std::size_t>(m_commandIndex)];
    engine::Log::Debug(engine::Format(
        "{0}:{1}", m_commandIndex,
        std::string(EnumName(ScenarioData::Command::kTypeNames, command.CommandType()))));
    StartCommand(static_cast<std::size_t>(m_commandIndex));
}

// Launches the command as a task and returns without waiting for its end. _index must be below
// CommandCount, as it is not checked here.
void ScenarioDialog::StartCommand(std::size_t _index) {
    const auto& command = m_scenarioData->Commands()[_index];
    // A copy, because the parameters are moved into the task while the script itself stays
    // unchanged and can be played again.
    std::vector<std::string> params = command.Params();
    Self self(this);
    switch (command.CommandType()) {
        // START and END share one coroutine, told apart by the last argument; CORE and CAMERA
        // below do the same with theirs.
        case Type::START:
            Start(CommandStart(self, std::move(params), false));
            return;
        case Type::END:
            Start(CommandStart(self, std::move(params), true));
            return;
        case Type::MESSAGE:
            Start(CommandMessage(self, std::move(params)));
            return;
        case Type::WAIT:
            Start(CommandWait(self, std::move(params)));
            return;
        case Type::SS:
            Start(CommandSS(self, std::move(params)));
            return;
        case Type::CORE:
            Start(CommandStaging(self, std::move(params), false));
            return;
        case Type::CAMERA:
            Start(CommandStaging(self, std::move(params), true));
            return;
        case Type::TUTORIAL:
            Start(CommandTutorial(self, std::move(params)));
            return;
        case Type::BGM:
            Start(CommandBGM(self, std::move(params)));
            return;
        case Type::SE:
            Start(CommandSE(self, std::move(params)));
            return;
    }
}

void ScenarioDialog::OnNextButtonPressed() {
    if (m_tapWaiters.empty()) {
        return;
    }
    // The latest message takes the tap. The callback may change the list.
    const auto latest = std::max_element(
        m_tapWaiters.begin(), m_tapWaiters.end(),
        [](const TapWaiter& _a, const TapWaiter& _b) { return _a.order < _b.order; });
    // Copied before the call, because the callback may remove or replace its own waiter, which
    // would destroy the function while it runs. With orders 2 and 5 waiting, 5 gets the tap; for
    // equal orders it is the one pushed first.
    Done callback = latest->callback;
    engine::Invoke(callback);
}

// Jumps over the commands between the current one and the next END without starting them.
void ScenarioDialog::OnSkipButtonPressed() {
    if (m_removing) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    const auto count = static_cast<int32_t>(CommandCount());
    const auto& commands = m_scenarioData->Commands();
    // Looks one ahead so that the position stops just before END, which SetupNextCommand then
    // steps onto. From index 2 with END at 7 the loop stops at 6 and command 7 starts. With no END
    // ahead it stops at the last command, and the next step removes the scene.
    while (m_commandIndex + 1 < count &&
           commands[static_cast<std::size_t>(m_commandIndex + 1)].CommandType() != Type::END) {
        ++m_commandIndex;
    }
    m_waitCommandNum = 0;
    // Switched off before the next command starts, so neither another click nor BACK, which asks
    // IsSkipEnabled, can skip again while it stays off.
    m_skipButton->SetInteractable(false);
    SetupNextCommand();
}

// Adds a waiter and returns the token that names it from then on. Orders may repeat, so they
// cannot identify a waiter; the counter gives each push a new number.
std::uint64_t ScenarioDialog::PushTapWaiter(int32_t _order, Done _callback) {
    const std::uint64_t token = m_nextToken++;
    m_tapWaiters.push_back(TapWaiter{token, _order, std::move(_callback)});
    return token;
}

// Swaps what a tap does while the waiter keeps its order and its place in the list. A token that
// has been removed is ignored.
void ScenarioDialog::SetTapWaiter(std::uint64_t _token, Done _callback) {
    for (TapWaiter& waiter : m_tapWaiters) {
        if (waiter.token == _token) {
            waiter.callback = std::move(_callback);
            return;
        }
    }
}

// An unknown token removes nothing, so calling this twice for one waiter does no harm.
void ScenarioDialog::RemoveTapWaiter(std::uint64_t _token) {
    std::erase_if(m_tapWaiters, [_token](const TapWaiter& _w) { return _w.token == _token; });
}

void ScenarioDialog::ScriptFault(const std::string& _what) const {
    // Faults can be reported before the first command or after the last, when there is no command
    // to name; the bare index is logged then.
    const std::string command =
        m_scenarioData != nullptr && m_commandIndex >= 0 &&
                static_cast<std::size_t>(m_commandIndex) < CommandCount()
            ? m_scenarioData->Commands()[static_cast<std::size_t>(m_commandIndex)].Name()
            : std::to_string(m_commandIndex);
    engine::Log::Error("ScenarioData " + m_name + ": command " + command + ": " + _what);
}

bool ScenarioDialog::IntParam(const std::vector<std::string>& _params, std::size_t _index,
                              int32_t* _value) const {
    // Parsed into a local first, so on failure *_value keeps what the caller put there.
    int32_t value = 0;
    if (!ParseInt32(Param(_params, _index), value)) {
        ScriptFault("parameter " + std::to_string(_index) + " \"" + Param(_params, _index) +
                    "\" is not a whole number");
        return false;
    }
    *_value = value;
    return true;
}

// Like the queries after it, this gives a neutral answer when its part is not bound, so it can be
// asked before Initialize.
std::string ScenarioDialog::MessageText() const {
    return m_messageText != nullptr && m_messageText->Label() != nullptr
               ? m_messageText->Label()->Text()
               : std::string();
}

float ScenarioDialog::MessageAlpha() const {
    return m_messageCanvasGroup != nullptr ? m_messageCanvasGroup->Alpha() : 0.0f;
}

bool ScenarioDialog::IsArrowShown() const {
    return m_nextArrowObject != nullptr && m_nextArrowObject->ActiveSelf();
}

bool ScenarioDialog::IsSkipShown() const {
    return m_skipButton != nullptr && m_skipButton->GetNode().ActiveSelf();
}

bool ScenarioDialog::IsSkipEnabled() const {
    // IsSkipShown comes first because it also covers a null button, which the second half would
    // follow.
    return IsSkipShown() && m_skipButton->Interactable();
}

void ScenarioDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<ScenarioDialog>();
        // The part after the colon names the component that Bind fetches from that node; the arrow
        // and the mask parent have none because Bind takes the nodes themselves. Initialize uses
        // several of these parts without a null check, so a part added to Bind needs an entry here
        // as well.
        RequireParts(
            _o, {std::string(kBody) + ":Animator", std::string(kSS) + ":SpriteAnimObject",
                 std::string(kLetterBox) + ":Animator", std::string(kMessage) + ":CanvasGroup",
                 std::string(kMessage) + ":Progress", std::string(kMessageText) + ":LocalizeText",
                 kNextArrow, std::string(kNextButton) + ":Button",
                 std::string(kSkipButton) + ":Button", kTutorialMaskParent});
    });
}

}  // namespace kw
