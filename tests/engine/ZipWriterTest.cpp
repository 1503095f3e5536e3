/*
 * Builds zip archives with ZipWriter, in memory and on disk, and checks them from two sides:
 * opened through Package, as a reader would, and byte by byte against the zip layout. Most tests
 * start from the same three entries, so equal input can be compared with equal output. The last
 * test walks the raw headers to see which entries were deflated and which were stored.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "support/TempDir.h"

namespace {

using engine::ZipWriter;

// The paths are not in alphabetical order, which lets a test see that the order of adding is kept.
// The third entry passes its length because it starts with a zero byte, where a plain literal
// would end.
ZipWriter Fixture() {
    ZipWriter writer;
    writer.Add("b/Second.csv", "x,y\n1,2\n");
    writer.Add("a/First.json", std::string(2000, '{'));
    writer.Add("Third.bin", std::string("\0\1\2\3", 4));
    return writer;
}

// Binary mode keeps line-ending translation from changing the bytes on platforms that do it.
std::string ReadFile(const std::filesystem::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ZipWriter, SameEntriesGiveTheSameBytesWithAFixedTimestamp) {
    const std::string first = Fixture().ToBytes();
    const std::string second = Fixture().ToBytes();
    EXPECT_EQ(first, second);
    // The local header's time and date are the zip epoch, not the clock.
    ASSERT_GT(first.size(), 14u);
    EXPECT_EQ(first.substr(0, 4), "PK\x03\x04");
    // Bytes 10 to 13 hold the time and then the date, both little-endian. The date 0x0021 is year
    // 0, month 1, day 1, counted from 1980.
    EXPECT_EQ(first.substr(10, 4), std::string("\x00\x00\x21\x00", 4));
    // Deflated: the run of 2000 braces takes far less room than itself.
    EXPECT_LT(first.size(), 1000u);

    const auto opened = engine::Package::OpenBytes(first, "written");
    ASSERT_TRUE(opened.package) << opened.error;
    EXPECT_EQ(opened.package->EntryPaths(),
              (std::vector<std::string>{"b/Second.csv", "a/First.json", "Third.bin"}));
    // An entry is asked for by its name without folder or extension, with the type given apart.
    const auto binary = opened.package->ReadNow("Third", engine::PackageEntryType::BINARY);
    ASSERT_TRUE(binary.entry);
    EXPECT_EQ(binary.entry->Bytes(), std::string("\0\1\2\3", 4));
}

TEST(ZipWriter, WritesFilesThroughATemporaryAndReplacesOldOnes) {
    kwtest::TempDir dir;
    // The folder "out" is not made here, so WriteFile has to create it.
    const auto path = dir.Path() / "out" / "masterdata";
    std::string error;
    ZipWriter empty;
    ASSERT_TRUE(empty.WriteFile(path, error)) << error;
    const auto emptyPackage = engine::Package::OpenFile(path.string());
    ASSERT_TRUE(emptyPackage.package) << emptyPackage.error;
    EXPECT_TRUE(emptyPackage.package->EntryPaths().empty());

    // Writes over the empty archive at the same path, which must be replaced whole.
    ASSERT_TRUE(Fixture().WriteFile(path, error)) << error;
    EXPECT_EQ(ReadFile(path), Fixture().ToBytes());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST(ZipWriter, DuplicatePathIsAnError) {
    ZipWriter writer;
    writer.Add("master/MapData.csv", "a");
    writer.Add("master/MapData.csv", "b");
    std::string bytes;
    std::string error;
    // The clash shows when the archive is written, and the message names the path. ToBytes has no
    // error parameter, so it throws instead.
    EXPECT_FALSE(writer.Write(bytes, error));
    EXPECT_NE(error.find("master/MapData.csv"), std::string::npos) << error;
    EXPECT_THROW(writer.ToBytes(), std::runtime_error);
}

// The compression method of each local header, by entry path, read from the zip bytes.
std::map<std::string, int> Methods(const std::string& _zip) {
    auto le16 = [&](std::size_t _at) {
        // Goes through uint8_t because char may be signed: a byte of 0xFF would otherwise become
        // -1 and set all the upper bits.
        return static_cast<int>(static_cast<std::uint8_t>(_zip[_at])) |
               static_cast<int>(static_cast<std::uint8_t>(_zip[_at + 1])) << 8;
    };
    auto le32 = [&](std::size_t _at) {
        return static_cast<std::size_t>(le16(_at)) | static_cast<std::size_t>(le16(_at + 2)) << 16;
    };
    std::map<std::string, int> methods;
    // Local headers follow one another from the start. The walk stops at the first other
    // signature, normally the central directory.
    for (std::size_t at = 0; at + 30 <= _zip.size() && _zip.compare(at, 4, "PK\x03\x04") == 0;) {
        const std::size_t nameLength = le16(at + 26);
        methods[_zip.substr(at + 30, nameLength)] = le16(at + 8);
        // Skips the 30 fixed bytes, the name, the extra field and the packed data. A stored
        // picture of 3000 bytes with an 18-letter path and no extra field moves on by 3048.
        at += 30 + nameLength + le16(at + 28) + le32(at + 18);
    }
    return methods;
}

TEST(ZipWriter, PicturesAndMusicAreStoredAsTheyAreAndTheRestIsDeflated) {
    const std::string png(3000, 'p');  // would shrink to nothing if deflated
    const std::string ogg(3000, 'o');
    ZipWriter writer;
    writer.Add("tile/MapTile_1.png", png);
    // The upper-case extension must count as the lower-case one does.
    writer.Add("sound/Theme.OGG", ogg);
    writer.Add("ui/Title.json", std::string(3000, '{'));
    // Also a sound, yet deflated: the choice follows the file extension, not the entry type.
    writer.Add("sound/Hit.wav", std::string(3000, '\0'));
    const std::string zip = writer.ToBytes();
    constexpr int kStore = 0;
    constexpr int kDeflate = 8;
    EXPECT_EQ(Methods(zip), (std::map<std::string, int>{{"tile/MapTile_1.png", kStore},
                                                        {"sound/Theme.OGG", kStore},
                                                        {"ui/Title.json", kDeflate},
                                                        {"sound/Hit.wav", kDeflate}}));
    // Stored means the bytes lie in the package as they are: a mapped package hands them out
    // without a copy or an inflate.
    EXPECT_NE(zip.find(png), std::string::npos);
    EXPECT_NE(zip.find(ogg), std::string::npos);
    const auto opened = engine::Package::OpenBytes(zip, "written");
    ASSERT_TRUE(opened.package) << opened.error;
    const auto picture = opened.package->ReadNow("MapTile_1", engine::PackageEntryType::IMAGE);
    ASSERT_TRUE(picture.entry);
    EXPECT_EQ(picture.entry->Bytes(), png);
    const auto music = opened.package->ReadNow("Theme", engine::PackageEntryType::SOUND);
    ASSERT_TRUE(music.entry);
    EXPECT_EQ(music.entry->Bytes(), ogg);
}

}  // namespace
