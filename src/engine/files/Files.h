#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Plain file access for the player's own files (the save, cached packages). Every failure comes
// back as one line naming the path and the system's reason; nothing here logs or throws.
class Files {
public:
    struct ReadResult {
        std::string bytes;
        std::string error;  // empty on success

        bool Ok() const { return error.empty(); }
    };

    // Whether a regular file (or a link to one) is at _path.
    static bool Exists(const std::filesystem::path& _path);
    // Every byte of the file.
    static ReadResult Read(const std::filesystem::path& _path);

    // Replaces the file at _path with exactly _bytes so that a crash at any moment leaves either
    // the old file or the new one, never a mix: the bytes go to "<name>.tmp" in the same folder,
    // are flushed to the disk, and the temporary file is renamed over the old one; then the
    // folder itself is flushed so the rename survives a power cut. On failure the old file is
    // untouched, the temporary file is removed, and the error is returned (empty on success).
    static std::string WriteAtomic(const std::filesystem::path& _path, std::string_view _bytes);
    // The name WriteAtomic writes to first.
    static std::filesystem::path TemporaryPathFor(const std::filesystem::path& _path);

    // Renames _from to _to (same file system) and flushes the folder; the error, or empty.
    static std::string Rename(const std::filesystem::path& _from, const std::filesystem::path& _to);
    // Deletes the file; a file that is not there is no error. The error, or empty.
    static std::string Remove(const std::filesystem::path& _path);
};

}  // namespace engine
