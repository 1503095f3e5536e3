/*
 * Reads and writes objects of an S3-compatible bucket over HTTP. Get and Put follow one path:
 * PrepareCredentials, then MakeRequest, then HttpSend, with Failure wording any answer other than
 * a completed 200. The order matters, because MakeRequest copies whatever keys m_credentials holds
 * at that moment. Those keys and their expiry are shared by all requests of the store, so one
 * fetch from the identity pool serves many of them.
 */
#include "engine/net/StorageS3.h"

#include <chrono>

#include "engine/net/IdentityPool.h"

namespace engine {

namespace {

// Temporary keys are renewed this long before they run out, so a request never starts with
// keys that expire on the way.
constexpr std::int64_t kRenewMargin = 300;

// Whole seconds since 1970, the same unit as the expiry the identity pool returns.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text between <_tag> and </_tag> in an S3 error document, or empty.
std::string XmlField(const std::string& _xml, const std::string& _tag) {
    const std::string open = "<" + _tag + ">";
    const size_t start = _xml.find(open);
    if (start == std::string::npos) {
        return {};
    }
    // Searching from the opening tag skips any earlier closing one. In "<Code>NoSuchKey</Code>"
    // the start is 0, the opening tag has 6 characters and the end is 15, which leaves 9
    // characters from position 6.
    const size_t end = _xml.find("</" + _tag + ">", start);
    if (end == std::string::npos) {
        return {};
    }
    return _xml.substr(start + open.size(), end - start - open.size());
}

}  // namespace

// Static keys are in place from the start. Without them m_credentials begins empty, and requests
// stay unsigned unless a pool fills it.
StorageS3::StorageS3(StorageConfig _config) : m_config(std::move(_config)) {
    m_credentials = m_config.credentials;
}

std::string StorageS3::Describe() const {
    return "s3://" + m_config.bucket + " at " + m_config.EffectiveEndpoint();
}

std::string StorageS3::UrlOf(const std::string& _key) const {
    std::string endpoint = m_config.EffectiveEndpoint();
    if (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.pop_back();
    }
    return endpoint + "/" + UriEncode(m_config.bucket, false) + "/" + UriEncode(_key, true);
}

HttpRequest StorageS3::MakeRequest(const std::string& _method, const std::string& _key) const {
    HttpRequest request;
    request.method = _method;
    request.url = UrlOf(_key);
    request.credentials = m_credentials;
    request.region = m_config.region;
    request.service = "s3";
    request.amzDate = m_signingTime;
    request.connectTimeoutMs = m_config.connectTimeoutMs;
    request.stallTimeoutS = m_config.stallTimeoutS;
    if (!m_connectTo.empty()) {
        request.connectTo.push_back(m_connectTo);
    }
    return request;
}

// Without a completed exchange only the transport error is worth reporting. Otherwise the text
// grows with what the body offers, from "HTTP 404" to "HTTP 404 NoSuchKey (message)"; a body
// without these tags leaves just the status.
std::string StorageS3::Failure(const std::string& _key, const HttpResponse& _response) const {
    const std::string object = "s3://" + m_config.bucket + "/" + _key;
    if (!_response.completed) {
        return object + ": " + _response.error;
    }
    std::string text = object + ": HTTP " + std::to_string(_response.status);
    const std::string code = XmlField(_response.body, "Code");
    if (!code.empty()) {
        text += " " + code;
    }
    const std::string message = XmlField(_response.body, "Message");
    if (!message.empty()) {
        text += " (" + message + ")";
    }
    return text;
}

Task<std::string> StorageS3::PrepareCredentials() {
    // Tests the configured keys, not m_credentials, which may hold fetched keys that still need
    // renewal.
    if (!m_config.credentials.IsEmpty() || m_config.identityPool.empty()) {
        co_return std::string();
    }
    // An expiry of 0 means none was given, and such keys are kept as long as the store lives. With
    // an expiry of 10000, keys are reused up to 9699 and renewed from 9700 on.
    if (!m_credentials.IsEmpty() && (m_expiration == 0 || Now() + kRenewMargin < m_expiration)) {
        co_return std::string();
    }
    IdentityPool::Request request;
    request.endpoint = m_config.EffectiveIdentityEndpoint();
    request.poolId = m_config.identityPool;
    request.connectTimeoutMs = m_config.connectTimeoutMs;
    request.stallTimeoutS = m_config.stallTimeoutS;
    IdentityPool::Result result = co_await IdentityPool::Fetch(std::move(request));
    // Returns before the members are assigned, so a failed fetch leaves the old keys in place and
    // the next request tries again.
    if (!result.error.empty()) {
        co_return result.error;
    }
    m_credentials = std::move(result.credentials);
    m_expiration = result.expiration;
    co_return std::string();
}

Task<StorageResult> StorageS3::Get(std::string _key, StorageProgress _progress) {
    StorageResult result;
    if (std::string error = co_await PrepareCredentials(); !error.empty()) {
        result.error = "s3://" + m_config.bucket + "/" + _key + ": " + error;
        co_return result;
    }
    HttpRequest request = MakeRequest("GET", _key);
    HttpResponse response = co_await HttpSend(std::move(request), std::move(_progress));
    // Only 200 counts as success; another 2xx status is reported as a failure as well.
    if (!response.completed || response.status != 200) {
        result.error = Failure(_key, response);
        co_return result;
    }
    result.ok = true;
    result.bytes = std::move(response.body);
    co_return result;
}

Task<StorageResult> StorageS3::Put(std::string _key, std::string _bytes) {
    StorageResult result;
    if (std::string error = co_await PrepareCredentials(); !error.empty()) {
        result.error = "s3://" + m_config.bucket + "/" + _key + ": " + error;
        co_return result;
    }
    HttpRequest request = MakeRequest("PUT", _key);
    // Has to be set before sending, since the signature covers the headers of the request.
    request.headers.emplace_back("Content-Type", "application/octet-stream");
    request.body = std::move(_bytes);
    const HttpResponse response = co_await HttpSend(std::move(request), HttpProgress{});
    if (!response.completed || response.status != 200) {
        result.error = Failure(_key, response);
        co_return result;
    }
    result.ok = true;
    co_return result;
}

}  // namespace engine
