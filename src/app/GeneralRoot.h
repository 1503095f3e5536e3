#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/SingletonComponent.h"
#include "data/Analytics.h"
#include "data/LocalizeData.h"
#include "engine/base/Random.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"
#include "save/SaveData.h"
#include "save/SavingIndicator.h"

namespace engine {
class AnimatorController;
class Camera;
class Node;
class Package;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class AppHost;
class BundleData;
class CloudConnect;
class MasterData;
class PackageCache;
class SceneRoot;
class Settings;
class SoundSystem;
class SpriteAnimData;
class UserData;

// The one object that lives for the whole run: the services (storage client, bundle data,
// master data, sprite animations, the save file with the current save data, sound) and the
// application-wide operations (cameras by layer, the input blocker, the saving indicator, the
// frame rate, advertisements, analytics, packages, files). Its frame template "GeneralRoot"
// holds the cameras, the blocker, the saving indicator and the screen stack; Start builds it and
// opens the first screen.
class GeneralRoot final : public engine::Component,
                          public SingletonComponent<GeneralRoot>,
                          public Analytics,
                          public SavingIndicator {
public:
    static constexpr const char* kTypeName = "GeneralRoot";

    static constexpr const char* DEBUG_ANDROID = "Debug_Android";
    static constexpr const char* RELEASE_ANDROID = "Release_Android";
    static constexpr const char* DEBUG_IOS = "Debug_IOS";
    static constexpr const char* RELEASE_IOS = "Release_IOS";
    static constexpr const char* DEBUG_STANDALONE = "Debug_Standalone";
    static constexpr const char* RELEASE_STANDALONE = "Release_Standalone";
    static constexpr const char* kVersionDataName = "versiondata";
    static constexpr const char* kBundleDataName = "bundledata";
    static constexpr const char* kMasterDataName = "masterdata";
    static constexpr const char* kSSDataName = "ssdata";
    static constexpr const char* kSoundDataName = "sounddata";

    // The frame template and its parts.
    static constexpr const char* kFrameTemplate = "GeneralRoot";
    static constexpr const char* kCurtainTemplate = "SceneCurtain";
    static constexpr const char* kSaveViewTemplate = "SaveView";
    static constexpr const char* kForemostRayCastPath = "Foremost/RayCast";
    static constexpr const char* kSaveViewPath = "SaveView/Badge";
    static constexpr const char* kSceneRootPath = "SceneRoot";
    static constexpr const char* kSceneRootUnitsPath = "SceneRoot/Root";
    static constexpr const char* kCurtainPath = "Curtain/Cover";
    static constexpr const char* kCamerasPath = "Cameras";
    // Analytics events go here, in the data folder, one JSON object a line.
    static constexpr const char* kAnalyticsFileName = "analytics.jsonl";

    using FrameRateType = SaveData::Parameter::FrameRateType;
    using Callback = std::function<void()>;

    // The services as the deployment settings describe them (the storage, the save cipher).
    GeneralRoot(AppHost& _host, const Settings& _settings);
    ~GeneralRoot() override;

    // Builds the frame from the unit templates of the shipped bundle package and opens the first
    // screen. The error (one line naming the file) or empty.
    std::string Start();

    // --- services
    CloudConnect& Connecter() const { return *m_connecter; }
    kw::BundleData& BundleData() const { return *m_bundleData; }
    kw::MasterData& MasterData() const { return *m_masterData; }
    kw::SpriteAnimData& SSData() const { return *m_ssData; }
    kw::UserData& UserData() const { return *m_userData; }
    // The language the player chose, as the save holds it.
    LocalizeData::LanguageType Language() const;
    // The same for code that runs with or without the root (a dialog in a test, a tool):
    // Japanese, the game's first language, when there is none.
    static LocalizeData::LanguageType CurrentLanguage();
    // Where packages are cached and shipped.
    const PackageCache& Cache() const { return *m_cache; }
    kw::SoundSystem& SoundSystem() const { return *m_soundSystem; }
    // The unit and object templates (the frame's, then the loaded bundle's).
    engine::TemplateLibrary& Templates() const { return *m_templates; }
    AppHost& Host() const { return m_host; }
    SceneRoot* Scenes() const;
    engine::Random& Random() { return m_random; }

    // --- application-wide operations
    // The first camera of the application whose culling mask has bit _layer, or null.
    engine::Camera* GetCamera(int _layer) const;
    void SetCameras(std::vector<engine::Camera*> _cameras);
    // Shows or hides the full-screen input blocker over everything.
    void SetForeMostRayCast(bool _active);
    bool IsForeMostRayCast() const;
    // Plays "In" (or "Out") on the saving indicator and ends with that animation.
    engine::Task<> SetSavingView() override;
    engine::Task<> SetSavedView() override;
    void SetFrameRateType(FrameRateType _type);
    static int GetFrameRate(FrameRateType _type);
    // The desktop build has no advertising network: no advertisement is ever ready, so _failed
    // runs at once.
    void ShowAdvertisement(Callback _failed, Callback _skipped, Callback _finished);
    // Appends {"event": name, "time": UTC, values...} as one line to analytics.jsonl in the data
    // folder; nothing leaves the machine. A folder that cannot be written costs one log line.
    void SendAnalyticsCustomEvent(const std::string& _eventName, const Values& _customData);
    void SendEvent(const std::string& _name, const Values& _values) override {
        SendAnalyticsCustomEvent(_name, _values);
    }
    // Fetches "Release_Android/<_fileName>" from the storage; with _expectedSize, an object of
    // another size counts as a failed transfer.
    engine::Task<> DownloadPackage(std::string _fileName,
                                   std::function<void(std::string _bytes)> _successed,
                                   Callback _failed, std::function<void(float)> _progress,
                                   std::optional<std::int64_t> _expectedSize = std::nullopt);
    // Opens the package in file _path (one frame later), or gives null for a missing or damaged
    // file (with a log line).
    engine::Task<> GetPackage(std::filesystem::path _path,
                              std::function<void(std::shared_ptr<engine::Package>)> _callback);

    // --- files (no error handling of their own beyond a log line: callers decide)
    static bool IsExistFile(const std::filesystem::path& _path);
    // Replaces the whole file with _bytes through a temporary file and a rename, so a failed
    // write leaves the old file; false (and a log line naming the file) on failure.
    static bool WhiteFile(const std::filesystem::path& _path, std::string_view _bytes);
    // All bytes of the file, or nothing (with a log line).
    static std::optional<std::string> ReadFile(const std::filesystem::path& _path);
    static void DeleteCache(const std::filesystem::path& _path);

    // The cached and shipped files of a package.
    std::filesystem::path CachePath(const std::string& _name) const;
    std::filesystem::path ShippedPath(const std::string& _name) const;
    // The application's version text.
    static const char* ApplicationVersion();
    // Opens _url in the system browser (a headless run records it on the host instead); an
    // address that is refused or cannot be opened costs one reported line and gives false.
    bool OpenURL(const std::string& _url);
    // Ends the program after this frame.
    void Quit();
    // A problem the player (or whoever runs the game) should hear of even with the log off: a
    // file that could not be read or written, a damaged record. One line to the error output and
    // to the log.
    static void Report(const std::string& _line);

private:
    AppHost& m_host;
    std::unique_ptr<CloudConnect> m_connecter;
    std::unique_ptr<kw::BundleData> m_bundleData;
    std::unique_ptr<kw::MasterData> m_masterData;
    std::unique_ptr<kw::SpriteAnimData> m_ssData;
    std::unique_ptr<kw::UserData> m_userData;
    std::unique_ptr<PackageCache> m_cache;
    std::unique_ptr<kw::SoundSystem> m_soundSystem;
    std::unique_ptr<engine::TemplateLibrary> m_templates;
    std::vector<engine::WeakRef<engine::Camera>> m_cameras;
    engine::WeakRef<engine::Node> m_foremostRayCast;
    engine::WeakRef<engine::AnimatorController> m_saveViewAnimator;
    engine::WeakRef<engine::Node> m_frame;
    engine::Random m_random;
};

}  // namespace kw
