#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/Task.h"

namespace engine {
class Storage;
}

namespace kw {

class Settings;

// The game's way to its content storage: a folder laid out like the bucket (file://DIR, what a
// build ships with) or an S3-compatible bucket (s3://BUCKET), as the settings say. Requests are
// step sequences that a coroutine awaits; none of them holds up the frame loop, and each ends
// with exactly one of its callbacks.
//
//     co_await connect.GetBytes("Release_Android/masterdata", onBytes, onFailed, onProgress,
//                               record.MasterData()->DataSize());
class CloudConnect {
public:
    CloudConnect();
    ~CloudConnect();
    CloudConnect(const CloudConnect&) = delete;
    CloudConnect& operator=(const CloudConnect&) = delete;

    // Sets up the storage that _settings name (the settings were checked when they were read).
    void Initialize(const Settings& _settings);
    // Uses a storage made elsewhere (tools, tests).
    void Initialize(std::unique_ptr<engine::Storage> _storage, std::string _region = "",
                    std::string _bucket = "");

    // The storage region and bucket (empty for a folder storage).
    const std::string& REGION() const { return m_region; }
    const std::string& BUCKET_NAME() const { return m_bucket; }
    // "file:///.../storage", "s3://kindlewood at http://127.0.0.1:4568"; empty before Initialize.
    std::string Describe() const;

    // Fetches the object _fileName (a whole key, "Release_Android/masterdata"). Calls
    // _successed with all its bytes, or _failed; _progress (optional) hears the fraction
    // received, 0 to 1, and 1 at the end. With _expectedSize, an object of any other size is a
    // failed transfer: a cut or swapped object never reaches the cache. Log lines: "connect
    // error! : <reason>" on failure, "length = <n>" once the size is known, "<key>:response =
    // <n>" on success.
    engine::Task<> GetBytes(std::string _fileName, std::function<void(std::string)> _successed,
                            std::function<void()> _failed, std::function<void(float)> _progress,
                            std::optional<std::int64_t> _expectedSize = std::nullopt);
    // Stores _bytes as the object _fileName; true when the storage took them (else see
    // LastError()).
    engine::Task<bool> PutBytes(std::string _fileName, std::string _bytes);
    // Why the last request failed (one line naming the object), empty after a success.
    const std::string& LastError() const { return m_lastError; }

private:
    std::unique_ptr<engine::Storage> m_client;
    std::string m_region;
    std::string m_bucket;
    std::string m_lastError;
};

}  // namespace kw
