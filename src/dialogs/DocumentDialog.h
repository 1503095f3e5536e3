#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/EnemyData.h"
#include "data/ItemData.h"
#include "data/ItemLevelData.h"
#include "data/SpriteRef.h"
#include "data/StatusData.h"
#include "dialogs/WindowDialog.h"
#include "engine/base/Vector3.h"
#include "engine/tasks/WeakRef.h"
#include "game/GameDialogs.h"

namespace engine {
class AnimatorController;
class Button;
class CanvasGroup;
class Image;
class Node;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class DocumentElement;
class Gauge;
class Icon;
class LocalizeText;

// The encyclopedia: three tabs listing the enemies and items the player has met and every
// status, with a detail page for each entry. The game screen also opens it directly on one
// carried item (with its evolve, drop and eat buttons) or on one enemy of the board (with the
// life it has left). The opener fills it from its "added" callback with one of the Initialize
// forms; the dialog removes itself when it is closed or a button of the item page is pressed.
//
// The unit "DocumentDialog" (parts listed in RegisterWidget); its list entries are instances of
// the template "DocumentElement", made as many as the longest tab needs.
class DocumentDialog final : public WindowDialog,
                             public GameDialogs::DocumentDirect,
                             public GameDialogs::DocumentList {
public:
    static constexpr const char* kName = "DocumentDialog";
    static constexpr const char* kElementTemplate = "DocumentElement";

    using DocumentType = GameDialogs::DocumentDirect::DocumentType;
    static constexpr int kTypeCount = 3;
    // Enemies whose life is this are not worth counting down: their gauge reads "- / -".
    static constexpr int32_t kUnknownLife = 99999;
    static constexpr int kColumnCount = 6;

    DocumentDialog() = default;

    // Direct page on one entry: _param is an owned item's level parameter or an enemy's
    // current life (negative: not an owned object). Callbacks may be unset.
    void Initialize(Callback _goEvent, DocumentType _type, int32_t _id, int32_t _param,
                    Callback _closeButtonPressEvent, Callback _itemEvolutionButtonEvent,
                    Callback _itemDropButtonPressEvent, Callback _itemEatButtonPressEvent) override;
    // The list with its three tabs, enemies first.
    void Initialize(Callback _goEvent, Callback _closeButtonPressEvent) override;

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    // Esc closes like the close button; on the list left/right or 1-3 change the tab.
    bool OnKeyCommand(engine::KeyCommand _command) override;

    void Setup(bool _isChange);
    void OnTabButtonPressed(int _index);
    void OnEnemyElementButtonPressed(int _index);
    void OnItemElementButtonPressed(int _index);
    void OnStatusElementButtonPressed(int _index);
    void OnCloseButtonPressed();
    void OnItemEvolutionButtonPressed();
    void OnItemDropButtonPressed();
    void OnItemEatButtonPressed();
    void SetupDetailEnemy();
    void SetupDetailItem();
    void SetupDetailStatus();

    // What is shown (for tests and the headless driver).
    bool IsDirectInfo() const noexcept { return m_isDirectInfo; }
    DocumentType GetDocumentType() const noexcept { return m_documentType; }
    int32_t DocumentId() const noexcept { return m_documentId; }
    bool IsListShown() const;
    // The elements shown on the list, in order.
    std::vector<DocumentElement*> ShownElements() const;
    engine::Button* TabButton(int _index) const;
    engine::Button* CloseButton() const { return m_closeButton; }
    engine::Button* ItemEvolutionButton() const { return m_itemEvolutionButton; }
    engine::Button* ItemDropButton() const { return m_itemDropButton; }
    engine::Button* ItemEatButton() const { return m_itemEatButton; }
    // The text id on a button's label (-1 when hidden).
    int32_t ButtonTextId(const engine::Button* _button) const;
    bool IsGaugeShown() const;
    std::string GaugeNumberText() const;
    int32_t GaugeMessageId() const;
    std::string DetailInfoText() const;
    std::string DetailNameText() const;
    const Gauge* DetailGauge() const { return m_gauge; }
    // Alpha and text of cost row or eat-effect row _rank (1 to 3).
    float CostRowAlpha(int _rank) const;
    std::string CostRowText(int _rank) const;
    float EatEffectRowAlpha(int _rank) const;
    std::string EatEffectRowText(int _rank) const;
    bool IsEvolutionShown() const;
    bool IsEvolutionAfterKnown() const;
    // The page change animation played last ("ListIn", "DetailIn"; empty before one).
    const std::string& PageAnimation() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    // One row of a tab: its id and its icon's place in the tab's icon list.
    struct Entry {
        int32_t id = -1;
        int32_t iconIndex = 0;
    };
    struct RankRow {
        engine::CanvasGroup* group = nullptr;
        engine::TextLabel* text = nullptr;
        LocalizeText* localize = nullptr;
    };

    void Bind();
    void FillLists();
    void EnsureElements(std::size_t _count);
    void LayoutElements(std::size_t _count);
    void SetupList(bool _isChange);
    void SetupDetail(bool _isChange);
    void ShowPanels(bool _list, bool _isChange);
    void ShowViews(bool _mana, bool _eatEffect, bool _evolution);
    void HideItemButtons();
    // A page of an id without a row: no icon, name or text.
    void ClearDetail();
    void ShowGauge(int32_t _messageId, const std::string& _number, float _value);
    void SetupRankRows(const ItemLevelData::Table* _table, int32_t _level);
    void SetupEvolution(const ItemData::Table& _item);
    void SetupItemButtons(const ItemData::Table& _item,
                          const ItemLevelData::Table::LevelData* _level);
    void SetButton(engine::Button* _button, bool _shown, bool _enabled, int32_t _textId);
    void OnElementButtonPressed(DocumentType _type, int _index);
    std::vector<Entry> Entries(DocumentType _type) const;
    bool IsRemembered(DocumentType _type, int32_t _id) const;
    SpriteRef IconOf(DocumentType _type, int32_t _iconIndex) const;
    void Prepared() override { FillLists(); }
    static engine::Task<> SetupCoroutine(engine::WeakRef<DocumentDialog> _self, Callback _callback,
                                         bool _isChange);

    bool m_isDirectInfo = false;
    Callback m_goEvent;
    DocumentType m_documentType = DocumentType::ENEMY;
    int32_t m_documentId = -1;
    int32_t m_param = -1;
    Callback m_itemEvolutionButtonPressEvent;
    Callback m_itemDropButtonPressEvent;
    Callback m_itemEatButtonPressEvent;
    Callback m_closeButtonPressEvent;
    std::vector<const EnemyData::Table*> m_enemyDocumentDatas;
    std::vector<const ItemData::Table*> m_itemDocumentDatas;
    std::vector<const StatusData::Table*> m_statusDocumentDatas;

    engine::AnimatorController* m_changeAnimator = nullptr;
    engine::CanvasGroup* m_listCanvasGroup = nullptr;
    engine::CanvasGroup* m_detailCanvasGroup = nullptr;
    std::array<engine::Button*, kTypeCount> m_tabButtonList{};
    engine::Node* m_elementParent = nullptr;
    std::vector<engine::WeakRef<DocumentElement>> m_elementList;
    SpriteRef m_emptyIconSprite;
    engine::Node* m_dataViewObject = nullptr;
    engine::Node* m_manaViewObject = nullptr;
    engine::Node* m_eatEffectViewObject = nullptr;
    engine::Node* m_infoViewObject = nullptr;
    engine::Vector3 m_infoViewItemPosition;
    engine::Vector3 m_infoViewTopPosition;
    engine::Node* m_evolutionViewObject = nullptr;
    Icon* m_detailIcon = nullptr;
    LocalizeText* m_detailNameText = nullptr;
    LocalizeText* m_detailInfoText = nullptr;
    engine::Node* m_gaugeObject = nullptr;
    engine::TextLabel* m_gaugeNumberText = nullptr;
    Gauge* m_gauge = nullptr;
    LocalizeText* m_gaugeMessageText = nullptr;
    std::array<RankRow, 3> m_costRows{};
    std::array<RankRow, 3> m_eatActionEffectRows{};
    engine::Node* m_itemEvolutionIconObject = nullptr;
    engine::Node* m_noneItemEvolutionObject = nullptr;
    engine::Image* m_itemEvolutionBeforeImage = nullptr;
    engine::Image* m_itemEvolutionAfterImage = nullptr;
    engine::Node* m_itemEvolutionAfterUnknown = nullptr;
    engine::Button* m_closeButton = nullptr;
    engine::Button* m_itemEvolutionButton = nullptr;
    engine::Button* m_itemDropButton = nullptr;
    engine::Button* m_itemEatButton = nullptr;
    engine::Image* m_amberIconImage = nullptr;
    engine::TextLabel* m_amberCountText = nullptr;
    bool m_bound = false;
};

}  // namespace kw
