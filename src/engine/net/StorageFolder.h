#pragma once

#include <filesystem>
#include <string>

#include "engine/net/Storage.h"

namespace engine {

// A folder that stands for a bucket: the object "Release_Android/masterdata" is the file
// DIR/Release_Android/masterdata. The build writes one, so the game starts without a server.
class StorageFolder final : public Storage {
public:
    explicit StorageFolder(std::filesystem::path _folder);

    // The file's bytes, on the frame after the request, as a remote answer would come.
    Task<StorageResult> Get(std::string _key, StorageProgress _progress) override;
    // Writes the file through a temporary file and a rename, making the folders it needs.
    Task<StorageResult> Put(std::string _key, std::string _bytes) override;
    std::string Describe() const override;

    // The file of an object; empty for a key that would leave the folder ("../x", "/x", "").
    std::filesystem::path PathOf(const std::string& _key) const;

private:
    std::filesystem::path m_folder;
};

}  // namespace engine
