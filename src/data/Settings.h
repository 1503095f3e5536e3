#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Storage.h"

namespace kw {

// The deployment settings of a build: where the content is stored and how to reach it, the
// save file's cipher, the advertising id. Each has a default (the values this game ships with),
// and is taken, the later winning, from:
//   1. "settings.json" in the shipped folder, an object of the keys below (optional file);
//   2. the environment variable of the key;
//   3. the command-line flag of the key (for the keys that have one).
//
//   key               environment                    flag                 default
//   storage           KINDLEWOOD_STORAGE_URL         --storage            file://../storage
//   storageEndpoint   KINDLEWOOD_STORAGE_ENDPOINT    --storage-endpoint   (the region's own)
//   region            KINDLEWOOD_STORAGE_REGION      --storage-region     ap-northeast-1
//   identityPool      KINDLEWOOD_IDENTITY_POOL       --identity-pool      ap-northeast-1:5f0e...
//   identityEndpoint  KINDLEWOOD_IDENTITY_ENDPOINT   --identity-endpoint  (the region's own)
//   connectTimeout    KINDLEWOOD_CONNECT_TIMEOUT     --connect-timeout    10 (seconds)
//   stallTimeout      KINDLEWOOD_STALL_TIMEOUT       --stall-timeout      15 (whole seconds)
//   saveKey           KINDLEWOOD_SAVE_KEY            -                    (16 characters)
//   saveIv            KINDLEWOOD_SAVE_IV             -                    (16 characters)
//   advertisingId     KINDLEWOOD_ADVERTISING_ID      -                    (none)
//
// storage is "file://DIR" (a folder laid out like the bucket; a DIR that does not start with '/'
// is relative to the shipped folder, so the default is the build's storage folder beside it) or
// "s3://BUCKET" (an S3-compatible service at storageEndpoint, "http(s)://host[:port]").
// Storage keys come only from the environment (AWS_ACCESS_KEY_ID, AWS_SECRET_ACCESS_KEY,
// AWS_SESSION_TOKEN), never from a file. Without them the identity pool gives temporary keys,
// but only on the region's own service or with an explicit identityEndpoint (a self-hosted
// server has no identity service); otherwise requests go unsigned. No value of a key or of the
// cipher is ever written to the log or into an error.
class Settings {
public:
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kDefaultStorage = "file://../storage";
    static constexpr const char* kDefaultRegion = "ap-northeast-1";
    static constexpr const char* kDefaultIdentityPool =
        "ap-northeast-1:5f0e7a2d-91c6-4b38-8e4f-a7d2c0b96e15";
    static constexpr const char* kDefaultSaveKey = "Qm7vT2rZp8LdX3wN";
    static constexpr const char* kDefaultSaveIv = "hJ3sW8nQe5tVb2Ya";

    // One setting: its key, environment variable, flag (without "--", empty when it has none)
    // and a line of help for the flag.
    struct Option {
        const char* key;
        const char* environment;
        const char* flag;
        const char* help;
    };
    static const std::vector<Option>& Options();

    // The environment: the value of a variable, or null when it is not set.
    using Environment = std::function<const char*(const char*)>;
    // The process's own environment.
    static const char* ProcessEnvironment(const char* _name);
    // Flags that were given, as (flag without "--", value).
    using Flags = std::vector<std::pair<std::string, std::string>>;

    // The settings of these sources. *_error gets one line naming where a bad value came from
    // ("--storage: ...", "KINDLEWOOD_STALL_TIMEOUT: ...", ".../settings.json: stallTimeout:
    // ...") and is left empty when all is well; the settings read before the fault stay.
    static Settings Load(const std::filesystem::path& _shippedFolder,
                         const Environment& _environment, const Flags& _flags, std::string* _error);
    // The defaults alone, with the file URL relative to _shippedFolder.
    static Settings Defaults(const std::filesystem::path& _shippedFolder);

    const std::string& Storage() const { return m_storage; }
    const std::string& StorageEndpoint() const { return m_storageEndpoint; }
    const std::string& Region() const { return m_region; }
    const std::string& IdentityPool() const { return m_identityPool; }
    const std::string& IdentityEndpoint() const { return m_identityEndpoint; }
    double ConnectTimeout() const { return m_connectTimeout; }
    long StallTimeout() const { return m_stallTimeout; }
    const std::string& SaveKey() const { return m_saveKey; }
    const std::string& SaveIv() const { return m_saveIv; }
    const std::string& AdvertisingId() const { return m_advertisingId; }
    bool HasStaticKeys() const { return !m_credentials.IsEmpty(); }

    // What the storage URL and the rest say, ready for engine::Storage::Create.
    engine::StorageConfig StorageConfig() const;
    // The bucket of an s3:// storage, empty for a folder.
    std::string BucketName() const;

private:
    // Sets one key from text, checking the value; the error, or empty.
    std::string Apply(const std::string& _key, const std::string& _value);

    std::filesystem::path m_shippedFolder;
    std::string m_storage = kDefaultStorage;
    std::string m_storageEndpoint;
    std::string m_region = kDefaultRegion;
    std::string m_identityPool = kDefaultIdentityPool;
    std::string m_identityEndpoint;
    double m_connectTimeout = 10.0;
    long m_stallTimeout = 15;
    std::string m_saveKey = kDefaultSaveKey;
    std::string m_saveIv = kDefaultSaveIv;
    std::string m_advertisingId;
    engine::AwsCredentials m_credentials;
};

}  // namespace kw
