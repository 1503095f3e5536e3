#pragma once

#include <cstdint>
#include <string>

#include "engine/net/Storage.h"

namespace engine {

// An S3-compatible object store, addressed path-style ("<endpoint>/<bucket>/<key>"), so any
// host name and a loopback server work alike. Requests are signed with AWS Signature Version 4
// when there are keys (static ones, or temporary ones from the identity pool, fetched on the
// first request and again shortly before they expire) and unsigned otherwise.
class StorageS3 final : public Storage {
public:
    explicit StorageS3(StorageConfig _config);

    // GET Object. Anything but a 200 answer in full is a failure: 403 and 404 name S3's error
    // code, a cut body or a stalled server names the transfer's fault.
    Task<StorageResult> Get(std::string _key, StorageProgress _progress) override;
    // PUT Object.
    Task<StorageResult> Put(std::string _key, std::string _bytes) override;
    std::string Describe() const override;

    // The request's URL: the endpoint, the bucket and the percent-encoded key.
    std::string UrlOf(const std::string& _key) const;
    // Signs with this time ("20130524T000000Z") instead of the clock: for checking signatures.
    void SetSigningTime(std::string _amzDate) { m_signingTime = std::move(_amzDate); }
    // Requests are sent to this address under the endpoint's name ("HOST:PORT:ADDR:PORT").
    void SetConnectTo(std::string _connectTo) { m_connectTo = std::move(_connectTo); }

private:
    // Makes sure there are keys when there should be: the error, or empty.
    Task<std::string> PrepareCredentials();
    HttpRequest MakeRequest(const std::string& _method, const std::string& _key) const;
    std::string Failure(const std::string& _key, const HttpResponse& _response) const;

    StorageConfig m_config;
    AwsCredentials m_credentials;
    std::int64_t m_expiration = 0;  // temporary keys: seconds since 1970; 0 for static ones
    std::string m_signingTime;
    std::string m_connectTo;
};

}  // namespace engine
