// The whole delivery path against a real S3-compatible server on loopback: the content tool
// publishes a release, the AWS command line lists it, and CloudConnect fetches it back.
#include <gtest/gtest.h>

#include "StorageServers.h"
#include "app/CloudConnect.h"
#include "content/ContentRelease.h"
#include "data/Settings.h"
#include "data/VersionData.h"
#include "engine/files/Files.h"
#include "engine/files/ZipWriter.h"
#include "engine/net/Storage.h"
#include "support/TempDir.h"

namespace {

using kwtest::RunCommand;
using kwtest::RunToEnd;
using kwtest::ShellQuoted;

// Packages only; versiondata is left out because it describes these four and has no entry of its
// own.
constexpr const char* kPackages[] = {"bundledata", "masterdata", "ssdata", "sounddata"};
// s3rver knows this key pair; it checks that a signed request names a known key.
constexpr const char* kKeys = "AWS_ACCESS_KEY_ID=S3RVER AWS_SECRET_ACCESS_KEY=S3RVER ";

// A shipped folder of four small packages and their record, with _masterVersion for masterdata.
void WriteRelease(const std::filesystem::path& _source, const std::filesystem::path& _out,
                  int _masterVersion) {
    std::filesystem::create_directories(_out);
    std::filesystem::create_directories(_source);
    for (const char* name : kPackages) {
        engine::ZipWriter zip;
        // The length depends on the name: ssdata gets 1000 + 317 * 6 = 2902 filler letters,
        // bundledata 4170. The version number in the text makes the contents differ between two
        // releases.
        zip.Add(std::string(name) + "/entry.txt",
                std::string(name) + " " + std::to_string(_masterVersion) +
                    std::string(1000 + 317 * static_cast<int>(std::string(name).size()), 'z'));
        ASSERT_EQ(engine::Files::WriteAtomic(_out / name, zip.ToBytes()), "");
    }
    // Has to be on disk before WriteVersionData reads it. bundledata and sounddata are not listed
    // and so get version 1.
    ASSERT_EQ(engine::Files::WriteAtomic(
                  _source / kw::ContentRelease::kVersionsFile,
                  "{\"masterdata\": " + std::to_string(_masterVersion) + ", \"ssdata\": 4}"),
              "");
    ASSERT_TRUE(kw::ContentRelease::WriteVersionData(_source, _out, "1.0.1"));
}

// Paths are quoted for the shell but _flags is not, so that it splits into separate arguments.
// Standard error is merged into the output because the tests look for error lines in the text.
kwtest::CommandOutput Publish(const std::filesystem::path& _folder, const std::string& _flags) {
    const std::string tool = std::string(KW_BINARY_DIR) + "/src/kindlewood-content";
    return RunCommand(std::string(kKeys) + ShellQuoted(tool) + " publish --from " +
                      ShellQuoted(_folder.string()) + " " + _flags + " 2>&1");
}

// lastProgress starts below zero so that a first fraction of 0 already counts as moving forward.
struct Fetched {
    bool ok = false;
    std::string bytes;
    float lastProgress = -1;
    bool monotonic = true;
};

// No failure callback is passed; a failed fetch shows as ok staying false.
engine::Task<> Fetch(kw::CloudConnect* _connect, std::string _key,
                     std::optional<std::int64_t> _expected, Fetched* _out) {
    auto succeeded = [_out](std::string _bytes) {
        _out->ok = true;
        _out->bytes = std::move(_bytes);
    };
    auto progress = [_out](float _fraction) {
        // Once a fraction has gone backwards this stays false, whatever comes later.
        _out->monotonic = _out->monotonic && _fraction >= _out->lastProgress;
        _out->lastProgress = _fraction;
    };
    co_await _connect->GetBytes(std::move(_key), succeeded, {}, progress, _expected);
}

// Runs the content tool, the AWS command line and the game's own client against one bucket, so a
// mistake shared by the tool and the client would still show in the listing.
TEST(S3rver, PublishedPackagesAreListedByTheAwsToolAndFetchedBackWhole) {
    kwtest::TempDir folder;
    kwtest::S3rver server(folder.Path() / "s3rver", "kindlewood");
    ASSERT_NE(server.Port(), 0) << server.Error();
    const std::filesystem::path shipped = folder.Path() / "data";
    WriteRelease(folder.Path() / "content", shipped, 1);

    const std::string storage = "--storage s3://kindlewood --storage-endpoint " + server.Endpoint();
    const kwtest::CommandOutput published = Publish(shipped, storage);
    ASSERT_EQ(published.status, 0) << published.text;
    // Five objects: the four packages and their versiondata.
    EXPECT_NE(published.text.find("publish: 5 objects to s3://kindlewood at " + server.Endpoint()),
              std::string::npos)
        << published.text;

    const kwtest::CommandOutput listed = RunCommand(
        std::string(kKeys) + "AWS_DEFAULT_REGION=ap-northeast-1 /usr/bin/aws " + "--endpoint-url " +
        server.Endpoint() + " s3 ls s3://kindlewood/Release_Android/ 2>&1");
    ASSERT_EQ(listed.status, 0) << listed.text;
    for (const char* name : {"bundledata", "masterdata", "ssdata", "sounddata", "versiondata"}) {
        // The listing prints size, name and line end together, so this one text checks the size
        // and the complete name.
        const std::string line =
            std::to_string(std::filesystem::file_size(shipped / name)) + " " + name + "\n";
        EXPECT_NE(listed.text.find(line), std::string::npos) << name << "\n" << listed.text;
    }

    // Fetched back unsigned through the game's settings, each exactly as shipped.
    std::string error;
    // The lookup answers null for every name, which keeps credentials and settings of the machine
    // running the test out of it. With a custom storage endpoint and no identity endpoint there is
    // no pool either, so nothing signs the requests.
    const kw::Settings settings = kw::Settings::Load(
        shipped, [](const char*) -> const char* { return nullptr; },
        {{"storage", "s3://kindlewood"}, {"storage-endpoint", server.Endpoint()}}, &error);
    ASSERT_EQ(error, "");
    kw::CloudConnect connect;
    connect.Initialize(settings);
    EXPECT_EQ(connect.BUCKET_NAME(), "kindlewood");
    // No region was given, so this is the default from the settings.
    EXPECT_EQ(connect.REGION(), "ap-northeast-1");
    const kw::VersionDataResult record =
        kw::VersionData::ReadFile(shipped / kw::VersionData::kPackageName);
    ASSERT_TRUE(record.record) << record.error;
    for (const char* name : kPackages) {
        Fetched fetched;
        // The expected size comes from the shipped record, as it does in the game, so a wrong size
        // in the record would fail the fetch.
        ASSERT_TRUE(RunToEnd(Fetch(&connect, std::string("Release_Android/") + name,
                                   record.record->Find(name)->DataSize(), &fetched),
                             20));
        ASSERT_TRUE(fetched.ok) << name << ": " << connect.LastError();
        EXPECT_EQ(fetched.bytes, engine::Files::Read(shipped / name).bytes) << name;
        EXPECT_EQ(fetched.lastProgress, 1.0f);
        EXPECT_TRUE(fetched.monotonic);
    }

    Fetched missing;
    ASSERT_TRUE(RunToEnd(Fetch(&connect, "Release_Android/nothing", std::nullopt, &missing), 20));
    EXPECT_FALSE(missing.ok);
    // The failure line gives the full object URL as well as the status and the server's error
    // code.
    EXPECT_NE(connect.LastError().find("s3://kindlewood/Release_Android/nothing: HTTP 404 "
                                       "NoSuchKey"),
              std::string::npos)
        << connect.LastError();

    // A newer masterdata published over it: the storage's record says so.
    const std::filesystem::path newer = folder.Path() / "newer";
    // Uses its own source and output folders but the same bucket, so publishing it overwrites the
    // objects of the first release under the same keys.
    WriteRelease(folder.Path() / "content2", newer, 2);
    ASSERT_EQ(Publish(newer, storage).status, 0);
    Fetched versions;
    // Nothing records the size of versiondata itself, so it is fetched without an expected one.
    ASSERT_TRUE(
        RunToEnd(Fetch(&connect, "Release_Android/versiondata", std::nullopt, &versions), 20));
    ASSERT_TRUE(versions.ok) << connect.LastError();
    const kw::VersionDataResult stored =
        kw::VersionData::ReadBytes(versions.bytes, "storage versiondata");
    ASSERT_TRUE(stored.record) << stored.error;
    // Only masterdata moved from 1 to 2; ssdata keeps its listed 4 and bundledata its default 1.
    EXPECT_EQ(stored.record->MasterData()->Version(), 2);
    EXPECT_EQ(stored.record->SSData()->Version(), 4);
    EXPECT_EQ(stored.record->BundleData()->Version(), 1);
    EXPECT_EQ(stored.record->AppliVersion(), "1.0.1");
}

// No server is started, since each publish here must stop before it sends anything.
TEST(S3rver, PublishRefusesBadStorageUrlsAndARecordThatDoesNotMatchItsPackages) {
    kwtest::TempDir folder;
    const std::filesystem::path shipped = folder.Path() / "data";
    WriteRelease(folder.Path() / "content", shipped, 1);
    struct BadCase {
        const char* flags;
        const char* message;
    };
    const BadCase cases[] = {
        {"--storage kindlewood", "--storage: storage URL \"kindlewood\" is not a URL"},
        {"--storage gs://kindlewood", "has the unknown scheme \"gs\""},
        {"--storage s3://Kindle_Wood", "does not name a bucket"},
        {"--storage s3://kindlewood --storage-endpoint 127.0.0.1:4568",
         "--storage-endpoint: endpoint \"127.0.0.1:4568\" is not an http:// or https:// URL"},
    };
    for (const BadCase& bad : cases) {
        const kwtest::CommandOutput result = Publish(shipped, bad.flags);
        // Status 2 stands for bad arguments; the mismatch below ends with 1.
        EXPECT_EQ(result.status, 2) << bad.flags;
        EXPECT_NE(result.text.find(bad.message), std::string::npos) << result.text;
        // Counts the line ends in both output streams together, so the message must be the only
        // thing printed.
        EXPECT_EQ(std::count(result.text.begin(), result.text.end(), '\n'), 1) << result.text;
    }
    // masterdata replaced after the record was made: nothing is uploaded.
    engine::ZipWriter other;
    // Still a valid package, so the refusal must come from the comparison with the record and not
    // from a failure to open it.
    other.Add("master/x.txt", "other");
    ASSERT_EQ(engine::Files::WriteAtomic(shipped / "masterdata", other.ToBytes()), "");
    const kwtest::CommandOutput result =
        Publish(shipped, "--storage file://" + (folder.Path() / "storage").string());
    // The failure is in the release itself and not in the arguments, hence 1 and not 2.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.text.find("but versiondata says"), std::string::npos) << result.text;
    // The comparison must come before any writing: not even the target folder has been created.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "storage"));
}

}  // namespace
