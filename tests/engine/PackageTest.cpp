/*
 * Builds small zip archives in memory with ZipWriter, opens them through Package and checks what
 * reading an entry by name and type gives back. Several damage tests patch single bytes of a good
 * archive at offsets fixed by the zip format, so they depend on which entry FixtureBytes adds
 * first. Error texts are compared with the package label in front: fixture.zip for archives opened
 * from bytes, the path for files. The last tests run the awaited read as a coroutine on a
 * FrameLoop, where frames must be run by hand before a result shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/files/Files.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/tasks/FrameLoop.h"
#include "support/TempDir.h"

namespace {

using engine::Package;
using engine::PackageEntryType;
using engine::ZipWriter;

const std::string kMapData = "id,name\n1,Forest\n2,Cave\n";

// MapData.csv has to stay the first entry: the damage tests patch the archive at byte 14 and just
// past byte 30, which lie in the first local header and the data behind it. The order of the Add
// calls is also the order EntryPaths is expected to give.
std::string FixtureBytes() {
    ZipWriter writer;
    writer.Add("master/MapData.csv", kMapData);
    writer.Add("ui/Title.json", "{\"a\":1}");
    writer.Add("master/MapWalkData/Map001.csv", "0,1\n1,0\n");
    writer.Add("Readme.txt", std::string(5000, 'r'));
    return writer.ToBytes();
}

// A failed open is only recorded here, and the empty pointer is still returned, so a test should
// assert on the result before it reads from it.
std::shared_ptr<Package> OpenFixture(const std::string& _bytes = FixtureBytes()) {
    auto opened = Package::OpenBytes(_bytes, "fixture.zip");
    EXPECT_TRUE(opened.package) << opened.error;
    return opened.package;
}

// Offset of the first central-directory header.
size_t CentralDirectory(const std::string& _bytes) {
    // The search runs from the front, so it gives the header of the entry added first. Offsets
    // added to the result count from the signature: the CRC is at 16, the compressed size at 20.
    const auto at = _bytes.find("PK\x01\x02");
    EXPECT_NE(at, std::string::npos);
    return at;
}

TEST(Package, ListsEntriesInPackageOrderAndReadsThemByNameAndType) {
    const auto package = OpenFixture();
    ASSERT_TRUE(package);
    // The paths come back in the order they were added, not sorted: Readme.txt stays last although
    // it lies in no folder.
    EXPECT_EQ(package->EntryPaths(),
              (std::vector<std::string>{"master/MapData.csv", "ui/Title.json",
                                        "master/MapWalkData/Map001.csv", "Readme.txt"}));

    const auto map = package->ReadNow("MapData", PackageEntryType::TABLE);
    ASSERT_TRUE(map.error.empty()) << map.error;
    ASSERT_TRUE(map.entry);
    EXPECT_EQ(map.entry->Path(), "master/MapData.csv");
    EXPECT_EQ(map.entry->Name(), "MapData");
    EXPECT_EQ(map.entry->Type(), PackageEntryType::TABLE);
    EXPECT_TRUE(map.entry->IsValid());
    EXPECT_EQ(map.entry->Bytes(), kMapData);

    const auto walk = package->ReadNow("Map001", PackageEntryType::TABLE);
    ASSERT_TRUE(walk.entry);
    EXPECT_EQ(walk.entry->Bytes(), "0,1\n1,0\n");
    const auto readme = package->ReadNow("Readme", PackageEntryType::TEXT);
    ASSERT_TRUE(readme.entry);
    EXPECT_EQ(readme.entry->Bytes(), std::string(5000, 'r'));
}

TEST(Package, MissingNameOrOtherTypeYieldsNothingAndNoError) {
    const auto package = OpenFixture();
    ASSERT_TRUE(package);
    // Each row misses in its own way: a name that is not there, a table asked for as JSON, JSON
    // asked for as a table, a name with its extension left on, and a name with its folder left on.
    // The lookup name is the bare file name only.
    for (const auto& [name, type] : std::vector<std::pair<std::string, PackageEntryType>>{
             {"NoSuchTable", PackageEntryType::TABLE},
             {"MapData", PackageEntryType::JSON},
             {"Title", PackageEntryType::TABLE},
             {"MapData.csv", PackageEntryType::TABLE},
             {"master/MapData", PackageEntryType::TABLE}}) {
        const auto result = package->ReadNow(name, type);
        // An absent entry is an ordinary answer, so a caller tells it from a failed read by the
        // empty error text.
        EXPECT_TRUE(result.error.empty()) << name << ": " << result.error;
        EXPECT_FALSE(result.entry) << name;
    }
}

// The picture is added first, so a lookup by name alone would hand out "png" for the table. Two
// tables share the name Enemy, and the one added earlier wins: data/Enemy.csv gives "csv", and
// "second" is not reached by this lookup.
TEST(Package, PicksTheEntryWhoseNameAndTypeBothMatch) {
    ZipWriter writer;
    writer.Add("icons/Enemy.png", "png");
    writer.Add("data/Enemy.csv", "csv");
    writer.Add("other/Enemy.csv", "second");
    const auto package = OpenFixture(writer.ToBytes());
    ASSERT_TRUE(package);
    const auto table = package->ReadNow("Enemy", PackageEntryType::TABLE);
    ASSERT_TRUE(table.entry);
    EXPECT_EQ(table.entry->Bytes(), "csv");
    const auto image = package->ReadNow("Enemy", PackageEntryType::IMAGE);
    ASSERT_TRUE(image.entry);
    EXPECT_EQ(image.entry->Bytes(), "png");
}

TEST(Package, DerivesNameAndTypeFromThePath) {
    struct Case {
        const char* path;
        const char* name;
        PackageEntryType type;
    };
    // The name runs from the last slash to the last dot after it, so archive.tar.gz gives
    // archive.tar. Upper case in an extension makes no difference. A dot that opens the file name
    // starts no extension, and a dot in a folder name, as in dir.v2/Plain, is not looked at.
    // Extensions without a type of their own count as BINARY.
    for (const auto& c :
         std::vector<Case>{{"master/MapData.csv", "MapData", PackageEntryType::TABLE},
                           {"MapData.CSV", "MapData", PackageEntryType::TABLE},
                           {"ui/a/b/Title.json", "Title", PackageEntryType::JSON},
                           {"icon/item_003.png", "item_003", PackageEntryType::IMAGE},
                           {"sound/se/Hit.wav", "Hit", PackageEntryType::SOUND},
                           {"sound/bgm/Field.ogg", "Field", PackageEntryType::SOUND},
                           {"Notes.txt", "Notes", PackageEntryType::TEXT},
                           {"anim/Player.ssbp", "Player", PackageEntryType::BINARY},
                           {"data/archive.tar.gz", "archive.tar", PackageEntryType::BINARY},
                           {"data/NoExtension", "NoExtension", PackageEntryType::BINARY},
                           {"data/.hidden", ".hidden", PackageEntryType::BINARY},
                           {"dir.v2/Plain", "Plain", PackageEntryType::BINARY}}) {
        // Both functions are static and work on the text of the path alone, so no package has to
        // hold these entries.
        EXPECT_EQ(Package::EntryName(c.path), c.name) << c.path;
        EXPECT_EQ(Package::EntryType(c.path), c.type) << c.path;
    }
}

TEST(Package, BadBytesGiveAClearErrorNamingThePackage) {
    const std::string good = FixtureBytes();
    std::string badDirectory = good;
    // Byte 20 of the header is the lowest byte of the little-endian compressed size. An XOR with a
    // value other than zero is sure to change it.
    badDirectory[CentralDirectory(good) + 20] ^= 0x05;  // compressed size no longer matches
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The half archive still begins like a zip but has lost its directory at the end. With one
    // byte less, the closing record is 21 bytes long instead of 22, which must already count as
    // truncated. Both are told apart from text that was no zip to begin with.
    for (const auto& c : std::vector<Case>{
             {"empty", "", "fixture.zip: not a zip package (empty)"},
             {"text", "id,name\n1,a\n", "fixture.zip: not a zip package ("},
             {"truncated", good.substr(0, good.size() / 2),
              "fixture.zip: damaged or truncated package ("},
             {"last byte cut", good.substr(0, good.size() - 1),
              "fixture.zip: damaged or truncated package ("},
             {"central directory", badDirectory, "fixture.zip: damaged central directory ("}}) {
        const auto opened = Package::OpenBytes(c.bytes, "fixture.zip");
        EXPECT_FALSE(opened.package) << c.what;
        // rfind with position 0 can match only at the start, so this is a prefix test. The
        // expected texts stop at the bracket and leave the detail after it open, except for the
        // empty input.
        EXPECT_EQ(opened.error.rfind(c.error, 0), 0u) << c.what << ": " << opened.error;
    }
}

TEST(Package, DamagedEntryDataIsAnErrorNotAnEntry) {
    const std::string good = FixtureBytes();
    // The first entry's CRC, changed in its local header and in the central directory alike,
    // so that only the data check can notice.
    std::string badCrc = good;
    // The local header keeps its CRC at byte 14. Both copies get the same XOR, so they still agree
    // with each other and the package opens; the mismatch shows only when the entry is read.
    badCrc[14] ^= 0x01;
    badCrc[CentralDirectory(good) + 16] ^= 0x01;
    const auto package = OpenFixture(badCrc);
    ASSERT_TRUE(package);
    const auto result = package->ReadNow("MapData", PackageEntryType::TABLE);
    EXPECT_FALSE(result.entry);
    EXPECT_EQ(result.error, "fixture.zip: entry master/MapData.csv is damaged (CRC error)");
    // The other entries are still readable.
    EXPECT_TRUE(package->ReadNow("Title", PackageEntryType::JSON).entry);

    // A flipped bit inside the deflated data of the first entry.
    std::string badData = good;
    // A local header has 30 fixed bytes, then the name, here 18 characters long. With no extra
    // field the data begins at 48, and the flipped bit is in byte 52, past the first bytes of the
    // deflate stream.
    badData[30 + std::strlen("master/MapData.csv") + 4] ^= 0x10;
    const auto damaged = OpenFixture(badData);
    ASSERT_TRUE(damaged);
    const auto read = damaged->ReadNow("MapData", PackageEntryType::TABLE);
    EXPECT_FALSE(read.entry);
    // Only the prefix is compared, because a flipped bit may break the inflating itself or come
    // out as wrong bytes that fail the CRC.
    EXPECT_EQ(read.error.rfind("fixture.zip: entry master/MapData.csv is damaged (", 0), 0u)
        << read.error;
}

// Pictures and sounds are stored as they are and read where they lie: still checked, and found
// in an archive whose end record carries a comment.
TEST(Package, StoredEntriesAreCheckedAndACommentAfterTheDirectoryIsPassedOver) {
    ZipWriter writer;
    writer.Add("icons/Enemy.png", "stored picture bytes");
    writer.Add("master/MapData.csv", kMapData);
    std::string bytes = writer.ToBytes();
    // An archive without a comment ends in a two-byte comment length of zero. The test patches
    // that field, so it first makes sure that it is there. The string is built by count because a
    // literal of null characters would read as empty.
    ASSERT_EQ(bytes.compare(bytes.size() - 2, 2, std::string(2, '\0')), 0);
    // The text opens with the signature of an end record, so a reader that searches backwards and
    // takes the first match would stop inside the comment.
    const std::string comment = "PK\x05\x06 looks like an end record";
    // This has to come before the comment is appended, while the length field is still at the end.
    // The comment is 29 bytes long, so the low byte holds it all and the high byte stays zero.
    bytes[bytes.size() - 2] = static_cast<char>(comment.size());
    bytes += comment;
    const auto package = OpenFixture(bytes);
    ASSERT_TRUE(package);
    const auto picture = package->ReadNow("Enemy", PackageEntryType::IMAGE);
    ASSERT_TRUE(picture.entry) << picture.error;
    EXPECT_EQ(picture.entry->Bytes(), "stored picture bytes");
    EXPECT_EQ(package->ReadNow("MapData", PackageEntryType::TABLE).entry->Bytes(), kMapData);

    std::string damaged = bytes;
    // The text can be found in the archive only because the picture is stored without compression.
    // The XOR turns the small s into a capital one, so the length still fits and the CRC alone
    // gives the damage away.
    damaged[damaged.find("stored picture")] ^= 0x20;
    const auto read = OpenFixture(damaged)->ReadNow("Enemy", PackageEntryType::IMAGE);
    EXPECT_FALSE(read.entry);
    EXPECT_EQ(read.error, "fixture.zip: entry icons/Enemy.png is damaged (CRC error)");
}

TEST(Package, ReleaseInvalidatesEntriesAndLaterReads) {
    const auto package = OpenFixture();
    ASSERT_TRUE(package);
    const auto before = package->ReadNow("MapData", PackageEntryType::TABLE);
    ASSERT_TRUE(before.entry);
    // A copy made before the release must lose its bytes together with the original, so validity
    // has to be followed through to the package and not be noted in each entry.
    const engine::PackageEntry copy = *before.entry;

    package->Release();
    EXPECT_TRUE(package->IsReleased());
    EXPECT_FALSE(before.entry->IsValid());
    EXPECT_TRUE(before.entry->Bytes().empty());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(copy.Bytes().empty());
    EXPECT_EQ(copy.Name(), "MapData");  // still says what it was
    EXPECT_TRUE(package->EntryPaths().empty());

    // MapData was in this package, and asking for it now is an error. A name that is merely
    // missing gives an empty error text instead.
    const auto after = package->ReadNow("MapData", PackageEntryType::TABLE);
    EXPECT_FALSE(after.entry);
    EXPECT_EQ(after.error, "fixture.zip: package released");
}

TEST(Package, DestroyingThePackageReleasesIt) {
    auto package = OpenFixture();
    ASSERT_TRUE(package);
    // The entry outlives the package here. It must not keep the package open, and asking it for
    // bytes afterwards has to give an empty result instead of reading memory that is gone.
    const auto entry = package->ReadNow("Title", PackageEntryType::JSON).entry;
    ASSERT_TRUE(entry);
    package.reset();
    EXPECT_FALSE(entry->IsValid());
    EXPECT_TRUE(entry->Bytes().empty());
}

TEST(Package, OpensFilesAndNamesAMissingOne) {
    kwtest::TempDir dir;
    // The file name has no extension, so the package must be recognised by its content.
    const auto path = dir.Path() / "masterdata";
    std::string error;
    ZipWriter writer;
    writer.Add("master/MapData.csv", kMapData);
    ASSERT_TRUE(writer.WriteFile(path, error)) << error;

    const auto opened = Package::OpenFile(path.string());
    ASSERT_TRUE(opened.package) << opened.error;
    EXPECT_EQ(opened.package->Label(), path.string());
    const auto read = opened.package->ReadNow("MapData", PackageEntryType::TABLE);
    ASSERT_TRUE(read.entry);
    EXPECT_EQ(read.entry->Bytes(), kMapData);

    const auto missing = (dir.Path() / "nothing").string();
    const auto none = Package::OpenFile(missing);
    EXPECT_FALSE(none.package);
    EXPECT_EQ(none.error.rfind(missing + ": cannot open file (", 0), 0u) << none.error;

    // A folder in a package's place (read as a stream it claims an absurd size).
    const auto folder = dir.Path() / "bundledata";
    std::filesystem::create_directory(folder);
    const auto notFile = Package::OpenFile(folder.string());
    EXPECT_FALSE(notFile.package);
    // The reason in brackets is the system's text for opening a directory, and unlike in the check
    // for a missing file it is compared whole.
    EXPECT_EQ(notFile.error, folder.string() + ": cannot open file (Is a directory)");

    const auto text = dir.Write("notes.txt", "plain text, no zip");
    const auto notZip = Package::OpenFile(text.string());
    EXPECT_EQ(notZip.error.rfind(text.string() + ": not a zip package (", 0), 0u) << notZip.error;
}

// A package file is mapped, and a mapped file cut short under the game would crash it on the
// next read. Every writer of packages replaces a file by a new one (the content build, the package
// cache, a removal), which leaves the mapped old file whole until the package lets it go.
TEST(Package, AnOpenPackageKeepsItsBytesWhenItsFileIsReplacedOrRemoved) {
    kwtest::TempDir dir;
    const auto path = dir.Path() / "ssdata";
    const std::string big(200000, 'x');  // more pages than the new file has
    std::string error;
    ZipWriter writer;
    writer.Add("anim/a.bin", big);
    ASSERT_TRUE(writer.WriteFile(path, error)) << error;
    const auto opened = Package::OpenFile(path.string());
    ASSERT_TRUE(opened.package) << opened.error;

    ZipWriter smaller;
    smaller.Add("anim/b.bin", "b");
    ASSERT_TRUE(smaller.WriteFile(path, error)) << error;  // the content build's way
    // This is the first read of the entry, made after the path already leads to the smaller
    // archive. Had the package opened the path again, it would find b.bin and no entry a.
    auto read = opened.package->ReadNow("a", PackageEntryType::BINARY);
    ASSERT_TRUE(read.entry) << read.error;
    EXPECT_EQ(read.entry->Bytes(), big);

    ASSERT_EQ(engine::Files::WriteAtomic(path, "cut"), "");  // the package cache's way
    ASSERT_EQ(engine::Files::Remove(path), "");              // a discarded cache entry
    // The path now leads to nothing at all, so the second read can only be served from what the
    // package took hold of when it opened.
    read = opened.package->ReadNow("a", PackageEntryType::BINARY);
    ASSERT_TRUE(read.entry) << read.error;
    EXPECT_EQ(read.entry->Bytes(), big);
}

}  // namespace

namespace {

// A frame of -1 means that point was not reached. The optional keeps a read that has not ended
// apart from one that ended without an entry.
struct ReadProbe {
    std::int64_t startFrame = -1;
    std::int64_t doneFrame = -1;
    std::optional<engine::PackageReadResult> result;
};

// Waits into a frame, then reads, noting the frames the read started and ended in. Holds the
// package only through _holder, so that a test can drop it while the read is under way.
engine::Task<void> ReadInAFrame(std::shared_ptr<Package>* _holder, std::string _name,
                                PackageEntryType _type, engine::FrameLoop* _loop,
                                ReadProbe* _probe) {
    // Without this wait the read could begin before the first RunFrame, and the frame numbers
    // checked below would not hold.
    co_await engine::NextFrame{};
    _probe->startFrame = _loop->FrameCount();
    // The holder is used for the last time here. It may be empty by the time the coroutine
    // resumes, so nothing after the await may go through it.
    auto read = (*_holder)->Read(std::move(_name), _type);
    auto result = co_await std::move(read);
    _probe->doneFrame = _loop->FrameCount();
    _probe->result = std::move(result);
}

TEST(PackageRead, ResultArrivesOnTheFrameAfterTheReadStarted) {
    engine::FrameLoop loop;
    engine::TaskOwner owner;
    auto package = OpenFixture();
    ReadProbe found;
    ReadProbe missing;
    // The tasks keep plain pointers to the package holder, the loop and the probes, so these must
    // stay alive until both reads have ended.
    loop.Start(owner, ReadInAFrame(&package, "MapData", PackageEntryType::TABLE, &loop, &found));
    loop.Start(owner, ReadInAFrame(&package, "MapData", PackageEntryType::JSON, &loop, &missing));

    loop.RunFrame();
    EXPECT_EQ(found.startFrame, 1);
    EXPECT_FALSE(found.result);
    loop.RunFrame();
    EXPECT_EQ(found.doneFrame, 2);
    ASSERT_TRUE(found.result);
    EXPECT_TRUE(found.result->error.empty()) << found.result->error;
    ASSERT_TRUE(found.result->entry);
    EXPECT_TRUE(found.result->entry->IsValid());
    EXPECT_EQ(found.result->entry->Bytes(), kMapData);

    // A lookup that finds nothing takes the same one frame as a successful read, and ends with
    // neither entry nor error.
    ASSERT_TRUE(missing.result);
    EXPECT_EQ(missing.doneFrame, 2);
    EXPECT_TRUE(missing.result->error.empty());
    EXPECT_FALSE(missing.result->entry);
}

TEST(PackageRead, ReleasingOrDroppingThePackageWhileReadingFailsTheRead) {
    engine::FrameLoop loop;
    engine::TaskOwner owner;
    auto released = OpenFixture();
    auto dropped = OpenFixture();
    ReadProbe onRelease;
    ReadProbe onDrop;
    loop.Start(owner,
               ReadInAFrame(&released, "MapData", PackageEntryType::TABLE, &loop, &onRelease));
    loop.Start(owner, ReadInAFrame(&dropped, "Title", PackageEntryType::JSON, &loop, &onDrop));
    // Both reads must be under way before the packages go. A holder emptied earlier would be
    // dereferenced as null when ReadInAFrame wakes up.
    loop.RunFrame();
    released->Release();
    dropped.reset();  // the last reference: the package is gone while its read waits
    ASSERT_TRUE(loop.RunUntil(
        [&] { return onRelease.result.has_value() && onDrop.result.has_value(); }, 5));
    for (const auto* probe : {&onRelease, &onDrop}) {
        // The failure arrives in frame 2, just when a successful read would have ended, so a
        // waiting caller is not left hanging.
        EXPECT_EQ(probe->doneFrame, 2);
        EXPECT_FALSE(probe->result->entry);
        // The label is still in the message for the dropped package, so the waiting read cannot
        // depend on the Package object to word its error.
        EXPECT_EQ(probe->result->error, "fixture.zip: package released");
    }
}

}  // namespace
