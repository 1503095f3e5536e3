/*
 * Turns storage settings into a working store. ParseStorageUrl reads the URL into the config's
 * kind and its folder or bucket, CheckEndpointUrl tests an endpoint on its own, and Create picks
 * the implementation by kind. Create repeats none of these checks, so a config has to be validated
 * before it gets there. The parsing functions report problems as returned text, where empty means
 * success.
 */
#include "engine/net/Storage.h"

#include "engine/net/StorageFolder.h"
#include "engine/net/StorageS3.h"

namespace engine {

namespace {

constexpr const char* kUrlForms = "expected file://DIR or s3://BUCKET";

// S3's rules for bucket names: 3 to 63 of a-z, 0-9, '.' and '-', starting and ending with a
// letter or digit.
bool IsBucketName(const std::string& _name) {
    // Runs first because it also rules out the empty name, on which front() and back() below would
    // be undefined.
    if (_name.size() < 3 || _name.size() > 63) {
        return false;
    }
    for (const char c : _name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) {
            return false;
        }
    }
    auto edge = [](char _c) { return (_c >= 'a' && _c <= 'z') || (_c >= '0' && _c <= '9'); };
    return edge(_name.front()) && edge(_name.back());
}

}  // namespace

// Worked out on each call, so a region set after the URL was parsed still counts.
std::string StorageConfig::EffectiveEndpoint() const {
    return endpoint.empty() ? "https://s3." + region + ".amazonaws.com" : endpoint;
}

std::string StorageConfig::EffectiveIdentityEndpoint() const {
    return identityEndpoint.empty() ? "https://cognito-identity." + region + ".amazonaws.com"
                                    : identityEndpoint;
}

std::string ParseStorageUrl(const std::string& _url, const std::filesystem::path& _base,
                            StorageConfig* _config) {
    const size_t colon = _url.find("://");
    if (colon == std::string::npos || colon == 0) {
        return "storage URL \"" + _url + "\" is not a URL (" + kUrlForms + ")";
    }
    const std::string scheme = _url.substr(0, colon);
    const std::string rest = _url.substr(colon + 3);
    if (scheme == "file") {
        if (rest.empty()) {
            return "storage URL \"" + _url + "\" names no folder (" + kUrlForms + ")";
        }
        const std::filesystem::path folder(rest);
        _config->kind = StorageConfig::Kind::FOLDER;
        _config->folder = folder.is_absolute() ? folder : _base / folder;
        return {};
    }
    if (scheme == "s3") {
        std::string bucket = rest;
        if (!bucket.empty() && bucket.back() == '/') {
            bucket.pop_back();
        }
        if (bucket.find('/') != std::string::npos) {
            return "storage URL \"" + _url + "\" has a path after the bucket (" + kUrlForms + ")";
        }
        if (!IsBucketName(bucket)) {
            return "storage URL \"" + _url + "\" does not name a bucket (3 to 63 of a-z, 0-9, " +
                   "'.' and '-')";
        }
        _config->kind = StorageConfig::Kind::S3;
        _config->bucket = bucket;
        return {};
    }
    return "storage URL \"" + _url + "\" has the unknown scheme \"" + scheme + "\" (" + kUrlForms +
           ")";
}

std::string CheckEndpointUrl(const std::string& _url) {
    const bool http = _url.rfind("http://", 0) == 0;
    const bool https = _url.rfind("https://", 0) == 0;
    if (!http && !https) {
        return "endpoint \"" + _url + "\" is not an http:// or https:// URL";
    }
    const std::string rest = _url.substr(http ? 7 : 8);
    if (rest.empty() || rest.front() == '/' || rest.front() == ':') {
        return "endpoint \"" + _url + "\" names no host";
    }
    const size_t slash = rest.find('/');
    if (slash != std::string::npos && slash + 1 != rest.size()) {
        return "endpoint \"" + _url + "\" has a path (buckets are addressed by the storage URL)";
    }
    return {};
}

std::unique_ptr<Storage> Storage::Create(const StorageConfig& _config) {
    if (_config.kind == StorageConfig::Kind::FOLDER) {
        return std::make_unique<StorageFolder>(_config.folder);
    }
    return std::make_unique<StorageS3>(_config);
}

}  // namespace engine
