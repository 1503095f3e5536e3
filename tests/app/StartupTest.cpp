/*
 * Follows the game from the splash to the title and checks which copy of each package it ends up
 * using: the shipped one, the cached one or the one from the storage. The first three tests call
 * Splash's functions directly, with no game running. The others run a kwtest::FrameGame over a
 * data folder, where files and version records have to be in place before start-up reads them.
 * Dialogs are then answered strictly in the order in which start-up shows them. Results are read
 * from the dialog texts, the files left in the data folder, the loaded data and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppHost.h"
#include "app/Application.h"
#include "app/BundleData.h"
#include "app/FrameKit.h"
#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/Splash.h"
#include "app/TitleScene.h"
#include "data/MasterData.h"
#include "data/VersionData.h"
#include "dialogs/CommonDialog.h"
#include "engine/base/Log.h"
#include "engine/files/ZipWriter.h"
#include "engine/text/Format.h"
#include "save/UserData.h"
#include "support/TempDir.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using AssetType = Splash::AssetInfo::AssetType;
using PathType = Splash::AssetInfo::PathType;

// The cast turns the unsigned result of file_size into the signed type that the sizes here are
// compared in. A missing file throws, which fails the calling test.
std::int64_t FileSize(const fs::path& _file) {
    return static_cast<std::int64_t>(fs::file_size(_file));
}

// Pass _start as false when the storage record must change first: the test then calls
// ChangeStorageRecord and Start() itself, in that order. With true the game starts without a call
// to Start().
kwtest::FrameGame::Options Opts(fs::path _shipped, fs::path _data, bool _start) {
    kwtest::FrameGame::Options options;
    options.shippedDir = std::move(_shipped);
    options.dataDir = std::move(_data);
    options.start = _start;
    return options;
}

// Gives null as soon as scene 0 is something other than the splash, so a null result after
// start-up shows that the title has replaced it.
const Splash* FindSplash(kwtest::FrameGame& _game) {
    return dynamic_cast<const Splash*>(_game.Scenes().GetScene(0));
}

TEST(StartupChoiceTest, EachPackageComesFromTheNewestPlaceThatIsNeeded) {
    using Data = VersionData::Data;
    struct Case {
        const char* what;
        // Empty means no cached record at all. It reaches Choose as a null pointer, not as a
        // record of version 0.
        std::optional<int32_t> cached;
        int32_t local;
        int32_t server;
        PathType expected;
        int64_t size;
    };
    const Case cases[] = {
        {"no cache, shipped as new as the storage", std::nullopt, 3, 3, PathType::Local, 100},
        {"no cache, shipped newer", std::nullopt, 4, 3, PathType::Local, 100},
        {"no cache, storage newer", std::nullopt, 3, 4, PathType::Server, 300},
        {"cache newer than shipped, equal to storage", 4, 3, 4, PathType::Cache, 200},
        {"cache equal to shipped", 3, 3, 3, PathType::Local, 100},
        {"cache older than storage", 3, 3, 5, PathType::Server, 300},
        // With a cached record the shipped one is consulted only when the cache is as new as
        // the storage: an old cache is fetched anew even when the shipped copy would do.
        {"cache older than the shipped one and the storage", 2, 3, 3, PathType::Server, 300},
    };
    for (const Case& c : cases) {
        // Each source has its own size, 100 shipped, 200 cached and 300 in the storage, so the
        // size in the result shows which record was taken, independently of the path type.
        const Data cached(c.cached.value_or(0), 200);
        const Splash::AssetInfo info =
            Splash::Choose(AssetType::Master, c.cached ? &cached : nullptr, Data(c.local, 100),
                           Data(c.server, 300));
        EXPECT_EQ(info.m_pathType, c.expected) << c.what;
        EXPECT_EQ(info.m_downloadSize, c.size) << c.what;
    }
}

// Only packages whose choice is the storage add to the total. Here master data and sound are at
// version 2 there against 1 shipped, so the total is 1234 + 5000 = 6234 and the sizes 10 and 30 of
// the other two stay out.
TEST(StartupChoiceTest, TheDownloadTotalCountsOnlyStoragePackages) {
    VersionData local;
    VersionData server;
    local.m_bundleData = std::make_shared<VersionData::Data>(1, 10);
    local.m_masterData = std::make_shared<VersionData::Data>(1, 20);
    local.m_ssData = std::make_shared<VersionData::Data>(1, 30);
    local.m_soundData = std::make_shared<VersionData::Data>(1, 40);
    server.Copy(local);
    // A new object replaces the pointer instead of the version being raised in place, so local
    // keeps its version 1 whatever Copy shares between the two records.
    server.m_masterData = std::make_shared<VersionData::Data>(2, 1234);
    server.m_soundData = std::make_shared<VersionData::Data>(2, 5000);
    int64_t total = 0;
    const auto infos = Splash::Decide(nullptr, local, server, &total);
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(total, 6234);
    for (std::size_t i = 0; i < infos.size(); ++i) {
        // The list is in the order of the enum, so a package can be found by using its asset type
        // as the index.
        EXPECT_EQ(static_cast<std::size_t>(infos[i].m_assetType), i);
    }
    EXPECT_EQ(infos[1].m_pathType, PathType::Server);
    EXPECT_EQ(infos[0].m_pathType, PathType::Local);
}

// While a package downloads, only its own share is scaled by 0.99; completed packages count in
// full. Half of the second gives 1000/4000 + 0.99 * 1500/4000 = 0.62125, shown as 62.13%. The
// gauge is the same fraction of 848 with the decimals cut off: 526.82 becomes 526.
TEST(StartupProgressTest, TheLabelFollowsTheBytesWithTheFactorBeforeEachCompletion) {
    // Two packages of 1,000 and 3,000 bytes.
    Splash::Progress progress(4000);
    struct Step {
        const char* what;
        double fraction;  // of the package downloading, or -1 when it completes
        int64_t size;
        const char* label;
        int gauge;
    };
    const Step steps[] = {
        {"start of the first", 0.0, 1000, "0.00%", 0},
        {"a quarter of the first", 0.25, 1000, "6.19%", 52},
        {"all of the first, not yet reported", 1.0, 1000, "24.75%", 209},
        {"the first completes", -1.0, 1000, "25.00%", 212},
        {"half of the second", 0.5, 3000, "62.13%", 526},
        {"the second completes", -1.0, 3000, "100.00%", 848},
    };
    // The steps share one Progress and depend on their order: Complete adds the package to the
    // finished bytes, and the During calls after it build on that sum.
    for (const Step& step : steps) {
        const double overall = step.fraction < 0 ? progress.Complete(step.size)
                                                 : progress.During(step.fraction, step.size);
        EXPECT_EQ(Splash::Progress::Label(overall), step.label) << step.what;
        EXPECT_EQ(Splash::Progress::GaugeValue(overall), step.gauge) << step.what;
    }
}

TEST(StartupTest, ShippedPackagesAsNewAsTheStorageOpenWithoutADownload) {
    kwtest::FrameGame game;
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    EXPECT_EQ(game.Scenes().GetSceneCount(), 1);
    // With nothing downloaded there is nothing to cache, so neither a version record nor a package
    // may appear in the data folder.
    EXPECT_FALSE(fs::exists(game.DataDir() / "versiondata"));
    for (const char* name : {"bundledata", "masterdata", "ssdata", "sounddata"}) {
        EXPECT_FALSE(fs::exists(game.DataDir() / name)) << name;
    }
    EXPECT_NE(game.Root().MasterData().MapData(), nullptr);
    EXPECT_FALSE(game.Root().BundleData().MapBg().Datas().empty());
    // A fresh save stands on map 1 and nothing was saved on the way.
    EXPECT_EQ(game.Root().UserData().GetSaveData().Param().m_mapId, 1);
    EXPECT_FALSE(fs::exists(game.DataDir() / "userdata"));
}

TEST(StartupTest, ANewerMasterDataIsDownloadedAloneAfterTheSizeIsShown) {
    kwtest::FrameGame game(Opts({}, {}, false));
    const fs::path masterdata = kwtest::FrameContent::Get().Shipped() / "masterdata";
    const int64_t size = FileSize(masterdata);
    // Only the version goes up; the object in the storage and its recorded size stay as they are,
    // so the transfer itself can succeed.
    game.ChangeStorageRecord([](VersionData& _record) { _record.m_masterData->m_version += 1; });
    ASSERT_TRUE(game.Start());
    const std::string message = game.AnswerDialog();
    EXPECT_NE(message.find(engine::Format("DownloadSize {0:#,0}byte", size)), std::string::npos)
        << message;
    // This needs a package of at least 1,000 bytes: 999 is formatted without a separator, 1000 as
    // 1,000.
    EXPECT_NE(message.find(','), std::string::npos) << "thousands separators: " << message;
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    EXPECT_TRUE(fs::exists(game.DataDir() / "masterdata"));
    EXPECT_EQ(FileSize(game.DataDir() / "masterdata"), size);
    for (const char* name : {"bundledata", "ssdata", "sounddata"}) {
        EXPECT_FALSE(fs::exists(game.DataDir() / name)) << name;
    }
    // The cached record is the storage's, written after the package.
    VersionDataResult cached = VersionData::ReadFile(game.DataDir() / "versiondata");
    ASSERT_TRUE(cached.record) << cached.error;
    VersionDataResult shipped =
        VersionData::ReadFile(kwtest::FrameContent::Get().Shipped() / "versiondata");
    // The storage's record is one version ahead of the shipped one, so this difference shows that
    // the cache holds the storage's record and not a copy of the shipped one.
    EXPECT_EQ(cached.record->MasterData()->Version(), shipped.record->MasterData()->Version() + 1);

    // The next start takes the cached copy and downloads nothing.
    kwtest::FrameGame again(Opts({}, game.DataDir(), false));
    again.ChangeStorageRecord([](VersionData& _record) { _record.m_masterData->m_version += 1; });
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.RunUntilTitle()) << "stopped on " << again.Top();
}

TEST(StartupTest, AFailedTransferRetriesTheSamePackageAfterTheMessage) {
    kwtest::FrameGame game(Opts({}, {}, false));
    game.ChangeStorageRecord([](VersionData& _record) { _record.m_ssData->m_version += 1; });
    const fs::path object = game.StorageObject("ssdata");
    // The object is a symbolic link. Its target has to be read before the link is removed, since
    // it is needed to put the link back later.
    const fs::path target = fs::read_symlink(object);
    fs::remove(object);
    ASSERT_TRUE(game.Start());
    game.AnswerDialog();  // the download size
    // The first try fails and shows this message. Answering it starts the second try, which fails
    // as well because the link is still gone.
    EXPECT_EQ(game.AnswerDialog(), Splash::kErrorMessage);
    // The same package is asked for again after the message; the second time it is there.
    EXPECT_EQ(game.AnswerDialog([&] { fs::create_symlink(target, object); }),
              Splash::kErrorMessage);
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    EXPECT_TRUE(fs::exists(game.DataDir() / "ssdata"));
}

TEST(StartupTest, APackageOfTheWrongSizeIsAFailedTransfer) {
    kwtest::FrameGame game(Opts({}, {}, false));
    game.ChangeStorageRecord([](VersionData& _record) {
        // The higher version forces the download. The size that is 7 bytes too large then makes
        // the complete file count as a failed transfer, and nothing of it may be left in the
        // cache.
        _record.m_masterData->m_version += 1;
        _record.m_masterData->m_dataSize += 7;
    });
    ASSERT_TRUE(game.Start());
    game.AnswerDialog();  // the download size
    EXPECT_EQ(game.AnswerDialog(), Splash::kErrorMessage);
    EXPECT_FALSE(fs::exists(game.DataDir() / "masterdata"));
}

TEST(StartupTest, AnApplicationVersionThatDiffersByATrailingZeroQuitsAfterTheMessage) {
    kwtest::FrameGame game(Opts({}, {}, false));
    game.ChangeStorageRecord(
        [](VersionData& _record) { _record.m_appliVersion = _record.m_appliVersion + "0"; });
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.AnswerDialog(), Splash::kVersionMessage);
    EXPECT_TRUE(game.RunUntil([&] { return game.Host().QuitRequested(); }, 200));
    // Start-up stops at the version check, before any master data is loaded.
    EXPECT_EQ(game.Root().MasterData().MapData(), nullptr);
}

TEST(StartupTest, ADamagedCachedPackageIsDiscardedWithItsRecordAndStartUpBeginsAgain) {
    kwtest::TempDir data;
    // A cache that claims a newer bundle than the shipped one, with a bundle that is no package.
    {
        VersionDataResult shipped =
            VersionData::ReadFile(kwtest::FrameContent::Get().Shipped() / "versiondata");
        ASSERT_TRUE(shipped.record);
        // Cache and storage are both one version ahead of the shipped bundle, so start-up picks
        // the cached file and only finds out on opening it that it is no package.
        shipped.record->m_bundleData->m_version += 1;
        fs::create_directories(data.Path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // completely written before the game reads it.
        std::ofstream(data.Path() / "versiondata", std::ios::binary) << shipped.record->ToPackage();
        std::ofstream(data.Path() / "bundledata", std::ios::binary) << "not a package";
    }
    kwtest::FrameGame game(Opts({}, data.Path(), false));
    game.ChangeStorageRecord([](VersionData& _record) { _record.m_bundleData->m_version += 1; });
    ASSERT_TRUE(game.Start());
    EXPECT_EQ(game.AnswerDialog(), Splash::kErrorMessage);
    // This has to be checked before the next dialog is answered, because the download that follows
    // writes a file of the same name.
    EXPECT_FALSE(fs::exists(data.Path() / "bundledata"));
    // The restart finds no cached record, so it fetches the bundle anew.
    const std::string message = game.AnswerDialog();
    EXPECT_NE(message.find("DownloadSize"), std::string::npos) << message;
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    EXPECT_EQ(FindSplash(game), nullptr);
    EXPECT_TRUE(fs::exists(data.Path() / "bundledata"));
}

TEST(StartupTest, ADamagedSaveIsKeptAsideAndProgressStartsOverOnTheBaseMap) {
    kwtest::TempDir data;
    fs::create_directories(data.Path());
    std::ofstream(data.Path() / "userdata", std::ios::binary) << "this is no save file";
    kwtest::FrameGame game(Opts({}, data.Path(), true));
    // The dialog itself is fetched instead of using AnswerDialog, which returns only the message,
    // because the title is checked too. The key press below then closes it.
    kw::CommonDialog* dialog = game.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << "stopped on " << game.Top();
    EXPECT_EQ(dialog->TitleText(), Splash::kResetTitle);
    EXPECT_EQ(dialog->MessageText(), Splash::kResetMessage);
    game.Press(engine::KeyCommand::ATTACK);
    ASSERT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top();
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(data.Path())) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // the rest of the name is left open.
        keptAside |= entry.path().filename().string().rfind("userdata.damaged-", 0) == 0;
    }
    EXPECT_TRUE(keptAside);
    EXPECT_EQ(game.Root().UserData().GetSaveData().Param().m_lifeMax, -1);
    // The reset ends the run as a retirement, which the analytics log keeps.
    std::ifstream analytics(data.Path() / "analytics.jsonl");
    std::string line;
    // Only the first line is read: the retirement must be the first event logged in this new
    // folder.
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_EQ(line.rfind("{\"event\":\"Retire\"", 0), 0u) << line;
}

// When the shipped record is missing, unreadable or incomplete, the shipped packages cannot be
// compared with the storage, so all of them are downloaded even though the storage has nothing
// newer.
TEST(StartupTest, BadShippedRecordsAndAnUnwritableDataFolderStillReachTheTitle) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& _shipped)> damage;
        bool expectDownload;
    };
    const Case cases[] = {
        {"missing shipped record", [](const fs::path& _s) { fs::remove(_s / "versiondata"); },
         true},
        {"damaged shipped record",
         [](const fs::path& _s) {
             fs::remove(_s / "versiondata");
             std::ofstream(_s / "versiondata", std::ios::binary) << "garbage";
         },
         true},
        {"a record lacking an entry",
         [](const fs::path& _s) {
             fs::remove(_s / "versiondata");
             engine::ZipWriter zip;
             // The file is a proper zip with well-formed JSON in the expected entry. What it lacks
             // is m_ssData, so the record as a whole has to be refused for one absent package.
             zip.Add("VersionData.json",
                     R"({"m_appliVersion": "0.1.0", "m_bundleData": {"m_version": 1, )"
                     R"("m_dataSize": 5}, "m_masterData": {"m_version": 1, "m_dataSize": 5}, )"
                     R"("m_soundData": {"m_version": 1, "m_dataSize": 5}})");
             std::string error;
             // A failed ASSERT here leaves only the lambda; the loop below still goes on to start
             // the game.
             ASSERT_TRUE(zip.WriteFile(_s / "versiondata", error)) << error;
         },
         true},
    };
    for (const Case& c : cases) {
        kwtest::TempDir shipped;
        // The damage is done to a copy, because the shipped folder is shared with the other tests.
        for (const auto& entry : fs::directory_iterator(kwtest::FrameContent::Get().Shipped())) {
            fs::copy(entry.path(), shipped.Path() / entry.path().filename());
        }
        c.damage(shipped.Path());
        // The capture has to exist before the game, which starts at once here and logs its
        // decision about the packages during start-up.
        engine::LogCapture log;
        kwtest::FrameGame game(Opts(shipped.Path(), {}, true));
        if (c.expectDownload) {
            const std::string message = game.AnswerDialog();
            EXPECT_NE(message.find("DownloadSize"), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_TRUE(game.RunUntilTitle()) << c.what << ": stopped on " << game.Top();
        EXPECT_TRUE(log.Contains("every package comes from the storage")) << c.what;
    }

    // A data folder that cannot be made: the downloads are used from memory.
    kwtest::TempDir blocked;
    // A plain file stands where a parent folder would be needed, so creating the data folder fails
    // whatever the user's rights are.
    std::ofstream(blocked.Path() / "file") << "x";
    kwtest::FrameGame game(Opts({}, blocked.Path() / "file" / "data", false));
    game.ChangeStorageRecord([](VersionData& _record) { _record.m_masterData->m_version += 1; });
    engine::LogCapture log;
    ASSERT_TRUE(game.Start());
    game.AnswerDialog();
    // The streamed part is evaluated only when the expectation fails, so its AnswerDialog does not
    // touch a run that succeeds.
    EXPECT_TRUE(game.RunUntilTitle()) << "stopped on " << game.Top() << ": " << game.AnswerDialog();
    EXPECT_TRUE(log.Contains("using the download from memory")) << "no line about the cache";
}

}  // namespace
}  // namespace kw
