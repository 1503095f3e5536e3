#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/VersionData.h"

namespace kw {

// The two places a content package lives on the device: cached in the player's data folder
// from an earlier download, and shipped with the game. A package's cached file is
// "<data folder>/<name>", its shipped file "<shipped folder>/<name>".
//
// The cache keeps one promise: the cached "versiondata" describes packages that were completely
// downloaded. Packages are written through a temporary file and a rename, so a cut download
// never leaves a half package under its name, and a cached package that turns out not to open
// takes the cached record with it, so the next start fetches the package anew instead of
// choosing a cache that is gone.
class PackageCache {
public:
    PackageCache(std::filesystem::path _dataFolder, std::filesystem::path _shippedFolder);

    std::filesystem::path CachedFile(const std::string& _name) const;
    std::filesystem::path ShippedFile(const std::string& _name) const;

    // The record of the cached "versiondata", or none: none when the file is missing, and
    // none when it does not open or its record is damaged, which also deletes the file (with
    // one log line naming it and the fault).
    std::optional<VersionData> CachedRecord() const;
    // The record of the shipped "versiondata", or why there is none.
    VersionDataResult ShippedRecord() const;

    // Puts downloaded bytes in place as the cached file of _name, making the data folder when
    // needed. The error (also logged), or empty; on error the old file, if any, is untouched.
    std::string Store(const std::string& _name, const std::string& _bytes) const;
    // Deletes the cached file of _name, and (unless _name is "versiondata" itself) the cached
    // record too, since it names a package that is no longer there.
    void Discard(const std::string& _name) const;

private:
    std::filesystem::path m_dataFolder;
    std::filesystem::path m_shippedFolder;
};

}  // namespace kw
