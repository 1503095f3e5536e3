#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Package.h"
#include "engine/ZipWriter.h"
#include "support/TempDir.h"

namespace {

using engine::ZipWriter;

ZipWriter Fixture() {
    ZipWriter writer;
    writer.Add("b/Second.csv", "x,y\n1,2\n");
    writer.Add("a/First.json", std::string(2000, '{'));
    writer.Add("Third.bin", std::string("\0\1\2\3", 4));
    return writer;
}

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
    EXPECT_EQ(first.substr(10, 4), std::string("\x00\x00\x21\x00", 4));
    // Deflated: the run of 2000 braces takes far less room than itself.
    EXPECT_LT(first.size(), 1000u);

    const auto opened = engine::Package::OpenBytes(first, "written");
    ASSERT_TRUE(opened.package) << opened.error;
    EXPECT_EQ(opened.package->EntryPaths(),
              (std::vector<std::string>{"b/Second.csv", "a/First.json", "Third.bin"}));
    const auto binary = opened.package->ReadNow("Third", engine::PackageEntryType::BINARY);
    ASSERT_TRUE(binary.entry);
    EXPECT_EQ(binary.entry->Bytes(), std::string("\0\1\2\3", 4));
}

TEST(ZipWriter, WritesFilesThroughATemporaryAndReplacesOldOnes) {
    kwtest::TempDir dir;
    const auto path = dir.Path() / "out" / "masterdata";
    std::string error;
    ZipWriter empty;
    ASSERT_TRUE(empty.WriteFile(path, error)) << error;
    const auto emptyPackage = engine::Package::OpenFile(path.string());
    ASSERT_TRUE(emptyPackage.package) << emptyPackage.error;
    EXPECT_TRUE(emptyPackage.package->EntryPaths().empty());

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
    EXPECT_FALSE(writer.Write(bytes, error));
    EXPECT_NE(error.find("master/MapData.csv"), std::string::npos) << error;
    EXPECT_THROW(writer.ToBytes(), std::runtime_error);
}

}  // namespace
