// The command sequences of the scenario player, one per command type.
#include "game/ScenarioDialog.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/IntText.h"
#include "data/LocalizeText.h"
#include "data/TableRow.h"
#include "engine/base/Curve.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "game/Progress.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// The byte offset where each character (code point) of UTF-8 text starts, and the text's length
// at the end, so that typing never cuts a character in two.
std::vector<std::size_t> CharacterStarts(const std::string& _text) {
    // UTF-8 continuation bytes have the top bits 10, so a byte that fails this test starts a
    // character. For the bytes 61 C3 A9 (an "a" and an accented "e") the result is {0, 1, 3}: two
    // characters plus the end mark. Empty text gives {0}, so a caller may take size() - 1 as the
    // character count.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if ((static_cast<unsigned char>(_text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(_text.size());
    return starts;
}

}  // namespace

// Ends either when the count has fallen to zero or when the dialog is gone. Callers can't tell
// which from the return, so they must fetch the dialog again before touching it.
engine::Task<> ScenarioDialog::WaitUntilNothingOutstanding(Self _self) {
    auto idle = [_self] {
        ScenarioDialog* self = _self.Get();
        return self == nullptr || self->m_waitCommandNum <= 0;
    };
    co_await engine::Until(idle);
}

engine::Task<> ScenarioDialog::WaitTimeCoroutine(double _time, Callback _callback) {
    co_await engine::Seconds{_time};
    engine::Invoke(_callback);
}

// Runs START and END alike: the hook and the letter-box animation each add one to the count, then
// the command waits for zero. Overlapped commands still running from earlier rows hold it back
// too.
engine::Task<> ScenarioDialog::CommandStart(Self _self, std::vector<std::string> _params,
                                            bool _isEnd) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    const std::string& word = Param(_params, 0);
    const WordCommand& hook = _isEnd ? self->m_endCommandCallback : self->m_startCommandCallback;
    auto uncount = [_self] {
        if (ScenarioDialog* dialog = _self.Get()) {
            dialog->Uncount();
        }
    };
    // The count goes up before the hook is called, because the hook may call its done at once.
    // Without a word or a hook nothing is counted, and only the letter-box bars are added to the
    // wait.
    if (!word.empty() && hook) {
        ++self->m_waitCommandNum;
        hook(word, uncount);
    }
    // The hook is the opener's code and may have taken the dialog away, so the old pointer can't
    // be used until this check has passed.
    if (_self.Get() == nullptr) {
        co_return;
    }
    ++self->m_waitCommandNum;
    self->m_letterBoxAnimator->Play(_isEnd ? "Out" : "In", uncount);
    co_await WaitUntilNothingOutstanding(_self);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Skipping becomes possible only once START has finished. A skip button that is hidden stays
    // non-interactable.
    if (!_isEnd && self->m_skipButton->GetNode().ActiveSelf()) {
        self->m_skipButton->SetInteractable(true);
    }
    self->SetupNextCommand();
}

engine::Task<> ScenarioDialog::CommandWait(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    const std::string& mode = Param(_params, 0);
    if (mode == "time") {
        const std::string& text = Param(_params, 1);
        char* end = nullptr;
        // The whole cell must be a number: "1.5" waits one and a half seconds, while "1.5s" stops
        // the parse early and is logged. Empty text needs its own test, since there the parse ends
        // exactly at the end of the text.
        const double seconds = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) {
            self->ScriptFault("the wait time \"" + text + "\" is not a number");
        } else {
            co_await WaitTimeCoroutine(seconds, {});
        }
    } else if (mode == "command") {
        // This command doesn't count itself, otherwise it would wait for its own end.
        co_await WaitUntilNothingOutstanding(_self);
    } else {
        // A wait of another kind would hold the script for ever; go on instead.
        self->ScriptFault("unknown wait \"" + mode + "\" (time or command)");
    }
    // Reached after a fault as well, so a bad wait costs no time and the script still moves on.
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->SetupNextCommand();
    }
}

// An overlapped command waits for its step with `co_await` on the step's signal: it goes on
// inside the step's report and only drops the count there, which the waiting command reads in its
// own turn of the frame, so the script keeps its frames. When the dialog goes, the wait goes with
// the dialog's tasks.
ScenarioDialog* ScenarioDialog::StartOverlapped(const Self& _self) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        return nullptr;
    }
    // The count must rise before the next command starts: if that one is "wait command", it has to
    // see this command as outstanding. After the call the command index may have moved on, so a
    // command that needs its own index must read it beforehand.
    ++self->m_waitCommandNum;
    self->SetupNextCommand();
    return _self.Get();
}

engine::Task<> ScenarioDialog::CommandSS(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = StartOverlapped(_self);
    if (self == nullptr) {
        co_return;
    }
    const std::string& mode = Param(_params, 0);
    int32_t number = 0;
    // This runs after the next command has started, and for every mode. A mode other than "once"
    // or "loop" does just this setup and then drops its count.
    self->m_ss->Setup(Param(_params, 1));
    if ((mode == "once" || mode == "loop") && !self->IntParam(_params, 2, &number)) {
        self->Uncount();
        co_return;
    }
    if (mode == "once") {
        // Only "once" keeps its count until the animation reports its end. A loop has no end to
        // wait for, so it is uncounted straight after it starts and doesn't hold up "wait
        // command".
        const engine::Signal done;
        self->m_ss->SetAnimationOnce(number, false, done.Setter());
        co_await done;
    } else if (mode == "loop") {
        self->m_ss->SetAnimationLoop(number);
    }
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->Uncount();
    }
}

engine::Task<> ScenarioDialog::CommandStaging(Self _self, std::vector<std::string> _params,
                                              bool _isCamera) {
    ScenarioDialog* self = StartOverlapped(_self);
    if (self == nullptr) {
        co_return;
    }
    // The hook is reached through the dialog, so it is fetched after StartOverlapped has confirmed
    // that the dialog is still there.
    const StagingCommand& func = _isCamera ? self->m_cameraCommandFunc : self->m_coreCommandFunc;
    const engine::Signal done;
    if (func) {
        func(_params, done.Setter());
    } else {
        // Opened without the board (the title screen): nothing to stage, so nothing to wait for.
        self->ScriptFault(std::string(_isCamera ? "camera" : "core") +
                          " staging without a board: skipped");
        // Setting the signal before the wait lets the skipped case leave by the same path as a
        // finished one, so the count is dropped exactly once.
        done.Set();
    }
    co_await done;
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->Uncount();
    }
}

engine::Task<> ScenarioDialog::CommandTutorial(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = StartOverlapped(_self);
    if (self == nullptr) {
        co_return;
    }
    int32_t number = 0;
    const engine::Signal done;
    // A bad number sets the signal itself, because no panel will open to do so; the count would
    // otherwise never come down.
    if (!self->IntParam(_params, 0, &number)) {
        done.Set();
    } else if (self->m_uiCommandFunc) {
        // The flag is true only for the exact text "true"; a missing cell or "True" gives false.
        self->m_uiCommandFunc(number, Param(_params, 1) == "true", self->m_tutorailMaskParent,
                              done.Setter());
    } else {
        self->ScriptFault("tutorial panel without a display: skipped");
        done.Set();
    }
    co_await done;
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->Uncount();
    }
}

// Music isn't counted as outstanding: the script goes on one frame later whether or not anything
// was played. A bad cue, a missing root or another mode changes nothing about that.
engine::Task<> ScenarioDialog::CommandBGM(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    GeneralRoot* root = GeneralRoot::TryInstance();
    const std::string& mode = Param(_params, 0);
    int32_t cue = 0;
    if (mode == "play") {
        if (self->IntParam(_params, 1, &cue) && root != nullptr) {
            root->SoundSystem().PlayBGM(cue);
        }
    } else if (mode == "stop") {
        if (root != nullptr) {
            root->SoundSystem().StopBGM();
        }
    }
    co_await engine::NextFrame{};
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->SetupNextCommand();
    }
}

engine::Task<> ScenarioDialog::CommandSE(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    int32_t cue = 0;
    // A bad cue plays nothing, but the script still goes on after one frame.
    if (self->IntParam(_params, 0, &cue)) {
        PlaySE(cue);
    }
    co_await engine::NextFrame{};
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->SetupNextCommand();
    }
}

engine::Task<> ScenarioDialog::FadeMessage(Self _self, float _from, float _to, float _time) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // The update runs on later frames, so it holds the box weakly and does nothing once the box
    // has gone.
    engine::WeakRef<engine::CanvasGroup> group(self->m_messageCanvasGroup);
    auto update = [group](float _value) {
        if (engine::CanvasGroup* box = group.Get()) {
            box->SetAlpha(_value);
        }
    };
    co_await self->m_messageFade->SetupCoroutine(_from, _to, _time, engine::Curve::EaseInOut(),
                                                 update, {});
    // Sets the exact end value, so the result doesn't depend on where the last update landed.
    if (engine::CanvasGroup* box = group.Get()) {
        box->SetAlpha(_to);
    }
}

engine::Task<> ScenarioDialog::TypeText(Self _self, std::string _text, std::uint64_t _token,
                                        int32_t _order) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    const std::vector<std::size_t> starts = CharacterStarts(_text);
    const std::size_t length = starts.size() - 1;
    // The count is shared with the tap callback, which runs while this coroutine is suspended. A
    // tap moves it to the last character, so the next step shows the whole text: with 10
    // characters and 3 shown, a tap sets 9 and the step after it ends at 10.
    auto counter = std::make_shared<std::size_t>(0);
    self->SetTapWaiter(_token, [counter, length] { *counter = length > 0 ? length - 1 : 0; });
    while (*counter < length) {
        co_await engine::Seconds{kTypeInterval};
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
        std::size_t c = *counter;
        // The second '>' ends the span. In "<b>Hi</b>!" it stands at index 8, so the first step
        // shows "<b>Hi</b>" and the second adds "!". With fewer than two, the rest of the text
        // appears in one step.
        if (_text[starts[c]] == '<') {
            // An opening tag, its content and the closing tag appear in one step.
            int closers = 0;
            std::size_t i = c;
            for (; i < length; ++i) {
                if (_text[starts[i]] == '>' && ++closers == 2) {
                    break;
                }
            }
            c = closers == 2 ? i : length - 1;
        }
        c = std::min(c + 1, length);
        *counter = c;
        // A newer message may take over the box during the typing. The older one then stops
        // writing but keeps stepping, so its tap slot still changes from "finish typing" to
        // "close" in due time.
        if (_order == self->m_latestMessage) {
            self->m_messageText->SetRawText(_text.substr(0, starts[c]));
        }
    }
    if (_order == self->m_latestMessage) {
        self->m_messageText->SetRawText(_text);
    }
    // The message's next tap waits in the same place in the tap order.
    self->SetTapWaiter(_token, {});
}

engine::Task<> ScenarioDialog::CommandMessage(Self _self, std::vector<std::string> _params) {
    ScenarioDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Read before StartOverlapped, which moves the command index on to later rows.
    const int32_t order = self->m_commandIndex;
    self->m_latestMessage = std::max(self->m_latestMessage, order);
    self = StartOverlapped(_self);
    if (self == nullptr) {
        co_return;
    }
    // If rows 4 and 5 are both messages, row 4 starts row 5, which raises the latest index to 5.
    // Back in row 4 the orders differ, so it leaves the text, colour and arrow set by row 5 alone.
    const bool shown = order == self->m_latestMessage;
    const std::string& style = Param(_params, 0);
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    if (const auto parsed = engine::ParseHtmlColor(Param(_params, 1))) {
        color = *parsed;
    } else {
        engine::Log::Error("MessageColorParseError");
    }
    int32_t id = 0;
    // An unreadable colour falls back to white and an unreadable id to 0; neither stops the
    // message.
    if (!ParseInt32(Param(_params, 2), id)) {
        engine::Log::Error("MessageIdParseError");
        id = 0;
    }
    // The previous message's fade left the box at alpha 0, and styles 1 and 2 have no fade-in to
    // bring it back.
    self->m_messageCanvasGroup->SetAlpha(1.0f);
    if (shown) {
        self->m_messageText->SetColor(color);
        if (auto* arrow = self->m_nextArrowObject->GetComponent<engine::Image>()) {
            arrow->SetColor(color);
        }
        self->m_nextArrowObject->SetActive(false);
    }
    engine::Node& box = self->m_messageCanvasGroup->GetNode();
    std::uint64_t token = 0;
    if (style == "1" || style == "2") {
        if (shown) {
            self->m_messageText->SetRawText({});
        }
        if (style == "1") {
            // An animation command on the row above starts this message before it does its own
            // setup. Waiting a frame lets that setup happen before the part's position is read; if
            // there is no such part, the box stays where it was.
            co_await engine::NextFrame{};
            self = _self.Get();
            if (self == nullptr) {
                co_return;
            }
            if (engine::Node* part = self->m_ss->GetPartsTransform(kTextParentPart)) {
                box.SetLocalPosition(part->LocalPosition());
            }
        } else {
            box.SetLocalPosition(0.0f, kStyle2PositionY, 0.0f);
        }
        // The typing's tap slot becomes the message's own: its place in the tap order is the
        // place of the message.
        token = self->PushTapWaiter(order, {});
        // The first tap during typing completes the text; the message then needs another tap to
        // close.
        co_await TypeText(_self, LocalizeText::GetString(id, GeneralRoot::CurrentLanguage()), token,
                          order);
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
        self->m_nextArrowObject->SetActive(true);
    } else if (style == "3") {
        box.SetLocalPosition(0.0f, kStyle3PositionY, 0.0f);
        if (shown) {
            self->m_messageText->SetText(id, GeneralRoot::CurrentLanguage());
        }
        co_await FadeMessage(_self, 0.0f, 1.0f, kMessageFadeInTime);
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
    }
    // A message read for a long time costs nothing: the wait is woken by the tap itself, not
    // looked at every frame (the dialog's going cancels it with the dialog's tasks).
    engine::Signal tapped;
    // Zero means no slot was taken yet, as tokens start at 1. Style 3 takes its slot only here, so
    // a tap during its fade-in doesn't reach this message.
    if (token == 0) {
        token = self->PushTapWaiter(order, {});
    }
    self->SetTapWaiter(token, tapped.Setter());
    co_await tapped;
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // The slot goes before the fade, so a tap during that second reaches an earlier message still
    // waiting. The count drops only after the fade, which keeps "wait command" waiting until the
    // box has faded.
    self->RemoveTapWaiter(token);
    co_await FadeMessage(_self, 1.0f, 0.0f, kMessageFadeOutTime);
    if (ScenarioDialog* dialog = _self.Get()) {
        dialog->Uncount();
    }
}

}  // namespace kw
