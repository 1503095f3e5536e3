#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/SceneBase.h"
#include "engine/base/Color.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Button;
class CanvasGroup;
class Image;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class LocalizeText;
class Progress;
class ScenarioData;
class SpriteAnimObject;

// The scenario player: a dialog that runs one script from its first command to its last and then
// closes itself. It draws its own message box, letter-box bars, a character animation and a skip
// button; whatever happens on the board, the camera or the heads-up display goes to the opener's
// hooks (any of which may be absent: the title screen opens scripts without them).
//
// Commands overlap: a message, an animation or a hook call counts itself outstanding and starts
// the next command at once; START, END and "wait command" wait until nothing is outstanding.
//
// Messages started together share the box: the later one's text shows. Taps go to the latest
// message still waiting for one, so two messages shown at once take two taps, the later one first
// (a single tap slot would leave the earlier one waiting for ever).
//
// The unit "ScenarioDialog": the widget "ScenarioDialog" on the root and the parts Body
// (Animator, "In"/"Out"), Body/SS (SpriteAnimObject), Body/LetterBox (Animator, "In"/"Out"),
// Body/MessageAnchor/Message (CanvasGroup, Progress) with Text (LocalizeText) and NextArrow
// (Image), Body/NextButton and Body/SkipButton (Button), Body/TutorialMaskParent.
class ScenarioDialog final : public SceneBase {
public:
    static constexpr const char* kName = "ScenarioDialog";
    static constexpr double kTypeInterval = 0.05;
    static constexpr float kMessageFadeInTime = 0.5f;
    static constexpr float kMessageFadeOutTime = 1.0f;
    static constexpr float kStyle2PositionY = -192.0f;
    static constexpr float kStyle3PositionY = -104.0f;
    static constexpr const char* kTextParentPart = "TextParent";

    using Done = std::function<void()>;
    // START and END hooks: the command's word and the call that ends it.
    using WordCommand = std::function<void(const std::string& _word, Done _done)>;
    // Board and camera staging: the command's cells after its keyword.
    using StagingCommand = std::function<void(const std::vector<std::string>& _params, Done _done)>;
    // Tutorial panels: number, flag, where panels put their masks.
    using UiCommand =
        std::function<void(int32_t _number, bool _flag, engine::Node* _maskParent, Done _done)>;

    ScenarioDialog() = default;

    void Initialize(int32_t _id, WordCommand _startCommandCallback = {},
                    WordCommand _endCommandCallback = {}, StagingCommand _coreCommandFunc = {},
                    UiCommand _uiCommandFunc = {}, StagingCommand _cameraCommandFunc = {});

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    void Finish(Callback _callback) override;
    bool OnKeyCommand(engine::KeyCommand _command) override;

    void SetupNextCommand();
    void OnNextButtonPressed();
    void OnSkipButtonPressed();

    // Inspection (tests, the headless driver).
    int32_t CommandIndex() const { return m_commandIndex; }
    int32_t WaitCommandNum() const { return m_waitCommandNum; }
    const std::string& ScenarioName() const { return m_name; }
    std::size_t CommandCount() const;
    std::string MessageText() const;
    float MessageAlpha() const;
    bool IsArrowShown() const;
    bool IsSkipShown() const;
    bool IsSkipEnabled() const;
    bool IsWaitingForTap() const { return !m_tapWaiters.empty(); }

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    // Enter reads on and Esc skips whatever the arrows would point at, so the scenario shows no
    // focus of its own.
    bool TakesFocus() const override { return false; }

private:
    struct TapWaiter {
        std::uint64_t token = 0;
        int32_t order = 0;  // the command index of the message
        Done callback;
    };
    using Self = engine::WeakRef<ScenarioDialog>;

    void Bind();
    // Parameter _index of a command, empty when the row has none.
    static const std::string& Param(const std::vector<std::string>& _params, std::size_t _index);
    void StartCommand(std::size_t _index);
    void Uncount() { --m_waitCommandNum; }
    // The newest-last list of what a tap does now.
    std::uint64_t PushTapWaiter(int32_t _order, Done _callback);
    void SetTapWaiter(std::uint64_t _token, Done _callback);
    void RemoveTapWaiter(std::uint64_t _token);
    // A fault of the script: logged with the script name and the command's row.
    void ScriptFault(const std::string& _what) const;
    bool IntParam(const std::vector<std::string>& _params, std::size_t _index,
                  int32_t* _value) const;

    static engine::Task<> CommandStart(Self _self, std::vector<std::string> _params, bool _isEnd);
    static engine::Task<> CommandMessage(Self _self, std::vector<std::string> _params);
    static engine::Task<> CommandWait(Self _self, std::vector<std::string> _params);
    // An overlapped command counts itself and lets the script go on beside it: the dialog
    // afterwards, or null when starting the next command took it away.
    static ScenarioDialog* StartOverlapped(const Self& _self);
    static engine::Task<> CommandSS(Self _self, std::vector<std::string> _params);
    static engine::Task<> CommandStaging(Self _self, std::vector<std::string> _params,
                                         bool _isCamera);
    static engine::Task<> CommandTutorial(Self _self, std::vector<std::string> _params);
    static engine::Task<> CommandBGM(Self _self, std::vector<std::string> _params);
    static engine::Task<> CommandSE(Self _self, std::vector<std::string> _params);
    // Types the text into the message box, one character (or tagged span) per 0.05 s.
    static engine::Task<> TypeText(Self _self, std::string _text, std::uint64_t _token,
                                   int32_t _order);
    static engine::Task<> FadeMessage(Self _self, float _from, float _to, float _time);
    static engine::Task<> WaitUntilNothingOutstanding(Self _self);

public:
    // Waits until _time seconds of frame time have passed (counted from 0, tested at the start
    // of each frame), then calls _callback.
    static engine::Task<> WaitTimeCoroutine(double _time, Callback _callback);

private:
    engine::AnimatorController* m_animator = nullptr;
    engine::AnimatorController* m_letterBoxAnimator = nullptr;
    engine::CanvasGroup* m_messageCanvasGroup = nullptr;
    LocalizeText* m_messageText = nullptr;
    Progress* m_messageFade = nullptr;
    engine::Node* m_nextArrowObject = nullptr;
    engine::Button* m_nextButton = nullptr;
    SpriteAnimObject* m_ss = nullptr;
    engine::Button* m_skipButton = nullptr;
    engine::Node* m_tutorailMaskParent = nullptr;
    const ScenarioData* m_scenarioData = nullptr;
    WordCommand m_startCommandCallback;
    WordCommand m_endCommandCallback;
    StagingCommand m_coreCommandFunc;
    UiCommand m_uiCommandFunc;
    StagingCommand m_cameraCommandFunc;
    int32_t m_commandIndex = -1;
    int32_t m_waitCommandNum = 0;
    std::vector<TapWaiter> m_tapWaiters;
    // The command index of the newest message: its text is the one the box shows.
    int32_t m_latestMessage = -1;
    std::uint64_t m_nextToken = 1;
    std::string m_name;
    bool m_bound = false;
    bool m_removing = false;
};

}  // namespace kw
