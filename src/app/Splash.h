#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBase.h"
#include "data/VersionData.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Package;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class Gauge;
class GeneralRoot;
class LocalizeText;

// The start-up screen: reads the version records of the cache, the shipped folder and the
// storage, quits when the application is out of date, downloads what the storage holds newer
// (after telling the player how many bytes), opens the four packages in a fixed order with the
// save file loaded after the master data, and changes to the title screen.
//
// Sound departures: a download whose size differs from the storage's record fails (message,
// retry); packages reach the cache through a temporary file and a rename; a cached package that
// does not open takes the cached record with it, so the restart fetches it anew; when the data
// folder cannot be written the downloaded bytes are used from memory for this run; a missing or
// damaged shipped record makes every package come from the storage.
//
// The unit "Splash": the widget "Splash" on the root, and Body (Animator with "Ready", "In"
// and "Loading"), Body/Gauge (Gauge), Body/ProgressText (LocalizeText).
class Splash final : public SceneBase {
public:
    static constexpr const char* kName = "Splash";
    static constexpr int kGaugeFrameSize = 880;
    static constexpr int kGaugeValueSize = 848;
    // Text id of "loading the save data".
    static constexpr int32_t kSaveLoadingTextId = 1000;
    // The fixed texts of start-up (no texts are loaded yet when they show).
    static constexpr const char* kConfirmationTitle = "確認 Confirmation";
    static constexpr const char* kErrorMessage = "通信に失敗しました。";
    static constexpr const char* kNotificationTitle = "通知 Notification";
    static constexpr const char* kVersionMessage =
        "最新バージョンをダウンロードしてください。\nPlease download the latest version.";
    static constexpr const char* kDownloadMessage =
        "データのダウンロードを行います。(Wi-Fi推奨)\nWe will download the data. (Wi-Fi "
        "recommended)\nDownloadSize {0:#,0}byte";
    static constexpr const char* kResetTitle = "エラー";
    static constexpr const char* kResetMessage =
        "セーブデータが壊れていたのでリセットいたします\n申し訳ございません…";
    static constexpr const char* kTitleScene = "TitleScene";

    // The decision for one package.
    class AssetInfo {
    public:
        enum class AssetType : int32_t { Bundle = 0, Master = 1, SS = 2, Sound = 3 };
        enum class PathType : int32_t { Cache = 0, Local = 1, Server = 2 };

        AssetInfo(AssetType _assetType, PathType _pathType, int64_t _downloadSize)
            : m_assetType(_assetType), m_pathType(_pathType), m_downloadSize(_downloadSize) {}

        bool operator==(const AssetInfo&) const = default;

        AssetType m_assetType;
        PathType m_pathType;
        int64_t m_downloadSize;
    };

    // The package name of each asset type, in type order.
    static const char* PackageName(AssetInfo::AssetType _type);
    // The record of one package in a version record.
    static const VersionData::Data& Record(const VersionData& _record, AssetInfo::AssetType _type);
    // The version choice for one package: cached record (may be null), shipped, storage.
    static AssetInfo Choose(AssetInfo::AssetType _type, const VersionData::Data* _cached,
                            const VersionData::Data& _local, const VersionData::Data& _server);
    // All four, in type order, and the bytes to download.
    static std::vector<AssetInfo> Decide(const VersionData* _cached, const VersionData& _local,
                                         const VersionData& _server, int64_t* _totalSize);

    // The overall progress of the downloads: T bytes in all, D done; a package's own fraction
    // counts 0.99 of its size until the package is reported complete.
    class Progress {
    public:
        explicit Progress(int64_t _total) : m_total(_total) {}
        double During(double _fraction, int64_t _size) const;
        double Complete(int64_t _size);
        // "37.50%"; the gauge's value for the fraction.
        static std::string Label(double _fraction);
        static int GaugeValue(double _fraction);

    private:
        int64_t m_total;
        int64_t m_done = 0;
    };

    Splash() = default;

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;

    // The whole content pipeline; calls _callback when the packages and the save are in.
    engine::Task<> Load(Callback _callback);
    // "通信に失敗しました。" until the player closes it.
    engine::Task<> ErrorCoroutine();

    // How many times Load ran (the restart after a package that would not open runs it again).
    int LoadRuns() const { return m_loadRuns; }
    const std::vector<AssetInfo>& AssetInfos() const { return m_assetInfos; }
    int64_t TotalDownloadSize() const { return m_totalSize; }
    std::string ProgressText() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    using Self = engine::WeakRef<Splash>;

    void Bind();
    void ShowProgress(double _fraction);
    static engine::Task<> GoCoroutine(Self _self);
    // One Load run: false when a package did not open (the caller starts again).
    static engine::Task<bool> LoadOnce(Self _self);
    // Downloads _name until it arrives (with the error message between tries).
    static engine::Task<std::string> DownloadUntilDone(Self _self, std::string _name,
                                                       std::optional<int64_t> _size,
                                                       int64_t _progressSize,
                                                       std::shared_ptr<Progress> _progress);
    static engine::Task<std::shared_ptr<engine::Package>> OpenPackage(Self _self, AssetInfo _info);
    static engine::Task<bool> LoadPackage(Self _self, AssetInfo _info,
                                          std::shared_ptr<engine::Package> _package);

    engine::AnimatorController* m_animator = nullptr;
    Gauge* m_progressGauge = nullptr;
    LocalizeText* m_progressText = nullptr;
    std::vector<AssetInfo> m_assetInfos;
    int64_t m_totalSize = 0;
    // Downloads the data folder would not take, used from memory for this run.
    std::map<std::string, std::string> m_unstored;
    int m_loadRuns = 0;
    bool m_bound = false;
};

}  // namespace kw
