#include "debug/BoardSandbox.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "actors/enemy/EnemyManager.h"
#include "actors/gimmick/GimmickManager.h"
#include "actors/item/ItemManager.h"
#include "actors/item/ItemRules.h"
#include "actors/minor/MinorManager.h"
#include "actors/player/PlayerManager.h"
#include "app/AppBoardSound.h"
#include "app/AppHost.h"
#include "app/AppWidgets.h"
#include "app/BundleData.h"
#include "app/SoundSystem.h"
#include "board/BoardDialog.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "data/Analytics.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "debug/SandboxScript.h"
#include "debug/SandboxStaging.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/FrameLoop.h"
#include "engine/Invoke.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Package.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TaskOwner.h"
#include "engine/TextLabel.h"
#include "map/MapManager.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace {

constexpr std::int64_t kMaxLoadFrames = 100000;
constexpr int kSlotCount = 5;

// Clockwise from up, as the key commands count.
constexpr DirType kDirections[8] = {DirType::UP,   DirType::UR, DirType::RIGHT, DirType::DR,
                                    DirType::DOWN, DirType::DL, DirType::LEFT,  DirType::UL};

std::shared_ptr<engine::Package> Open(const std::filesystem::path& _file, std::string* _error) {
    engine::PackageOpenResult opened = engine::Package::OpenFile(_file.string());
    if (!opened.package) {
        *_error = opened.error;
    }
    return opened.package;
}

}  // namespace

// Analytics go to the debug log.
class BoardSandbox::Analytics final : public kw::Analytics {
public:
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
    std::string m_answer;
    std::function<void()> m_get;
    std::function<void()> m_eat;
    std::vector<ElementData> m_elements;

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
    void Initialize(int32_t, int32_t, std::function<void()> _getButtonEvent,
                    std::function<void()> _eatButtonEvent) override {
        m_get = std::move(_getButtonEvent);
        m_eat = std::move(_eatButtonEvent);
    }
    void SetGachaItemDropId(int32_t) override { m_answer = "nothing"; }
    std::vector<int32_t> DropItemIds() const override { return {}; }
    void Initialize(std::vector<ElementData> _elementDataList) override {
        m_elements = std::move(_elementDataList);
        m_answer = "select " + std::to_string(SelectIndex());
    }
    int32_t SelectIndex() const override {
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (!m_elements[i].IsDisable()) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }
};

struct BoardSandbox::Content {
    MasterData master;
    BundleData bundle;
    SpriteAnimData sprites;
    engine::TemplateLibrary templates;
    std::unique_ptr<SoundSystem> sound;
    std::unique_ptr<AppBoardSound> boardSound;

    std::string Load(AppHost& _host);
};

BoardSandbox::BoardSandbox(AppHost& _host, std::shared_ptr<Content> _content,
                           const Options& _options)
    : m_host(_host),
      m_options(_options),
      m_content(std::move(_content)),
      m_master(&m_content->master),
      m_bundle(&m_content->bundle),
      m_sprites(&m_content->sprites),
      m_templates(m_content->templates) {}

std::shared_ptr<BoardSandbox::Content> BoardSandbox::LoadContent(AppHost& _host,
                                                                 std::string* _error) {
    auto content = std::make_shared<Content>();
    const std::string error = content->Load(_host);
    if (!error.empty()) {
        if (_error != nullptr) {
            *_error = error;
        }
        return nullptr;
    }
    return content;
}

std::unique_ptr<BoardSandbox> BoardSandbox::Create(AppHost& _host, const Options& _options,
                                                   std::string* _error) {
    std::shared_ptr<Content> content = LoadContent(_host, _error);
    if (!content) {
        return nullptr;
    }
    return Create(_host, std::move(content), _options, _error);
}

std::unique_ptr<BoardSandbox> BoardSandbox::Create(AppHost& _host,
                                                   std::shared_ptr<Content> _content,
                                                   const Options& _options, std::string* _error) {
    std::unique_ptr<BoardSandbox> sandbox(new BoardSandbox(_host, std::move(_content), _options));
    const std::string error = sandbox->BuildBoard();
    if (!error.empty()) {
        if (_error != nullptr) {
            *_error = error;
        }
        return nullptr;
    }
    sandbox->StartMap();
    return sandbox;
}

BoardSandbox::~BoardSandbox() {
    m_host.SetKeyHandler(nullptr);
    m_host.SetFrameHandler(nullptr);
    if (m_root != nullptr) {
        m_root->SetActive(false);
        m_root->Destroy();
        // The board's nodes go at the end of the frame; they must not outlive the services.
        m_host.Loop().RunFrame();
    }
    GameCommonFunc::SetInstance(nullptr);
    GameServices::SetMaster(nullptr);
    GameServices::SetSave(nullptr);
    GameServices::SetRandom(nullptr);
    GameServices::SetAnalytics(nullptr);
    SpriteAnimData::Install(nullptr);
}

std::string BoardSandbox::Content::Load(AppHost& _host) {
    const std::filesystem::path& dir = _host.ShippedDir();
    std::string error;

    auto masterPackage = Open(dir / "masterdata", &error);
    if (!masterPackage) {
        return error;
    }
    bool succeeded = false;
    bool failed = false;
    {
        engine::TaskOwner owner;
        _host.Loop().Start(owner, master.Load(
                                      masterPackage, [&succeeded] { succeeded = true; },
                                      [&failed] { failed = true; }));
        _host.Loop().RunUntil([&] { return succeeded || failed; }, kMaxLoadFrames);
    }
    if (!succeeded) {
        return (dir / "masterdata").string() + ": " +
               (failed ? master.LastError() : "the master data did not finish loading");
    }

    auto bundlePackage = Open(dir / BundleData::kPackageName, &error);
    if (!bundlePackage) {
        return error;
    }
    AppWidgets::Register(templates);
    error = bundle.LoadNow(bundlePackage, _host.GetRenderer(), _host.Drawer(), templates);
    if (!error.empty()) {
        return error;
    }

    auto spritePackage = Open(dir / BundleData::kSpritePackageName, &error);
    if (!spritePackage) {
        return error;
    }
    error = BundleData::LoadSprites(spritePackage, _host.GetRenderer(), sprites);
    if (!error.empty()) {
        return error;
    }

    // Sound is a nicety here: without its package the board is silent.
    if (auto soundPackage = Open(dir / "sounddata", &error)) {
        std::error_code ignored;  // an unwritable folder shows up as the sound's own error
        std::filesystem::create_directories(_host.DataDir(), ignored);
        sound = std::make_unique<SoundSystem>(_host.Audio(), _host.DataDir());
        bool loaded = false;
        bool refused = false;
        {
            engine::TaskOwner owner;
            _host.Loop().Start(owner, sound->Load(
                                          soundPackage, [&loaded] { loaded = true; },
                                          [&refused] { refused = true; }));
            _host.Loop().RunUntil([&] { return loaded || refused; }, kMaxLoadFrames);
        }
        if (loaded) {
            boardSound = std::make_unique<AppBoardSound>(*sound);
        } else {
            engine::Log::Warn("sandbox: no sound (sounddata did not load)");
        }
    } else {
        engine::Log::Warn("sandbox: no sound: " + error);
    }
    return {};
}

std::string BoardSandbox::BuildBoard() {
    m_random.Seed(m_options.seed);
    m_analytics = std::make_unique<Analytics>();
    m_common = std::make_unique<GameCommonFunc>(m_bundle->PriorityGrid());
    GameServices::SetRandom(&m_random);
    GameServices::SetSave(&m_save);
    GameServices::SetMaster(m_master);
    GameServices::SetAnalytics(m_analytics.get());
    GameCommonFunc::SetInstance(m_common.get());
    SpriteAnimData::Install(m_sprites);

    SaveData::Parameter& param = m_save.Param();
    param.m_mapId = m_options.mapId;
    param.m_mapStartId = m_options.startId;
    param.m_randomSeed = m_options.seed;
    if (param.m_lifeMax < 0) {
        // A sandbox runs with whatever content it is given: a missing or unusable
        // maximum still gives the player some life.
        int32_t lifeMax = CommonSettingData::IntSetting(m_master->CommonSettingData(),
                                                        CommonSettingData::KeyDefaultPlayerLifeMax,
                                                        "BoardSandbox", 30);
        if (lifeMax < 1) {
            lifeMax = 30;
        }
        param.m_lifeMax = lifeMax;
        param.m_life = lifeMax;
    }

    engine::Scene& scene = m_host.GetScene();
    m_root = &scene.CreateNode("BoardSandbox");
    for (const int layer : {engine::Layers::MAIN_CENTER, engine::Layers::MAIN_MASK_LAYER,
                            engine::Layers::MAIN_MASK}) {
        engine::Node& node = scene.CreateNode("Camera" + std::to_string(layer), m_root);
        auto& camera = node.AddComponent<engine::Camera>();
        camera.SetCullingMask(engine::Layers::Mask(layer));
        camera.SetDepth(static_cast<float>(layer));
        camera.SetOrthographicSize(GameCore::kDefaultCameraSize);
        // Only the bottom camera clears; the others draw over it.
        camera.SetClearsBackground(layer == engine::Layers::MAIN_CENTER);
    }
    auto boardNode = [&](const std::string& _name) -> engine::Node& {
        engine::Node& node = scene.CreateNode(_name, m_root);
        node.SetLayer(engine::Layers::MAIN_CENTER);
        return node;
    };
    engine::Node& front = boardNode("Front");
    engine::Node& center = boardNode("Center");
    engine::Node& center2 = boardNode("Center2");
    // Effects come from the bundle's "GameEffect" template, one more whenever all are busy.
    m_common->SetupEffectPool(boardNode("Effects"), &m_templates, "GameEffect");

    m_map = &boardNode("Map").AddComponent<MapManager>();
    m_map->SetMapTileSprite(m_bundle->MapTile());
    m_player = &boardNode("Player").AddComponent<PlayerManager>();
    m_player->SetObjectTemplate(m_templates, "Player");
    m_player->SetContentTransforms(&boardNode("PlayerSS"), &boardNode("PlayerUI"));
    m_items = &boardNode("Item").AddComponent<ItemManager>();
    m_items->SetObjectTemplate(m_templates, "Item");
    m_items->SetContentTransforms(&boardNode("ItemSS"), &boardNode("ItemUI"));
    auto* minor = &boardNode("Minor").AddComponent<MinorManager>();
    minor->SetObjectTemplate(m_templates, "Minor");
    minor->SetContentTransforms(&boardNode("MinorSS"), &boardNode("MinorUI"));
    m_enemies = &boardNode("Enemy").AddComponent<EnemyManager>();
    m_enemies->SetObjectTemplate(m_templates, "Enemy");
    m_enemies->SetContentTransforms(&boardNode("EnemySS"), &boardNode("EnemyUI"));
    auto* gimmick = &boardNode("Gimmick").AddComponent<GimmickManager>();
    gimmick->SetObjectTemplate(m_templates, "Gimmick");
    gimmick->SetContentTransforms(&boardNode("GimmickSS"), &boardNode("GimmickUI"));

    m_core = &scene.CreateNode("GameCore", m_root).AddComponent<GameCore>();
    m_core->SetManager(ObjectType::MAP, m_map);
    m_core->SetManager(ObjectType::PLAYER, m_player);
    m_core->SetManager(ObjectType::MINOR, minor);
    m_core->SetManager(ObjectType::ENEMY, m_enemies);
    m_core->SetManager(ObjectType::GIMMICK, gimmick);
    m_core->SetManager(ObjectType::ITEM, m_items);
    m_core->SetContentTransforms(&front, &center, &center2);
    m_core->SetShowAdvertisementEvent([this](FinishCallback _callback) {
        m_answers.push_back([this, _callback] {
            Note("sandbox: advertisement -> done");
            engine::Invoke(_callback);
        });
    });
    m_dialog = &scene.CreateNode("Dialog", m_root).AddComponent<SandboxDialog>();
    m_staging = &scene.CreateNode("Staging", m_root).AddComponent<SandboxStaging>();
    m_staging->Setup(*m_core, *m_master, [this](const std::string& _line) { Note(_line); });

    // The debug line on a screen canvas above the board; a host that never draws has no use for
    // it, and laying its text out every frame is not free.
    if (m_host.Draws()) {
        BuildDebugLine(scene);
    }

    m_core->Initialize(
        [this](int32_t _mapId, int32_t _startId) {
            Note("sandbox: next map " + std::to_string(_mapId) + " start " +
                 std::to_string(_startId));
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
            Note("sandbox: auto mode ended");
            m_autoEnded = true;
            m_autoKept = false;
        },
        [this](int32_t _scenarioId, FinishCallback _callback) {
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

    m_host.SetKeyHandler([this](const engine::InputEvent& _event) { HandleKey(_event); });
    m_host.SetFrameHandler([this] { Frame(); });
    return {};
}

void BoardSandbox::BuildDebugLine(engine::Scene& _scene) {
    engine::Node& hud = _scene.CreateNode("SandboxHud", m_root);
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
    m_settingUp = true;
    m_core->Setup(nullptr, [this] {
        m_settingUp = false;
        // As the game screen does, the key's wish switches the mode on again on the new map
        // (with the path and steps left from the last one), once the set-up has returned.
        if (m_autoKept) {
            m_answers.push_back([this] { m_core->SetupAutoMode(true); });
        }
    });
}

void BoardSandbox::ToggleAutoMode() {
    m_autoKept = !IsAutoMode();
    SetAutoMode(m_autoKept);
}

void BoardSandbox::SetAutoMode(bool _isAuto) {
    m_autoEnded = false;
    m_core->SetupAutoMode(_isAuto);
}

bool BoardSandbox::IsAutoMode() const {
    return m_core->GetAutoModeData().m_isAuto;
}

void BoardSandbox::OpenDialog(const std::string& _name,
                              std::function<void(engine::Component*)> _added,
                              std::function<void(engine::Component*)> _removed) {
    m_dialog->Reset();
    engine::Invoke(_added, m_dialog);
    // Answered on a later frame, as a player would: the engine is still inside its request.
    m_answers.push_back([this, _name, _removed] {
        std::string answer = m_dialog->m_answer;
        if (m_dialog->m_get || m_dialog->m_eat) {
            const bool eat = m_confirm == Confirm::EAT && m_dialog->m_eat;
            answer = eat ? "eat" : "take";
            engine::Invoke(eat ? m_dialog->m_eat : m_dialog->m_get);
            m_confirm = Confirm::TAKE;
        }
        Note("sandbox: dialog " + _name + " -> " + answer);
        engine::Invoke(_removed, m_dialog);
    });
}

void BoardSandbox::Note(const std::string& _line) {
    engine::Log::Info(_line);
    if (m_out != nullptr) {
        *m_out << _line << "\n";
    }
}

void BoardSandbox::Frame() {
    // One stand-in answer a frame; the next may be queued by this one.
    if (!m_answers.empty()) {
        auto answer = std::move(m_answers.front());
        m_answers.pop_front();
        answer();
    }
    RefreshLine();
}

bool BoardSandbox::IsIdle() const {
    return !m_settingUp && !m_nextMap && m_answers.empty() && !m_staging->IsPlaying() &&
           m_core->PhaseIndex() < 0;
}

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

void BoardSandbox::Step(int _direction, bool _turn) {
    if (!IsIdle() || _direction < 0 || _direction > 7) {
        return;
    }
    using SpeedType = GameCommonFunc::MoveParam::SpeedType;
    const auto move =
        m_common->GetMoveParam(kDirections[_direction], _turn ? SpeedType::STOP : SpeedType::LOW);
    if (move) {
        m_core->DragEvent(*move);
    }
}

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
    std::vector<int32_t> indexes = std::exchange(m_selected, {});
    m_core->OnAttackButtonPressed(indexes);
}

const SaveData::Parameter::Item* BoardSandbox::SlotItem(int32_t _slot) const {
    for (const auto& item : m_save.Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _slot) {
            return &item;
        }
    }
    return nullptr;
}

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

bool BoardSandbox::Eat() {
    const auto item = TakeSelectedItem();
    if (item) {
        m_core->ItemEatEvent(*item);
    }
    return item.has_value();
}

bool BoardSandbox::Drop() {
    const auto item = TakeSelectedItem();
    if (item) {
        m_core->ItemDropEvent(*item);
    }
    return item.has_value();
}

std::string BoardSandbox::DebugLine() const {
    const SaveData::Parameter& param = m_save.Param();
    std::ostringstream line;
    line << "life " << param.m_life << "/" << param.m_lifeMax << "  map " << param.m_mapId
         << "  turn " << m_turnCount << "  status";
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
    if (m_line == nullptr) {
        return;
    }
    std::string line = DebugLine();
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
    std::ostream* previous = std::exchange(m_out, &_out);
    const int status = SandboxScript(*this).Play(_file, _err);
    m_out = previous;
    if (status == 0) {
        _out << "sandbox: " << _file.string() << ": ok (" << DebugLine() << ")\n";
    }
    return status;
}

}  // namespace kw
