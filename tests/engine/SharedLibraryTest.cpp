/*
 * Loads a real shared library by name, looks up functions in it, and fills tables of function
 * pointers through LoadedLibrary. A bind function pairs each pointer of a table with a symbol
 * name; LoadedLibrary takes it along with the file names, and Get returns the filled table, or
 * null with an error text. The failing cases build the expected message from the same names they
 * pass in.
 */
#include "engine/platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::LoadedLibrary;
using engine::SharedLibrary;
using engine::SymbolBinder;

// SDL itself: a library every machine that runs the game has.
const std::vector<std::string> kPresent = {KW_PRESENT_LIBRARY};
const std::string kMissingFile = "libkindlewood-no-such-library.so.9";
const std::string kMissingFunction = "SDL_KindlewoodNoSuchFunction";

struct VersionApi {
    void (*getVersion)(unsigned char* _version);  // fills SDL_version: major, minor, patch
    int (*getCpuCount)();
};

void BindVersion(SymbolBinder& _bind, VersionApi& _api) {
    _bind(_api.getVersion, "SDL_GetVersion");
    _bind(_api.getCpuCount, "SDL_GetCPUCount");
}

// The name that cannot be found sits between two that can, so the reported error must name the
// middle entry whatever happens to the one after it.
struct LackingApi {
    int (*getCpuCount)();
    int (*missing)();
    int (*afterMissing)();
};

void BindLacking(SymbolBinder& _bind, LackingApi& _api) {
    _bind(_api.getCpuCount, "SDL_GetCPUCount");
    _bind(_api.missing, kMissingFunction.c_str());
    _bind(_api.afterMissing, "SDL_GetCPUCount");
}

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndNamesEveryFileWhenNoneDoes) {
    // The missing file comes first, so Open has to go on after a failed name, and FileName must
    // give the one that loaded.
    std::vector<std::string> names = {kMissingFile};
    names.insert(names.end(), kPresent.begin(), kPresent.end());
    SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(names, error)) << error;
    EXPECT_EQ(library.FileName(), kPresent.front());

    SharedLibrary none;
    EXPECT_FALSE(none.Open({kMissingFile, "libkindlewood-nor-this.so"}, error));
    EXPECT_FALSE(none.IsOpen());
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // leaves the text after the bracket open.
    EXPECT_EQ(error.rfind("cannot load " + kMissingFile + " or libkindlewood-nor-this.so (", 0), 0u)
        << error;
    EXPECT_EQ(none.Function("SDL_GetCPUCount", error), nullptr);
}

TEST(SharedLibrary, FunctionsResolveByNameAndAMissingOneNamesLibraryAndFunction) {
    SharedLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(kPresent, error)) << error;
    // Function returns an untyped address, so the cast must repeat the real signature. SDL writes
    // three bytes: major, minor, patch.
    auto* getVersion =
        reinterpret_cast<void (*)(unsigned char*)>(library.Function("SDL_GetVersion", error));
    ASSERT_NE(getVersion, nullptr) << error;
    unsigned char version[3] = {};
    getVersion(version);
    EXPECT_EQ(version[0], 2);

    EXPECT_EQ(library.Function(kMissingFunction.c_str(), error), nullptr);
    EXPECT_EQ(error, kPresent.front() + ": no function " + kMissingFunction);
}

TEST(LoadedLibrary, LoadsItsTableOnceForEveryThread) {
    LoadedLibrary<VersionApi> library(kPresent, &BindVersion);
    std::vector<const VersionApi*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts, so each reference stays valid and
    // each thread writes its own element. The joins come before the first read.
    for (auto& slot : seen) {
        threads.emplace_back([&library, &slot] {
            std::string error;
            slot = library.Get(error);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_NE(seen.front(), nullptr);
    for (const VersionApi* table : seen) {
        EXPECT_EQ(table, seen.front());
    }
    EXPECT_GE(seen.front()->getCpuCount(), 1);
}

TEST(LoadedLibrary, AMissingLibraryOrFunctionLeavesNoTableAndTheSameErrorEveryTime) {
    LoadedLibrary<VersionApi> absent({kMissingFile}, &BindVersion);
    std::string error;
    EXPECT_EQ(absent.Get(error), nullptr);
    EXPECT_NE(error.find("cannot load " + kMissingFile), std::string::npos) << error;

    LoadedLibrary<LackingApi> lacking(kPresent, &BindLacking);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Clearing the text makes the second Get supply the message itself; a leftover from the
        // first attempt would not count.
        error.clear();
        EXPECT_EQ(lacking.Get(error), nullptr);
        EXPECT_EQ(error, kPresent.front() + ": no function " + kMissingFunction);
    }
}

}  // namespace
