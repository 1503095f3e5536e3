/*
 * Runs a window in which one entry is picked from a wrapping carousel. Initialize must hand over
 * the entries before Ready, which binds the parts and decides whether declining is allowed; Go
 * then fills the slots and plays the window and the carousel in, one after the other. A change
 * moves m_selectIndex at once but redraws only when its animation has ended, and m_changing keeps
 * further changes, OK and close out in between. When the dialog closes, m_selectIndex is the
 * answer: the chosen entry, or -1 for none.
 */
#include "dialogs/SelectIconDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "dialogs/SelectIconElement.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/TextLabel.h"
#include "game/Switch.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kCarousel = "Window/Carousel";
constexpr const char* kStrip = "Window/Carousel/Strip";
constexpr const char* kPages = "Window/Pages";
constexpr const char* kNameText = "Window/Name";
constexpr const char* kInfoText = "Window/Info";
constexpr const char* kLeft = "Window/LeftButton";
constexpr const char* kRight = "Window/RightButton";
constexpr const char* kOK = "Window/OKButton";
constexpr const char* kClose = "Window/CloseButton";

}  // namespace

void SelectIconDialog::Initialize(std::vector<ElementData> _elementDataList) {
    m_elementDataList = std::move(_elementDataList);
    // Nothing to choose leaves no selection, so the board adds nothing.
    m_selectIndex = m_elementDataList.empty() ? -1 : 0;
}

// Runs its body once; a second pass would add another SelectIconElement to every slot and list the
// slots and page markers twice.
void SelectIconDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    // The open cue is GoCoroutine's: it waits for "In" before the carousel comes in.
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(), -1,
              Cue(SoundSystem::SEType::WINDOW_CLOSE));
    m_selectIconListAnimator = Part(kCarousel).GetComponent<engine::AnimatorController>();
    m_strip = &Part(kStrip);
    // The rest position is taken here, before any carousel animation has played, so that
    // ChangeCoroutine can put the strip back to it.
    m_stripRest = m_strip->LocalPosition();
    for (int i = 0; i < kSlotCount; ++i) {
        engine::Node& slot = Part(std::string(kStrip) + "/Slot" + std::to_string(i));
        engine::Node* icon = slot.Find("Icon");
        // The slot component is added in code and not by the template, so it gets its image and
        // its disabled mark by hand.
        auto& element = slot.AddComponent<SelectIconElement>();
        element.SetParts(icon != nullptr ? icon->GetComponent<engine::Image>() : nullptr,
                         slot.Find("Disable"));
        m_selectIconItemList.push_back(&element);
    }
    engine::Node& pages = Part(kPages);
    for (std::size_t i = 0; i < pages.ChildCount(); ++i) {
        if (Switch* marker = pages.Child(i)->GetComponent<Switch>()) {
            m_carouselList.push_back(marker);
        }
    }
    if (m_carouselList.size() > 1) {
        // The spacing comes from the first two markers as the template places them. Setup later
        // moves the markers but keeps this distance, so it is measured only once.
        m_pageSpacing = m_carouselList[1]->GetNode().LocalPosition().x -
                        m_carouselList[0]->GetNode().LocalPosition().x;
    }
    m_selectIconNameText = Part(kNameText).GetComponent<engine::TextLabel>();
    m_selectIconInfoText = Part(kInfoText).GetComponent<engine::TextLabel>();
    m_closeButton = Part(kClose).GetComponent<engine::Button>();
    m_changeLeftButton = Part(kLeft).GetComponent<engine::Button>();
    m_changeRightButton = Part(kRight).GetComponent<engine::Button>();
    m_okButton = Part(kOK).GetComponent<engine::Button>();
    BindClick(*m_closeButton, this, &SelectIconDialog::OnCloseButtonPressed);
    BindClick(*m_changeLeftButton, this, &SelectIconDialog::PressChangeLeft);
    BindClick(*m_changeRightButton, this, &SelectIconDialog::PressChangeRight);
    BindClick(*m_okButton, this, &SelectIconDialog::PressOK);
}

void SelectIconDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    // Declining is possible only when nothing can be chosen. If a single entry is enabled, the
    // close button is off and the BACK key does nothing either. An empty list counts as all
    // disabled, since all_of is true for it, so that window can still be closed.
    const bool allDisabled =
        std::all_of(m_elementDataList.begin(), m_elementDataList.end(),
                    [](const ElementData& _data) { return _data.IsDisable(); });
    SetButtonEnabled(*m_closeButton, allDisabled);
    if (m_elementDataList.size() > m_carouselList.size()) {
        engine::Log::Warn("SelectIconDialog: " + std::to_string(m_elementDataList.size()) +
                          " entries and " + std::to_string(m_carouselList.size()) +
                          " page markers; the rest have none");
    }
    // Puts the carousel in its "Ready" state until GoCoroutine plays its "In" after the window's.
    m_selectIconListAnimator->Play("Ready", {});
    WindowDialog::Ready(std::move(_finishEvent), std::move(_callback));
}

// Takes the place of WindowDialog::Go, which is not called: the opening sound and the window's
// "In" are both handled here.
void SelectIconDialog::Go() {
    PlaySE(Cue(SoundSystem::SEType::WINDOW_OPEN));
    Start(GoCoroutine(Self(this)));
}

engine::Task<> SelectIconDialog::GoCoroutine(Self _self) {
    // Lives in the coroutine's frame, so the block lasts across both animations and ends on every
    // way out, early returns included.
    const RayCastBlock block;
    SelectIconDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    self->Setup();
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->Window()), "In");
    // The dialog may have been destroyed during the wait, so the pointer is fetched again from the
    // weak reference after it.
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(
        engine::WeakRef<engine::AnimatorController>(self->m_selectIconListAnimator), "In");
}

// Gives the entry shown in a slot when _selected sits in the centre, wrapping at both ends. With 5
// entries and entry 0 selected, the slot left of the centre gives -1, which becomes 4; with entry
// 4 selected, the slot to the right gives 5 % 5 = 0. In C++ the remainder of a negative number is
// negative but above -_count, so adding _count once is enough.
int32_t SelectIconDialog::SlotEntry(int32_t _selected, int _slot, int32_t _count) {
    if (_count <= 0) {
        return -1;
    }
    const int32_t entry = (_selected + _slot - kCenterSlot) % _count;
    return entry < 0 ? entry + _count : entry;
}

// Redraws everything that depends on the selection. It must run after each change of m_selectIndex
// that is to be seen, as slots, markers, texts and the OK button are all derived from it here.
void SelectIconDialog::Setup() {
    const auto count = static_cast<int32_t>(m_elementDataList.size());
    const bool several = count > 1;
    for (int i = 0; i < kSlotCount; ++i) {
        SelectIconElement* slot = m_selectIconItemList[static_cast<std::size_t>(i)];
        // A single entry appears only in the centre, while two or more fill every slot and repeat
        // where needed: with 2 entries, the slots on both sides of the centre show the same other
        // one. With no entries no slot is shown, so the -1 from SlotEntry is never used as an
        // index.
        const bool shown = several || (count == 1 && i == kCenterSlot);
        slot->GetNode().SetActive(shown);
        if (shown) {
            const ElementData& data =
                m_elementDataList[static_cast<std::size_t>(SlotEntry(m_selectIndex, i, count))];
            slot->Setup(data.IconSprite(), data.IsDisable());
        }
    }
    SetButtonEnabled(*m_changeLeftButton, several);
    SetButtonEnabled(*m_changeRightButton, several);
    // The markers of the entries there are sit centred under the carousel.
    const float firstPage =
        -0.5f * m_pageSpacing *
        static_cast<float>(std::min(m_elementDataList.size(), m_carouselList.size()) - 1);
    for (std::size_t i = 0; i < m_carouselList.size(); ++i) {
        Switch* marker = m_carouselList[i];
        const bool exists = i < m_elementDataList.size();
        marker->GetNode().SetActive(exists);
        if (exists) {
            engine::Node& node = marker->GetNode();
            const engine::Vector3 at = node.LocalPosition();
            node.SetLocalPosition(firstPage + m_pageSpacing * static_cast<float>(i), at.y, at.z);
            marker->Setup(static_cast<int32_t>(i) == m_selectIndex);
        }
    }
    // With no selection the name and description are blank and OK is off. A disabled entry still
    // shows its texts, but OK stays off for it.
    const ElementData* selected = m_selectIndex >= 0 && m_selectIndex < count
                                      ? &m_elementDataList[static_cast<std::size_t>(m_selectIndex)]
                                      : nullptr;
    m_selectIconNameText->SetText(selected != nullptr ? selected->IconName() : std::string());
    m_selectIconInfoText->SetText(selected != nullptr ? selected->IconInfo() : std::string());
    SetButtonEnabled(*m_okButton, selected != nullptr && !selected->IsDisable());
}

// The sound belongs to the press and not to the change: ChangeRightButtonPressed called directly
// moves the carousel silently. The left and OK buttons are split in the same way.
void SelectIconDialog::PressChangeRight() {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    ChangeRightButtonPressed();
}

void SelectIconDialog::PressChangeLeft() {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    ChangeLeftButtonPressed();
}

void SelectIconDialog::PressOK() {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    OnOKButtonPressed();
}

void SelectIconDialog::ChangeRightButtonPressed() {
    Change(1, "ChangeRight");
}

void SelectIconDialog::ChangeLeftButtonPressed() {
    Change(-1, "ChangeLeft");
}

void SelectIconDialog::Change(int32_t _step, const char* _state) {
    const auto count = static_cast<int32_t>(m_elementDataList.size());
    // One change at a time: a second one would advance the index again while the first animation
    // still shows the old slots. With fewer than two entries there is nowhere to go.
    if (m_changing || IsClosing() || count < 2) {
        return;
    }
    m_changing = true;
    // Reuses the wrapping of SlotEntry by asking for the neighbour of the centre slot: from entry
    // 0 of 3, a step of -1 gives entry 2.
    m_selectIndex = SlotEntry(m_selectIndex, kCenterSlot + _step, count);
    Start(ChangeCoroutine(Self(this), _state));
}

// Takes the state name as a string by value, so the coroutine keeps its own copy while it waits.
engine::Task<> SelectIconDialog::ChangeCoroutine(Self _self, std::string _state) {
    const RayCastBlock block;
    SelectIconDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(
        engine::WeakRef<engine::AnimatorController>(self->m_selectIconListAnimator), _state);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // The strip returns to rest and the slots are refilled with no wait between them. Doing only
    // one of the two would show the wrong entry in the centre.
    self->m_strip->SetLocalPosition(self->m_stripRest);
    self->m_changing = false;
    self->Setup();
}

void SelectIconDialog::OnOKButtonPressed() {
    // During a change the index already names the new entry while the texts and the OK state still
    // belong to the old one, so a press is ignored until they agree. Otherwise m_selectIndex is
    // left as it is and stands as the choice.
    if (IsClosing() || m_changing || !IsOKEnabled()) {
        return;
    }
    Close(-1);
}

void SelectIconDialog::OnCloseButtonPressed() {
    if (IsClosing() || m_changing || !IsCloseEnabled()) {
        return;
    }
    // Closing is declining: the entry on display was not chosen, and a marked one may not be.
    m_selectIndex = -1;
    Close(-1);
}

// The four commands count as handled even when their button is off, so they are not passed on
// while the dialog has the keys. BACK needs no test here because OnCloseButtonPressed makes its
// own.
bool SelectIconDialog::OnKeyCommand(engine::KeyCommand _command) {
    switch (_command) {
        case engine::KeyCommand::MOVE_LEFT:
            if (IsChangeEnabled()) {
                PressChangeLeft();
            }
            return true;
        case engine::KeyCommand::MOVE_RIGHT:
            if (IsChangeEnabled()) {
                PressChangeRight();
            }
            return true;
        case engine::KeyCommand::ATTACK:
            if (IsOKEnabled()) {
                PressOK();
            }
            return true;
        case engine::KeyCommand::BACK:
            OnCloseButtonPressed();
            return true;
        default:
            return false;
    }
}

std::string SelectIconDialog::NameText() const {
    return m_selectIconNameText != nullptr ? m_selectIconNameText->Text() : std::string();
}

std::string SelectIconDialog::InfoText() const {
    return m_selectIconInfoText != nullptr ? m_selectIconInfoText->Text() : std::string();
}

// The button's own state is the record of whether the selection may be taken: Setup sets it, and
// both the key and the press handlers read it here.
bool SelectIconDialog::IsOKEnabled() const {
    return m_okButton != nullptr && m_okButton->Interactable();
}

bool SelectIconDialog::IsCloseEnabled() const {
    return m_closeButton != nullptr && m_closeButton->Interactable();
}

// Asking the right button is enough, because Setup switches both arrows together.
bool SelectIconDialog::IsChangeEnabled() const {
    return m_changeRightButton != nullptr && m_changeRightButton->Interactable();
}

// The slots are listed with the same count and names that Bind uses, so the two must change
// together. SelectIconElement is not among the parts, as Bind adds it itself.
void SelectIconDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<SelectIconDialog>();
        std::vector<std::string> parts = {std::string(kWindow) + ":Animator",
                                          std::string(kCarousel) + ":Animator",
                                          kPages,
                                          std::string(kNameText) + ":TextLabel",
                                          std::string(kInfoText) + ":TextLabel",
                                          std::string(kLeft) + ":Button",
                                          std::string(kRight) + ":Button",
                                          std::string(kOK) + ":Button",
                                          std::string(kClose) + ":Button"};
        for (int i = 0; i < kSlotCount; ++i) {
            const std::string slot = std::string(kStrip) + "/Slot" + std::to_string(i);
            parts.push_back(slot + "/Icon:Image");
            parts.push_back(slot + "/Disable");
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
