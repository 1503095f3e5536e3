/*
 * Trades an identity pool's id for temporary keys by way of two JSON POSTs, the second of which
 * needs the identity returned by the first. Fetch drives both: Call builds each request, HttpSend
 * runs it, and ReadAnswer turns the response into either a JSON object or an error text. The first
 * failure ends the sequence, with the pool and the operation named in the result's error. Nothing
 * is kept between calls, so reusing and renewing keys is up to the caller.
 */
#include "engine/net/IdentityPool.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// Both operations post to the same URL, so the X-Amz-Target header alone tells the service which
// one is meant. An endpoint without a trailing slash gets one.
HttpRequest Call(const IdentityPool::Request& _request, const std::string& _operation,
                 const Json& _body) {
    HttpRequest http;
    http.method = "POST";
    http.url = _request.endpoint;
    if (http.url.empty() || http.url.back() != '/') {
        http.url += '/';
    }
    http.headers = {{"Content-Type", "application/x-amz-json-1.1"},
                    {"X-Amz-Target", "AWSCognitoIdentityService." + _operation}};
    http.body = _body.dump();
    http.connectTimeoutMs = _request.connectTimeoutMs;
    http.stallTimeoutS = _request.stallTimeoutS;
    // 1048576 bytes, in place of the request's default of 1 GiB: these answers are small JSON
    // objects.
    http.maxBytes = 1 << 20;
    return http;
}

// The answer's JSON object, or the reason it is not one worth reading (the service's own
// "__type" and "message" when it sent them).
std::string ReadAnswer(const HttpResponse& _response, Json* _json) {
    if (!_response.completed) {
        return _response.error;
    }
    // With exceptions turned off, text that is not JSON yields a discarded value. Its is_object()
    // is false, so an HTML error page ends as the bare status rather than a throw.
    Json json = Json::parse(_response.body, nullptr, false);
    if (_response.status != 200) {
        std::string text = std::to_string(_response.status);
        if (json.is_object() && json.value("__type", Json()).is_string()) {
            text += " " + json["__type"].get<std::string>();
            if (json.value("message", Json()).is_string()) {
                text += " (" + json["message"].get<std::string>() + ")";
            }
        }
        return text;
    }
    if (!json.is_object()) {
        return "the answer is not a JSON object";
    }
    *_json = std::move(json);
    return {};
}

// A missing key and a value of another type both give an empty string, so callers need only one
// test and get() cannot throw.
std::string Text(const Json& _object, const char* _key) {
    const auto found = _object.find(_key);
    return found != _object.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

Task<IdentityPool::Result> IdentityPool::Fetch(Request _request) {
    Result result;
    const std::string where = "identity pool " + _request.poolId + ": ";

    // Requests are made before the co_await: GCC 12 mishandles temporaries with initializer
    // lists inside a co_await expression.
    HttpRequest getId = Call(_request, "GetId", Json{{"IdentityPoolId", _request.poolId}});
    const HttpResponse idAnswer = co_await HttpSend(std::move(getId), HttpProgress{});
    Json id;
    if (std::string error = ReadAnswer(idAnswer, &id); !error.empty()) {
        result.error = where + "GetId: " + error;
        co_return result;
    }
    const std::string identity = Text(id, "IdentityId");
    if (identity.empty()) {
        result.error = where + "GetId: the answer has no IdentityId";
        co_return result;
    }

    HttpRequest getKeys =
        Call(_request, "GetCredentialsForIdentity", Json{{"IdentityId", identity}});
    const HttpResponse keyAnswer = co_await HttpSend(std::move(getKeys), HttpProgress{});
    Json keys;
    if (std::string error = ReadAnswer(keyAnswer, &keys); !error.empty()) {
        result.error = where + "GetCredentialsForIdentity: " + error;
        co_return result;
    }
    const auto credentials = keys.find("Credentials");
    if (credentials == keys.end() || !credentials->is_object()) {
        result.error = where + "GetCredentialsForIdentity: the answer has no Credentials";
        co_return result;
    }
    result.credentials.accessKeyId = Text(*credentials, "AccessKeyId");
    result.credentials.secretAccessKey = Text(*credentials, "SecretKey");
    result.credentials.sessionToken = Text(*credentials, "SessionToken");
    // The session token is not required here. Clearing the credentials keeps half a key pair out
    // of a failed result.
    if (result.credentials.accessKeyId.empty() || result.credentials.secretAccessKey.empty()) {
        result.credentials = {};
        result.error =
            where + "GetCredentialsForIdentity: the answer lacks AccessKeyId or " + "SecretKey";
        co_return result;
    }
    const auto expiration = credentials->find("Expiration");
    if (expiration != credentials->end() && expiration->is_number()) {
        // Read as a double because the number may carry a fraction, which the cast drops:
        // 1700000000.75 becomes 1700000000.
        result.expiration = static_cast<std::int64_t>(expiration->get<double>());
    }
    co_return result;
}

}  // namespace engine
