/*
 * Owns the services of the running game and carries out the operations its screens share. The
 * constructor creates the services and registers the object; Start then builds the frame from the
 * shipped bundle, finds its parts, publishes the services through GameServices and sets the screen
 * stack going. Parts of the frame are held through weak references, so later calls test them or
 * look them up again. File and package failures are logged and, where the caller gets a result,
 * show as false, null or nothing. The destructor withdraws what Start published before the
 * services themselves are destroyed.
 */
#include "app/GeneralRoot.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "app/AppHost.h"
#include "app/AppWidgets.h"
#include "app/BundleData.h"
#include "app/CloudConnect.h"
#include "app/PackageCache.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/AppVersion.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "data/Settings.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/files/JsonText.h"
#include "engine/files/Package.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Until.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace fs = std::filesystem;

namespace {

// The text is in UTC, which the closing Z states. With a four-digit year it takes 20 characters
// and a terminator, so the 32-byte buffer has room to spare.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return stamp;
}

}  // namespace

// Members are built in the order the class declares them. UserData receives this while m_cache,
// m_soundSystem and m_templates do not exist yet, so its constructor must not reach for them
// through that pointer.
GeneralRoot::GeneralRoot(AppHost& _host, const Settings& _settings)
    : m_host(_host),
      m_connecter(std::make_unique<CloudConnect>()),
      m_bundleData(std::make_unique<kw::BundleData>()),
      m_masterData(std::make_unique<kw::MasterData>()),
      m_ssData(std::make_unique<kw::SpriteAnimData>()),
      m_userData(std::make_unique<kw::UserData>(
          _host.DataDir(), UserDataCipher{_settings.SaveKey(), _settings.SaveIv()}, this)),
      m_cache(std::make_unique<PackageCache>(_host.DataDir(), _host.ShippedDir())),
      m_soundSystem(std::make_unique<kw::SoundSystem>(_host.Audio(), _host.DataDir())),
      m_templates(std::make_unique<engine::TemplateLibrary>()) {
    AppWidgets::Register(*m_templates);
    m_connecter->Initialize(_settings);
    // Registered last, when all the services above have been created, so code that finds the root
    // through Instance does not meet a half-built one.
    Register(this);
}

GeneralRoot::~GeneralRoot() {
    // The board and the screens reach these through the game services; none may outlive them.
    if (GameServices::HasMaster() && &GameServices::Master() == m_masterData.get()) {
        // Withdrawn only if the published master is this object's own; the address comparison
        // leaves one that was installed by other code in place. The save and the sprite animations
        // below are treated the same way.
        GameServices::SetMaster(nullptr);
    }
    if (m_userData && GameServices::HasSave() &&
        &GameServices::Save() == &m_userData->GetSaveData()) {
        GameServices::SetSave(nullptr);
    }
    GameServices::SetAnalytics(nullptr);
    GameServices::SetRandom(nullptr);
    if (SpriteAnimData::Installed() == m_ssData.get()) {
        SpriteAnimData::Install(nullptr);
    }
    // The members are destroyed after this body ends, so the bundle data is unloaded while the
    // templates and the other services still exist.
    m_bundleData->Unload();
}

// Works in stages and stops at the first failure with its text; an empty string means success. The
// services are published only once all the required parts have been found, so a frame with a
// missing part never leads to a running screen stack.
std::string GeneralRoot::Start() {
    // The frame's own units (start-up screen, message box, curtain) come from the shipped bundle:
    // they are needed before any package has been chosen. The chosen bundle's templates replace
    // them once start-up has loaded it.
    const fs::path shipped = ShippedPath(kBundleDataName);
    engine::PackageOpenResult opened = engine::Package::OpenFile(shipped.string());
    if (!opened.package) {
        return opened.error;
    }
    std::string error = kw::BundleData::AddTemplates(*opened.package, *m_templates, nullptr);
    if (!error.empty()) {
        return error;
    }
    std::unique_ptr<engine::Node> frame = m_templates->Build(kFrameTemplate, &error);
    if (!frame) {
        return shipped.string() + ": " + error;
    }
    // The curtain and the saving indicator each bring their own "In" and "Out".
    for (const char* part : {kCurtainTemplate, kSaveViewTemplate}) {
        std::unique_ptr<engine::Node> built = m_templates->Build(part, &error);
        if (!built) {
            return shipped.string() + ": " + error;
        }
        // Both pieces must hang under the frame before the lookups below, because kCurtainPath and
        // kSaveViewPath are searched from the frame node.
        frame->AddChild(std::move(built));
    }
    engine::Node* node = GetNode().AddChild(std::move(frame));
    // AddChild takes over the frame and gives back a plain pointer. This object keeps just a weak
    // reference, so the node tree decides how long the frame lives.
    m_frame = engine::WeakRef<engine::Node>(node);

    std::vector<engine::Camera*> cameras;
    // Cameras are optional: without the holder node the list stays empty and GetCamera gives null
    // for any layer, while Start still succeeds.
    if (engine::Node* holder = node->Find(kCamerasPath)) {
        holder->GetComponentsInChildren<engine::Camera>(cameras, true);
    }
    SetCameras(std::move(cameras));
    engine::Node* blocker = node->Find(kForemostRayCastPath);
    engine::Node* saveView = node->Find(kSaveViewPath);
    engine::Node* stackNode = node->Find(kSceneRootPath);
    engine::Node* units = node->Find(kSceneRootUnitsPath);
    engine::Node* curtain = node->Find(kCurtainPath);
    // A missing node gives a null component here instead of an early return, so that the single
    // test below can name the whole set of required parts in one message.
    SceneRoot* stack = stackNode != nullptr ? stackNode->GetComponent<SceneRoot>() : nullptr;
    auto* saveAnimator =
        saveView != nullptr ? saveView->GetComponent<engine::AnimatorController>() : nullptr;
    auto* curtainAnimator =
        curtain != nullptr ? curtain->GetComponent<engine::AnimatorController>() : nullptr;
    if (blocker == nullptr || saveAnimator == nullptr || stack == nullptr || units == nullptr ||
        curtainAnimator == nullptr) {
        return shipped.string() + ": the frame templates need " + kForemostRayCastPath + ", " +
               kSaveViewPath + " (Animator), " + kSceneRootPath + " (SceneRoot), " +
               kSceneRootUnitsPath + " and " + kCurtainPath + " (Animator)";
    }
    m_foremostRayCast = engine::WeakRef<engine::Node>(blocker);
    m_saveViewAnimator = engine::WeakRef<engine::AnimatorController>(saveAnimator);
    // Has to follow the assignment of m_foremostRayCast, since the call reaches the blocker
    // through it. Input is therefore not blocked when the first screen opens.
    SetForeMostRayCast(false);

    // Published before the stack is set up, so that the first screen already finds the random
    // source, master data, save, analytics and sprite animations.
    GameServices::SetRandom(&m_random);
    GameServices::SetMaster(m_masterData.get());
    GameServices::SetSave(&m_userData->GetSaveData());
    GameServices::SetAnalytics(this);
    SpriteAnimData::Install(m_ssData.get());

    // Configure supplies the templates, the parent node for screens and the curtain, so it must
    // come before Setup.
    stack->Configure(m_templates.get(), units, curtainAnimator);
    stack->Setup();
    return {};
}

// Searches the frame anew on each call instead of keeping a pointer; the result is null before
// Start and after the frame is gone.
SceneRoot* GeneralRoot::Scenes() const {
    engine::Node* frame = m_frame.Get();
    engine::Node* node = frame != nullptr ? frame->Find(kSceneRootPath) : nullptr;
    return node != nullptr ? node->GetComponent<SceneRoot>() : nullptr;
}

// The order given to SetCameras decides when several cameras draw the same layer: the first living
// one wins. Cameras that have been destroyed are passed over.
engine::Camera* GeneralRoot::GetCamera(int _layer) const {
    for (const auto& camera : m_cameras) {
        engine::Camera* found = camera.Get();
        if (found != nullptr && found->DrawsLayer(_layer)) {
            return found;
        }
    }
    return nullptr;
}

// Replaces the whole list. The cameras stay owned by their nodes, as only weak references are
// stored.
void GeneralRoot::SetCameras(std::vector<engine::Camera*> _cameras) {
    m_cameras.clear();
    for (engine::Camera* camera : _cameras) {
        m_cameras.emplace_back(camera);
    }
}

void GeneralRoot::SetForeMostRayCast(bool _active) {
    if (engine::Node* blocker = m_foremostRayCast.Get()) {
        blocker->SetActive(_active);
    }
}

bool GeneralRoot::IsForeMostRayCast() const {
    engine::Node* blocker = m_foremostRayCast.Get();
    return blocker != nullptr && blocker->ActiveSelf();
}

engine::Task<> GeneralRoot::SetSavingView() {
    return engine::PlayToEnd(m_saveViewAnimator, "In");
}

engine::Task<> GeneralRoot::SetSavedView() {
    return engine::PlayToEnd(m_saveViewAnimator, "Out");
}

void GeneralRoot::SetFrameRateType(FrameRateType _type) {
    m_host.Loop().SetTargetFrameRate(GetFrameRate(_type));
}

// F30 gives 30 and any other value gives 60, so a newly added rate would need its own case here.
int GeneralRoot::GetFrameRate(FrameRateType _type) {
    return _type == FrameRateType::F30 ? 30 : 60;
}

bool GeneralRoot::OpenURL(const std::string& _url) {
    const std::string error = m_host.OpenUrl(_url);
    if (!error.empty()) {
        Report("browser: " + error);
        return false;
    }
    return true;
}

void GeneralRoot::ShowAdvertisement(Callback _failed, Callback _skipped, Callback _finished) {
    (void)_skipped;
    (void)_finished;
    engine::Invoke(_failed);
}

// Values are written beside the fixed fields as quoted text: event "clear" with map "3" ends in
// ,"map":"3"}. A value whose key is "event" or "time" would put that key into the object twice, so
// callers should keep to other names.
void GeneralRoot::SendAnalyticsCustomEvent(const std::string& _eventName,
                                           const Values& _customData) {
    std::string line =
        "{\"event\":" + engine::JsonQuote(_eventName) + ",\"time\":" + engine::JsonQuote(UtcNow());
    for (const auto& [key, value] : _customData) {
        line += "," + engine::JsonQuote(key) + ":" + engine::JsonQuote(value);
    }
    line += "}\n";
    const fs::path file = m_host.DataDir() / kAnalyticsFileName;
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line;
    // Output is buffered, so a full disk or similar failure may show up only when it is flushed;
    // the stream is tested after that.
    out.flush();
    if (!out) {
        engine::Log::Error(file.string() + ": cannot append the analytics event \"" + _eventName +
                           "\"");
    }
}

// The arguments are taken by value because a coroutine can outlive the caller's variables. This
// object must itself stay alive until the task ends, as m_connecter is used from it.
engine::Task<> GeneralRoot::DownloadPackage(std::string _fileName,
                                            std::function<void(std::string)> _successed,
                                            Callback _failed, std::function<void(float)> _progress,
                                            std::optional<std::int64_t> _expectedSize) {
    std::string key = std::string(RELEASE_ANDROID) + "/" + _fileName;
    co_await m_connecter->GetBytes(std::move(key), std::move(_successed), std::move(_failed),
                                   std::move(_progress), _expectedSize);
}

engine::Task<> GeneralRoot::GetPackage(
    fs::path _path, std::function<void(std::shared_ptr<engine::Package>)> _callback) {
    std::shared_ptr<engine::Package> package;
    if (IsExistFile(_path)) {
        engine::PackageOpenResult opened = engine::Package::OpenFile(_path.string());
        if (!opened.package) {
            // The package is null in this case and is still passed on, so the callback hears of a
            // damaged file as it does of a missing one.
            engine::Log::Error(opened.error);
        }
        package = std::move(opened.package);
    } else {
        engine::Log::Info(_path.string() + ": no such file");
    }
    // Stands on the shared path, so a missing file is also answered one frame later and callers
    // see the same timing for success and failure.
    co_await engine::NextFrame{};
    engine::Invoke(_callback, std::move(package));
}

bool GeneralRoot::IsExistFile(const fs::path& _path) {
    return engine::Files::Exists(_path);
}

bool GeneralRoot::WhiteFile(const fs::path& _path, std::string_view _bytes) {
    const std::string error = engine::Files::WriteAtomic(_path, _bytes);
    if (!error.empty()) {
        engine::Log::Error(error);
    }
    return error.empty();
}

// A file that reads without error but holds no bytes gives an empty string, which differs from
// nothing. Callers should test the optional, not the length of the text.
std::optional<std::string> GeneralRoot::ReadFile(const fs::path& _path) {
    engine::Files::ReadResult read = engine::Files::Read(_path);
    if (!read.error.empty()) {
        engine::Log::Error(read.error);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

// A failed removal is only logged; the caller is not told, so it cannot assume that the file is
// gone.
void GeneralRoot::DeleteCache(const fs::path& _path) {
    const std::string error = engine::Files::Remove(_path);
    if (!error.empty()) {
        engine::Log::Error(error);
    }
}

// Joins the name to the data folder without touching the disk. An absolute _name would replace the
// folder altogether, so names must be relative; ShippedPath follows the same rule.
fs::path GeneralRoot::CachePath(const std::string& _name) const {
    return m_host.DataDir() / _name;
}

fs::path GeneralRoot::ShippedPath(const std::string& _name) const {
    return m_host.ShippedDir() / _name;
}

const char* GeneralRoot::ApplicationVersion() {
    return AppVersion();
}

void GeneralRoot::Report(const std::string& _line) {
    engine::Log::Error(_line);
    std::cerr << "kindlewood: " << _line << "\n";
}

void GeneralRoot::Quit() {
    m_host.Quit();
}

// Read from the save on each call, so a language change there takes effect at the next lookup.
LocalizeData::LanguageType GeneralRoot::Language() const {
    return m_userData->GetSaveData().Param().m_language;
}

LocalizeData::LanguageType GeneralRoot::CurrentLanguage() {
    const GeneralRoot* root = Instance();
    return root != nullptr ? root->Language() : LocalizeData::LanguageType::JA;
}

}  // namespace kw
