// The encyclopedia's unit: the parts it needs from its template and how they are bound.
#include "dialogs/DocumentDialog.h"

#include "app/SceneInput.h"
#include "data/LocalizeText.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Icon.h"

namespace kw {

namespace {

// Bind() and RegisterWidget() share the paths below: the first fetches the nodes, the second
// requires them of the template. A node moved or renamed in the template therefore needs its path
// changed only here, while a new part needs an entry in both methods.
constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kPages = "Window/Pages";
constexpr const char* kList = "Window/Pages/List";
constexpr const char* kElements = "Window/Pages/List/Elements";
// The position here is the index into m_tabButtonList, so the order matters. If kTypeCount grew
// without a path being added, this would still compile, but the last entry would be a null pointer
// handed to Part().
constexpr std::array<const char*, DocumentDialog::kTypeCount> kTabs = {
    "Window/Pages/List/Tabs/Enemy", "Window/Pages/List/Tabs/Item", "Window/Pages/List/Tabs/Status"};
constexpr const char* kDetail = "Window/Pages/Detail";
constexpr const char* kDataView = "Window/Pages/Detail/DataView";
constexpr const char* kDetailIcon = "Window/Pages/Detail/DataView/Icon";
constexpr const char* kDetailName = "Window/Pages/Detail/DataView/Name";
constexpr const char* kGaugeObject = "Window/Pages/Detail/DataView/GaugeObject";
constexpr const char* kGaugeMessage = "Window/Pages/Detail/DataView/GaugeObject/Message";
constexpr const char* kGauge = "Window/Pages/Detail/DataView/GaugeObject/Gauge";
constexpr const char* kGaugeNumber = "Window/Pages/Detail/DataView/GaugeObject/Number";
constexpr const char* kManaView = "Window/Pages/Detail/ManaView";
// Must stay as long as kEatRows: the loops in Bind() and RegisterWidget() count by
// kCostRows.size() and use the same index for both arrays.
constexpr std::array<const char*, 3> kCostRows = {"Window/Pages/Detail/ManaView/Cost1",
                                                  "Window/Pages/Detail/ManaView/Cost2",
                                                  "Window/Pages/Detail/ManaView/Cost3"};
constexpr const char* kEatEffectView = "Window/Pages/Detail/EatEffectView";
constexpr std::array<const char*, 3> kEatRows = {"Window/Pages/Detail/EatEffectView/Eat1",
                                                 "Window/Pages/Detail/EatEffectView/Eat2",
                                                 "Window/Pages/Detail/EatEffectView/Eat3"};
constexpr const char* kInfoView = "Window/Pages/Detail/InfoView";
constexpr const char* kInfoText = "Window/Pages/Detail/InfoView/Text";
// Where the text goes on pages without the item's views (enemies, statuses): up under the name.
constexpr const char* kInfoViewTop = "Window/Pages/Detail/InfoViewTop";
constexpr const char* kEvolutionView = "Window/Pages/Detail/EvolutionView";
constexpr const char* kEvolutionIcons = "Window/Pages/Detail/EvolutionView/Icons";
constexpr const char* kEvolutionBefore = "Window/Pages/Detail/EvolutionView/Icons/Before";
constexpr const char* kEvolutionAfter = "Window/Pages/Detail/EvolutionView/Icons/After";
constexpr const char* kEvolutionAfterUnknown =
    "Window/Pages/Detail/EvolutionView/Icons/After/Unknown";
constexpr const char* kEvolutionNone = "Window/Pages/Detail/EvolutionView/None";
constexpr const char* kAmberIcon = "Window/Pages/Detail/EvolutionView/Icons/Amber";
constexpr const char* kAmberCount = "Window/Pages/Detail/EvolutionView/Icons/Amber/Count";
constexpr const char* kEvolutionButton = "Window/Pages/Detail/Buttons/Evolution";
constexpr const char* kDropButton = "Window/Pages/Detail/Buttons/Drop";
constexpr const char* kEatButton = "Window/Pages/Detail/Buttons/Eat";
// Every button's label is a LocalizeText on its child "Label".
constexpr const char* kLabel = "Label";

// Puts exactly one slash between the two and checks nothing, so neither side should bring its own.
// Join(kEatButton, "Label") gives "Window/Pages/Detail/Buttons/Eat/Label".
std::string Join(const std::string& _path, const char* _child) {
    return _path + "/" + _child;
}

}  // namespace

// Looks the parts up once and keeps pointers to them for the other methods. The guard matters for
// more than speed: a second pass would connect the click handlers again and read the info view's
// position after it may have been moved.
void DocumentDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    m_changeAnimator = Part(kPages).GetComponent<engine::AnimatorController>();
    m_listCanvasGroup = Part(kList).GetComponent<engine::CanvasGroup>();
    m_detailCanvasGroup = Part(kDetail).GetComponent<engine::CanvasGroup>();
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        // The tab buttons are only fetched here. Their presses are not connected in this method,
        // unlike those of the four buttons at the end.
        m_tabButtonList[i] = Part(kTabs[i]).GetComponent<engine::Button>();
    }
    // Part() returns a reference, so the node pointers taken this way are not null, whereas
    // GetComponent() hands back a pointer that depends on the node carrying that component.
    m_elementParent = &Part(kElements);
    m_dataViewObject = &Part(kDataView);
    m_manaViewObject = &Part(kManaView);
    m_eatEffectViewObject = &Part(kEatEffectView);
    m_infoViewObject = &Part(kInfoView);
    // The info view has two resting places. The one for items is wherever the template put the
    // view, so it has to be read before anything moves it. The other comes from InfoViewTop, which
    // is used here only for its position. Both nodes sit directly under Detail, so their local
    // positions can be exchanged.
    m_infoViewItemPosition = m_infoViewObject->LocalPosition();
    m_infoViewTopPosition = Part(kInfoViewTop).LocalPosition();
    m_evolutionViewObject = &Part(kEvolutionView);
    m_detailIcon = Part(kDetailIcon).GetComponent<Icon>();
    m_detailNameText = Part(kDetailName).GetComponent<LocalizeText>();
    m_detailInfoText = Part(kInfoText).GetComponent<LocalizeText>();
    m_gaugeObject = &Part(kGaugeObject);
    m_gaugeNumberText = Part(kGaugeNumber).GetComponent<engine::TextLabel>();
    m_gauge = Part(kGauge).GetComponent<Gauge>();
    m_gaugeMessageText = Part(kGaugeMessage).GetComponent<LocalizeText>();
    // One pass fills row i of both tables: the cost row from kCostRows[i] and the eat effect row
    // from kEatRows[i].
    for (std::size_t i = 0; i < kCostRows.size(); ++i) {
        m_costRows[i].group = Part(kCostRows[i]).GetComponent<engine::CanvasGroup>();
        m_costRows[i].text = Part(Join(kCostRows[i], "Text")).GetComponent<engine::TextLabel>();
        m_eatActionEffectRows[i].group = Part(kEatRows[i]).GetComponent<engine::CanvasGroup>();
        // The eat rows keep two components of the same "Text" node, the LocalizeText and the
        // TextLabel, while the cost rows keep only the TextLabel.
        m_eatActionEffectRows[i].localize =
            Part(Join(kEatRows[i], "Text")).GetComponent<LocalizeText>();
        m_eatActionEffectRows[i].text =
            Part(Join(kEatRows[i], "Text")).GetComponent<engine::TextLabel>();
    }
    m_itemEvolutionIconObject = &Part(kEvolutionIcons);
    m_noneItemEvolutionObject = &Part(kEvolutionNone);
    m_itemEvolutionBeforeImage = Part(kEvolutionBefore).GetComponent<engine::Image>();
    m_itemEvolutionAfterImage = Part(kEvolutionAfter).GetComponent<engine::Image>();
    m_itemEvolutionAfterUnknown = &Part(kEvolutionAfterUnknown);
    m_amberIconImage = Part(kAmberIcon).GetComponent<engine::Image>();
    m_amberCountText = Part(kAmberCount).GetComponent<engine::TextLabel>();
    m_closeButton = Part(kClose).GetComponent<engine::Button>();
    m_itemEvolutionButton = Part(kEvolutionButton).GetComponent<engine::Button>();
    m_itemDropButton = Part(kDropButton).GetComponent<engine::Button>();
    m_itemEatButton = Part(kEatButton).GetComponent<engine::Button>();

    // The handlers come last because BindClick() takes the buttons by reference, so the pointers
    // must already be filled in. The template has to provide all four buttons, which is why
    // RegisterWidget() lists them as required.
    BindClick(*m_closeButton, this, &DocumentDialog::OnCloseButtonPressed);
    BindClick(*m_itemEvolutionButton, this, &DocumentDialog::OnItemEvolutionButtonPressed);
    BindClick(*m_itemDropButton, this, &DocumentDialog::OnItemDropButtonPressed);
    BindClick(*m_itemEatButton, this, &DocumentDialog::OnItemEatButtonPressed);
}

// Registers, under kName, the function that adds the dialog to a node and states which parts its
// template must have. It does not call Bind(), so the dialog's pointers are still unset when this
// function returns.
void DocumentDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<DocumentDialog>();
        // An entry is a path, followed by a colon and a component name where Bind() needs that
        // component. "Window:Animator" asks for a node with an animator, while plain
        // "Window/Pages/List/Elements" asks only for the node.
        std::vector<std::string> parts = {
            std::string(kWindow) + ":Animator",
            std::string(kClose) + ":Button",
            std::string(kPages) + ":Animator",
            std::string(kList) + ":CanvasGroup",
            kElements,
            std::string(kDetail) + ":CanvasGroup",
            kDataView,
            std::string(kDetailIcon) + ":Icon",
            std::string(kDetailName) + ":LocalizeText",
            kGaugeObject,
            std::string(kGaugeMessage) + ":LocalizeText",
            std::string(kGauge) + ":Gauge",
            std::string(kGaugeNumber) + ":TextLabel",
            kManaView,
            kEatEffectView,
            kInfoView,
            std::string(kInfoText) + ":LocalizeText",
            kInfoViewTop,
            kEvolutionView,
            kEvolutionIcons,
            std::string(kEvolutionBefore) + ":Image",
            std::string(kEvolutionAfter) + ":Image",
            kEvolutionAfterUnknown,
            kEvolutionNone,
            std::string(kAmberIcon) + ":Image",
            std::string(kAmberCount) + ":TextLabel",
        };
        // Adds entries such as "Window/Pages/List/Tabs/Enemy:Button", one for each document type.
        for (const char* tab : kTabs) {
            parts.push_back(std::string(tab) + ":Button");
        }
        // Adds four entries a turn, twelve for the three rows. The row nodes need a CanvasGroup,
        // and their "Text" children need the component that shows the text.
        for (std::size_t i = 0; i < kCostRows.size(); ++i) {
            parts.push_back(std::string(kCostRows[i]) + ":CanvasGroup");
            parts.push_back(Join(kCostRows[i], "Text") + ":TextLabel");
            parts.push_back(std::string(kEatRows[i]) + ":CanvasGroup");
            parts.push_back(Join(kEatRows[i], "Text") + ":LocalizeText");
        }
        // These three buttons must also have a "Label" child with a LocalizeText, although Bind()
        // does not fetch it. The close button is listed above without a label, so the template may
        // leave that out.
        for (const char* button : {kEvolutionButton, kDropButton, kEatButton}) {
            parts.push_back(std::string(button) + ":Button");
            parts.push_back(Join(button, kLabel) + ":LocalizeText");
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
