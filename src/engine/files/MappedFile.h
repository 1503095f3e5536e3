#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A whole file's bytes, read-only: mapped into memory where the system can map files, else read
// in one sized read. A mapped file costs memory only for the pages that are read (a package of
// sounds nobody plays stays on the disk), and opening it costs no copy.
//
// A mapped file cut short while mapped (truncated or rewritten in place) would kill the process
// on the next read of a page past its new end. Nothing of ours writes a file that way: the content
// build, the package cache and the save write a new file and rename it over the old one, and a
// removal only unlinks it; either way the mapping keeps the old file whole until it is unmapped.
// Only a tool outside the game overwriting a package in place could do it.
class MappedFile {
public:
    struct OpenResult {
        std::unique_ptr<MappedFile> file;
        std::string error;  // "<path>: cannot open file (...)" when file is null
    };
    static OpenResult Open(const std::string& _path);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return {m_data, m_size}; }
    bool IsMapped() const { return m_mapped; }

private:
    MappedFile() = default;

    const char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::string m_read;  // the bytes when the file could not be mapped
};

}  // namespace engine
