/*
 * Shows the saved settings and writes each change straight back into the save data. Setup binds
 * the parts once and fills them from the saved values; after that the choice buttons and sliders
 * call the handlers, which compare with the saved value, store a new one and set m_isSave. Both
 * ways of closing pass BeginClose and end in SaveThenRemove, which writes the file if m_isSave is
 * set and then takes the dialog off the stack. Setup has to run before a handler or key command,
 * because the part pointers are null until then.
 */
#include "dialogs/SettingDialog.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/CommonSettingData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/Slider.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/text/TextLabel.h"
#include "game/Switch.h"
#include "save/UserData.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kBgm = "Window/Bgm";
constexpr const char* kSe = "Window/Se";
constexpr const char* kLanguage = "Window/Language";
constexpr const char* kMoveInterface = "Window/MoveInterface";
constexpr const char* kFrameRate = "Window/FrameRate";
constexpr const char* kCacheClear = "Window/CacheClearButton";
constexpr const char* kPrivacyPolicy = "Window/PrivacyPolicyButton";
constexpr const char* kClose = "Window/CloseButton";

using Parameter = SaveData::Parameter;

// The one place that builds a choice's path, so Bind and RegisterWidget agree: group
// "Window/Language" with index 2 gives "Window/Language/Choice2".
std::string Choice(const char* _group, int _index) {
    return std::string(_group) + "/Choice" + std::to_string(_index);
}

// The save data the dialog changes; null without the root services (a dialog on its own).
Parameter* Saved() {
    GeneralRoot* root = GeneralRoot::TryInstance();
    return root != nullptr ? &root->UserData().GetSaveData().Param() : nullptr;
}

// A percentage as the dialog shows and stores it.
int32_t Percent(float _value) {
    // Rounds to the nearest whole percent after clamping: 0.456 gives 46, where plain truncation
    // would give 45, and 1.2 gives 100.
    return static_cast<int32_t>(std::lround(std::clamp(_value, 0.0f, 1.0f) * 100.0f));
}

}  // namespace

void SettingDialog::Bind() {
    // Setup may be called again to refresh the values; the lookups and handlers are needed only
    // the first time.
    if (m_bound) {
        return;
    }
    m_bound = true;
    // WindowDialog plays these in Go and Finish, so they have to be set before the dialog opens.
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    Self self(this);
    for (auto [row, path, type] :
         {std::tuple{&m_bgm, kBgm, SliderType::BGM}, std::tuple{&m_se, kSe, SliderType::SE}}) {
        const std::string base = path;
        row->slider = Part(base + "/Slider").GetComponent<engine::Slider>();
        row->text = Part(base + "/Value").GetComponent<engine::TextLabel>();
        row->fill = &Part(base + "/Slider/Fill");
        row->handle = &Part(base + "/Slider/Handle");
        row->focus = &Part(base + "/Focus");
        // Matches the initial m_focusedSlider of -1: no highlight until a slider gets the focus.
        row->focus->SetActive(false);
        row->slider->ClearOnValueChanged();
        const SliderType sliderType = type;
        // The slider holds this callback, so it captures a weak reference and does nothing once
        // the dialog is gone.
        row->slider->AddOnValueChanged([self, sliderType](float _value) {
            if (SettingDialog* dialog = self.Get()) {
                dialog->OnVolumeChanged(sliderType, _value);
            }
        });
    }
    BindChoices(kLanguage, kLanguageCount, m_languageSwitchList,
                &SettingDialog::OnLanguageButtonPressed);
    BindChoices(kMoveInterface, kMoveInterfaceCount, m_moveInterFaceSwitchList,
                &SettingDialog::OnMoveInterfaceButtonPressed);
    BindChoices(kFrameRate, kFrameRateCount, m_frameRateSwitchList,
                &SettingDialog::OnFrameRateButtonPressed);
    BindClick(Part(kCacheClear), this, &SettingDialog::OnCacheClearButtonPressed);
    BindClick(Part(kPrivacyPolicy), this, &SettingDialog::OnPrivacyPolicyButtonPressed);
    BindClick(Part(kClose), this, &SettingDialog::OnCloseButtonPressed);
}

// Fills _list in index order, so a switch's position, the number given to _handler and the saved
// enum value are the same number.
void SettingDialog::BindChoices(const char* _group, int _count, std::vector<Switch*>& _list,
                                void (SettingDialog::*_handler)(int)) {
    _list.clear();
    for (int i = 0; i < _count; ++i) {
        engine::Node& choice = Part(Choice(_group, i));
        _list.push_back(choice.GetComponent<Switch>());
        // The index is captured by value: the third language button calls
        // OnLanguageButtonPressed(2).
        BindClick(choice, this, [_handler, i](SettingDialog& _dialog) { (_dialog.*_handler)(i); });
    }
}

void SettingDialog::Initialize(std::function<void()> _cacheClearButtonPressEvent) {
    m_cacheClearButtonPressEvent = std::move(_cacheClearButtonPressEvent);
}

void SettingDialog::Setup() {
    Bind();
    const Parameter* param = Saved();
    // Stands in for the save data when there are no root services, so the dialog still shows
    // something. It must outlive the reference below, which may bind to it.
    const Parameter defaults;
    const Parameter& saved = param != nullptr ? *param : defaults;
    ShowChoice(m_languageSwitchList, static_cast<int>(saved.m_language));
    ShowChoice(m_moveInterFaceSwitchList, static_cast<int>(saved.m_moveInterface));
    ShowChoice(m_frameRateSwitchList, static_cast<int>(saved.m_frameRate));
    // Set without notifying, because a notification would run OnVolumeChanged, which moves the
    // keyboard focus and can store a value the player never chose. A saved 70 puts the slider at
    // 0.7.
    m_bgm.slider->SetValueWithoutNotify(static_cast<float>(saved.m_bgmVolume) * 0.01f);
    m_se.slider->SetValueWithoutNotify(static_cast<float>(saved.m_seVolume) * 0.01f);
    // The text shows what the slider shows: a saved value out of 0..100 is shown clamped.
    ShowVolume(SliderType::BGM, Percent(m_bgm.slider->Value()));
    ShowVolume(SliderType::SE, Percent(m_se.slider->Value()));
}

// Sets every switch, so at most one is on afterwards. An index outside the list turns them all
// off, and OnIndex then gives -1.
void SettingDialog::ShowChoice(const std::vector<Switch*>& _list, int _index) {
    for (std::size_t i = 0; i < _list.size(); ++i) {
        _list[i]->Setup(static_cast<int>(i) == _index);
    }
}

int SettingDialog::OnIndex(const std::vector<Switch*>& _list) {
    for (std::size_t i = 0; i < _list.size(); ++i) {
        if (_list[i]->IsEnable()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The number comes from _volume, but the fill and handle follow the slider's own position, so the
// slider must already hold its new value when this is called.
void SettingDialog::ShowVolume(SliderType _type, int32_t _volume) {
    VolumeRow& row = _type == SliderType::BGM ? m_bgm : m_se;
    row.text->SetText(std::to_string(_volume));
    const float normalized = row.slider->NormalizedValue();
    if (engine::Image* fill = row.fill->GetComponent<engine::Image>()) {
        fill->SetFillAmount(normalized);
    }
    const engine::UiRect& rect = row.slider->GetNode().Rect();
    const engine::Vector3 at = row.handle->LocalPosition();
    // Places the handle along the slider's width and keeps its y and z: with a left edge of -100,
    // a width of 200 and a normalized value of 0.25, x becomes -50.
    row.handle->SetLocalPosition(rect.Left() + normalized * rect.size.x, at.y, at.z);
}

bool SettingDialog::Choose(const std::vector<Switch*>& _list, int _saved, int _index) {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    // The press sound has already played, so pressing the current choice is heard but does not
    // cause a save.
    if (_index < 0 || _index >= static_cast<int>(_list.size()) || _index == _saved) {
        return false;
    }
    m_isSave = true;
    ShowChoice(_list, _index);
    return true;
}

// Without save data the test stops before Choose, so the press has no sound and no effect.
// Otherwise Choose compares with the old value, which is why the store comes after it.
void SettingDialog::OnLanguageButtonPressed(int _index) {
    Parameter* param = Saved();
    if (param == nullptr ||
        !Choose(m_languageSwitchList, static_cast<int>(param->m_language), _index)) {
        return;
    }
    param->m_language = static_cast<LocalizeData::LanguageType>(_index);
    m_isChangeLanguage = true;
    // Relabels the open dialog at once; m_isChangeLanguage tells the opener to do the same for its
    // own screen.
    RefreshTexts();
}

void SettingDialog::OnMoveInterfaceButtonPressed(int _index) {
    Parameter* param = Saved();
    if (param == nullptr ||
        !Choose(m_moveInterFaceSwitchList, static_cast<int>(param->m_moveInterface), _index)) {
        return;
    }
    param->m_moveInterface = static_cast<Parameter::MoveInterfaceType>(_index);
}

void SettingDialog::OnFrameRateButtonPressed(int _index) {
    Parameter* param = Saved();
    if (param == nullptr ||
        !Choose(m_frameRateSwitchList, static_cast<int>(param->m_frameRate), _index)) {
        return;
    }
    param->m_frameRate = static_cast<Parameter::FrameRateType>(_index);
    // Instance needs no null check here: Saved gave a pointer, so the root exists.
    GeneralRoot::Instance()->SetFrameRateType(param->m_frameRate);
}

// Runs for every notified slider move, by pointer or by key. The moved slider also takes the
// keyboard focus, so left and right go on from there.
void SettingDialog::OnVolumeChanged(SliderType _type, float _value) {
    SetFocusedSlider(static_cast<int>(_type));
    Parameter* param = Saved();
    int32_t* saved = nullptr;
    if (param != nullptr) {
        saved = _type == SliderType::BGM ? &param->m_bgmVolume : &param->m_seVolume;
    }
    const int32_t volume = Percent(_value);
    // With 50 saved, a move to 0.504 rounds to 50 and ends here, leaving the sound volume alone
    // too. Without save data only the display follows the slider.
    if (saved == nullptr || volume == *saved) {
        // The same rounded value: the slider moves, the setting stays.
        ShowVolume(_type, saved != nullptr ? *saved : volume);
        return;
    }
    *saved = volume;
    m_isSave = true;
    // The sound system gets the exact slider value, while the save data holds whole percents.
    SoundSystem& sound = GeneralRoot::Instance()->SoundSystem();
    if (_type == SliderType::BGM) {
        sound.SetBGMVolume(_value);
    } else {
        sound.SetSEVolume(_value);
    }
    ShowVolume(_type, volume);
}

void SettingDialog::OnCacheClearButtonPressed() {
    // Ends a second press, or one made while the dialog is already closing, so the event runs at
    // most once.
    if (!BeginClose(Cue(SoundSystem::SEType::BUTTON_PRESS))) {
        return;
    }
    engine::Invoke(m_cacheClearButtonPressEvent);
    // Start-up runs again from the save file, so what was changed here is written first.
    Start(SaveThenRemove(Self(this)));
}

void SettingDialog::OnPrivacyPolicyButtonPressed() {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    GeneralRoot* root = GeneralRoot::TryInstance();
    if (root == nullptr) {
        return;
    }
    const CommonSettingData* settings = root->MasterData().CommonSettingData();
    const CommonSettingData::Data* url =
        settings != nullptr ? settings->Find(CommonSettingData::KeyPrivacyPolicyURL) : nullptr;
    // A missing settings table and a missing key end the same way: the problem is reported and the
    // dialog stays open.
    if (url == nullptr) {
        GeneralRoot::Report("SettingDialog: no common setting \"" +
                            std::string(CommonSettingData::KeyPrivacyPolicyURL) + "\"");
        return;
    }
    root->OpenURL(url->Param());
}

void SettingDialog::OnCloseButtonPressed() {
    // No press sound here, since the window's own close sound is played by Finish.
    if (!BeginClose(-1)) {
        return;
    }
    Start(SaveThenRemove(Self(this)));
}

// A static coroutine that owns a weak reference, because the dialog can be destroyed while the
// save is pending. With nothing changed, or no root, it goes straight to the removal.
engine::Task<> SettingDialog::SaveThenRemove(Self _self) {
    SettingDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    GeneralRoot* root = GeneralRoot::TryInstance();
    if (self->m_isSave && root != nullptr) {
        co_await root->UserData().Save({});
    }
    // Looked up again after the wait; the pointer taken above may no longer be valid.
    if (SettingDialog* dialog = _self.Get()) {
        dialog->RemoveFromStack();
    }
}

void SettingDialog::RefreshTexts() {
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    for (LocalizeText* text : LocalizeTextList()) {
        text->SetText(language);
    }
}

// Takes a SliderType number or -1, which matches neither row and so turns both highlights off.
void SettingDialog::SetFocusedSlider(int _index) {
    m_focusedSlider = _index;
    m_bgm.focus->SetActive(_index == static_cast<int>(SliderType::BGM));
    m_se.focus->SetActive(_index == static_cast<int>(SliderType::SE));
}

engine::Slider* SettingDialog::GetSlider(SliderType _type) const {
    return _type == SliderType::BGM ? m_bgm.slider : m_se.slider;
}

// The label is null until Bind has run, and the text is then empty.
std::string SettingDialog::VolumeText(SliderType _type) const {
    const engine::TextLabel* text = _type == SliderType::BGM ? m_bgm.text : m_se.text;
    return text != nullptr ? text->Text() : std::string();
}

// Setup comes first so that the values are shown and the window's animator is set before the base
// class goes on to open the dialog.
void SettingDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Setup();
    WindowDialog::Ready(std::move(_finishEvent), std::move(_callback));
}

bool SettingDialog::OnKeyCommand(engine::KeyCommand _command) {
    switch (_command) {
        case engine::KeyCommand::BACK:
            OnCloseButtonPressed();
            return true;
        case engine::KeyCommand::AUTO:
            // Tab: the first slider, the second, then neither (the arrows go back to the
            // buttons).
            SetFocusedSlider(m_focusedSlider + 1 < 2 ? m_focusedSlider + 1 : -1);
            return true;
        case engine::KeyCommand::MOVE_LEFT:
        case engine::KeyCommand::MOVE_RIGHT: {
            if (m_focusedSlider < 0) {
                return false;
            }
            engine::Slider* slider = GetSlider(static_cast<SliderType>(m_focusedSlider));
            const float step = _command == engine::KeyCommand::MOVE_LEFT ? -kKeyStep : kKeyStep;
            // From the shown percentage, so that steps land on multiples of 5 from any start.
            const float at = static_cast<float>(Percent(slider->Value())) * 0.01f;
            // Rounds to the nearest twentieth: from 52 percent, right gives 0.57, then 11.4, then
            // 11, so 0.55. SetValue notifies, unlike the call in Setup, so OnVolumeChanged stores
            // and applies the result.
            slider->SetValue(std::round((at + step) * 20.0f) / 20.0f);
            return true;
        }
        default:
            return false;
    }
}

void SettingDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<SettingDialog>();
        // Lists what Bind looks up, as a path with the component needed there. A part Bind starts
        // to use belongs here as well.
        std::vector<std::string> parts = {
            std::string(kWindow) + ":Animator", std::string(kCacheClear) + ":Button",
            std::string(kPrivacyPolicy) + ":Button", std::string(kClose) + ":Button"};
        for (const char* row : {kBgm, kSe}) {
            const std::string base = row;
            parts.push_back(base + "/Slider:Slider");
            parts.push_back(base + "/Slider/Fill:Image");
            // No component is named for the handle and the focus, as they are only moved or
            // switched on and off as nodes.
            parts.push_back(base + "/Slider/Handle");
            parts.push_back(base + "/Value:TextLabel");
            parts.push_back(base + "/Focus");
        }
        for (auto [group, count] :
             {std::pair{kLanguage, kLanguageCount}, std::pair{kMoveInterface, kMoveInterfaceCount},
              std::pair{kFrameRate, kFrameRateCount}}) {
            // Each choice needs both components, the Button for the click and the Switch for the
            // mark, so the three languages add six entries.
            for (int i = 0; i < count; ++i) {
                parts.push_back(Choice(group, i) + ":Button");
                parts.push_back(Choice(group, i) + ":Switch");
            }
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
