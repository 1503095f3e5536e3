#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/tasks/Task.h"

namespace engine {

// Keys for AWS Signature Version 4. Secrets: never written to the log or into an error text.
struct AwsCredentials {
    std::string accessKeyId;
    std::string secretAccessKey;
    std::string sessionToken;  // temporary credentials only

    bool IsEmpty() const { return accessKeyId.empty(); }
};

// One HTTP exchange. The URL must already be percent-encoded.
struct HttpRequest {
    std::string method = "GET";  // GET, PUT or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with PUT and POST

    // Signs the request with AWS Signature Version 4 for this region and service when the
    // credentials are not empty (libcurl computes the signature over the method, path, every
    // header set here and the body's hash); unsigned otherwise.
    AwsCredentials credentials;
    std::string region;
    std::string service = "s3";
    // The signing time as "YYYYMMDDTHHMMSSZ"; empty for now. Only for checking signatures.
    std::string amzDate;

    // Fails the transfer when no connection is made within this many milliseconds.
    long connectTimeoutMs = 10000;
    // Fails the transfer when it moves less than one byte a second for this many seconds: a
    // server that accepts and then stalls.
    long stallTimeoutS = 15;
    // A larger answer is refused before it fills the memory.
    std::int64_t maxBytes = std::int64_t{1} << 30;
    // "HOST:PORT:CONNECT-HOST:CONNECT-PORT": talk to another address under the URL's name.
    std::vector<std::string> connectTo;
};

struct HttpResponse {
    // The exchange completed: an answer with a status arrived in full. False for transport
    // failures (refused, timed out, cut short), with the reason in error.
    bool completed = false;
    long status = 0;
    std::string body;
    std::string error;
};

// Lower-case hex SHA-256 of _bytes: the payload hash of a signed request.
std::string PayloadHash(const std::string& _bytes);

// A transfer in flight. It never blocks: Poll moves it on with whatever the network has ready
// and returns at once, so the frame loop polls it once a frame. Destroying it ends the transfer
// and closes its connection (a cancelled task drops it that way).
class HttpTransfer {
public:
    explicit HttpTransfer(HttpRequest _request);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // True once the transfer has ended (check Response()).
    bool Poll();
    bool IsDone() const { return m_done; }
    // Bytes of the answer's body so far, and its announced length (-1 while unknown). The
    // status in Response() is set as soon as the answer's head has arrived.
    std::int64_t Received() const;
    std::int64_t Length() const { return m_length; }
    const HttpResponse& Response() const { return m_response; }

private:
    struct Handles;
    void Finish(int _code);
    // Bytes sent and received so far.
    long long Moved() const;

    HttpRequest m_request;
    std::unique_ptr<Handles> m_handles;
    HttpResponse m_response;
    std::int64_t m_length = -1;
    bool m_done = false;
};

// Progress of a transfer: bytes received so far and the announced length (-1 while unknown).
using HttpProgress = std::function<void(std::int64_t _received, std::int64_t _length)>;

// Runs one exchange to its end, polled once a frame; _progress (optional) hears of every frame
// in which bytes of a successful (2xx) answer arrived.
Task<HttpResponse> HttpSend(HttpRequest _request, HttpProgress _progress);

// RFC 3986 percent-encoding of everything but the unreserved characters and, with
// _keepSlash, '/': how object keys go into a path.
std::string UriEncode(const std::string& _text, bool _keepSlash);

}  // namespace engine
