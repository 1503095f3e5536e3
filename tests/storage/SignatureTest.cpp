// The request signer, checked two ways: against the GET Object example of the published
// Signature Version 4 documentation, and against botocore's signer on a table of requests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StorageServers.h"
#include "engine/files/JsonValue.h"
#include "engine/net/HttpClient.h"
#include "engine/net/StorageS3.h"
#include "support/TempDir.h"

namespace {

using kwtest::FaultServer;
using kwtest::RunToEnd;

// The value of a header in the server's echo of a request, or "".
std::string EchoedHeader(const engine::JsonValue& _echo, const std::string& _name) {
    const engine::JsonValue* headers = _echo.Find("headers");
    if (headers == nullptr) {
        return {};
    }
    for (const auto& pair : headers->Items()) {
        if (pair.Items().size() == 2 && pair.Items()[0].String() == _name) {
            return pair.Items()[1].String();
        }
    }
    return {};
}

engine::Task<> Send(engine::HttpRequest _request, engine::HttpResponse* _out) {
    *_out = co_await engine::HttpSend(std::move(_request), engine::HttpProgress{});
}

TEST(Signature, MatchesThePublishedGetObjectExample) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    // The example's request: GET /test.txt on examplebucket with a Range header, 2013-05-24.
    engine::HttpRequest request;
    request.url = "http://examplebucket.s3.amazonaws.com/test.txt";
    request.headers = {{"Range", "bytes=0-9"}};
    request.credentials = {"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
    request.region = "us-east-1";
    request.amzDate = "20130524T000000Z";
    request.connectTo = {"examplebucket.s3.amazonaws.com:80:127.0.0.1:" +
                         std::to_string(server.Port())};
    engine::HttpResponse response;
    ASSERT_TRUE(RunToEnd(Send(request, &response), 20));
    ASSERT_TRUE(response.completed) << response.error;
    const engine::JsonParseResult echo = engine::JsonValue::Parse(response.body, "echo");
    ASSERT_TRUE(echo.ok) << echo.error;
    EXPECT_EQ(EchoedHeader(*echo.value, "authorization"),
              "AWS4-HMAC-SHA256 "
              "Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
              "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
              "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
    EXPECT_EQ(EchoedHeader(*echo.value, "x-amz-content-sha256"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

struct SignCase {
    std::string method;
    std::string key;
    std::string body;
    std::string token;
};

std::string JsonText(const std::string& _text) {
    std::string out = "\"";
    for (const char c : _text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

engine::Task<> Request(engine::StorageS3* _storage, SignCase _case) {
    if (_case.method == "PUT") {
        co_await _storage->Put(_case.key, _case.body);
    } else {
        co_await _storage->Get(_case.key, engine::StorageProgress{});
    }
}

TEST(Signature, AgreesWithBotocoreOnATableOfRequests) {
    kwtest::TempDir folder;
    const std::string log = (folder.Path() / "requests.jsonl").string();
    FaultServer server(log);
    ASSERT_NE(server.Port(), 0) << server.Error();

    std::string binary(3000, '\0');
    for (size_t i = 0; i < binary.size(); ++i) {
        binary[i] = static_cast<char>(i * 7 % 256);
    }
    const std::vector<SignCase> cases = {
        {"GET", "Release_Android/masterdata", "", ""},
        {"GET", "Release_Android/my package v2", "", ""},
        {"GET", "Release_Android/森の データ+%=&.csv", "", ""},
        {"GET", "Release_Android/ssdata", "", "session/token+with=odd chars"},
        {"PUT", "Release_Android/empty", "", ""},
        {"PUT", "Release_Android/bytes", binary, ""},
        {"PUT", "Release_Android/ümlaut ~tilde", "some bytes", "FwoGZXIvYXdzEB-token"},
    };
    const std::string accessKey = "AKIDEXAMPLE";
    const std::string secretKey = "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY";
    const std::string amzDate = "20250314T101500Z";
    const std::string region = "ap-northeast-1";

    std::string items = "[";
    for (const SignCase& signCase : cases) {
        engine::StorageConfig config;
        config.kind = engine::StorageConfig::Kind::S3;
        config.bucket = "echo";
        config.endpoint = server.Endpoint();
        config.region = region;
        config.credentials = {accessKey, secretKey, signCase.token};
        engine::StorageS3 storage(config);
        storage.SetSigningTime(amzDate);
        ASSERT_TRUE(RunToEnd(Request(&storage, signCase), 20)) << signCase.key;
        items += std::string(items.size() > 1 ? "," : "") +
                 "{\"endpoint\":" + JsonText(server.Endpoint()) +
                 ",\"bucket\":\"echo\",\"key\":" + JsonText(signCase.key) +
                 ",\"amzDate\":" + JsonText(amzDate) + ",\"region\":" + JsonText(region) +
                 ",\"accessKey\":" + JsonText(accessKey) + ",\"secretKey\":" + JsonText(secretKey) +
                 ",\"token\":" + JsonText(signCase.token) + "}";
    }
    items += "]";
    const std::filesystem::path casesFile = folder.Write("cases.json", items);

    const kwtest::CommandOutput botocore = kwtest::RunCommand(
        "/usr/bin/python3 " +
        kwtest::ShellQuoted((kwtest::StorageTestFolder() / "botocore_sign.py").string()) + " " +
        kwtest::ShellQuoted(casesFile.string()) + " " + kwtest::ShellQuoted(log) + " 2>&1");
    ASSERT_EQ(botocore.status, 0) << botocore.text;

    std::istringstream lines(botocore.text);
    std::string line;
    size_t index = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(index, cases.size()) << line;
        const SignCase& signCase = cases[index++];
        const engine::JsonParseResult parsed = engine::JsonValue::Parse(line, "botocore");
        ASSERT_TRUE(parsed.ok) << parsed.error;
        const engine::JsonValue& result = *parsed.value;
        auto field = [&result](const char* _name) { return result.Find(_name)->String(); };
        SCOPED_TRACE(signCase.method + " " + signCase.key);
        // The key is encoded as botocore's S3 client encodes it, the body's hash is the real
        // one, and the signature over the same headers is the same.
        EXPECT_EQ(field("arrivedPath"), field("path"));
        EXPECT_EQ(field("arrivedPayloadHash"), field("payloadHash"));
        const std::string authorization = field("arrivedAuthorization");
        EXPECT_NE(authorization.find("Credential=" + accessKey + "/20250314/" + region +
                                     "/s3/aws4_request"),
                  std::string::npos)
            << authorization;
        EXPECT_NE(authorization.find("SignedHeaders=" + field("signedHeaders") + ","),
                  std::string::npos)
            << authorization;
        EXPECT_NE(authorization.find("Signature=" + field("signature")), std::string::npos)
            << authorization << " / botocore: " << field("signature");
        EXPECT_EQ(field("signedHeaders").find("x-amz-security-token") != std::string::npos,
                  !signCase.token.empty());
    }
    EXPECT_EQ(index, cases.size()) << botocore.text;
}

}  // namespace
