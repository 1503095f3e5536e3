/*
 * Serves objects from a local folder through the same task interface as a remote store. Get and
 * Put both map the key to a file with PathOf and give up when it returns an empty path, before
 * touching the disk. The folder path is the only state, so requests share nothing but the files
 * themselves.
 */
#include "engine/net/StorageFolder.h"

#include <system_error>

#include "engine/files/Files.h"

namespace engine {

StorageFolder::StorageFolder(std::filesystem::path _folder) : m_folder(std::move(_folder)) {}

std::string StorageFolder::Describe() const {
    return "file://" + m_folder.string();
}

std::filesystem::path StorageFolder::PathOf(const std::string& _key) const {
    if (_key.empty() || _key.front() == '/') {
        return {};
    }
    const std::filesystem::path key(_key);
    for (const auto& part : key) {
        // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" is fine.
        if (part == ".." || part == ".") {
            return {};
        }
    }
    // Joining with an absolute path would discard m_folder, which is why a leading '/' was refused
    // above.
    return m_folder / key;
}

Task<StorageResult> StorageFolder::Get(std::string _key, StorageProgress _progress) {
    StorageResult result;
    const std::filesystem::path path = PathOf(_key);
    // Comes before the checks so that failures, too, arrive a frame later. The parameters are
    // taken by value and so outlive this wait.
    co_await NextFrame{};
    if (path.empty()) {
        result.error = Describe() + ": \"" + _key + "\" is not an object key";
        co_return result;
    }
    if (!Files::Exists(path)) {
        result.error = Describe() + "/" + _key + ": not found";
        co_return result;
    }
    Files::ReadResult read = Files::Read(path);
    if (!read.Ok()) {
        result.error = read.error;
        co_return result;
    }
    // Taken before the bytes are moved into the result. Progress is reported once, as already
    // complete.
    const auto size = static_cast<std::int64_t>(read.bytes.size());
    if (_progress) {
        _progress(size, size);
    }
    result.ok = true;
    result.bytes = std::move(read.bytes);
    co_return result;
}

Task<StorageResult> StorageFolder::Put(std::string _key, std::string _bytes) {
    StorageResult result;
    const std::filesystem::path path = PathOf(_key);
    if (path.empty()) {
        result.error = Describe() + ": \"" + _key + "\" is not an object key";
        co_return result;
    }
    std::error_code error;
    // The error_code overload reports failure without throwing, and folders that already exist are
    // no error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        result.error = "cannot create " + path.parent_path().string() + ": " + error.message();
        co_return result;
    }
    result.error = Files::WriteAtomic(path, _bytes);
    result.ok = result.error.empty();
    co_return result;
}

}  // namespace engine
