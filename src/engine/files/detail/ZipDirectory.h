#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// The entries of a zip archive lying in memory, read from its central directory alone: a package
// opens by reading a few kilobytes at its end and one local header per entry, not by scanning
// the archive. Each entry is checked against its local header, as a damaged or spliced archive
// shows there first.
class ZipDirectory {
public:
    struct Entry {
        std::string path;
        std::uint16_t method = 0;  // 0 stored, 8 deflated
        bool encrypted = false;
        std::uint32_t crc = 0;
        std::uint64_t packedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t dataOffset = 0;  // of the entry's bytes in the archive
    };

    enum class Failure {
        NONE,
        NOT_ZIP,      // no end record, and nothing that starts as a zip
        TRUNCATED,    // starts as a zip, but the end record is missing
        DIRECTORY,    // the central directory or a local header does not hold together
        UNSUPPORTED,  // split over disks, or zip64
    };

    struct ReadResult {
        Failure failure = Failure::NONE;
        std::string detail;  // what exactly, for the error text
        std::vector<Entry> entries;
    };

    static ReadResult Read(std::string_view _archive);
};

}  // namespace engine::detail
