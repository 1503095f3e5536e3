/*
 * Builds the fixture content once per process and runs headless games on it for the app tests.
 * FrameContent writes tables and scripts, then builds them into a shipped and a storage folder.
 * Each FrameGame fills a storage folder of its own from that one, and Start creates the host,
 * loads the settings and creates the application, in that order. Until Start has succeeded, the
 * methods that go through m_app or m_host must not be called. RunUntil drives the frames for
 * WaitForDialog and so for AnswerDialog.
 */
#include "app/FrameKit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "content/ContentBuilder.h"
#include "data/Settings.h"
#include "data/VersionData.h"
#include "dialogs/CommonDialog.h"
#include "engine/input/InputEvent.h"
#include "engine/tasks/FrameLoop.h"

namespace kwtest {

namespace fs = std::filesystem;

namespace {

// Put in front of each script below. Rows may have fewer or more cells than the four named here:
// the core row of 95107 has seven.
const char* kScriptHeader = "Command,Param1,Param2,Param3\n";

}  // namespace

const FrameContent& FrameContent::Get() {
    // A function-local static is constructed on the first call, so the first test that needs the
    // content pays for the build and later calls share it.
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
    m_shipped = c.Shipped();
    m_storage = c.Path() / "storage";
    // Has to come last: it reads the source folder that the lines above fill, so rows added after
    // it would miss the packages.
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
        // A real copy, so writing to the record in place stays within this game. Through a link it
        // would change the record that later games start from.
        if (entry.path().filename() == "versiondata") {
            fs::copy_file(entry.path(), target);
        } else {
            // Linking spares a copy per game. To alter a package, remove the link and write a new
            // file; opening the link for writing would change the shared one.
            fs::create_symlink(entry.path(), target);
        }
    }
    if (m_options.start) {
        std::string error;
        // An ASSERT macro returns from its function, which a constructor does not allow. After a
        // failed start the test therefore goes on, with m_app still null.
        EXPECT_TRUE(Start(&error)) << error;
    }
}

FrameGame::~FrameGame() {
    // The application was created on *m_host, so it goes first. Both are gone before the temporary
    // folders are destroyed.
    m_app.reset();
    m_host.reset();
}

bool FrameGame::Start(std::string* _error) {
    kw::AppHost::Options host;
    host.headless = true;
    // Nobody looks unless a test takes pictures: the frames run the game without drawing it.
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
    // Load returns a Settings either way, so the error text is the sign of failure here; the two
    // Create calls show it by a null result.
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

// The predicate runs before each frame and once more after the last: with _maxFrames 2 that is
// check, frame, check, frame, check. A limit of 0 checks once and runs no frame.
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

kw::CommonDialog* FrameGame::WaitForDialog(int _maxFrames) {
    kw::CommonDialog* dialog = nullptr;
    RunUntil(
        [&] {
            dialog = dynamic_cast<kw::CommonDialog*>(m_app->Top());
            // The box answered last may still be on top while it closes, so nothing counts until
            // it is gone. The cast above is redone at each check, so dialog never keeps a unit
            // that has left the top.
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
    // Noted before the press, so the next WaitForDialog cannot return this same box. A weak
    // reference is needed, as IsAlive has to turn false when the box goes.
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

void FrameGame::ChangeStorageRecord(const std::function<void(kw::VersionData&)>& _change) {
    const fs::path file = StorageObject("versiondata");
    kw::VersionDataResult read = kw::VersionData::ReadFile(file);
    ASSERT_TRUE(read.record) << read.error;
    _change(*read.record);
    // Removing the old file first means the new record is written to a fresh one. The temporary
    // stream closes at the end of the next statement, so the record is complete on return.
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << read.record->ToPackage();
}

}  // namespace kwtest
