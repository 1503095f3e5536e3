/*
 * Fills and runs the player page from the current save and the master tables. Bind looks up the
 * template's parts once and connects the two buttons; both Initialize and Setup call it first, so
 * either may come first. Ready refills the whole page before handing over to WindowDialog, so each
 * opening shows the save as it is then, and Go starts the window and runs the caller's start
 * callback. Master rows that cannot be found are logged and left out, so the rest of the page
 * still appears. The auto-mode button only flips its note here; the caller's own listener does the
 * rest.
 */
#include "dialogs/PlayerInfoDialog.h"

#include <string>

#include "app/BundleData.h"
#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/ActionEffectData.h"
#include "data/ItemData.h"
#include "data/LocalizeText.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "data/PlayerData.h"
#include "data/StatusData.h"
#include "dialogs/PlayerInfoIconElement.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Switch.h"
#include "save/UserData.h"

namespace kw {

namespace {

// Paths from the dialog's root. Bind looks the parts up by them and RegisterWidget requires the
// same ones, so a part renamed in the template needs its change only here.
constexpr const char* kWindow = "Window";
constexpr const char* kMapName = "Window/MapName";
constexpr const char* kAutoModeButton = "Window/AutoModeButton";
constexpr const char* kLifeText = "Window/Life/Text";
constexpr const char* kLifeGauge = "Window/Life/Gauge";
constexpr const char* kPunchInfo = "Window/Punch/Info";
constexpr const char* kStatuses = "Window/Statuses";
constexpr const char* kStatusEmpty = "Window/Statuses/Empty";
constexpr const char* kSpecialItems = "Window/SpecialItems";
constexpr const char* kSpecialItemEmpty = "Window/SpecialItems/Empty";
constexpr const char* kTotalTurn = "Window/Record/TotalTurn";
constexpr const char* kKillEnemyCount = "Window/Record/KillEnemyCount";
constexpr const char* kClose = "Window/CloseButton";

// The row of _id in _table, or null with a line naming the table and the id (the page then
// shows what it has).
template <class T>
const typename T::Table* Row(const T* _table, int32_t _id, const char* _tableName) {
    // A null table and a missing row end the same way, with one warning and a null result, so
    // callers have a single case to test.
    const typename T::Table* row = _table != nullptr ? _table->Find(_id) : nullptr;
    if (row == nullptr) {
        engine::Log::Warn(std::string("PlayerInfoDialog: ") + _tableName + " has no row " +
                          std::to_string(_id));
    }
    return row;
}

// The language is asked for at each call, so a page filled again after a language change comes out
// in the new one.
std::string Text(int32_t _id) {
    return LocalizeText::GetString(_id, GeneralRoot::CurrentLanguage());
}

// Before Bind the label pointers are null; the text getters then give an empty string.
std::string LabelText(const engine::TextLabel* _label) {
    return _label != nullptr ? _label->Text() : std::string();
}

// The icon at _index of _icons; none (and the list's own line) for an index it lacks.
SpriteRef Sprite(const IconData& _icons, int32_t _index) {
    const IconData::Data* icon = _icons.At(_index);
    return icon != nullptr ? icon->IconSprite() : SpriteRef();
}

// Collects the direct children that carry the row widget, in child order, which is also the order
// in which ShowList fills them. A child without it, such as a plain Empty marker, is passed over.
// The number found is the most rows the list can show.
void Elements(engine::Node& _list, std::vector<PlayerInfoIconElement*>& _elements) {
    _elements.clear();
    for (std::size_t i = 0; i < _list.ChildCount(); ++i) {
        if (auto* element = _list.Child(i)->GetComponent<PlayerInfoIconElement>()) {
            _elements.push_back(element);
        }
    }
}

}  // namespace

void PlayerInfoDialog::Bind() {
    // Bind is reached from Initialize and again from every Setup. Without this guard the clicks
    // would be connected anew each time, and an auto-mode press handled twice would flip the note
    // back to where it was.
    if (m_bound) {
        return;
    }
    m_bound = true;
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    m_mapNameText = Part(kMapName).GetComponent<engine::TextLabel>();
    m_autoModeButton = Part(kAutoModeButton).GetComponent<engine::Button>();
    m_autoModeSwitch = Part(kAutoModeButton).GetComponent<Switch>();
    m_lifeText = Part(kLifeText).GetComponent<engine::TextLabel>();
    m_lifeGauge = Part(kLifeGauge).GetComponent<Gauge>();
    m_punchInfoText = Part(kPunchInfo).GetComponent<engine::TextLabel>();
    Elements(Part(kStatuses), m_statusElementList);
    m_statusEmptyObject = &Part(kStatusEmpty);
    Elements(Part(kSpecialItems), m_specialItemElementList);
    m_specialItemEmptyObject = &Part(kSpecialItemEmpty);
    m_totalTurnText = Part(kTotalTurn).GetComponent<engine::TextLabel>();
    m_killEnemyCountText = Part(kKillEnemyCount).GetComponent<engine::TextLabel>();
    m_closeButton = Part(kClose).GetComponent<engine::Button>();
    // Both buttons are used through their pointers without a test; RegisterWidget lists them among
    // the required parts.
    BindClick(*m_closeButton, this, &PlayerInfoDialog::OnCloseButtonPressed);
    BindClick(*m_autoModeButton, this, &PlayerInfoDialog::OnAutoModeButtonPressed);
}

// Binds first because the auto-mode button must be known before the caller's listener can be added
// to it. That listener joins the dialog's own handler from Bind, while the start and close
// callbacks are kept until Go and OnCloseButtonPressed use them. The player id must be set before
// Ready, since Setup uses it to find the attack text.
void PlayerInfoDialog::Initialize(Event _goEvent, int32_t _playerId,
                                  Event _autoModeButtonPressEvent, Event _closeButtonPressEvent) {
    Bind();
    m_goEvent = std::move(_goEvent);
    m_playerId = _playerId;
    m_closeButtonPressEvent = std::move(_closeButtonPressEvent);
    m_autoModeButton->AddOnClick(std::move(_autoModeButtonPressEvent));
}

void PlayerInfoDialog::Setup() {
    Bind();
    GeneralRoot* root = GeneralRoot::TryInstance();
    // Without the root there is neither save nor master data to read, so the page keeps the texts
    // it has. SetupStatuses and SetupSpecialItems call Instance() untested, relying on this check
    // having passed.
    if (root == nullptr) {
        return;
    }
    const MasterData& master = root->MasterData();
    const SaveData& save = root->UserData().GetSaveData();
    const SaveData::Parameter& param = save.Param();

    const MapData::Table* map = Row(master.MapData(), param.m_mapId, "MapData");
    m_mapNameText->SetText(map != nullptr ? Text(map->NameId()) : std::string());

    m_lifeText->SetText(engine::Format("{0}/{1}", param.m_life, param.m_lifeMax));
    // A maximum not set yet (or damaged) shows an empty gauge rather than a division by zero.
    const float fraction =
        param.m_lifeMax > 0 ? static_cast<float>(param.m_life) / static_cast<float>(param.m_lifeMax)
                            : 0.0f;
    // The gauge works in its own units, not in life points: a life of 30 out of 40 gives 0.75,
    // passed as 321 of 428.
    m_lifeGauge->Setup(kLifeGaugeFrameSize, fraction * kLifeGaugeValueMax, kLifeGaugeValueMax);

    // Stays empty when the player row is missing, the form has no effect, the effect row is
    // missing or its text is empty; all four show as "-".
    std::string punch;
    if (const PlayerData::Table* player = Row(master.PlayerData(), m_playerId, "PlayerData")) {
        // A form that cannot attack bare-handed has no effect row to describe.
        if (player->ActionEffectId() >= 0) {
            if (const ActionEffectData::Table* effect =
                    Row(master.ActionEffectData(), player->ActionEffectId(), "ActionEffectData")) {
                punch = Text(effect->InfoTextId());
            }
        }
    }
    m_punchInfoText->SetText(punch.empty() ? "-" : punch);

    SetupStatuses(save);
    SetupSpecialItems(save);

    const SaveData::Parameter::DungeonRecode& record = param.m_dungeonRecode;
    m_totalTurnText->SetText(RecordText(record.m_totalTurn, record.m_totalTurnMin));
    m_killEnemyCountText->SetText(RecordText(record.m_killEnemyCount, record.m_killEnemyCountMax));
}

// Builds the entries in saved order. A status without a master row is skipped and takes up no
// place, because the limit counts the entries made and not the statuses visited.
void PlayerInfoDialog::SetupStatuses(const SaveData& _save) {
    GeneralRoot* root = GeneralRoot::Instance();
    const StatusData* table = root->MasterData().StatusData();
    const IconData& icons = root->BundleData().StatusIcon();
    std::vector<Entry> entries;
    for (const SaveData::Parameter::Status& status : _save.Param().m_playerStatuses) {
        // Stops once every row element has an entry; statuses further on in the save are not
        // shown.
        if (entries.size() >= m_statusElementList.size()) {
            break;
        }
        if (const StatusData::Table* row = Row(table, status.m_id, "StatusData")) {
            entries.push_back({Sprite(icons, row->IconIndex()), status.m_limitTurn, row->NameId(),
                               row->InfoId()});
        }
    }
    ShowList(m_statusElementList, *m_statusEmptyObject, entries);
}

void PlayerInfoDialog::SetupSpecialItems(const SaveData& _save) {
    GeneralRoot* root = GeneralRoot::Instance();
    const ItemData* table = root->MasterData().ItemData();
    const IconData& icons = root->BundleData().ItemIcon();
    std::vector<Entry> entries;
    for (const SaveData::Parameter::SpecialItem& item : _save.Param().m_specialItems) {
        if (entries.size() >= m_specialItemElementList.size()) {
            break;
        }
        // An item with none left is dropped before its row is looked up, so it neither uses a
        // place nor causes a warning.
        if (item.m_count <= 0) {
            continue;
        }
        if (const ItemData::Table* row = Row(table, item.m_itemId, "ItemData")) {
            entries.push_back(
                {Sprite(icons, row->IconIndex()), item.m_count, row->NameId(), row->InfoTextId()});
        }
    }
    ShowList(m_specialItemElementList, *m_specialItemEmptyObject, entries);
}

// With three elements and two entries, elements 0 and 1 are filled and shown, element 2 is hidden
// and the empty marker is off. A hidden element keeps its former contents, which is why Setup
// always follows when it is shown again.
void PlayerInfoDialog::ShowList(const std::vector<PlayerInfoIconElement*>& _elements,
                                engine::Node& _emptyObject, const std::vector<Entry>& _entries) {
    for (std::size_t i = 0; i < _elements.size(); ++i) {
        _elements[i]->GetNode().SetActive(i < _entries.size());
        if (i < _entries.size()) {
            const Entry& entry = _entries[i];
            _elements[i]->Setup(entry.sprite, entry.param, entry.nameId, entry.infoId);
        }
    }
    _emptyObject.SetActive(_entries.empty());
}

// Zero is a real record and is printed; only negative numbers become a dash. So 120 with a best of
// -1 reads "120 / -", and 0 with 35 reads "0 / 35".
std::string PlayerInfoDialog::RecordText(int32_t _value, int32_t _best) {
    auto shown = [](int32_t _number) {
        return _number < 0 ? std::string("-") : std::to_string(_number);
    };
    return engine::Format("{0} / {1}", shown(_value), shown(_best));
}

// The Switch itself holds the state: no separate flag is kept, and IsAutoModeNoteShown reads the
// same Switch back.
void PlayerInfoDialog::OnAutoModeButtonPressed() {
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    // The game screen takes the switch at the next map: the note says so until it is undone.
    m_autoModeSwitch->Setup(!m_autoModeSwitch->IsEnable());
}

// The close button and the BACK key both end here, so the two ways out run the same callback.
void PlayerInfoDialog::OnCloseButtonPressed() {
    Choose(m_closeButtonPressEvent);
}

// The page is filled before the base class readies the window, so the window does not come in with
// old contents.
void PlayerInfoDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Setup();
    WindowDialog::Ready(std::move(_finishEvent), std::move(_callback));
}

void PlayerInfoDialog::Go() {
    WindowDialog::Go();
    engine::Invoke(m_goEvent);
}

bool PlayerInfoDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::BACK) {
        OnCloseButtonPressed();
        return true;
    }
    if (_command == engine::KeyCommand::AUTO) {
        // Tab toggles the auto mode on the game screen; here it presses the same switch.
        m_autoModeButton->Click();
        return true;
    }
    return false;
}

std::string PlayerInfoDialog::MapNameText() const {
    return LabelText(m_mapNameText);
}

std::string PlayerInfoDialog::LifeText() const {
    return LabelText(m_lifeText);
}

std::string PlayerInfoDialog::PunchInfoText() const {
    return LabelText(m_punchInfoText);
}

std::string PlayerInfoDialog::TotalTurnText() const {
    return LabelText(m_totalTurnText);
}

std::string PlayerInfoDialog::KillEnemyCountText() const {
    return LabelText(m_killEnemyCountText);
}

// Reports the marker's own active flag, as ShowList last set it, and false before Bind.
bool PlayerInfoDialog::IsStatusEmptyShown() const {
    return m_statusEmptyObject != nullptr && m_statusEmptyObject->ActiveSelf();
}

bool PlayerInfoDialog::IsSpecialItemEmptyShown() const {
    return m_specialItemEmptyObject != nullptr && m_specialItemEmptyObject->ActiveSelf();
}

bool PlayerInfoDialog::IsAutoModeNoteShown() const {
    return m_autoModeSwitch != nullptr && m_autoModeSwitch->IsEnable();
}

// Registers the row widget together with the dialog, since both lists are made of it. In the list
// of parts, a path followed by a type names a component that Bind fetches; a bare path is one
// where Bind needs only the node. A part added to Bind belongs here too.
void PlayerInfoDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    PlayerInfoIconElement::RegisterWidget(_library);
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<PlayerInfoDialog>();
        RequireParts(
            _o, {std::string(kWindow) + ":Animator", std::string(kMapName) + ":TextLabel",
                 std::string(kAutoModeButton) + ":Button", std::string(kAutoModeButton) + ":Switch",
                 std::string(kLifeText) + ":TextLabel", std::string(kLifeGauge) + ":Gauge",
                 std::string(kPunchInfo) + ":TextLabel", kStatuses, kStatusEmpty, kSpecialItems,
                 kSpecialItemEmpty, std::string(kTotalTurn) + ":TextLabel",
                 std::string(kKillEnemyCount) + ":TextLabel", std::string(kClose) + ":Button"});
    });
}

}  // namespace kw
