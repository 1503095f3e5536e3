#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace kw {

class Settings;
class VersionData;

// What a content build hands on: the version record of the four packages, a local storage
// folder laid out like the bucket, and uploads to a real bucket.
class ContentRelease {
public:
    // The file of package versions in the content folder: {"bundledata": 3, "masterdata": 7,
    // "ssdata": 1, "sounddata": 2}. Raise a package's number to deliver a new one; a folder
    // without the file has version 1 for each.
    static constexpr const char* kVersionsFile = "PackageVersions.json";
    // Every object of the game's content sits in this folder of the storage.
    static constexpr const char* kStorageFolder = "Release_Android";

    // The record of the packages in _out: versions from _source, the sizes of the files, the
    // application version _appliVersion. Throws ContentError for a bad versions file or a
    // missing package.
    static VersionData Record(const std::filesystem::path& _source,
                              const std::filesystem::path& _out, const std::string& _appliVersion);
    // Writes _out/versiondata when all four packages are in _out (and removes a stale one when
    // they are not); true when it wrote one.
    static bool WriteVersionData(const std::filesystem::path& _source,
                                 const std::filesystem::path& _out,
                                 const std::string& _appliVersion);
    // Copies the five packages of _out into _storage/Release_Android/, byte for byte.
    static void WriteStorageFolder(const std::filesystem::path& _out,
                                   const std::filesystem::path& _storage);
    // The storage folder a build writes by default: "storage" beside the shipped folder.
    static std::filesystem::path DefaultStorageFolder(const std::filesystem::path& _out);

    // Uploads the five packages of _folder to the storage _settings name, the version record
    // last, so a reader never sees a record naming packages that are not there yet. Checks
    // first that the record matches the package files. One line per object goes to _report.
    // Throws ContentError naming the object and the reason on the first failure.
    static void Publish(const std::filesystem::path& _folder, const Settings& _settings,
                        std::ostream& _report);
};

}  // namespace kw
