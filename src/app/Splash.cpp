/*
 * Runs start-up behind a progress screen: it compares the cached, shipped and storage version
 * records, downloads the packages that need it, opens and loads them, then applies the saved
 * settings and moves on to the title screen. Go starts the sequence, Load repeats LoadOnce until a
 * run ends without asking for another, and LoadOnce uses DownloadUntilDone, OpenPackage and
 * LoadPackage for each step. The coroutines hold the screen through a weak reference and look it
 * and the root up again after waits, since either may be gone by then. Downloads that could not be
 * stored are kept in m_unstored, where OpenPackage finds them.
 */
#include "app/Splash.h"

#include <cmath>

#include "app/AppHost.h"
#include "app/BundleData.h"
#include "app/CloudConnect.h"
#include "app/GeneralRoot.h"
#include "app/PackageCache.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/LocalizeText.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "dialogs/CommonDialog.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace {

using AssetType = Splash::AssetInfo::AssetType;
using PathType = Splash::AssetInfo::PathType;

constexpr const char* kBody = "Body";
constexpr const char* kGauge = "Body/Gauge";
constexpr const char* kProgressText = "Body/ProgressText";
// The order packages are opened in: the master data first, so that the save (which names maps)
// loads right after it.
constexpr AssetType kLoadOrder[] = {AssetType::Master, AssetType::Bundle, AssetType::SS,
                                    AssetType::Sound};

enum class RunEnd { DONE, RESTART, QUIT };

// Waits for one of two callbacks of a load.
struct Outcome {
    bool done = false;
    // Stays false when neither callback runs, so LoadPackage then reports a failure.
    bool ok = false;
};

}  // namespace

void Splash::Bind() {
    // The parts are looked up once; later calls keep the pointers already found.
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_animator = Part(kBody).GetComponent<engine::AnimatorController>();
    m_progressGauge = Part(kGauge).GetComponent<Gauge>();
    m_progressText = Part(kProgressText).GetComponent<LocalizeText>();
}

// Bind has to come first because the lines after it use the part pointers. The screen is put in
// its starting state, an empty gauge and 0%, before the base class receives the two callbacks.
void Splash::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    m_progressGauge->Setup(kGaugeFrameSize, 0, kGaugeValueSize);
    m_progressText->SetRawText("0%");
    m_animator->Play("Ready", {});
    SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
}

void Splash::ShowProgress(double _fraction) {
    m_progressGauge->Setup(kGaugeFrameSize, static_cast<float>(Progress::GaugeValue(_fraction)),
                           kGaugeValueSize);
    m_progressText->SetRawText(Progress::Label(_fraction));
}

std::string Splash::ProgressText() const {
    // Gives an empty string before Bind has run or while the text has no label.
    return m_progressText != nullptr && m_progressText->Label() != nullptr
               ? m_progressText->Label()->Text()
               : std::string();
}

void Splash::Go() {
    Start(GoCoroutine(Self(this)));
}

engine::Task<> Splash::GoCoroutine(Self _self) {
    Splash* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator), "In");
    // The screen may have been destroyed while the animation played, so the old pointer must not
    // be used after the wait.
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    self->m_animator->PlayLoop("Loading");
    // Comes back once the content is loaded or the screen is gone; the checks below tell the two
    // apart.
    co_await self->Load({});
    self = _self.Get();
    GeneralRoot* root = GeneralRoot::Instance();
    if (self == nullptr || root == nullptr) {
        co_return;
    }
    // The save is read inside Load, right after the master data, so its settings can be applied
    // only from here on.
    SaveData& save = root->UserData().GetSaveData();
    const SaveData::Parameter& param = save.Param();
    root->SetFrameRateType(param.m_frameRate);
    // Volumes are saved as percentages: 80 becomes 0.8. They are set after Load because the
    // players do not exist before it.
    root->SoundSystem().SetBGMVolume(static_cast<float>(param.m_bgmVolume) * 0.01f);
    root->SoundSystem().SetSEVolume(static_cast<float>(param.m_seVolume) * 0.01f);

    const kw::MapData* maps = root->MasterData().MapData();
    // Missing map data counts as an unknown map, so it also leads to the reset below.
    const bool mapKnown = maps != nullptr && maps->Find(param.m_mapId) != nullptr;
    if (!mapKnown || root->UserData().ResetNeeded()) {
        const UserData& userData = root->UserData();
        // The report names the cause: a damaged file that was kept under another path, a load
        // error without such a file, or, with no error text, a map id that does not exist.
        if (!userData.DamagedPath().empty()) {
            GeneralRoot::Report(userData.LoadError() + "; kept as " +
                                userData.DamagedPath().string() + ", progress starts over");
        } else {
            GeneralRoot::Report(userData.GetUserDataPath() + ": " +
                                (userData.LoadError().empty()
                                     ? "map " + std::to_string(param.m_mapId) + " does not exist"
                                     : userData.LoadError()) +
                                "; progress starts over on the base map");
        }
        const CommonSettingData* settings = root->MasterData().CommonSettingData();
        // The save is put back on the base map before the notice opens, so it is already usable
        // while the player reads.
        save.SetupRetire(
            CommonSettingData::IntSetting(settings, CommonSettingData::KeyBaseMapId, "Splash", 1),
            CommonSettingData::IntSetting(settings, CommonSettingData::KeyBaseMapStartId, "Splash",
                                          1));
        co_await CommonDialog::ShowNotification(kResetTitle, kResetMessage);
    }
    if (SceneRoot* stack = SceneRoot::Instance()) {
        // This only asks for the change; the stack starts it in its own update, so the coroutine
        // ends normally first.
        stack->ChangeScene(kTitleScene);
    }
}

engine::Task<> Splash::ErrorCoroutine() {
    co_await CommonDialog::ShowNotification(kConfirmationTitle, kErrorMessage);
}

// Repeats whole runs with no limit on their number. The weak reference is taken before the first
// wait, and the members are not touched directly after it.
engine::Task<> Splash::Load(Callback _callback) {
    Self self(this);
    while (true) {
        const bool finished = co_await LoadOnce(self);
        if (finished || !self.IsAlive()) {
            break;
        }
    }
    co_await engine::NextFrame{};
    // LoadOnce also returns true when the screen or the root has gone, so a finished loop does not
    // prove that the screen still lives.
    if (self.IsAlive() && _callback) {
        _callback();
    }
}

// Asks for the package again after each failure, with an error dialog between attempts, for as
// long as the screen lives.
engine::Task<std::string> Splash::DownloadUntilDone(Self _self, std::string _name,
                                                    std::optional<int64_t> _size,
                                                    int64_t _progressSize,
                                                    std::shared_ptr<Progress> _progress) {
    while (_self.IsAlive()) {
        GeneralRoot* root = GeneralRoot::Instance();
        if (root == nullptr) {
            break;
        }
        // The callback shares ownership of the result, so it never writes to a dead local. The
        // optional separates a transfer that brought nothing from one that brought zero bytes,
        // which counts as arrived.
        auto result = std::make_shared<std::optional<std::string>>();
        auto onBytes = [result](std::string _bytes) { *result = std::move(_bytes); };
        // Stays empty when no progress object is given, as with the version record, so those
        // downloads leave the gauge alone.
        std::function<void(float)> onProgress;
        if (_progress) {
            onProgress = [_self, _progress, _progressSize](float _fraction) {
                if (Splash* splash = _self.Get()) {
                    splash->ShowProgress(_progress->During(_fraction, _progressSize));
                }
            };
        }
        // A failed transfer is the one that brought no bytes: the failure report adds nothing.
        co_await root->DownloadPackage(_name, onBytes, {}, onProgress, _size);
        if (result->has_value()) {
            co_return std::move(**result);
        }
        Splash* self = _self.Get();
        if (self == nullptr) {
            break;
        }
        co_await self->ErrorCoroutine();
    }
    // Reached only when the screen or the root is gone; the empty string is not a download.
    co_return std::string();
}

// Gives null when the package cannot be opened, which LoadOnce treats like a failed load.
engine::Task<std::shared_ptr<engine::Package>> Splash::OpenPackage(Self _self, AssetInfo _info) {
    Splash* self = _self.Get();
    GeneralRoot* root = GeneralRoot::Instance();
    if (self == nullptr || root == nullptr) {
        co_return nullptr;
    }
    const std::string name = PackageName(_info.m_assetType);
    const auto unstored = self->m_unstored.find(name);
    // Bytes held in memory win over the cached file, because they are there only when storing them
    // failed. A shipped package skips this and is read from its own file.
    if (_info.m_pathType != PathType::Local && unstored != self->m_unstored.end()) {
        engine::PackageOpenResult opened = engine::Package::OpenBytes(unstored->second, name);
        if (!opened.package) {
            engine::Log::Error(opened.error);
        }
        co_await engine::NextFrame{};
        co_return opened.package;
    }
    const std::filesystem::path file = _info.m_pathType == PathType::Local
                                           ? root->Cache().ShippedFile(name)
                                           : root->Cache().CachedFile(name);
    // The outer pointer is shared with the callback; the inner one stays null if the callback
    // never delivers a package.
    auto package = std::make_shared<std::shared_ptr<engine::Package>>();
    auto opened = [package](std::shared_ptr<engine::Package> _package) {
        *package = std::move(_package);
    };
    co_await root->GetPackage(file, opened);
    co_return *package;
}

// Hands the package to the service for its type and reports whether that service took it. The
// screen is needed only for the progress text, so loading goes on without it.
engine::Task<bool> Splash::LoadPackage(Self _self, AssetInfo _info,
                                       std::shared_ptr<engine::Package> _package) {
    GeneralRoot* root = GeneralRoot::Instance();
    if (root == nullptr || !_package) {
        co_return false;
    }
    auto outcome = std::make_shared<Outcome>();
    auto success = [outcome] { *outcome = Outcome{true, true}; };
    auto failure = [outcome] { *outcome = Outcome{true, false}; };
    switch (_info.m_assetType) {
        case AssetType::Master: {
            co_await root->MasterData().Load(_package, success, failure);
            if (outcome->ok) {
                if (Splash* self = _self.Get()) {
                    self->m_progressText->SetText(kSaveLoadingTextId, root->Language());
                }
                // The save is loaded only after the master data succeeded. Its own errors do not
                // change the outcome here; GoCoroutine looks at them later and resets the save if
                // needed.
                co_await root->UserData().Load();
                GameServices::SetSave(&root->UserData().GetSaveData());
            }
            break;
        }
        case AssetType::Bundle: {
            AppHost& host = root->Host();
            co_await root->BundleData().Load(_package, host.GetRenderer(), host.Drawer(),
                                             root->Templates(), success, failure);
            break;
        }
        case AssetType::SS: {
            co_await engine::NextFrame{};
            // This loader returns its error directly instead of calling back, so the outcome is
            // filled in by hand: an empty text means success.
            const std::string error =
                BundleData::LoadSprites(_package, root->Host().GetRenderer(), root->SSData());
            if (!error.empty()) {
                engine::Log::Error(error);
            }
            *outcome = Outcome{true, error.empty()};
            break;
        }
        case AssetType::Sound: {
            co_await root->SoundSystem().Load(_package, success, failure);
            break;
        }
    }
    co_return outcome->ok;
}

// One complete run. False asks Load for another run after a package failed to load; true means
// that the run is complete, or that the screen or root is gone and there is nothing left to do.
engine::Task<bool> Splash::LoadOnce(Self _self) {
    Splash* self = _self.Get();
    GeneralRoot* root = GeneralRoot::Instance();
    if (self == nullptr || root == nullptr) {
        co_return true;
    }
    ++self->m_loadRuns;
    const PackageCache& cache = root->Cache();

    // Steps 1 to 3: the cached and shipped records.
    const std::optional<VersionData> cached = cache.CachedRecord();
    VersionDataResult shipped = cache.ShippedRecord();
    VersionData local;
    if (shipped.record) {
        local = std::move(*shipped.record);
    } else {
        GeneralRoot::Report(shipped.error + "; every package comes from the storage");
        local.m_appliVersion = GeneralRoot::ApplicationVersion();
        // Each of the four packages gets its own entry with -1 and 0, so the local record has no
        // null entry when Decide reads it.
        for (auto* data :
             {&local.m_bundleData, &local.m_masterData, &local.m_ssData, &local.m_soundData}) {
            *data = std::make_shared<VersionData::Data>(-1, 0);
        }
    }

    // Step 4: the storage's record, until it arrives whole.
    std::optional<VersionData> server;
    // Failed transfers are repeated inside DownloadUntilDone; this loop handles bytes that arrive
    // but cannot be read as a record, and asks for them again after the error dialog.
    while (!server) {
        std::string bytes = co_await DownloadUntilDone(_self, GeneralRoot::kVersionDataName,
                                                       std::nullopt, 0, nullptr);
        self = _self.Get();
        if (self == nullptr) {
            co_return true;
        }
        VersionDataResult read = VersionData::ReadBytes(std::move(bytes), "storage versiondata");
        if (read.record) {
            server = std::move(read.record);
        } else {
            GeneralRoot::Report(read.error);
            co_await self->ErrorCoroutine();
        }
    }

    // Step 5: an application that is out of date stops here.
    if (server->AppliVersion() != GeneralRoot::ApplicationVersion()) {
        GeneralRoot::Report(std::string("this is version ") + GeneralRoot::ApplicationVersion() +
                            ", the content is for version " + server->AppliVersion());
        co_await CommonDialog::ShowNotification(kNotificationTitle, kVersionMessage);
        if (GeneralRoot* quitting = GeneralRoot::Instance()) {
            quitting->Quit();
        }
        // The condition is never true, so the coroutine stays here while the program quits and no
        // package is loaded after the notice.
        auto never = [] { return false; };
        co_await engine::Until(never);
    }

    // Steps 6 to 8.
    root = GeneralRoot::Instance();
    self = _self.Get();
    if (root == nullptr || self == nullptr) {
        co_return true;
    }
    // On a repeated run, packages from the run before may still be held. They are let go before
    // the downloads below replace files in the cache.
    root->BundleData().Unload();
    root->MasterData().Unload();
    root->SSData().Unload();
    root->SoundSystem().Unload();
    int64_t total = 0;
    self->m_assetInfos = Decide(cached ? &*cached : nullptr, local, *server, &total);
    self->m_totalSize = total;
    // With a total of 0 there is no notice, and step 11 is skipped as well, so the cached record
    // stays as it is.
    if (total >= 1) {
        co_await CommonDialog::ShowNotification(kNotificationTitle,
                                                engine::Format(kDownloadMessage, total));
    }

    // Step 9: the downloads, in type order.
    auto progress = std::make_shared<Progress>(total);
    // The loop walks a copy because the screen, and its own list with it, can go away during a
    // download.
    const std::vector<AssetInfo> infos = self->m_assetInfos;
    for (const AssetInfo& info : infos) {
        if (info.m_pathType != PathType::Server) {
            continue;
        }
        const std::string name = PackageName(info.m_assetType);
        root = GeneralRoot::Instance();
        if (root == nullptr) {
            co_return true;
        }
        root->Cache().Discard(name);
        std::string bytes = co_await DownloadUntilDone(_self, name, info.m_downloadSize,
                                                       info.m_downloadSize, progress);
        self = _self.Get();
        root = GeneralRoot::Instance();
        if (self == nullptr || root == nullptr) {
            co_return true;
        }
        const std::string error = root->Cache().Store(name, bytes);
        if (!error.empty()) {
            GeneralRoot::Report(error + "; using the download from memory for this run");
            // The bytes are moved only after Store has failed and its error is reported, so they
            // are still whole for OpenPackage to use.
            self->m_unstored[name] = std::move(bytes);
        } else {
            // A copy left from an earlier run has to go, or OpenPackage would prefer it to the
            // file just stored.
            self->m_unstored.erase(name);
        }
        self->ShowProgress(progress->Complete(info.m_downloadSize));
    }
    // Step 10.
    self->m_progressGauge->Setup(kGaugeFrameSize, kGaugeValueSize, kGaugeValueSize);
    self->m_progressText->SetRawText("100%");

    // Step 11: the cached record changes only once every package has arrived.
    if (total >= 1) {
        root->Cache().Discard(GeneralRoot::kVersionDataName);
        // The record is fetched a second time because the first bytes were moved into ReadBytes. A
        // failure to store it is only reported, and loading goes on.
        std::string bytes = co_await DownloadUntilDone(_self, GeneralRoot::kVersionDataName,
                                                       std::nullopt, 0, nullptr);
        root = GeneralRoot::Instance();
        if (root == nullptr || !_self.IsAlive()) {
            co_return true;
        }
        const std::string error = root->Cache().Store(GeneralRoot::kVersionDataName, bytes);
        if (!error.empty()) {
            GeneralRoot::Report(error);
        }
    }

    // Step 12: open and load, master data (and the save) first.
    for (const AssetType type : kLoadOrder) {
        self = _self.Get();
        if (self == nullptr) {
            co_return true;
        }
        // The list is indexed by the value of the asset type, while kLoadOrder only sets the order
        // of visits; a new type needs its place in both.
        const AssetInfo info = self->m_assetInfos[static_cast<std::size_t>(type)];
        std::shared_ptr<engine::Package> package = co_await OpenPackage(_self, info);
        bool loaded = false;
        if (package) {
            loaded = co_await LoadPackage(_self, info, package);
        }
        if (loaded) {
            continue;
        }
        const std::string name = PackageName(type);
        // Only the shipped sound package is let through. Any other sound package that fails is
        // dropped below and start-up runs again, like the other types.
        if (type == AssetType::Sound && info.m_pathType == PathType::Local) {
            // The shipped sound would be chosen again after every restart, for ever (a data
            // folder the sound configuration cannot be written to, for one): play silent.
            GeneralRoot::Report(name + ": the shipped package did not load; the game runs silent");
            continue;
        }
        GeneralRoot::Report(std::string(name) + ": the " +
                            (info.m_pathType == PathType::Local ? "shipped" : "downloaded") +
                            " package did not load; start-up begins again");
        self = _self.Get();
        root = GeneralRoot::Instance();
        if (self == nullptr || root == nullptr) {
            co_return true;
        }
        // Both the cached file and the copy in memory are dropped, so the next run cannot open the
        // same failing bytes. A shipped package is left alone.
        if (info.m_pathType != PathType::Local) {
            root->Cache().Discard(name);
            self->m_unstored.erase(name);
        }
        co_await self->ErrorCoroutine();
        co_return false;
    }
    co_return true;
}

void Splash::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<Splash>();
        // These are the parts Bind looks up, each with the component it expects there; the two
        // lists have to change together.
        RequireParts(_o, {std::string(kBody) + ":Animator", std::string(kGauge) + ":Gauge",
                          std::string(kProgressText) + ":LocalizeText"});
    });
}

}  // namespace kw
