#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/crypto/Crypto.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

constexpr std::chrono::milliseconds kPollBudget{3};

// The functions of libcurl the transfers call. libcurl is opened by the first transfer: most
// starts of the game read their packages from the shipped folder and never open it.
struct CurlApi {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_strerror) multiStrerror;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

void BindCurl(SymbolBinder& _bind, CurlApi& _api) {
    _bind(_api.globalInit, "curl_global_init");
    _bind(_api.easyInit, "curl_easy_init");
    _bind(_api.easySetopt, "curl_easy_setopt");
    _bind(_api.easyGetinfo, "curl_easy_getinfo");
    _bind(_api.easyStrerror, "curl_easy_strerror");
    _bind(_api.easyCleanup, "curl_easy_cleanup");
    _bind(_api.multiInit, "curl_multi_init");
    _bind(_api.multiAddHandle, "curl_multi_add_handle");
    _bind(_api.multiRemoveHandle, "curl_multi_remove_handle");
    _bind(_api.multiPerform, "curl_multi_perform");
    _bind(_api.multiInfoRead, "curl_multi_info_read");
    _bind(_api.multiStrerror, "curl_multi_strerror");
    _bind(_api.multiCleanup, "curl_multi_cleanup");
    _bind(_api.slistAppend, "curl_slist_append");
    _bind(_api.slistFreeAll, "curl_slist_free_all");
}

// Null with the reason when libcurl cannot be loaded; initialised once when it can.
const CurlApi* Curl(std::string& _error) {
    static LoadedLibrary<CurlApi> library({KW_CURL_LIBRARY}, &BindCurl);
    const CurlApi* curl = library.Get(_error);
    if (curl != nullptr) {
        static std::once_flag once;
        std::call_once(once, [curl] { curl->globalInit(CURL_GLOBAL_DEFAULT); });
    }
    return curl;
}

// The options of one easy handle. The header checks an option's argument type only in a macro
// around the linked curl_easy_setopt, which calls through the table bypass, so each kind of
// argument has its typed form here and the variadic call always gets the type it reads.
class EasyOptions {
public:
    EasyOptions(const CurlApi& _curl, CURL* _easy) : m_curl(_curl), m_easy(_easy) {}

    void Number(CURLoption _option, long _value) { m_curl.easySetopt(m_easy, _option, _value); }
    void Size(CURLoption _option, curl_off_t _value) { m_curl.easySetopt(m_easy, _option, _value); }
    void Text(CURLoption _option, const char* _value) {
        m_curl.easySetopt(m_easy, _option, _value);
    }
    void Data(CURLoption _option, void* _value) { m_curl.easySetopt(m_easy, _option, _value); }
    void List(CURLoption _option, curl_slist* _value) {
        m_curl.easySetopt(m_easy, _option, _value);
    }
    void Writer(CURLoption _option, curl_write_callback _value) {
        m_curl.easySetopt(m_easy, _option, _value);
    }

private:
    const CurlApi& m_curl;
    CURL* m_easy;
};

size_t OnBody(char* _data, size_t _size, size_t _count, void* _user) {
    auto* body = static_cast<std::string*>(_user);
    body->append(_data, _size * _count);
    return _size * _count;
}

}  // namespace

std::string PayloadHash(const std::string& _bytes) {
    return Crypto::Sha256Hex(_bytes);
}

std::string UriEncode(const std::string& _text, bool _keepSlash) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(_text.size());
    for (const unsigned char c : _text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                                c == '~';
        if (unreserved || (_keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

struct HttpTransfer::Handles {
    const CurlApi* curl = nullptr;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Handles() {
        if (curl == nullptr) {
            return;
        }
        if (multi != nullptr && easy != nullptr) {
            curl->multiRemoveHandle(multi, easy);
        }
        if (easy != nullptr) {
            curl->easyCleanup(easy);
        }
        if (multi != nullptr) {
            curl->multiCleanup(multi);
        }
        curl->slistFreeAll(headers);
        curl->slistFreeAll(connectTo);
    }
};

HttpTransfer::HttpTransfer(HttpRequest _request)
    : m_request(std::move(_request)), m_handles(std::make_unique<Handles>()) {
    Handles& h = *m_handles;
    // A signed request names its body's hash; without one the server could only refuse it.
    std::string payloadHash;
    if (!m_request.credentials.IsEmpty()) {
        payloadHash = PayloadHash(m_request.body);
        if (payloadHash.empty()) {
            m_done = true;
            m_response.error =
                m_request.url + ": cannot sign the request (" + Crypto::Unavailable() + ")";
            return;
        }
    }
    std::string error;
    h.curl = Curl(error);
    if (h.curl == nullptr) {
        // As a network that is not there: the caller retries or reports it like one.
        m_done = true;
        m_response.error = m_request.url + ": " + error;
        return;
    }
    const CurlApi& curl = *h.curl;
    h.multi = curl.multiInit();
    h.easy = curl.easyInit();
    if (h.multi == nullptr || h.easy == nullptr) {
        m_done = true;
        m_response.error = m_request.url + ": cannot start a transfer";
        return;
    }
    EasyOptions set(curl, h.easy);
    set.Text(CURLOPT_URL, m_request.url.c_str());
    set.Text(CURLOPT_PROTOCOLS_STR, "http,https");
    set.Number(CURLOPT_NOSIGNAL, 1L);
    set.Data(CURLOPT_ERRORBUFFER, h.error);
    // Certificates are always checked: the packages decide what the game runs.
    set.Number(CURLOPT_SSL_VERIFYPEER, 1L);
    set.Number(CURLOPT_SSL_VERIFYHOST, 2L);
    set.Number(CURLOPT_CONNECTTIMEOUT_MS, m_request.connectTimeoutMs);
    set.Number(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set.Number(CURLOPT_LOW_SPEED_TIME, m_request.stallTimeoutS);
    set.Size(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_request.maxBytes));
    set.Writer(CURLOPT_WRITEFUNCTION, &OnBody);
    set.Data(CURLOPT_WRITEDATA, &m_response.body);
    set.Text(CURLOPT_USERAGENT, "kindlewood");

    if (m_request.method == "PUT" || m_request.method == "POST") {
        // The body goes as post fields whatever the method: that is what libcurl hashes for the
        // signature, so the signed hash and the sent bytes are the same.
        set.Text(CURLOPT_POSTFIELDS, m_request.body.data());
        set.Size(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.body.size()));
        if (m_request.method == "PUT") {
            set.Text(CURLOPT_CUSTOMREQUEST, "PUT");
        }
    } else if (m_request.method != "GET") {
        set.Text(CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
    }

    std::vector<std::string> lines;
    for (const auto& [name, value] : m_request.headers) {
        lines.push_back(name + ": " + value);
    }
    if (!m_request.credentials.IsEmpty()) {
        // This libcurl signs with the hash of the body but does not send it; S3 wants it as a
        // header, and a header set here is signed like the others.
        lines.push_back("x-amz-content-sha256: " + payloadHash);
        if (!m_request.credentials.sessionToken.empty()) {
            lines.push_back("x-amz-security-token: " + m_request.credentials.sessionToken);
        }
        if (!m_request.amzDate.empty()) {
            lines.push_back("x-amz-date: " + m_request.amzDate);
        }
        const std::string provider = "aws:amz:" + m_request.region + ":" + m_request.service;
        set.Text(CURLOPT_AWS_SIGV4, provider.c_str());
        set.Text(CURLOPT_USERNAME, m_request.credentials.accessKeyId.c_str());
        set.Text(CURLOPT_PASSWORD, m_request.credentials.secretAccessKey.c_str());
    }
    for (const auto& line : lines) {
        h.headers = curl.slistAppend(h.headers, line.c_str());
    }
    set.List(CURLOPT_HTTPHEADER, h.headers);
    for (const auto& entry : m_request.connectTo) {
        h.connectTo = curl.slistAppend(h.connectTo, entry.c_str());
    }
    if (h.connectTo != nullptr) {
        set.List(CURLOPT_CONNECT_TO, h.connectTo);
    }
    curl.multiAddHandle(h.multi, h.easy);
}

HttpTransfer::~HttpTransfer() = default;

long long HttpTransfer::Moved() const {
    curl_off_t up = 0;
    curl_off_t down = 0;
    m_handles->curl->easyGetinfo(m_handles->easy, CURLINFO_SIZE_UPLOAD_T, &up);
    m_handles->curl->easyGetinfo(m_handles->easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
    return static_cast<long long>(up + down);
}

std::int64_t HttpTransfer::Received() const {
    return static_cast<std::int64_t>(m_response.body.size());
}

bool HttpTransfer::Poll() {
    if (m_done) {
        return true;
    }
    // One perform moves what one socket buffer holds; a few more within a short budget keep a
    // large transfer from being paced by the frame rate, and never hold the frame up for long.
    const auto start = std::chrono::steady_clock::now();
    const CurlApi& curl = *m_handles->curl;
    for (;;) {
        const long long before = Moved();
        int running = 0;
        const CURLMcode code = curl.multiPerform(m_handles->multi, &running);
        if (code != CURLM_OK) {
            m_done = true;
            m_response.error = m_request.url + ": " + curl.multiStrerror(code);
            return true;
        }
        if (running == 0 || Moved() == before ||
            std::chrono::steady_clock::now() - start > kPollBudget) {
            break;
        }
    }
    if (m_response.status == 0) {
        curl.easyGetinfo(m_handles->easy, CURLINFO_RESPONSE_CODE, &m_response.status);
    }
    if (m_length < 0) {
        curl_off_t length = -1;
        if (curl.easyGetinfo(m_handles->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length >= 0) {
            m_length = static_cast<std::int64_t>(length);
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl.multiInfoRead(m_handles->multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            Finish(static_cast<int>(message->data.result));
        }
    }
    return m_done;
}

void HttpTransfer::Finish(int _code) {
    m_done = true;
    const auto code = static_cast<CURLcode>(_code);
    long status = 0;
    const CurlApi& curl = *m_handles->curl;
    curl.easyGetinfo(m_handles->easy, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = status;
    if (code == CURLE_OK) {
        m_response.completed = true;
        return;
    }
    const std::string detail =
        m_handles->error[0] != '\0' ? m_handles->error : curl.easyStrerror(code);
    m_response.error = m_request.url + ": " + detail;
}

Task<HttpResponse> HttpSend(HttpRequest _request, HttpProgress _progress) {
    HttpTransfer transfer(std::move(_request));
    std::int64_t reported = -1;
    auto moved = [&transfer, &reported, &_progress] {
        const bool done = transfer.Poll();
        // Only the body of a success is the object: an error document is no progress.
        const long status = transfer.Response().status;
        if (_progress && status >= 200 && status < 300 && transfer.Received() != reported) {
            reported = transfer.Received();
            _progress(reported, transfer.Length());
        }
        return done;
    };
    co_await Until(moved);
    co_return transfer.Response();
}

}  // namespace engine
