#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Builds a content package. The output depends only on the entries: they are stored in the order
// they were added, deflated, with one fixed timestamp and fixed attributes, so the same input
// always gives the same bytes (the content build relies on that). Entries that are compressed
// already (.png, .ogg) are stored as they are: deflating them again gains nothing, and every
// read of the package would have to inflate them.
class ZipWriter {
public:
    // Adds an entry at a zip path such as "master/MapData.csv". Paths must be unique.
    void Add(std::string _path, std::string _bytes);
    // Whether an entry at that path is stored rather than deflated.
    static bool IsStored(std::string_view _path);
    size_t Count() const { return m_entries.size(); }

    // The whole package as bytes. False with a message (duplicate path, libzip that cannot be
    // loaded, ...) on failure.
    bool Write(std::string& _bytes, std::string& _error) const;
    // Writes the package to <path>.tmp and renames it over <path>, so a reader never sees a
    // half-written package.
    bool WriteFile(const std::filesystem::path& _path, std::string& _error) const;
    // For fixtures: the bytes, or std::runtime_error with the message of Write.
    std::string ToBytes() const;

private:
    struct Entry {
        std::string path;
        std::string bytes;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine
