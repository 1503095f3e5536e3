#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Package;
}

namespace kw {

struct VersionDataResult;

// The version record of the four content packages: which version of each, how many bytes it
// has, and which application version they belong to. It is the entry "VersionData" of the
// "versiondata" package, a JSON object:
//   {"m_appliVersion": "0.1.0",
//    "m_bundleData": {"m_version": 3, "m_dataSize": 123456}, "m_masterData": {...},
//    "m_ssData": {...}, "m_soundData": {...}}
// Every member is required; a record that lacks one is damaged as a whole.
class VersionData {
public:
    static constexpr const char* kPackageName = "versiondata";
    static constexpr const char* kEntryName = "VersionData";
    static constexpr const char* kEntryPath = "VersionData.json";

    class Data {
    public:
        Data() = default;
        Data(std::int32_t _version, std::int64_t _dataSize)
            : m_version(_version), m_dataSize(_dataSize) {}
        // Higher is newer.
        std::int32_t Version() const { return m_version; }
        // The package's size in bytes.
        std::int64_t DataSize() const { return m_dataSize; }

        std::int32_t m_version = 0;
        std::int64_t m_dataSize = 0;
    };

    VersionData();

    const std::string& AppliVersion() const { return m_appliVersion; }
    const std::shared_ptr<Data>& BundleData() const { return m_bundleData; }
    const std::shared_ptr<Data>& MasterData() const { return m_masterData; }
    const std::shared_ptr<Data>& SSData() const { return m_ssData; }
    const std::shared_ptr<Data>& SoundData() const { return m_soundData; }
    // The record of a package by its name ("masterdata"); null for another name.
    const Data* Find(std::string_view _packageName) const;
    Data* Find(std::string_view _packageName);

    // Takes over the five fields of _data; the Data objects are then shared by both records.
    void Copy(const VersionData& _data);

    // The JSON text of the record (always the same text for the same record).
    std::string ToJson() const;
    // The record of a JSON text; _label names it in the error.
    static VersionDataResult FromJson(std::string_view _json, const std::string& _label);
    // The record of an opened "versiondata" package: its entry "VersionData".
    static VersionDataResult Read(const engine::Package& _package);
    // The record of a "versiondata" package file, or why there is none (missing file, not a
    // package, no entry, damaged entry).
    static VersionDataResult ReadFile(const std::filesystem::path& _path);
    static VersionDataResult ReadBytes(std::string _bytes, const std::string& _label);
    // The "versiondata" package holding this record, as bytes.
    std::string ToPackage() const;

    std::string m_appliVersion;
    std::shared_ptr<Data> m_bundleData;
    std::shared_ptr<Data> m_masterData;
    std::shared_ptr<Data> m_ssData;
    std::shared_ptr<Data> m_soundData;
};

struct VersionDataResult {
    std::optional<VersionData> record;
    // One line naming the place and the fault when there is no record: "versiondata:
    // VersionData.json: m_ssData.m_dataSize: expected a whole number of bytes".
    std::string error;
};

}  // namespace kw
