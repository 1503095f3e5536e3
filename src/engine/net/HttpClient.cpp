#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/crypto/Crypto.h"

namespace engine {

namespace {

constexpr std::chrono::milliseconds kPollBudget{3};

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* connectTo = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Handles() {
        if (multi != nullptr && easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
        }
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        if (multi != nullptr) {
            curl_multi_cleanup(multi);
        }
        curl_slist_free_all(headers);
        curl_slist_free_all(connectTo);
    }
};

HttpTransfer::HttpTransfer(HttpRequest _request)
    : m_request(std::move(_request)), m_handles(std::make_unique<Handles>()) {
    GlobalInit();
    Handles& h = *m_handles;
    h.multi = curl_multi_init();
    h.easy = curl_easy_init();
    if (h.multi == nullptr || h.easy == nullptr) {
        m_done = true;
        m_response.error = m_request.url + ": cannot start a transfer";
        return;
    }
    CURL* easy = h.easy;
    curl_easy_setopt(easy, CURLOPT_URL, m_request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, h.error);
    // Certificates are always checked: the packages decide what the game runs.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, m_request.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_request.stallTimeoutS);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_request.maxBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &m_response.body);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "kindlewood");

    if (m_request.method == "PUT" || m_request.method == "POST") {
        // The body goes as post fields whatever the method: that is what libcurl hashes for the
        // signature, so the signed hash and the sent bytes are the same.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(m_request.body.size()));
        if (m_request.method == "PUT") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        }
    } else if (m_request.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, m_request.method.c_str());
    }

    std::vector<std::string> lines;
    for (const auto& [name, value] : m_request.headers) {
        lines.push_back(name + ": " + value);
    }
    if (!m_request.credentials.IsEmpty()) {
        // This libcurl signs with the hash of the body but does not send it; S3 wants it as a
        // header, and a header set here is signed like the others.
        lines.push_back("x-amz-content-sha256: " + PayloadHash(m_request.body));
        if (!m_request.credentials.sessionToken.empty()) {
            lines.push_back("x-amz-security-token: " + m_request.credentials.sessionToken);
        }
        if (!m_request.amzDate.empty()) {
            lines.push_back("x-amz-date: " + m_request.amzDate);
        }
        const std::string provider = "aws:amz:" + m_request.region + ":" + m_request.service;
        curl_easy_setopt(easy, CURLOPT_AWS_SIGV4, provider.c_str());
        curl_easy_setopt(easy, CURLOPT_USERNAME, m_request.credentials.accessKeyId.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, m_request.credentials.secretAccessKey.c_str());
    }
    for (const auto& line : lines) {
        h.headers = curl_slist_append(h.headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, h.headers);
    for (const auto& entry : m_request.connectTo) {
        h.connectTo = curl_slist_append(h.connectTo, entry.c_str());
    }
    if (h.connectTo != nullptr) {
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, h.connectTo);
    }
    curl_multi_add_handle(h.multi, easy);
}

HttpTransfer::~HttpTransfer() = default;

long long HttpTransfer::Moved() const {
    curl_off_t up = 0;
    curl_off_t down = 0;
    curl_easy_getinfo(m_handles->easy, CURLINFO_SIZE_UPLOAD_T, &up);
    curl_easy_getinfo(m_handles->easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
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
    for (;;) {
        const long long before = Moved();
        int running = 0;
        const CURLMcode code = curl_multi_perform(m_handles->multi, &running);
        if (code != CURLM_OK) {
            m_done = true;
            m_response.error = m_request.url + ": " + curl_multi_strerror(code);
            return true;
        }
        if (running == 0 || Moved() == before ||
            std::chrono::steady_clock::now() - start > kPollBudget) {
            break;
        }
    }
    if (m_response.status == 0) {
        curl_easy_getinfo(m_handles->easy, CURLINFO_RESPONSE_CODE, &m_response.status);
    }
    if (m_length < 0) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(m_handles->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
                CURLE_OK &&
            length >= 0) {
            m_length = static_cast<std::int64_t>(length);
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_handles->multi, &queued)) {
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
    curl_easy_getinfo(m_handles->easy, CURLINFO_RESPONSE_CODE, &status);
    m_response.status = status;
    if (code == CURLE_OK) {
        m_response.completed = true;
        return;
    }
    const std::string detail =
        m_handles->error[0] != '\0' ? m_handles->error : curl_easy_strerror(code);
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
