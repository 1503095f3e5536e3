#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardDialog.h"
#include "dialogs/WindowDialog.h"
#include "engine/base/Vector3.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Button;
class Node;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class SelectIconElement;
class Switch;

// The status choice: a carousel of five slots with the selected entry in the middle, its name
// and description below, a page marker per entry, and OK. Entries the player cannot take are
// marked; OK is refused on them. Only when every entry is marked can the dialog be closed
// without a choice.
//
// The board reads SelectIndex once the dialog has closed: the entry chosen with OK, or -1 after
// the close button (closing is no choice, so it grants nothing).
//
// The unit "SelectIconDialog": the widget "SelectIconDialog" on the root and the parts Window
// (Animator with "In" and "Out"), Window/Carousel (Animator with "Ready", "In", "ChangeRight" and
// "ChangeLeft") whose child Strip holds the five slots Slot0..Slot4 (each with Icon (Image) and
// Disable), Window/Pages (its children are the page markers, each a Switch), Window/Name and
// Window/Info (TextLabel), Window/LeftButton, Window/RightButton, Window/OKButton and
// Window/CloseButton (Button).
class SelectIconDialog final : public WindowDialog, public BoardDialog::SelectIcon {
public:
    static constexpr const char* kName = "SelectIconDialog";
    static constexpr int kSlotCount = 5;
    static constexpr int kCenterSlot = 2;

    SelectIconDialog() = default;

    void Initialize(std::vector<ElementData> _elementDataList) override;
    int32_t SelectIndex() const override { return m_selectIndex; }

    void Setup();
    void ChangeRightButtonPressed();
    void ChangeLeftButtonPressed();
    void OnOKButtonPressed();
    void OnCloseButtonPressed();

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    // Left and right turn the carousel, Enter or Space take the entry, Esc closes (when the
    // close button may be pressed).
    bool OnKeyCommand(engine::KeyCommand _command) override;

    // The entry index slot _slot shows with _selected chosen among _count entries (the centre
    // slot shows the selection).
    static int32_t SlotEntry(int32_t _selected, int _slot, int32_t _count);

    // What the dialog shows, for tests and the headless driver.
    const std::vector<SelectIconElement*>& Slots() const { return m_selectIconItemList; }
    const std::vector<Switch*>& Pages() const { return m_carouselList; }
    std::string NameText() const;
    std::string InfoText() const;
    bool IsOKEnabled() const;
    bool IsCloseEnabled() const;
    bool IsChangeEnabled() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    using Self = engine::WeakRef<SelectIconDialog>;

    void Bind();
    void Change(int32_t _step, const char* _state);
    void PressChangeRight();
    void PressChangeLeft();
    void PressOK();
    static engine::Task<> GoCoroutine(Self _self);
    static engine::Task<> ChangeCoroutine(Self _self, std::string _state);

    engine::AnimatorController* m_selectIconListAnimator = nullptr;
    engine::Button* m_closeButton = nullptr;
    engine::Button* m_changeLeftButton = nullptr;
    engine::Button* m_changeRightButton = nullptr;
    engine::Button* m_okButton = nullptr;
    std::vector<SelectIconElement*> m_selectIconItemList;
    std::vector<Switch*> m_carouselList;
    engine::TextLabel* m_selectIconNameText = nullptr;
    engine::TextLabel* m_selectIconInfoText = nullptr;
    int32_t m_selectIndex = -1;
    std::vector<ElementData> m_elementDataList;
    // The slot strip's place at rest: a turn slides it by one slot and puts it back.
    engine::Node* m_strip = nullptr;
    engine::Vector3 m_stripRest;
    // The distance between neighbouring page markers.
    float m_pageSpacing = 0.0f;
    bool m_bound = false;
    bool m_changing = false;
};

}  // namespace kw
