#pragma once

#include <cstdint>
#include <functional>

#include "board/BoardDialog.h"
#include "dialogs/WindowDialog.h"

namespace engine {
class TemplateLibrary;
}  // namespace engine

namespace kw {

class ItemIcon;
class LocalizeText;

// The choice on stepping onto an item: take it into the bag, eat it at once, or leave it lying
// (close). Taking needs room in the bag; eating is refused under nausea and for an item whose
// level cannot be eaten.
//
// The unit "ItemConfirmationDialog": the widget on the root; Window (Animator "In"/"Out"),
// Window/CloseButton (Button), Window/ItemIcon (ItemIcon), Window/ItemName and Window/InfoText
// (LocalizeText), Window/GetButton and Window/EatButton (Button) with their Label (LocalizeText).
class ItemConfirmationDialog final : public WindowDialog, public BoardDialog::ItemConfirmation {
public:
    static constexpr const char* kName = "ItemConfirmationDialog";
    static constexpr int32_t kGetTextId = 1551;
    static constexpr int32_t kEatTextId = 1552;
    static constexpr int32_t kBagFullTextId = 1553;
    static constexpr int32_t kNotEdibleTextId = 1554;

    ItemConfirmationDialog() = default;

    // Either event may be empty: its button is then disabled.
    void Initialize(int32_t _itemId, int32_t _itemParam, std::function<void()> _getButtonEvent,
                    std::function<void()> _eatButtonEvent) override;
    void Setup();

    void OnCloseButtonPressed();
    void OnGetButtonPressed();
    void OnEatButtonPressed();

    // What the buttons offer, for tests and the headless driver.
    bool IsGetEnabled() const;
    bool IsEatEnabled() const;
    int32_t GetButtonTextId() const;
    int32_t EatButtonTextId() const;
    std::string InfoText() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    // Take, else eat, else close: the choice that keeps the item comes first under Enter.
    engine::Button* PreferredFocus() const override;
    void Prepared() override { Setup(); }

private:
    ItemIcon* m_itemIcon = nullptr;
    LocalizeText* m_itemNameText = nullptr;
    LocalizeText* m_itemInfoText = nullptr;
    engine::Node* m_getButton = nullptr;
    LocalizeText* m_getButtonText = nullptr;
    engine::Node* m_eatButton = nullptr;
    LocalizeText* m_eatButtonText = nullptr;
    int32_t m_itemId = -1;
    int32_t m_itemParam = 0;
    std::function<void()> m_getButtonEvent;
    std::function<void()> m_eatButtonEvent;
};

}  // namespace kw
