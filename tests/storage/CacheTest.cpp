// The device side of delivery: the package cache and the folder storage, with damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include "StorageServers.h"
#include "app/CloudConnect.h"
#include "app/PackageCache.h"
#include "data/VersionData.h"
#include "engine/base/Log.h"
#include "engine/files/Files.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/net/Storage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kwtest::RunToEnd;

// Only masterdata gets a version and a size. The size 1234 is also the text that the
// fractional-size case below looks for in the JSON, so changing it here means changing it there.
kw::VersionData Record(int _version) {
    kw::VersionData record;
    record.m_appliVersion = "1.0.1";
    record.m_masterData->m_version = _version;
    record.m_masterData->m_dataSize = 1234;
    return record;
}

// Builds a package in memory with a single entry. The entry path is a parameter so that a case can
// hide a perfectly good record under the wrong name.
std::string PackageOf(const std::string& _path, const std::string& _text) {
    engine::ZipWriter zip;
    zip.Add(_path, _text);
    return zip.ToBytes();
}

// The cases break the record at successive stages of reading: opening the zip, finding the entry,
// parsing the JSON, then checking the fields. Whatever the stage, the result is the same: no
// record, the file deleted and one log line naming both the file and the fault.
TEST(PackageCache, ADamagedCachedRecordCountsAsAbsentAndIsRemoved) {
    struct DamageCase {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    // Used twice below: unchanged under a wrong entry name, and with its size edited.
    const std::string good = Record(3).ToJson();
    const DamageCase cases[] = {
        {"not a package", "PK\x03\x04 garbage", "damaged or truncated package"},
        {"no entry", PackageOf("Other.json", good), "no entry VersionData.json"},
        {"not JSON", PackageOf("VersionData.json", "{\"m_appliVersion\": "), "not JSON"},
        {"lacks a package",
         PackageOf("VersionData.json",
                   "{\"m_appliVersion\": \"1\", \"m_bundleData\": {\"m_version\": 1, "
                   "\"m_dataSize\": 2}, \"m_masterData\": {\"m_version\": 1, \"m_dataSize\": 2}, "
                   "\"m_soundData\": {\"m_version\": 1, \"m_dataSize\": 2}}"),
         "VersionData.json: m_ssData: missing"},
        {"a size that is not whole",
         PackageOf("VersionData.json",
                   [&good] {
                       // Works on a copy because good is const. Turning 1234 into 12.5 leaves
                       // valid JSON, so only the whole-number check can reject it. If 1234 were
                       // not in the text, replace would throw instead of letting an undamaged
                       // record through.
                       std::string text = good;
                       text.replace(text.find("1234"), 4, "12.5");
                       return text;
                   }()),
         "m_masterData.m_dataSize: expected a whole number of bytes"},
    };
    for (const DamageCase& damage : cases) {
        SCOPED_TRACE(damage.name);
        kwtest::TempDir folder;
        const kw::PackageCache cache(folder.Path() / "cache", folder.Path() / "shipped");
        // The damaged bytes go straight to disk rather than through Store, so the cache folder has
        // to be made by hand first.
        fs::create_directories(folder.Path() / "cache");
        ASSERT_EQ(engine::Files::WriteAtomic(cache.CachedFile("versiondata"), damage.bytes), "");
        // Opened after the setup so that the count of one line below covers CachedRecord alone.
        engine::LogCapture log;
        // This call does the deleting, so the check that the file is gone has to follow it.
        EXPECT_FALSE(cache.CachedRecord().has_value());
        EXPECT_FALSE(fs::exists(cache.CachedFile("versiondata")));
        // Asserted, not just expected, because the next checks index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("versiondata"), std::string::npos)
            << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find(damage.fault), std::string::npos) << log.Lines()[0].text;
    }
}

// A record and the packages it describes are only useful together, so discarding a package has to
// drop the record as well.
TEST(PackageCache, ADamagedCachedPackageTakesTheCachedRecordWithIt) {
    kwtest::TempDir folder;
    const kw::PackageCache cache(folder.Path() / "cache", folder.Path() / "shipped");
    ASSERT_EQ(cache.Store("versiondata", Record(5).ToPackage()), "");
    // Store takes any bytes without checking that they form a package; the damage only shows when
    // the file is opened.
    ASSERT_EQ(cache.Store("masterdata", "not a zip at all"), "");
    // The record still loads beside a broken masterdata, so CachedRecord does not vouch for the
    // packages it names.
    ASSERT_TRUE(cache.CachedRecord().has_value());
    EXPECT_EQ(cache.CachedRecord()->MasterData()->Version(), 5);

    // Start-up finds the package does not open and discards it: the record goes too, so the
    // next start has no cached record naming a package that is gone.
    EXPECT_FALSE(engine::Package::OpenFile(cache.CachedFile("masterdata").string()).package);
    cache.Discard("masterdata");
    EXPECT_FALSE(fs::exists(cache.CachedFile("masterdata")));
    // The record itself was sound and read as version 5 just above, so its absence now can only
    // come from discarding masterdata.
    EXPECT_FALSE(cache.CachedRecord().has_value());
}

// An empty string from Store means success. After a failed write the earlier contents must still
// be there in full.
TEST(PackageCache, StoreReplacesWholeFilesAndLeavesTheOldOneWhenItCannotWrite) {
    kwtest::TempDir folder;
    const kw::PackageCache cache(folder.Path() / "cache", folder.Path() / "shipped");
    ASSERT_EQ(cache.Store("ssdata", "first"), "");
    ASSERT_EQ(cache.Store("ssdata", "second, longer"), "");
    // Equality over the whole file shows that the second store replaced the first one and did not
    // append to it.
    EXPECT_EQ(engine::Files::Read(cache.CachedFile("ssdata")).bytes, "second, longer");
    EXPECT_FALSE(fs::exists(engine::Files::TemporaryPathFor(cache.CachedFile("ssdata"))));

    // A data folder that cannot take files: a clear error, nothing half-written.
    fs::permissions(folder.Path() / "cache", fs::perms::owner_read | fs::perms::owner_exec);
    engine::LogCapture log;
    // The error is kept and the folder's permissions are restored before anything is checked, so a
    // failed check cannot leave a locked folder behind for the clean-up.
    const std::string error = cache.Store("ssdata", "third");
    fs::permissions(folder.Path() / "cache", fs::perms::owner_all);
    if (::geteuid() != 0) {  // root writes anywhere
        EXPECT_NE(error.find(cache.CachedFile("ssdata").string()), std::string::npos) << error;
        // The text handed to the caller is also what goes to the log.
        EXPECT_TRUE(log.Contains(error));
        EXPECT_EQ(engine::Files::Read(cache.CachedFile("ssdata")).bytes, "second, longer");
    }
    // The cache folder is placed below ssdata, which is a regular file. No directory can be
    // created there even by root, so this check needs no user test.
    const kw::PackageCache blocked(folder.Path() / "cache" / "ssdata" / "below",
                                   folder.Path() / "shipped");
    EXPECT_NE(blocked.Store("masterdata", "x").find("cannot create"), std::string::npos);
}

// Counters instead of flags, so that a callback run twice, or both callbacks run, would show.
struct Got {
    int successes = 0;
    int failures = 0;
    std::string bytes;
};

// The key is taken by value because a coroutine may outlive the caller's temporary string. _got is
// a bare pointer written by the callbacks, so it has to live until the task has ended.
engine::Task<> Fetch(kw::CloudConnect* _connect, std::string _key,
                     std::optional<std::int64_t> _expected, Got* _got) {
    auto succeeded = [_got](std::string _bytes) {
        ++_got->successes;
        _got->bytes = std::move(_bytes);
    };
    auto failed = [_got] { ++_got->failures; };
    co_await _connect->GetBytes(std::move(_key), succeeded, failed, {}, _expected);
}

// A folder behind a file URL answers by key, checks sizes and reports missing objects, and a key
// that is absolute or climbs out with two dots is refused before it is looked up.
TEST(FolderStorage, ServesTheFolderLikeABucketAndRefusesKeysThatLeaveIt) {
    kwtest::TempDir folder;
    folder.Write("storage/Release_Android/masterdata", "twelve bytes");
    // This file really exists one level above the storage folder, so the refusal of ../secret
    // cannot be mistaken for a missing file.
    folder.Write("secret", "outside");
    engine::StorageConfig config;
    // The relative folder in the URL is resolved against the base path given as the second
    // argument.
    ASSERT_EQ(engine::ParseStorageUrl("file://storage", folder.Path(), &config), "");
    EXPECT_EQ(config.folder, folder.Path() / "storage");
    kw::CloudConnect connect;
    connect.Initialize(engine::Storage::Create(config));

    struct KeyCase {
        const char* key;
        std::optional<std::int64_t> size;
        const char* fault;  // "" when the fetch succeeds
    };
    const KeyCase cases[] = {
        {"Release_Android/masterdata", 12, ""},
        {"Release_Android/masterdata", 13, "12 bytes arrived, the version record says 13"},
        {"Release_Android/ssdata", std::nullopt, "Release_Android/ssdata: not found"},
        {"../secret", std::nullopt, "\"../secret\" is not an object key"},
        {"/etc/passwd", std::nullopt, "is not an object key"},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.key);
        Got got;
        ASSERT_TRUE(RunToEnd(Fetch(&connect, keyCase.key, keyCase.size, &got), 10));
        EXPECT_EQ(got.successes + got.failures, 1);
        if (keyCase.fault[0] == '\0') {
            // A failure would leave bytes empty, so this also proves that it was the success
            // callback that ran.
            EXPECT_EQ(got.bytes, "twelve bytes");
        } else {
            EXPECT_EQ(got.failures, 1);
            // One CloudConnect serves all the cases, so LastError is read right after the fetch it
            // belongs to.
            EXPECT_NE(connect.LastError().find(keyCase.fault), std::string::npos)
                << connect.LastError();
        }
    }
}

}  // namespace
