/*
 * Runs a game board without the game's own screens, driven by key commands or by a script. Create
 * checks the map, BuildBoard wires the callbacks of GameCore to the sandbox, and StartMap sets the
 * map up. Dialogs, scenarios, advertisements and map changes requested by the core are not
 * answered on the spot: they go into m_answers, and Frame runs one of them per frame, after the
 * core has returned from its request. Steps, attacks, eating and dropping pass only while IsIdle
 * holds, so a caller issues a command and then pumps frames with RunUntilIdle.
 */
#include "debug/BoardSandbox.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "actors/enemy/EnemyManager.h"
#include "app/AppHost.h"
#include "app/BoardContent.h"
#include "app/GameBoard.h"
#include "app/LaunchChecks.h"
#include "board/BoardDialog.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "data/Analytics.h"
#include "debug/SandboxScript.h"
#include "debug/SandboxStaging.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Invoke.h"
#include "engine/text/TextLabel.h"
#include "save/ItemRules.h"

namespace kw {

namespace {

// Slots count from 0 to 4 in the code, matching ITEM_1 to ITEM_5, and are shown one higher in
// notes and in the debug line.
constexpr int kSlotCount = 5;

// Clockwise from up, as the key commands count.
constexpr DirType kDirections[8] = {DirType::UP,   DirType::UR, DirType::RIGHT, DirType::DR,
                                    DirType::DOWN, DirType::DL, DirType::LEFT,  DirType::UL};

}  // namespace

// Analytics go to the debug log.
class BoardSandbox::Analytics final : public kw::Analytics {
public:
    // Writes straight to the log and not through Note, so analytics lines do not appear in the
    // output stream of a running script. One value "id" of "3" gives "sandbox: analytics <name>
    // id=3".
    void SendEvent(const std::string& _name, const Values& _values) override {
        std::string line = "sandbox: analytics " + _name;
        for (const auto& [key, value] : _values) {
            line += " " + key + "=" + value;
        }
        engine::Log::Info(line);
    }
};

// Every dialog face the engine looks for, answered the sandbox's way: confirmations say yes,
// gacha draws nothing, a status choice takes the first that is enabled, an item confirmation takes
// or eats as the sandbox was told.
class SandboxDialog final : public engine::Component,
                            public BoardDialog::Common,
                            public BoardDialog::Notification,
                            public BoardDialog::ItemConfirmation,
                            public BoardDialog::Gacha,
                            public BoardDialog::SelectIcon {
public:
    // The word OpenDialog notes for this dialog. It is only reported: the engine reads the real
    // answer through IsYes, SelectIndex and DropItemIds, so the two have to be kept in step.
    std::string m_answer;
    // Set only by the item confirmation's Initialize. OpenDialog recognises that kind of dialog by
    // either callback being present.
    std::function<void()> m_get;
    std::function<void()> m_eat;
    std::vector<ElementData> m_elements;

    // One component serves every dialog in turn, so the leftovers of the previous one have to go
    // first. A callback left in m_get would make the next dialog pass for an item confirmation.
    void Reset() {
        m_answer = "close";
        m_get = nullptr;
        m_eat = nullptr;
        m_elements.clear();
    }
    void SetupConfirmation(int32_t, int32_t) override { m_answer = "yes"; }
    void SetupNotification(int32_t, int32_t) override { m_answer = "close"; }
    bool IsYes() const override { return true; }
    void Initialize(Type, int32_t) override { m_answer = "close"; }
    // Keeps the callbacks without choosing between them. The choice is made when the queued answer
    // runs, so m_confirm counts as it stands at that moment.
    void Initialize(int32_t, int32_t, std::function<void()> _getButtonEvent,
                    std::function<void()> _eatButtonEvent) override {
        m_get = std::move(_getButtonEvent);
        m_eat = std::move(_eatButtonEvent);
    }
    void SetGachaItemDropId(int32_t) override { m_answer = "nothing"; }
    std::vector<int32_t> DropItemIds() const override { return {}; }
    void Initialize(std::vector<ElementData> _elementDataList) override {
        // Stored before SelectIndex is called, because that reads m_elements. With the first
        // element disabled and the second enabled, the answer becomes "select 1".
        m_elements = std::move(_elementDataList);
        m_answer = "select " + std::to_string(SelectIndex());
    }
    // The index is zero-based; an empty list, or one with every element disabled, gives -1.
    int32_t SelectIndex() const override {
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (!m_elements[i].IsDisable()) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
};

// Only keeps the host and the options. m_board and m_core are not usable until Create has called
// BuildBoard.
BoardSandbox::BoardSandbox(AppHost& _host, const Options& _options)
    : m_host(_host), m_options(_options) {}

// Returns null when the content cannot be loaded, with _error handed on to the loader. The other
// overload takes content that is already loaded and does the rest of the work.
std::unique_ptr<BoardSandbox> BoardSandbox::Create(AppHost& _host, const Options& _options,
                                                   std::string* _error) {
    std::shared_ptr<BoardContent> content = BoardContent::Load(_host, _error);
    if (!content) {
        return nullptr;
    }
    return Create(_host, std::move(content), _options, _error);
}

std::unique_ptr<BoardSandbox> BoardSandbox::Create(AppHost& _host,
                                                   std::shared_ptr<BoardContent> _content,
                                                   const Options& _options, std::string* _error) {
    // A map or start that does not exist would set up an empty board: no player, no turn.
    std::string problem =
        LaunchChecks::MapStart(_content->Master(), _options.mapId, _options.startId,
                               (_host.ShippedDir() / "masterdata").string());
    if (!problem.empty()) {
        if (_error != nullptr) {
            *_error = std::move(problem);
        }
        return nullptr;
    }
    std::unique_ptr<BoardSandbox> sandbox(new BoardSandbox(_host, _options));
    // The callbacks and handlers have to be in place before the map starts, since setting it up
    // can already raise dialogs or scenarios.
    sandbox->BuildBoard(std::move(_content));
    sandbox->StartMap();
    return sandbox;
}

BoardSandbox::~BoardSandbox() {
    // Both handlers capture this and reach into the board, so they are taken off the host before
    // the board goes.
    m_host.SetKeyHandler(nullptr);
    m_host.SetFrameHandler(nullptr);
    // The board takes the sandbox's own nodes (under its root) with it.
    m_board.reset();
}

// The reference points into m_board and lives no longer than it does.
GameCore& BoardSandbox::Core() {
    return *m_core;
}

const EnemyManager& BoardSandbox::Enemies() const {
    return m_board->Enemies();
}

void BoardSandbox::BuildBoard(std::shared_ptr<BoardContent> _content) {
    // The same seed goes to the random source and into the save, and both are filled in before the
    // board is constructed from them.
    m_random.Seed(m_options.seed);
    m_analytics = std::make_unique<Analytics>();
    SaveData::Parameter& param = m_save.Param();
    param.m_mapId = m_options.mapId;
    param.m_mapStartId = m_options.startId;
    param.m_randomSeed = m_options.seed;
    m_board = std::make_unique<GameBoard>(m_host, std::move(_content), m_save, m_random,
                                          *m_analytics, m_options.clock);
    m_core = &m_board->Core();

    engine::Scene& scene = m_host.GetScene();
    engine::Node* root = &m_board->Root();
    // Finishing is queued, so the core's callback never runs inside the request that supplied it.
    m_core->SetShowAdvertisementEvent([this](FinishCallback _callback) {
        m_answers.push_back([this, _callback] {
            Note("sandbox: advertisement -> done");
            engine::Invoke(_callback);
        });
    });
    // The dialog and staging nodes hang under the board's root, which owns them. m_dialog and
    // m_staging are plain pointers that must not be used once m_board is reset.
    m_dialog = &scene.CreateNode("Dialog", root).AddComponent<SandboxDialog>();
    m_staging = &scene.CreateNode("Staging", root).AddComponent<SandboxStaging>();
    m_staging->Setup(*m_core, m_board->Master(), [this](const std::string& _line) { Note(_line); });

    // The debug line on a screen canvas above the board; a host that never draws has no use for
    // it, and laying its text out every frame is not free.
    if (m_host.Draws()) {
        BuildDebugLine(scene);
    }

    m_core->Initialize(
        [this](int32_t _mapId, int32_t _startId) {
            Note("sandbox: next map " + std::to_string(_mapId) + " start " +
                 std::to_string(_startId));
            // Raised at once, while StartMap waits in the queue: the core is still inside this
            // callback and cannot be set up again from here. Until StartMap clears the flag,
            // IsIdle stays false and the AUTO key is ignored.
            m_nextMap = true;
            m_answers.push_back([this] { StartMap(); });
            engine::Invoke(m_mapChange, _mapId, _startId);
        },
        [this](bool _blockRaycast, bool _isSelectIconIndexClear) {
            // Raised with (true, false) exactly when a turn has ended normally.
            if (_blockRaycast && !_isSelectIconIndexClear) {
                ++m_turnCount;
            }
            if (_isSelectIconIndexClear) {
                m_selected.clear();
            }
        },
        [this] {
            const AutoMode::StopReason reason = m_core->GetAutoModeData().m_stopReason;
            Note(std::string("sandbox: auto mode ended: ") + AutoMode::StopReasonText(reason));
            m_autoStopName = AutoMode::StopReasonName(reason);
            m_autoEnded = true;
            // A mode that the core ended itself is not switched on again by StartMap on the next
            // map.
            m_autoKept = false;
        },
        [this](int32_t _scenarioId, FinishCallback _callback) {
            // Two waits follow each other here: the queue delays the start of the scenario, and
            // the core's callback then waits for the staging to finish. IsIdle asks the staging as
            // well, because m_answers may already be empty while it plays.
            m_answers.push_back([this, _scenarioId, _callback] {
                m_staging->Play(_scenarioId, [this, _scenarioId, _callback] {
                    Note("sandbox: scenario " + std::to_string(_scenarioId) + " -> end");
                    engine::Invoke(_callback);
                });
            });
        },
        [this](ObjectType, int32_t _id, int32_t _param) {
            Note("sandbox: info " + std::to_string(_id) + " " + std::to_string(_param));
        },
        [this](const std::string& _name, GameCore::DialogCallback _added,
               GameCore::DialogCallback _removed) {
            OpenDialog(_name, std::move(_added), std::move(_removed));
        });

    // Installed last, because HandleKey and Frame use m_core, m_staging and the board without
    // checking them.
    m_host.SetKeyHandler([this](const engine::InputEvent& _event) { HandleKey(_event); });
    m_host.SetFrameHandler([this] { Frame(); });
}

// Places the label's upper-left corner 8 units inside that of the screen. For 720 by 1280 the
// position is (-352, 632), the wrap width 704 and the font size 720 / 36 = 20; below a width of
// 432 the size stays at 12.
void BoardSandbox::BuildDebugLine(engine::Scene& _scene) {
    engine::Node& hud = _scene.CreateNode("SandboxHud", &m_board->Root());
    hud.AddComponent<engine::Canvas>();
    m_line = hud.CreateChild("DebugLine");
    const float width = static_cast<float>(m_host.GetRenderer().Width());
    const float height = static_cast<float>(m_host.GetRenderer().Height());
    m_line->SetLocalPosition(-0.5f * width + 8.0f, 0.5f * height - 8.0f);
    m_line->SetSize(width - 16.0f, 0.0f);
    m_line->SetPivot({0.0f, 1.0f});
    auto& label = m_line->AddComponent<engine::TextLabel>();
    label.SetAlignment(engine::TextLabel::Alignment::UPPER_LEFT);
    label.SetFontSize(std::max(12.0f, width / 36.0f));
    label.SetWrapWidth(width - 16.0f);
}

void BoardSandbox::StartMap() {
    m_nextMap = false;
    // Set before the call, so that a set-up finishing inside it still leaves the flag false. Set
    // afterwards, it would stay true and IsIdle would never hold again.
    m_settingUp = true;
    m_board->StartMap(nullptr, [this] {
        m_settingUp = false;
        // As the game screen does, the key's wish switches the mode on again on the new map
        // (with the path and steps left from the last one), once the set-up has returned.
        if (m_autoKept) {
            m_answers.push_back([this] { m_core->SetupAutoMode(true); });
        }
    });
}

// The key's wish is kept in m_autoKept, which carries the mode over to the next map. SetAutoMode
// alone leaves that wish as it is.
void BoardSandbox::ToggleAutoMode() {
    m_autoKept = !IsAutoMode();
    SetAutoMode(m_autoKept);
}

void BoardSandbox::SetAutoMode(bool _isAuto) {
    // Cleared before the core is called: a mode that ends at once raises its callback during
    // SetupAutoMode, and clearing later would wipe that result.
    m_autoEnded = false;
    m_core->SetupAutoMode(_isAuto);
}

bool BoardSandbox::IsAutoMode() const {
    return m_core->GetAutoModeData().m_isAuto;
}

// The _added callback lets the engine fill in the dialog through the interface it expects, and
// _removed hands it the same component again to read the answer from. Reset has to come before
// _added, or it would erase what was just set up.
void BoardSandbox::OpenDialog(const std::string& _name,
                              std::function<void(engine::Component*)> _added,
                              std::function<void(engine::Component*)> _removed) {
    m_dialog->Reset();
    engine::Invoke(_added, m_dialog);
    // Answered on a later frame, as a player would: the engine is still inside its request.
    m_answers.push_back([this, _name, _removed] {
        std::string answer = m_dialog->m_answer;
        if (m_dialog->m_get || m_dialog->m_eat) {
            // Eating needs both the request and an eat callback; without the callback the item is
            // taken. The request lasts for one item confirmation: with EAT set, two in a row
            // answer "eat" and then "take", while other dialogs leave it untouched.
            const bool eat = m_confirm == Confirm::EAT && m_dialog->m_eat;
            answer = eat ? "eat" : "take";
            engine::Invoke(eat ? m_dialog->m_eat : m_dialog->m_get);
            m_confirm = Confirm::TAKE;
        }
        Note("sandbox: dialog " + _name + " -> " + answer);
        engine::Invoke(_removed, m_dialog);
    });
}

// m_out is set only while RunScript is playing, so outside a script the line goes to the log
// alone.
void BoardSandbox::Note(const std::string& _line) {
    engine::Log::Info(_line);
    if (m_out != nullptr) {
        *m_out << _line << "\n";
    }
}

void BoardSandbox::Frame() {
    // One stand-in answer a frame; the next may be queued by this one.
    if (!m_answers.empty()) {
        // Moved out and popped before it runs, so the queue no longer holds this answer when it
        // adds another or leads to a check of IsIdle.
        auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer();
    }
    RefreshLine();
}

// Each condition covers a gap left by the others: a map being set up or about to change, an
// unanswered request, a scenario playing, and a phase of the core still running, for which its
// index is not negative.
bool BoardSandbox::IsIdle() const {
    return !m_settingUp && !m_nextMap && m_answers.empty() && !m_staging->IsPlaying() &&
           m_core->PhaseIndex() < 0;
}

// Idleness is tested before each frame, so a board already at rest runs none, and once more after
// the last frame. With _maxFrames at 0 or below it only reports the current state.
bool BoardSandbox::RunUntilIdle(int _maxFrames) {
    for (int frame = 0; frame < _maxFrames; ++frame) {
        if (IsIdle()) {
            return true;
        }
        m_host.RunFrame();
    }
    return IsIdle();
}

void BoardSandbox::HandleKey(const engine::InputEvent& _event) {
    if (_event.command == engine::KeyCommand::TURN) {
        // Handled ahead of the filter below, because the release of this key matters too: it ends
        // the hold.
        m_turnHeld = _event.type == engine::InputEvent::Type::COMMAND_DOWN;
        return;
    }
    if (_event.type != engine::InputEvent::Type::COMMAND_DOWN) {
        return;
    }
    const bool turn = _event.turnHeld || m_turnHeld;
    const int direction = engine::MoveDirection(_event.command);
    if (direction >= 0) {
        Step(direction, turn);
        return;
    }
    switch (_event.command) {
        case engine::KeyCommand::ATTACK:
            // E and X are moves on the keyboard (QEZC), so eating and dropping ride on Shift.
            if (turn) {
                Drop();
            } else {
                Attack();
            }
            break;
        case engine::KeyCommand::ITEM_1:
        case engine::KeyCommand::ITEM_2:
        case engine::KeyCommand::ITEM_3:
        case engine::KeyCommand::ITEM_4:
        case engine::KeyCommand::ITEM_5: {
            const int slot =
                static_cast<int>(_event.command) - static_cast<int>(engine::KeyCommand::ITEM_1);
            if (turn) {
                m_lastSlot = slot;
                Eat();
            } else {
                ToggleSlot(slot);
            }
            break;
        }
        case engine::KeyCommand::MENU:
            Drop();
            break;
        case engine::KeyCommand::AUTO:
            // A map still being set up has no exit to walk to yet: the mode would end at once.
            if (!m_settingUp && !m_nextMap) {
                ToggleAutoMode();
            }
            break;
        case engine::KeyCommand::BACK:
            m_host.Quit();
            break;
        default:
            break;
    }
}

// The direction indexes kDirections, so 2 is right and anything outside 0 to 7 is refused before
// the array is read. When GetMoveParam yields no move, nothing is sent to the core.
void BoardSandbox::Step(int _direction, bool _turn) {
    if (!IsIdle() || _direction < 0 || _direction > 7) {
        return;
    }
    using SpeedType = GameCommonFunc::MoveParam::SpeedType;
    const auto move = m_board->Common().GetMoveParam(kDirections[_direction],
                                                     _turn ? SpeedType::STOP : SpeedType::LOW);
    if (move) {
        m_core->DragEvent(*move);
    }
}

// A second press on a chosen slot takes it out again and passes -1, which is no slot. Chosen slots
// keep the order of pressing: slot 2 and then slot 0 give {2, 0}, and Attack passes them on in
// that order.
void BoardSandbox::ToggleSlot(int _slot) {
    if (_slot < 0 || _slot >= kSlotCount || SlotItem(_slot) == nullptr) {
        return;
    }
    const auto found = std::find(m_selected.begin(), m_selected.end(), _slot);
    if (found != m_selected.end()) {
        m_selected.erase(found);
        m_core->OnActionItemButtonPressed(-1);
        return;
    }
    // As on the item bar: a use that would cost the last life cannot be chosen.
    const SaveData::Parameter::Item* item = SlotItem(_slot);
    if (!ItemRules::IsUseAffordable(item->m_itemId, item->m_param, m_save.Param().m_life)) {
        Note("sandbox: slot " + std::to_string(_slot + 1) +
             " refused: its use would cost the last life");
        return;
    }
    m_selected.push_back(_slot);
    m_lastSlot = _slot;
    // Shows the item's reach, as pressing its bar button does.
    m_core->OnActionItemButtonPressed(_slot);
}

void BoardSandbox::Attack() {
    if (!IsIdle()) {
        return;
    }
    // The selection is emptied before the core receives the list, so a callback that clears
    // m_selected during the attack cannot touch it. An empty list is sent as well, for an attack
    // without items.
    std::vector<int32_t> indexes = std::exchange(m_selected, {});
    m_core->OnAttackButtonPressed(indexes);
}

// Only records with m_boxIndex at -1 are matched to slots. The pointer leads into the save's item
// list, so it must not be kept across a command that changes the bag.
const SaveData::Parameter::Item* BoardSandbox::SlotItem(int32_t _slot) const {
    for (const auto& item : m_save.Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _slot) {
            return &item;
        }
    }
    return nullptr;
}

// The slot touched last decides, and if it is empty the result is null with no search elsewhere.
// Only with m_lastSlot at -1 does the lowest filled slot count: items in slots 1 and 3 give slot
// 1.
const SaveData::Parameter::Item* BoardSandbox::SelectedItem() const {
    const auto at = [this](int32_t _slot) { return SlotItem(_slot); };
    if (m_lastSlot >= 0) {
        return at(m_lastSlot);
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (const auto* item = at(slot)) {
            return item;
        }
    }
    return nullptr;
}

// Despite its name it removes nothing from the bag: it copies the record and clears the selection,
// and the core's command does the rest. With no item or a busy board it returns nothing and leaves
// the selection alone.
std::optional<SaveData::Parameter::Item> BoardSandbox::TakeSelectedItem() {
    const SaveData::Parameter::Item* item = SelectedItem();
    if (item == nullptr || !IsIdle()) {
        return std::nullopt;
    }
    // A copy: the command changes the bag the record lives in.
    const SaveData::Parameter::Item copy = *item;
    m_lastSlot = -1;
    m_selected.clear();
    return copy;
}

// True means that the command went to the core, not that its effects are over; those play out in
// later frames.
bool BoardSandbox::Eat() {
    const auto item = TakeSelectedItem();
    if (item) {
        m_core->ItemEatEvent(*item);
    }
    return item.has_value();
}

bool BoardSandbox::EatSlot(int _slot) {
    // Checked before m_lastSlot is changed, so a bad or empty slot does not disturb what the next
    // command would pick.
    if (_slot < 0 || _slot >= kSlotCount || SlotItem(_slot) == nullptr) {
        return false;
    }
    m_lastSlot = _slot;
    return Eat();
}

bool BoardSandbox::DropSlot(int _slot) {
    if (_slot < 0 || _slot >= kSlotCount || SlotItem(_slot) == nullptr) {
        return false;
    }
    m_lastSlot = _slot;
    return Drop();
}

bool BoardSandbox::Drop() {
    const auto item = TakeSelectedItem();
    if (item) {
        m_core->ItemDropEvent(*item);
    }
    return item.has_value();
}

// A typical line reads "life 30/50  map 3  turn 0  status -  bag 12 L2[1]": item 12 at level 2
// with list index 0. An empty status list or bag shows as "-", and an item for which FindLevel
// finds nothing has no level part.
std::string BoardSandbox::DebugLine() const {
    const SaveData::Parameter& param = m_save.Param();
    std::ostringstream line;
    // The run's turns as the save counts them: auto turns too, dungeon maps only.
    line << "life " << param.m_life << "/" << param.m_lifeMax << "  map " << param.m_mapId
         << "  turn " << std::max(param.m_dungeonRecode.m_totalTurn, 0) << "  status";
    if (param.m_playerStatuses.empty()) {
        line << " -";
    }
    for (const auto& status : param.m_playerStatuses) {
        line << " " << status.m_id << "(" << status.m_limitTurn << ")";
    }
    line << "  bag";
    if (param.m_userItems.empty()) {
        line << " -";
    }
    for (const auto& item : param.m_userItems) {
        line << " " << item.m_itemId;
        if (const auto* level = ItemRules::FindLevel(item.m_itemId, item.m_param)) {
            line << " L" << level->Level();
        }
        line << "[" << item.m_listIndex + 1 << "]";
    }
    if (!m_selected.empty()) {
        line << "  selected";
        for (const int32_t slot : m_selected) {
            line << " " << slot + 1;
        }
    }
    if (IsAutoMode()) {
        line << "  auto";
    }
    return line.str();
}

void BoardSandbox::RefreshLine() {
    // No label exists when the host does not draw.
    if (m_line == nullptr) {
        return;
    }
    std::string line = DebugLine();
    // Runs every frame, so the label's text is set only when it has really changed.
    if (line == m_shownLine) {
        return;
    }
    m_shownLine = std::move(line);
    if (auto* label = m_line->GetComponent<engine::TextLabel>()) {
        label->SetText(m_shownLine);
    }
}

int BoardSandbox::RunScript(const std::filesystem::path& _file, std::ostream& _out,
                            std::ostream& _err) {
    // Notes go to _out for the length of the script, and the previous stream is put back
    // afterwards because _out belongs to the caller. The closing "ok" line appears only for status
    // 0; other values are returned as the script gave them.
    std::ostream* previous = std::exchange(m_out, &_out);
    const int status = SandboxScript(*this).Play(_file, _err);
    m_out = previous;
    if (status == 0) {
        _out << "sandbox: " << _file.string() << ": ok (" << DebugLine() << ")\n";
    }
    return status;
}

}  // namespace kw
