#include "app/PackageTextures.h"

#include <set>

#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/render/Renderer.h"

namespace kw {

PackageTextures::Result PackageTextures::Register(engine::Renderer& _renderer,
                                                  const engine::Package& _package) {
    Result result;
    auto fail = [&](const std::string& _path, const std::string& _what) {
        const std::string message = _package.Label() + ": " + _path + ": " + _what;
        engine::Log::Error(message);
        if (result.error.empty()) {
            result.error = message;
        }
    };
    std::set<std::string> seen;
    for (const std::string& path : _package.EntryPaths()) {
        if (engine::Package::EntryType(path) != engine::PackageEntryType::IMAGE) {
            continue;
        }
        const std::string name = engine::Package::EntryName(path);
        if (!seen.insert(name).second) {
            // Reads go by name, so the second picture could never be reached.
            fail(path, "a second picture named \"" + name + "\"");
            continue;
        }
        const engine::PackageReadResult read =
            _package.ReadNow(name, engine::PackageEntryType::IMAGE);
        if (!read.error.empty() || !read.entry) {
            fail(path, read.error.empty() ? "cannot be read" : read.error);
            continue;
        }
        // Registered by its header and decoded when first drawn: the entry keeps the bytes,
        // and gives none once the package is released.
        engine::PackageEntry entry = *read.entry;
        if (!_renderer.RegisterPng(name, [entry] { return entry.Bytes(); })) {
            fail(path, "not a readable PNG picture");
            continue;
        }
        ++result.count;
    }
    return result;
}

}  // namespace kw
