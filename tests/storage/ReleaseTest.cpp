// The version record and what the content build makes of it.
#include <gtest/gtest.h>

#include "content/ContentError.h"
#include "content/ContentRelease.h"
#include "data/VersionData.h"
#include "engine/files/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Writes a record to package bytes and reads it back, then copies it.
TEST(VersionData, RoundTripsThroughItsPackageAndCopySharesTheRecords) {
    kw::VersionData record;
    record.m_appliVersion = "1.0.10";
    record.m_bundleData->m_version = 3;
    record.m_masterData->m_dataSize = 9007199254740992;  // 2^53: exact in the JSON number
    // A negative version survives the record itself; it is the content build's
    // PackageVersions.json that refuses one, as the last cases in this file show.
    record.m_soundData->m_version = -2;
    const kw::VersionDataResult read = kw::VersionData::ReadBytes(record.ToPackage(), "test");
    ASSERT_TRUE(read.record) << read.error;
    // Comparing the two JSON texts covers every field that is written, not only those checked one
    // by one below.
    EXPECT_EQ(read.record->ToJson(), record.ToJson());
    EXPECT_EQ(read.record->Find("masterdata")->DataSize(), 9007199254740992);
    EXPECT_EQ(read.record->Find("sounddata")->Version(), -2);
    // Find returns null for a name that is not a package, so callers must check before using the
    // result.
    EXPECT_EQ(read.record->Find("userdata"), nullptr);

    kw::VersionData copy;
    copy.Copy(*read.record);
    EXPECT_EQ(copy.AppliVersion(), "1.0.10");
    // These are pointers, so equality means that the copy refers to the same bundle record, not to
    // an equal one.
    EXPECT_EQ(copy.BundleData(), read.record->BundleData());
}

// Follows a build in order: incomplete, complete, mirrored into the storage folder, then refused
// for bad version files.
TEST(ContentRelease, TheBuildRecordsEachPackagesVersionAndSizeAndMirrorsThemIntoTheStorage) {
    kwtest::TempDir folder;
    const fs::path out = folder.Path() / "out" / "data";
    const char* packages[] = {"bundledata", "masterdata", "ssdata"};
    for (const char* name : packages) {
        // The contents fix the sizes expected later: "masterdata bytes" is 10 + 6 = 16 and "ssdata
        // bytes" is 6 + 6 = 12.
        folder.Write(std::string("out/data/") + name, std::string(name) + " bytes");
    }
    // Three of four packages: no record, and a stale one goes.
    folder.Write("out/data/versiondata", "stale");
    EXPECT_FALSE(kw::ContentRelease::WriteVersionData(folder.Path() / "content", out, "0.1.0"));
    EXPECT_FALSE(fs::exists(out / "versiondata"));

    folder.Write("out/data/sounddata", "sound");
    // Only two packages are listed. The others fall back to version 1, which the bundledata check
    // below relies on.
    folder.Write("content/PackageVersions.json", "{\"masterdata\": 7, \"sounddata\": 2}");
    ASSERT_TRUE(kw::ContentRelease::WriteVersionData(folder.Path() / "content", out, "0.1.0"));
    const kw::VersionDataResult read = kw::VersionData::ReadFile(out / "versiondata");
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->AppliVersion(), "0.1.0");
    EXPECT_EQ(read.record->MasterData()->Version(), 7);
    EXPECT_EQ(read.record->MasterData()->DataSize(), 16);
    EXPECT_EQ(read.record->SoundData()->Version(), 2);
    EXPECT_EQ(read.record->BundleData()->Version(), 1);
    EXPECT_EQ(read.record->SSData()->DataSize(), 12);

    // The trailing slash matters: the parent of a path ending in one is the folder itself, yet the
    // storage must still land beside data and not inside it.
    const fs::path storage = kw::ContentRelease::DefaultStorageFolder(out.string() + "/");
    EXPECT_EQ(storage, folder.Path() / "out" / "storage");
    kw::ContentRelease::WriteStorageFolder(out, storage);
    for (const char* name : {"bundledata", "masterdata", "ssdata", "sounddata", "versiondata"}) {
        EXPECT_EQ(engine::Files::Read(storage / "Release_Android" / name).bytes,
                  engine::Files::Read(out / name).bytes)
            << name;
    }

    struct BadVersions {
        const char* text;
        const char* message;
    };
    const BadVersions cases[] = {
        {"{\"userdata\": 1}", "PackageVersions.json: userdata: not a package"},
        {"{\"ssdata\": 1.5}", "PackageVersions.json: ssdata: expected a whole version number"},
        {"{\"ssdata\": -1}", "expected a whole version number of 0 or more"},
        {"[]", "PackageVersions.json: expected an object"},
    };
    for (const BadVersions& bad : cases) {
        folder.Write("content/PackageVersions.json", bad.text);
        // Stays empty if nothing is thrown, so the search below fails in that case too.
        std::string message;
        try {
            kw::ContentRelease::WriteVersionData(folder.Path() / "content", out, "0.1.0");
        } catch (const kw::ContentError& error) {
            message = error.what();
        }
        EXPECT_NE(message.find(bad.message), std::string::npos) << message;
    }
}

}  // namespace
