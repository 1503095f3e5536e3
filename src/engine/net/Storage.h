#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/tasks/Task.h"

namespace engine {

// The outcome of one storage request.
struct StorageResult {
    bool ok = false;
    std::string bytes;  // Get: the object's bytes
    // One line naming the object and the reason when !ok: "s3://kindlewood/Release_Android/
    // masterdata: 404 NoSuchKey", "file:///x/Release_Android/ssdata: not found".
    std::string error;
};

// Bytes received so far and the object's size (-1 while unknown).
using StorageProgress = HttpProgress;

// Where the objects of the game's content live, and how to reach them.
struct StorageConfig {
    enum class Kind { FOLDER, S3 };
    Kind kind = Kind::FOLDER;
    std::filesystem::path folder;  // FOLDER: the folder that stands for the bucket
    std::string bucket;            // S3
    // S3: "http(s)://host[:port]"; empty for the region's own endpoint.
    std::string endpoint;
    std::string region = "ap-northeast-1";
    // S3 credentials, in this order: static keys when given; else temporary keys from the
    // identity pool when a pool id is given (GetId, then GetCredentialsForIdentity, at
    // identityEndpoint or the region's own); else unsigned requests.
    AwsCredentials credentials;
    std::string identityPool;
    std::string identityEndpoint;
    long connectTimeoutMs = 10000;
    long stallTimeoutS = 15;

    // The endpoint requests go to: the given one, or "https://s3.<region>.amazonaws.com".
    std::string EffectiveEndpoint() const;
    std::string EffectiveIdentityEndpoint() const;
};

// Parses a storage URL: "file://DIR" (a path; one that does not start with '/' is taken
// relative to _base) or "s3://BUCKET". The error is one line naming the URL, or empty.
std::string ParseStorageUrl(const std::string& _url, const std::filesystem::path& _base,
                            StorageConfig* _config);
// Checks an endpoint URL ("http://127.0.0.1:4568", "https://s3.example.com"): the error, or
// empty.
std::string CheckEndpointUrl(const std::string& _url);

// An object store: a folder laid out like a bucket, or an S3-compatible service. Requests are
// step sequences that never block the frame; the store must outlive them.
class Storage {
public:
    virtual ~Storage() = default;

    // Fetches the object at _key ("Release_Android/masterdata").
    virtual Task<StorageResult> Get(std::string _key, StorageProgress _progress) = 0;
    // Stores _bytes as the object at _key, replacing it.
    virtual Task<StorageResult> Put(std::string _key, std::string _bytes) = 0;
    // "file:///home/x/storage", "s3://kindlewood at http://127.0.0.1:4568": for messages.
    virtual std::string Describe() const = 0;

    static std::unique_ptr<Storage> Create(const StorageConfig& _config);
};

}  // namespace engine
