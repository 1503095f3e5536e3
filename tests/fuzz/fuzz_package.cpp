// Opens any byte string as a content package and reads every entry, then reads again after
// release: damaged archives must give errors, never crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/files/Package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    auto opened = engine::Package::OpenBytes(
        std::string(reinterpret_cast<const char*>(_data), _size), "fuzz");
    if (!opened.package) {
        if (opened.error.empty()) {
            std::abort();
        }
        return 0;
    }
    auto& package = *opened.package;
    std::optional<engine::PackageEntry> kept;
    for (const auto& path : package.EntryPaths()) {
        const auto read =
            package.ReadNow(engine::Package::EntryName(path), engine::Package::EntryType(path));
        if (read.entry) {
            if (!read.error.empty() || !read.entry->IsValid()) {
                std::abort();
            }
            // Touch every byte so that a bad view shows up under ASan.
            volatile unsigned sum = 0;
            for (const char c : read.entry->Bytes()) {
                sum = sum + static_cast<unsigned char>(c);
            }
            kept = read.entry;
        }
    }
    const auto paths = package.EntryPaths();
    package.Release();
    if (!paths.empty()) {
        const auto late = package.ReadNow(engine::Package::EntryName(paths.front()),
                                          engine::Package::EntryType(paths.front()));
        if (late.entry || late.error.empty()) {
            std::abort();
        }
    }
    if (kept && (kept->IsValid() || !kept->Bytes().empty())) {
        std::abort();
    }
    if (!package.EntryPaths().empty()) {
        std::abort();
    }
    return 0;
}
