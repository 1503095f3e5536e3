#include "app/FrameKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/BoardContent.h"
#include "app/GameBoard.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "board/GameCore.h"
#include "content/ContentBuilder.h"
#include "data/GameServices.h"
#include "data/Settings.h"
#include "data/VersionData.h"
#include "dialogs/CommonDialog.h"
#include "engine/input/InputEvent.h"
#include "engine/tasks/FrameLoop.h"
#include "support/PngPixels.h"
#include "engine/tasks/Invoke.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimData.h"

namespace kwtest {

namespace fs = std::filesystem;

namespace {

const char* kScriptHeader = "Command,Param1,Param2,Param3\n";

}  // namespace

const FrameContent& FrameContent::Get() {
    static const FrameContent content;
    return content;
}

FrameContent::FrameContent() : m_content(std::make_unique<FixtureContent>()) {
    const FixtureContent& c = *m_content;
    c.Append("LocalizeData.csv",
             "95104,<color=#ff6060>赤</color>い火,A <color=#ff6060>red</color> fire,"
             "<color=#ff6060>红</color>火\n");
    c.Append("ScenarioInfoData.csv",
             "95101,true,true,-1,-1\n95102,true,false,-1,-1\n95103,true,true,-1,-1\n"
             "95104,true,false,-1,-1\n95105,true,false,-1,-1\n95106,true,false,-1,-1\n"
             "95107,true,false,-1,-1\n");
    c.Write("ScenarioData/95101.csv", std::string(kScriptHeader) +
                                          "start,setup\n"
                                          "message,2,#ffffff,7001\n"
                                          "message,2,#ffffff,7002\n"
                                          "wait,command\n"
                                          "end\n");
    c.Write("ScenarioData/95102.csv",
            std::string(kScriptHeader) + "start\nwait,time,1.5\nwait,time,0.25\nend\n");
    c.Write("ScenarioData/95103.csv", std::string(kScriptHeader) +
                                          "start\n"
                                          "message,2,#ffffff,7001\n"
                                          "message,2,#ffffff,7002\n"
                                          "message,3,#ffffff,7003\n"
                                          "wait,command\n"
                                          "message,2,#ffffff,7001\n"
                                          "wait,command\n"
                                          "end\n");
    c.Write("ScenarioData/95104.csv",
            std::string(kScriptHeader) + "start\nmessage,2,#ffffff,95104\nwait,command\nend\n");
    c.Write("ScenarioData/95105.csv",
            std::string(kScriptHeader) + "start\nmessage,2,notacolour,abc\nwait,command\nend\n");
    c.Write("ScenarioData/95106.csv", std::string(kScriptHeader) + "start\nbgm,stop\nend\n");
    c.Write("ScenarioData/95107.csv", std::string(kScriptHeader) +
                                          "start,setup\n"
                                          "ss,once,other_title,0\n"
                                          "core,player,move,0,5,6,0.5\n"
                                          "camera,shake,8,0.5\n"
                                          "tutorial,3,true\n"
                                          "wait,command\n"
                                          "end,setup\n");
    // Gacha tables: three equal weights, and three sure draws from two uneven ones.
    c.Append("ItemDropData.csv", "95301,1,1,100,10,1,11,1,12,1\n95302,3,3,100,10,1234,11,8766\n");
    // Map 64: an open room with the player on (5, 5) above the gacha tree on (5, 6).
    c.AddOpenRoom(64, "Frame_Gacha", "0,PLAYER_BASIC,1,5,5\n0,MINOR_BASIC,1,5,6\n");
    // A floor where the first step to the right lands on an edible item (level table 3).
    c.AddOpenRoom(95, "FrameKit_Item", "0,PLAYER_BASIC,1,5,5\n0,ITEM_BASIC,11,6,5\n");
    m_shipped = c.Shipped();
    m_storage = c.Path() / "storage";
    kw::ContentBuilder::Build(c.Source(), m_shipped, kw::ContentBuilder::ALL, m_storage);
}

FrameGame::FrameGame() : FrameGame(Options{}) {}

FrameGame::FrameGame(Options _options) : m_options(std::move(_options)) {
    const FrameContent& content = FrameContent::Get();
    m_dataDir = m_options.dataDir.empty() ? m_dir.Path() / "data" : m_options.dataDir;
    const fs::path folder = m_storage.Path() / "Release_Android";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(content.Storage() / "Release_Android")) {
        const fs::path target = folder / entry.path().filename();
        if (entry.path().filename() == "versiondata") {
            fs::copy_file(entry.path(), target);
        } else {
            fs::create_symlink(entry.path(), target);
        }
    }
    if (m_options.start) {
        std::string error;
        EXPECT_TRUE(Start(&error)) << error;
    }
}

FrameGame::~FrameGame() {
    m_app.reset();
    m_host.reset();
}

bool FrameGame::Start(std::string* _error) {
    kw::AppHost::Options host;
    host.headless = true;
    // Unless a test takes pictures nobody looks: the frames run the game without drawing it.
    host.draw = m_options.draw;
    host.shippedDir =
        m_options.shippedDir.empty() ? FrameContent::Get().Shipped() : m_options.shippedDir;
    host.dataDir = m_dataDir;
    std::string error;
    m_host = kw::AppHost::Create(host, &error);
    if (!m_host) {
        *_error = error;
        return false;
    }
    const kw::Settings settings = kw::Settings::Load(
        m_host->ShippedDir(), [](const char*) -> const char* { return nullptr; },
        {{"storage", "file://" + m_storage.Path().string()}}, &error);
    if (!error.empty()) {
        *_error = error;
        return false;
    }
    m_app = kw::Application::Create(*m_host, settings, &error);
    if (!m_app) {
        *_error = error;
        return false;
    }
    return true;
}

kw::GeneralRoot& FrameGame::Root() {
    return m_app->Root();
}

kw::SceneRoot& FrameGame::Scenes() {
    return *m_app->Scenes();
}

fs::path FrameGame::StorageObject(const std::string& _name) const {
    return m_storage.Path() / "Release_Android" / _name;
}

void FrameGame::Frame() {
    m_host->RunFrame();
}

bool FrameGame::RunUntil(const std::function<bool()>& _pred, int _maxFrames) {
    for (int frame = 0; frame < _maxFrames; ++frame) {
        if (_pred()) {
            return true;
        }
        if (m_host->QuitRequested()) {
            return _pred();
        }
        m_host->RunFrame();
    }
    return _pred();
}

bool FrameGame::RunUntilTitle(int _maxFrames) {
    return m_app->RunUntilTitle(_maxFrames);
}

std::string FrameGame::Top() const {
    return m_app->TopName();
}

kw::SceneBase* FrameGame::WaitForTop(const std::string& _name, int _maxFrames) {
    auto ready = [&] { return Top() == _name && !Root().IsForeMostRayCast(); };
    return RunUntil(ready, _maxFrames) ? m_app->Top() : nullptr;
}

kw::CommonDialog* FrameGame::WaitForDialog(int _maxFrames) {
    kw::CommonDialog* dialog = nullptr;
    RunUntil(
        [&] {
            dialog = dynamic_cast<kw::CommonDialog*>(m_app->Top());
            return dialog != nullptr && !m_answered.IsAlive() && !Scenes().IsChanging() &&
                   !Root().IsForeMostRayCast();
        },
        _maxFrames);
    return dialog != nullptr && !m_answered.IsAlive() && !Scenes().IsChanging() ? dialog : nullptr;
}

std::string FrameGame::AnswerDialog(const std::function<void()>& _before, int _maxFrames) {
    kw::CommonDialog* dialog = WaitForDialog(_maxFrames);
    if (dialog == nullptr) {
        return {};
    }
    const std::string message = dialog->MessageText();
    m_answered = engine::WeakRef<kw::CommonDialog>(dialog);
    if (_before) {
        _before();
    }
    Press(engine::KeyCommand::ATTACK);
    return message;
}

void FrameGame::Press(engine::KeyCommand _command) {
    engine::InputEvent event;
    event.type = engine::InputEvent::Type::COMMAND_DOWN;
    event.command = _command;
    m_app->HandleKey(event);
}

namespace {

engine::InputEvent Pointer(engine::InputEvent::Type _type, float _canvasX, float _canvasY,
                           bool _pressed) {
    // The picture is the reference canvas at half size.
    engine::InputEvent event;
    event.type = _type;
    event.x = 270.0f + _canvasX * 0.5f;
    event.y = 480.0f - _canvasY * 0.5f;
    event.pressed = _pressed;
    return event;
}

}  // namespace

void FrameGame::Tap(float _canvasX, float _canvasY) {
    using Type = engine::InputEvent::Type;
    m_host->PushInput(Pointer(Type::POINTER_DOWN, _canvasX, _canvasY, true));
    m_host->PushInput(Pointer(Type::POINTER_UP, _canvasX, _canvasY, false));
}

void FrameGame::Drag(float _fromX, float _fromY, float _toX, float _toY) {
    using Type = engine::InputEvent::Type;
    m_host->PushInput(Pointer(Type::POINTER_DOWN, _fromX, _fromY, true));
    Frame();
    m_host->PushInput(
        Pointer(Type::POINTER_MOVE, (_fromX + _toX) * 0.5f, (_fromY + _toY) * 0.5f, true));
    Frame();
    m_host->PushInput(Pointer(Type::POINTER_MOVE, _toX, _toY, true));
    Frame();
    m_host->PushInput(Pointer(Type::POINTER_UP, _toX, _toY, false));
    Frame();
}

engine::Renderer::PixelBuffer FrameGame::Picture(const std::string& _fileName) {
    const fs::path picture = m_dir.Path() / _fileName;
    m_host->RequestScreenshot(picture);
    Frame();
    if (!fs::exists(picture)) {
        ADD_FAILURE() << "no picture " << _fileName << ": " << m_host->ScreenshotError();
        return {};
    }
    if (const char* keep = std::getenv("KW_SCREENSHOT_DIR")) {
        std::error_code error;
        fs::copy_file(picture, fs::path(keep) / _fileName, fs::copy_options::overwrite_existing,
                      error);
    }
    return ReadPng(picture);
}

engine::Color FrameGame::CanvasPixel(const engine::Renderer::PixelBuffer& _picture, float _canvasX,
                                     float _canvasY) {
    const engine::InputEvent at =
        Pointer(engine::InputEvent::Type::POINTER_DOWN, _canvasX, _canvasY, false);
    return _picture.At(static_cast<int>(at.x), static_cast<int>(at.y));
}

void FrameGame::ChangeStorageRecord(const std::function<void(kw::VersionData&)>& _change) {
    const fs::path file = StorageObject("versiondata");
    kw::VersionDataResult read = kw::VersionData::ReadFile(file);
    ASSERT_TRUE(read.record) << read.error;
    _change(*read.record);
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << read.record->ToPackage();
}

FrameBoard::FrameBoard(FrameGame& _game, int32_t _mapId, int32_t _startId) : m_game(_game) {
    kw::SaveData& save = m_game.Root().UserData().GetSaveData();
    save.Param().m_mapId = _mapId;
    save.Param().m_mapStartId = _startId;
    std::string error;
    std::shared_ptr<kw::BoardContent> content = kw::BoardContent::Load(m_game.Host(), &error);
    if (!content) {
        ADD_FAILURE() << error;
        return;
    }
    m_board = std::make_unique<kw::GameBoard>(m_game.Host(), content, save, m_game.Root().Random(),
                                              m_game.Root());
    const auto scenario = [](int32_t, kw::FinishCallback _callback) { engine::Invoke(_callback); };
    const auto dialog = [this](const std::string& _name, kw::GameCore::DialogCallback _added,
                               kw::GameCore::DialogCallback _removed) {
        m_dialogs.push_back(_name);
        ++m_open;
        m_game.Scenes().AddScene(
            _name, [_added](kw::SceneBase* _scene) { engine::Invoke(_added, _scene); },
            [this, _removed](kw::SceneBase* _scene) {
                --m_open;
                engine::Invoke(_removed, _scene);
            });
    };
    Core().Initialize(nullptr, nullptr, nullptr, scenario, nullptr, dialog);
    bool setUp = false;
    m_board->StartMap(nullptr, [&setUp] { setUp = true; });
    m_ready = m_game.RunUntil([&] { return setUp && Core().PhaseIndex() < 0; });
}

FrameBoard::~FrameBoard() {
    m_board.reset();
    // The board leaves no services behind: the root's go back for the screens that outlive it.
    kw::GeneralRoot& root = m_game.Root();
    kw::GameServices::SetRandom(&root.Random());
    kw::GameServices::SetMaster(&root.MasterData());
    kw::GameServices::SetSave(&root.UserData().GetSaveData());
    kw::GameServices::SetAnalytics(&root);
    kw::SpriteAnimData::Install(&root.SSData());
}

kw::GameCore& FrameBoard::Core() {
    return m_board->Core();
}

bool FrameBoard::RunUntilIdle(int _maxFrames) {
    return m_game.RunUntil(
        [&] { return m_open == 0 && Core().PhaseIndex() < 0 && !m_game.Scenes().IsChanging(); },
        _maxFrames);
}

}  // namespace kwtest
