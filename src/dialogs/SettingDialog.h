#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/WindowDialog.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Node;
class Slider;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class Switch;

// The settings: language, movement interface, frame rate, the music and effect volumes, the
// content cache and the privacy-policy page. Every change is stored in the save data at once
// (volumes and the frame rate also take effect at once); closing writes the save file when
// something changed. The opener reads IsChangeLanguage after removal and shows its screen again
// in the new language.
//
// The unit "SettingDialog": the widget "SettingDialog" on the root; Window (Animator with "In"
// and "Out"); Window/Bgm and Window/Se, each with Slider (Slider, children Fill with an Image
// and Handle), Value (TextLabel) and Focus (the keyboard highlight); Window/Language (Choice0..2),
// Window/MoveInterface (Choice0..1) and Window/FrameRate (Choice0..1), each choice a Button with
// a Switch, in the order of the saved values; Window/CacheClearButton,
// Window/PrivacyPolicyButton and Window/CloseButton (Button).
//
// Keys: Esc closes; Tab moves the keyboard focus over the two sliders (and off them), and
// left/right move the focused slider by 5.
class SettingDialog final : public WindowDialog {
public:
    static constexpr const char* kName = "SettingDialog";
    static constexpr int kLanguageCount = 3;
    static constexpr int kMoveInterfaceCount = 2;
    static constexpr int kFrameRateCount = 2;
    // One key press moves a slider this far (of 0 to 1).
    static constexpr float kKeyStep = 0.05f;

    enum class SliderType { BGM = 0, SE = 1 };

    SettingDialog() = default;

    void Initialize(std::function<void()> _cacheClearButtonPressEvent);
    void Setup();

    void OnLanguageButtonPressed(int _index);
    void OnMoveInterfaceButtonPressed(int _index);
    void OnFrameRateButtonPressed(int _index);
    // A slider moved to _value (0 to 1).
    void OnVolumeChanged(SliderType _type, float _value);
    void OnCacheClearButtonPressed();
    void OnPrivacyPolicyButtonPressed();
    void OnCloseButtonPressed();

    // Whether the language was changed while the dialog was open.
    bool IsChangeLanguage() const { return m_isChangeLanguage; }
    // Whether something changed, so that closing writes the save file.
    bool IsSave() const { return m_isSave; }

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    bool OnKeyCommand(engine::KeyCommand _command) override;

    // For tests and the headless driver.
    engine::Slider* GetSlider(SliderType _type) const;
    std::string VolumeText(SliderType _type) const;
    // Which choice of a group shows as on (-1 when none).
    int LanguageChoice() const { return OnIndex(m_languageSwitchList); }
    int MoveInterfaceChoice() const { return OnIndex(m_moveInterFaceSwitchList); }
    int FrameRateChoice() const { return OnIndex(m_frameRateSwitchList); }
    // The slider the keys move, or -1.
    int FocusedSlider() const { return m_focusedSlider; }

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    using Self = engine::WeakRef<SettingDialog>;

    struct VolumeRow {
        engine::Slider* slider = nullptr;
        engine::TextLabel* text = nullptr;
        engine::Node* fill = nullptr;
        engine::Node* handle = nullptr;
        engine::Node* focus = nullptr;
    };

    void Bind();
    void BindChoices(const char* _group, int _count, std::vector<Switch*>& _list,
                     void (SettingDialog::*_handler)(int));
    static void ShowChoice(const std::vector<Switch*>& _list, int _index);
    // Plays the press sound; for a choice _index of _list other than _saved, also marks the
    // settings changed, shows the choice and gives true.
    bool Choose(const std::vector<Switch*>& _list, int _saved, int _index);
    static int OnIndex(const std::vector<Switch*>& _list);
    // Shows _volume (percent) on the row: the text and the slider's fill and handle.
    void ShowVolume(SliderType _type, int32_t _volume);
    void SetFocusedSlider(int _index);
    // Relabels the dialog's own texts in the language just chosen.
    void RefreshTexts();
    static engine::Task<> SaveThenRemove(Self _self);

    VolumeRow m_bgm;
    VolumeRow m_se;
    std::vector<Switch*> m_languageSwitchList;
    std::vector<Switch*> m_moveInterFaceSwitchList;
    std::vector<Switch*> m_frameRateSwitchList;
    bool m_isSave = false;
    std::function<void()> m_cacheClearButtonPressEvent;
    bool m_isChangeLanguage = false;
    int m_focusedSlider = -1;
    bool m_bound = false;
};

}  // namespace kw
