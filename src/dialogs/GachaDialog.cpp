/*
 * Shows the odds of one drop row and the Amber balance before and after a draw, and lets the
 * player pay for that draw. Initialize() has to set the row before Ready(), which binds the parts
 * and fills in the figures. Play and close, by button or key, share m_closing and end in
 * OutCoroutine(), which for a draw takes the Amber and stores the rolled items, then removes the
 * dialog. The coroutines hold the dialog through a Self reference and fetch it again after each
 * wait, because it may be gone by then.
 */
#include "dialogs/GachaDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "board/GameCommonFunc.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/ItemDropData.h"
#include "data/MasterData.h"
#include "dialogs/GachaItemElement.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/TextLabel.h"
#include "game/ItemIcon.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimObject.h"
#include "spriteanim/SpriteAnimWait.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kSS = "SS";
constexpr const char* kAmberIcon = "Window/Amber/Icon";
constexpr const char* kBefore = "Window/Amber/Before";
constexpr const char* kAfter = "Window/Amber/After";
constexpr const char* kOdds = "Window/Odds";
constexpr const char* kPlay = "Window/PlayButton";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kCostKey = "GachaAmberCost";

// The pointer leads into the save's own list, so writing through it changes the save. It should be
// used at once and not kept. It is null both without a save and when the save has no Amber entry,
// which AmberCount() reports as 0.
SaveData::Parameter::SpecialItem* AmberEntry() {
    if (!GameServices::HasSave()) {
        return nullptr;
    }
    auto& items = GameServices::Save().Param().m_specialItems;
    const auto found =
        std::find_if(items.begin(), items.end(), [](const SaveData::Parameter::SpecialItem& _i) {
            return _i.m_itemId == GachaDialog::kAmberItemId;
        });
    return found != items.end() ? &*found : nullptr;
}

// The drop row without the table's own "Not Found" line: the dialog names what is missing once.
const DropTableData::Table* DropRow(int32_t _id) {
    const ItemDropData* table =
        GameServices::HasMaster() ? GameServices::Master().ItemDropData() : nullptr;
    if (table == nullptr) {
        return nullptr;
    }
    // The first row with the id wins if the table holds duplicates.
    for (const DropTableData::Table& row : table->Tables()) {
        if (row.Id() == _id) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

// Only stores the id. SetupOdds() and the draw both read it later, so it must not change between
// them, or the odds shown would belong to another row than the one drawn from.
void GachaDialog::Initialize(int32_t _gachaItemDropId) {
    m_gachaItemDropId = _gachaItemDropId;
}

// Returns an empty list both before a draw and after a draw that gave nothing. FinishCoroutine()
// tests the optional itself, which tells the two apart.
std::vector<int32_t> GachaDialog::DropItemIds() const {
    return m_dropItemIds.value_or(std::vector<int32_t>{});
}

void GachaDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_animator = Part(kWindow).GetComponent<engine::AnimatorController>();
    m_ss = Part(kSS).GetComponent<SpriteAnimObject>();
    m_amberIconImage = Part(kAmberIcon).GetComponent<engine::Image>();
    m_amberCountTextBefore = Part(kBefore).GetComponent<engine::TextLabel>();
    m_amberCountTextAfter = Part(kAfter).GetComponent<engine::TextLabel>();
    m_playButton = Part(kPlay).GetComponent<engine::Button>();
    m_closeButton = Part(kClose).GetComponent<engine::Button>();
    engine::Node& odds = Part(kOdds);
    // The template decides how many slots there are: each child of the odds node with both parts
    // becomes one.
    for (std::size_t i = 0; i < odds.ChildCount(); ++i) {
        engine::Node& slot = *odds.Child(i);
        engine::Node* icon = slot.Find("Icon");
        engine::Node* percent = slot.Find("Percent");
        // A skipped slot leaves no gap in m_gachaItemElementList. If the second of three children
        // is incomplete, the second drop entry is shown in the third child.
        if (icon == nullptr || percent == nullptr) {
            engine::Log::Error("GachaDialog: odds slot \"" + slot.Name() +
                               "\" lacks Icon or Percent");
            continue;
        }
        auto& element = slot.AddComponent<GachaItemElement>();
        element.SetParts(icon->GetComponent<engine::Image>(),
                         percent->GetComponent<engine::TextLabel>());
        m_gachaItemElementList.push_back(&element);
    }
    BindClick(*m_closeButton, this, &GachaDialog::OnCloseButtonPressed);
    BindClick(*m_playButton, this, &GachaDialog::OnPlayButtonPressed);
}

void GachaDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    const CommonSettingData* settings =
        GameServices::HasMaster() ? GameServices::Master().CommonSettingData() : nullptr;
    const std::optional<int32_t> cost =
        CommonSettingData::IntSetting(settings, kCostKey, "GachaDialog");
    // A negative cost would pay the player for drawing: no draw without a sound price.
    m_hasCost = cost.has_value() && *cost >= 0;
    if (cost.has_value() && *cost < 0) {
        engine::Log::Error("GachaDialog: the setting " + std::string(kCostKey) +
                           " is negative: " + std::to_string(*cost));
    }
    // Zero is a valid price and makes the draw free. A missing or negative one also becomes 0
    // here, so the arithmetic still works, and m_hasCost is what keeps the play button off.
    m_gachaAmberCostCount = m_hasCost ? *cost : 0;
    // The order matters: SetupOdds() sets m_hasDropRow, which SetupAmber() reads when it decides
    // on the play button. The cost must be known by then too.
    SetupOdds();
    SetupAmber();
    SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
}

int32_t GachaDialog::AmberCount() {
    const SaveData::Parameter::SpecialItem* amber = AmberEntry();
    return amber != nullptr ? amber->m_count : 0;
}

void GachaDialog::SetupAmber() {
    const int32_t count = AmberCount();
    ItemIcon::IconSprite(kAmberItemId).ApplyTo(*m_amberIconImage);
    m_amberCountTextBefore->SetText(std::to_string(count));
    // With 12 Amber and a cost of 5 this shows "7". With 3 Amber it shows "-2", and the button
    // below is disabled because 3 is less than 5. A balance of zero or less shows a plain dash.
    m_amberCountTextAfter->SetText(count <= 0 ? std::string("-")
                                              : std::to_string(count - m_gachaAmberCostCount));
    SetPlayInteractable(m_hasCost && m_hasDropRow && count >= m_gachaAmberCostCount);
}

// Turns weights into hundredths of a percent, in the same order. Weights 1 and 2 give 3333 and
// 6666: fractions are cut off, so the total can fall short of 10000. The 64-bit product is needed
// because a weight above 214748 times 10000 no longer fits in 32 bits. If the sum is not positive,
// each result is 0.
std::vector<int32_t> GachaDialog::Percents(const std::vector<int32_t>& _weights) {
    int64_t sum = 0;
    for (const int32_t weight : _weights) {
        sum += weight;
    }
    std::vector<int32_t> percents;
    percents.reserve(_weights.size());
    for (const int32_t weight : _weights) {
        // In integers: the integer part of weight / sum x 10000 without a rounding step.
        percents.push_back(sum > 0 ? static_cast<int32_t>(int64_t{weight} * 10000 / sum) : 0);
    }
    return percents;
}

void GachaDialog::SetupOdds() {
    const DropTableData::Table* row = DropRow(m_gachaItemDropId);
    m_hasDropRow = row != nullptr;
    std::vector<int32_t> weights;
    if (row == nullptr) {
        engine::Log::Error("GachaDialog: ItemDropData has no row " +
                           std::to_string(m_gachaItemDropId) + "; nothing to draw");
    } else {
        for (const auto& drop : row->DropList()) {
            weights.push_back(drop.Weight());
        }
        if (weights.size() > m_gachaItemElementList.size()) {
            engine::Log::Warn("GachaDialog: ItemDropData row " + std::to_string(row->Id()) +
                              " has " + std::to_string(weights.size()) + " entries and " +
                              std::to_string(m_gachaItemElementList.size()) +
                              " odds slots; the rest are not shown");
        }
    }
    const std::vector<int32_t> percents = Percents(weights);
    for (std::size_t j = 0; j < m_gachaItemElementList.size(); ++j) {
        GachaItemElement* element = m_gachaItemElementList[j];
        // Without a row percents is empty, so each slot is hidden and row is not dereferenced
        // below. Index j fits both lists because the weights were collected in DropList() order.
        const bool shown = j < percents.size();
        element->GetNode().SetActive(shown);
        if (shown) {
            element->Setup(ItemIcon::IconSprite(row->DropList()[j].Id()), percents[j]);
        }
    }
}

void GachaDialog::SetPlayInteractable(bool _interactable) {
    SetButtonEnabled(*m_playButton, _interactable);
}

// Also answers before Bind() has run, when there is no button yet: the result is then false.
bool GachaDialog::IsPlayEnabled() const {
    return m_playButton != nullptr && m_playButton->Interactable();
}

void GachaDialog::Go() {
    PlaySE(Cue(SoundSystem::SEType::WINDOW_OPEN));
    Start(GoCoroutine(Self(this)));
}

engine::Task<> GachaDialog::GoCoroutine(Self _self) {
    GachaDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator), "In");
    self = _self.Get();
    // If play or close was pressed while the window was coming in, the out animation is already
    // under way, and the idle animation must not start over it.
    if (self == nullptr || self->m_closing) {
        co_return;
    }
    // The three animations of this tree are chosen by number: 0 here once the window is in, 1
    // during a draw and 2 in FinishCoroutine().
    if (self->m_ss->Setup(kGachaAnimation)) {
        self->m_ss->SetAnimationOnce(0, false, {});
    }
}

void GachaDialog::OnPlayButtonPressed() {
    // The ATTACK key calls this directly, without going through the button, so the button's state
    // has to be checked here. m_closing lets only the first press through, which keeps a draw from
    // being paid for twice.
    if (m_closing || !IsPlayEnabled()) {
        return;
    }
    m_closing = true;
    Start(OutCoroutine(Self(this), true));
}

engine::Task<> GachaDialog::OutCoroutine(Self _self, bool _isDraw) {
    // Nothing may interrupt a draw once the Amber is spent.
    std::optional<RayCastBlock> block;
    if (_isDraw) {
        // The block is a local of the coroutine, so it lasts across the waits below and ends with
        // the coroutine, whichever return is taken. Closing without a draw does not create one.
        block.emplace();
    }
    GachaDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator),
                               "Out");
    self = _self.Get();
    // Nothing has been paid yet, so a dialog that disappears during the out animation costs no
    // Amber.
    if (self == nullptr) {
        co_return;
    }
    if (_isDraw) {
        // The entry is looked up again here, not carried over the wait. There is no wait between
        // the payment and the roll below, so the two happen together. Whether the balance is
        // sufficient was settled earlier, when SetupAmber() enabled the button.
        if (SaveData::Parameter::SpecialItem* amber = AmberEntry()) {
            amber->m_count -= self->m_gachaAmberCostCount;
        }
        // The draw uses the run's generator, the one the board rolls its drops with.
        const ItemDropData* drops = GameServices::Master().ItemDropData();
        // Set after each draw, with an empty list when nothing dropped, so that has_value() means
        // a draw took place.
        self->m_dropItemIds =
            drops != nullptr
                ? GameCommonFunc::Drop(*drops, GameServices::Random(), self->m_gachaItemDropId, -1)
                      .value_or(std::vector<int32_t>{})
                : std::vector<int32_t>{};
        PlaySE(Cue(SoundSystem::SEType::GACHA));
        // The tree was set up when the window came in; a draw pressed before that sets it up now.
        self->m_ss->Setup(kGachaAnimation);
        co_await PlayAnimationOnce(engine::WeakRef<SpriteAnimObject>(self->m_ss), 1);
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
    }
    // Drawing and closing both end here. self is still valid because it was checked after the last
    // wait on either path.
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(self);
    }
}

void GachaDialog::OnCloseButtonPressed() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    Start(OutCoroutine(Self(this), false));
}

// Puts off the base class's Finish() until the last animation has played. The callback travels
// with the coroutine and is passed on only if the dialog still exists then.
void GachaDialog::Finish(Callback _callback) {
    Start(FinishCoroutine(Self(this), std::move(_callback)));
}

engine::Task<> GachaDialog::FinishCoroutine(Self _self, Callback _callback) {
    GachaDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await PlayAnimationOnce(engine::WeakRef<SpriteAnimObject>(self->m_ss), 2);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // A draw has its own fanfare; only a dialog closed without one sounds the window closing.
    if (!self->m_dropItemIds.has_value()) {
        PlaySE(Cue(SoundSystem::SEType::WINDOW_CLOSE));
    }
    // The SceneBase:: qualifier is essential: a plain Finish() would call this class's own method
    // and start the coroutine again.
    self->SceneBase::Finish(std::move(_callback));
}

// Returns true for both keys even if the press has no effect, for example ATTACK when there is too
// little Amber.
bool GachaDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::ATTACK) {
        OnPlayButtonPressed();
        return true;
    }
    if (_command == engine::KeyCommand::BACK) {
        OnCloseButtonPressed();
        return true;
    }
    return false;
}

std::string GachaDialog::BeforeText() const {
    return m_amberCountTextBefore != nullptr ? m_amberCountTextBefore->Text() : std::string();
}

std::string GachaDialog::AfterText() const {
    return m_amberCountTextAfter != nullptr ? m_amberCountTextAfter->Text() : std::string();
}

// Lists the texts in slot order and leaves out the slots that SetupOdds() has hidden.
std::vector<std::string> GachaDialog::ShownPercents() const {
    std::vector<std::string> texts;
    for (const GachaItemElement* element : m_gachaItemElementList) {
        if (element->GetNode().ActiveSelf()) {
            texts.push_back(element->ShownPercent());
        }
    }
    return texts;
}

// Only the odds node itself is required here, not its slots. Bind() checks each slot for "Icon"
// and "Percent", and logs and skips an incomplete one.
void GachaDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<GachaDialog>();
        RequireParts(_o,
                     {std::string(kWindow) + ":Animator", std::string(kSS) + ":SpriteAnimObject",
                      std::string(kAmberIcon) + ":Image", std::string(kBefore) + ":TextLabel",
                      std::string(kAfter) + ":TextLabel", kOdds, std::string(kPlay) + ":Button",
                      std::string(kClose) + ":Button"});
    });
}

}  // namespace kw
