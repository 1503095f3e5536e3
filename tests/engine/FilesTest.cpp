/*
 * Exercises whole-file reading, atomic writing, renaming and deleting against a real temporary
 * folder. Writing goes through a sibling file with ".tmp" added to the name, which is then renamed
 * over the target, so a failure at either step has to leave the old content readable. Operations
 * report failure through text, where an empty string means success, and the tests compare that
 * text as well as the state of the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "support/TempDir.h"

namespace {

using engine::Files;

// A failed read is recorded against the test but does not stop it, so the caller then compares
// whatever bytes came back.
std::string ReadText(const std::filesystem::path& _path) {
    const Files::ReadResult read = Files::Read(_path);
    EXPECT_TRUE(read.Ok()) << read.error;
    return read.bytes;
}

TEST(Files, WriteAtomicCreatesAndReplacesWithoutLeavingTheTemporaryFile) {
    kwtest::TempDir dir;
    const auto path = dir.Path() / "userdata";
    EXPECT_FALSE(Files::Exists(path));
    ASSERT_EQ(Files::WriteAtomic(path, "first"), "");
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(ReadText(path), "first");

    // A temporary file left by a crash is simply written over.
    dir.Write("userdata.tmp", "left over from a crash, much longer than the new content");
    // The explicit length of 7 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after "se".
    ASSERT_EQ(Files::WriteAtomic(path, std::string("se\0cond", 7)), "");
    EXPECT_EQ(ReadText(path), std::string("se\0cond", 7));
    EXPECT_FALSE(std::filesystem::exists(Files::TemporaryPathFor(path)));

    ASSERT_EQ(Files::WriteAtomic(path, ""), "");
    EXPECT_EQ(ReadText(path), "");
}

// The test may run as root, for whom no permission bit stops a write; these failures come from
// the shape of the folder instead, and every one names the path and the system's reason.
TEST(Files, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    kwtest::TempDir dir;
    struct Case {
        std::string name;
        std::filesystem::path path;
        std::string message;
    };
    dir.Write("file-not-folder", "x");
    dir.Write("target/inside", "the target is a folder with something in it");
    dir.Write("blocked", "old");
    // A folder already holding the temporary name makes the write fail at its first step, before
    // "blocked" itself is touched.
    std::filesystem::create_directories(dir.Path() / "blocked.tmp" / "sub");
    const Case cases[] = {
        {"missing folder", dir.Path() / "missing" / "userdata",
         "(creating userdata.tmp): No such file or directory"},
        {"folder is a file", dir.Path() / "file-not-folder" / "userdata",
         "(creating userdata.tmp): Not a directory"},
        {"target is a folder", dir.Path() / "target",
         "(renaming target.tmp over it): Is a directory"},
        {"temporary name taken", dir.Path() / "blocked", "(creating blocked.tmp): Is a directory"},
    };
    for (const Case& entry : cases) {
        const std::string error = Files::WriteAtomic(entry.path, "new");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check.
        EXPECT_EQ(error.rfind("cannot write " + entry.path.string() + " (", 0), 0u)
            << entry.name << ": " << error;
        EXPECT_NE(error.find(entry.message), std::string::npos) << entry.name << ": " << error;
    }
    EXPECT_EQ(ReadText(dir.Path() / "target" / "inside"),
              "the target is a folder with something in it");
    // Here the temporary file was created and only the rename failed, so the write must also have
    // removed it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "target.tmp"));
    EXPECT_EQ(ReadText(dir.Path() / "blocked"), "old");
}

TEST(Files, ReadRenameAndRemoveReportMissingFiles) {
    kwtest::TempDir dir;
    const auto missing = dir.Path() / "nothing";
    const Files::ReadResult read = Files::Read(missing);
    EXPECT_EQ(read.error, "cannot read " + missing.string() + ": No such file or directory");
    EXPECT_FALSE(Files::Exists(dir.Path()));  // a folder is not a file

    // Deleting what is not there counts as success, unlike reading or renaming it.
    EXPECT_EQ(Files::Remove(missing), "");
    const auto path = dir.Write("a", "bytes");
    EXPECT_EQ(Files::Rename(path, dir.Path() / "b"), "");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_EQ(ReadText(dir.Path() / "b"), "bytes");
    EXPECT_NE(Files::Rename(path, dir.Path() / "c").find("cannot rename " + path.string()),
              std::string::npos);
    EXPECT_EQ(Files::Remove(dir.Path() / "b"), "");
    EXPECT_FALSE(Files::Exists(dir.Path() / "b"));
    // By now the test has moved or deleted what it put in the folder, so the refusal comes from it
    // being a folder, not from its contents.
    EXPECT_NE(Files::Remove(dir.Path()).find("cannot delete"), std::string::npos);
}

}  // namespace
