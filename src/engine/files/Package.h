#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tasks/Task.h"

namespace engine {

// What an entry holds, from its file extension (letter case ignored).
enum class PackageEntryType {
    TABLE,   // .csv
    JSON,    // .json
    IMAGE,   // .png
    SOUND,   // .wav, .ogg
    TEXT,    // .txt
    BINARY,  // anything else
};

namespace detail {
struct PackageControl;
}

// One entry read from a package. It belongs to the package: once the package is released the entry
// is no longer valid and its bytes are gone. Copies share the same bytes.
class PackageEntry {
public:
    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }
    PackageEntryType Type() const { return m_type; }
    bool IsValid() const;
    // The entry's content; empty once the package is released.
    std::string_view Bytes() const;

private:
    friend struct detail::PackageControl;
    std::shared_ptr<const detail::PackageControl> m_control;
    // Inflated bytes of its own, or (stored entries) a view into the package's archive.
    std::shared_ptr<std::string> m_bytes;
    std::string_view m_view;
    std::string m_path;
    std::string m_name;
    PackageEntryType m_type = PackageEntryType::BINARY;
};

struct PackageReadResult {
    // Non-empty when the read failed: the package was released, or the entry is damaged.
    std::string error;
    // Absent when the package has no entry of that name and type (and on error).
    std::optional<PackageEntry> entry;
};

class Package;

struct PackageOpenResult {
    std::shared_ptr<Package> package;
    // "<file>: not a zip package (...)" and the like when package is null.
    std::string error;
};

// A content package: a zip file whose entries are addressed by name and type. Destroying the
// package releases it.
class Package {
public:
    static PackageOpenResult OpenFile(const std::string& _path);
    // _label names the package in error texts (a file name, "masterdata", ...).
    static PackageOpenResult OpenBytes(std::string _bytes, std::string _label = "package");
    static PackageOpenResult OpenBytes(const std::vector<uint8_t>& _bytes,
                                       std::string _label = "package");

    // Entry name and type of a zip path: "master/MapData.csv" is "MapData", TABLE.
    static std::string EntryName(std::string_view _path);
    static PackageEntryType EntryType(std::string_view _path);

    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const std::string& Label() const;
    // Paths of the file entries in package order (folders left out); empty once released.
    std::vector<std::string> EntryPaths() const;

    // Reads the first entry with this name and type. The result arrives on the frame after the one
    // the read started in, as a streamed read would; a release in between fails the read.
    Task<PackageReadResult> Read(std::string _name, PackageEntryType _type) const;
    // The same read, done at once (tools and tests).
    PackageReadResult ReadNow(const std::string& _name, PackageEntryType _type) const;

    // Frees the package and everything read from it; later reads fail with "package released".
    void Release();
    bool IsReleased() const;

private:
    explicit Package(std::shared_ptr<detail::PackageControl> _control);
    static PackageOpenResult Open(std::shared_ptr<detail::PackageControl> _control,
                                  std::string _label);

    std::shared_ptr<detail::PackageControl> m_control;
};

}  // namespace engine
