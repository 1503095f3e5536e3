// Storage faults on loopback, each through CloudConnect as start-up uses it: every one ends in
// the failure callback with one clear line, never in a hang, and the frame loop keeps running.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "StorageServers.h"
#include "app/CloudConnect.h"
#include "engine/base/Log.h"
#include "engine/files/JsonValue.h"
#include "engine/net/Storage.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"

namespace {

using kwtest::FaultServer;
using kwtest::RunToEnd;

// Keeps every progress fraction in order, since the tests look both at the last one and at whether
// 1.0 was ever reported.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::string bytes;
    std::vector<float> progress;
};

// All three callbacks write through _outcome, so it must outlive the task, including a task that
// is dropped halfway.
engine::Task<> Fetch(kw::CloudConnect* _connect, std::string _key,
                     std::optional<std::int64_t> _expected, Outcome* _outcome) {
    auto succeeded = [_outcome](std::string _bytes) {
        ++_outcome->successes;
        _outcome->bytes = std::move(_bytes);
    };
    auto failed = [_outcome] { ++_outcome->failures; };
    auto progress = [_outcome](float _fraction) { _outcome->progress.push_back(_fraction); };
    co_await _connect->GetBytes(std::move(_key), succeeded, failed, progress, _expected);
}

// The stall limit of one second keeps the stalling case short. No credentials or pool are set, so
// requests go unsigned unless a test adds them.
engine::StorageConfig S3Config(const std::string& _endpoint, const std::string& _bucket) {
    engine::StorageConfig config;
    config.kind = engine::StorageConfig::Kind::S3;
    config.bucket = _bucket;
    config.endpoint = _endpoint;
    config.connectTimeoutMs = 2000;
    config.stallTimeoutS = 1;
    return config;
}

struct FaultCase {
    const char* name;
    const char* bucket;  // the fault server's mode; "" for a port nobody listens on
    const char* reason;  // part of the failure line
};

// Each case runs one fetch and expects exactly one failure callback, no success, and a line that
// names both the key and the reason.
TEST(StorageFaults, EachFaultFailsOnceWithAClearLineAndNeverStallsTheFrames) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    const FaultCase cases[] = {
        {"connection refused", "", "Couldn't connect"},
        {"500 answer", "status500", "HTTP 500 InternalError"},
        {"403 answer", "status403", "HTTP 403 AccessDenied (Access Denied)"},
        {"404 answer", "status404", "HTTP 404 NoSuchKey (The specified key does not exist.)"},
        {"body cut short", "cut", "transfer closed with 99000 bytes remaining"},
        {"server stalls", "stall", "Operation too slow"},
    };
    for (const FaultCase& fault : cases) {
        SCOPED_TRACE(fault.name);
        // An empty bucket selects a port with no listener, which gives a refused connection; the
        // other cases share the one fault server and choose its behaviour by bucket name.
        const std::string endpoint =
            fault.bucket[0] == '\0' ? "http://127.0.0.1:" + std::to_string(kwtest::ClosedPort())
                                    : server.Endpoint();
        // A new connection object for each case, so LastError cannot still hold the line of the
        // case before.
        kw::CloudConnect connect;
        // The refused case still needs a bucket name in its configuration, though no server will
        // ever read it.
        connect.Initialize(engine::Storage::Create(
            S3Config(endpoint, fault.bucket[0] == '\0' ? "nobody" : fault.bucket)));
        engine::LogCapture log;
        Outcome outcome;
        long frames = 0;
        // A hang shows up here as a false result from RunToEnd, which also counts the frames it
        // ran for the stall check below.
        ASSERT_TRUE(
            RunToEnd(Fetch(&connect, "Release_Android/masterdata", 1000, &outcome), 20, &frames));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_NE(connect.LastError().find("Release_Android/masterdata"), std::string::npos)
            << connect.LastError();
        EXPECT_NE(connect.LastError().find(fault.reason), std::string::npos) << connect.LastError();
        EXPECT_TRUE(log.Contains("connect error! : " + connect.LastError()));
        // A progress of 1.0 would tell the player that the transfer was complete, so a failed one
        // must stay below it. The loop also passes when no progress was reported.
        for (const float fraction : outcome.progress) {
            EXPECT_LT(fraction, 1.0f);
        }
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses. One second at a frame a millisecond would be about 1000 frames; asking for
        // more than 100 leaves a slow machine ample room.
        if (std::string(fault.bucket) == "stall") {
            // A second of stall at a frame a millisecond: the frames went on meanwhile.
            EXPECT_GT(frames, 100);
        }
    }
}

// The server sends a complete and valid answer each time, so the recorded size alone decides
// whether the transfer counts as failed.
TEST(StorageFaults, ASizeOtherThanTheRecordsIsAFailedTransfer) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    kw::CloudConnect connect;
    connect.Initialize(engine::Storage::Create(S3Config(server.Endpoint(), "echo")));
    Outcome first;
    // The length of the echo is not known beforehand, so a first fetch without an expected size
    // measures it. The later fetches use the same key and rely on the echo having the same length.
    ASSERT_TRUE(RunToEnd(Fetch(&connect, "Release_Android/ssdata", std::nullopt, &first), 20));
    ASSERT_EQ(first.successes, 1);
    const auto size = static_cast<std::int64_t>(first.bytes.size());
    EXPECT_EQ(first.progress.back(), 1.0f);

    // One byte too few, one too many, and zero. Zero must be compared like any other size; only
    // nullopt means that no size was recorded.
    for (const std::int64_t recorded : {size - 1, size + 1, std::int64_t{0}}) {
        Outcome outcome;
        ASSERT_TRUE(RunToEnd(Fetch(&connect, "Release_Android/ssdata", recorded, &outcome), 20));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_NE(connect.LastError().find("bytes arrived, the version record says " +
                                           std::to_string(recorded)),
                  std::string::npos)
            << connect.LastError();
    }
}

// The headers a request arrived with, as the fault server echoes them.
std::string Echoed(const std::string& _echo, const std::string& _name) {
    // The echo is JSON whose headers member is a list of name and value pairs. The first exact
    // match on the name wins, so callers pass the names in lower case as the server reports them.
    const engine::JsonParseResult parsed = engine::JsonValue::Parse(_echo, "echo");
    // A readable text instead of an empty one, because empty means that the header was absent and
    // would let the unsigned checks pass.
    if (!parsed.ok) {
        return "(not an echo: " + _echo + ")";
    }
    for (const auto& pair : parsed.value->Find("headers")->Items()) {
        if (pair.Items()[0].String() == _name) {
            return pair.Items()[1].String();
        }
    }
    // Absent headers come back as an empty string, which is what the unsigned case expects.
    return {};
}

// Each case fetches an echo of its own request, so the test sees the headers that really went out.
// Static keys come first, then the identity pool, and with neither the request carries no
// signature.
TEST(StorageFaults, CredentialsComeFromKeysThenThePoolElseRequestsGoUnsigned) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    struct CredentialCase {
        const char* name;
        engine::AwsCredentials keys;
        const char* pool;
        const char* credential;  // expected start of the Credential field; "" for unsigned
        const char* token;
    };
    // Every secret and token here contains the words never-logged, so a single search of the log
    // at the end of the loop covers them all.
    const CredentialCase cases[] = {
        {"anonymous", {}, "", "", ""},
        {"static keys", {"AKIASTATIC", "static-secret-never-logged", ""}, "", "AKIASTATIC/", ""},
        {"static keys with a session token",
         {"ASIASTATIC", "static-secret-never-logged", "static-token-never-logged"},
         "",
         "ASIASTATIC/",
         "static-token-never-logged"},
        {"identity pool",
         {},
         "ap-northeast-1:test-pool",
         "ASIATESTPOOLKEY/",
         "pool-token-never-logged"},
        {"static keys win over the pool",
         {"AKIASTATIC", "static-secret-never-logged", ""},
         "ap-northeast-1:test-pool",
         "AKIASTATIC/",
         ""},
    };
    for (const CredentialCase& credentialCase : cases) {
        SCOPED_TRACE(credentialCase.name);
        engine::StorageConfig config = S3Config(server.Endpoint(), "echo");
        config.credentials = credentialCase.keys;
        config.identityPool = credentialCase.pool;
        // The pool exchange goes to the same loopback server, so no case depends on an outside
        // service.
        config.identityEndpoint = server.Endpoint();
        kw::CloudConnect connect;
        connect.Initialize(engine::Storage::Create(config));
        engine::LogCapture log;
        Outcome outcome;
        ASSERT_TRUE(
            RunToEnd(Fetch(&connect, "Release_Android/masterdata", std::nullopt, &outcome), 20));
        ASSERT_EQ(outcome.successes, 1) << connect.LastError();
        const std::string authorization = Echoed(outcome.bytes, "authorization");
        // An unsigned request must lack both the authorization header and the content hash that
        // goes with signing.
        if (credentialCase.credential[0] == '\0') {
            EXPECT_EQ(authorization, "");
            EXPECT_EQ(Echoed(outcome.bytes, "x-amz-content-sha256"), "");
        } else {
            // Only the start of the Credential field is compared, since the date and scope follow
            // it. The slash in the expected text makes sure that the whole key id matched, not
            // just a prefix.
            EXPECT_NE(authorization.find(std::string("Credential=") + credentialCase.credential),
                      std::string::npos)
                << authorization;
        }
        // An empty expectation means that no token was sent. In the last case this also shows that
        // the pool's token is not mixed into requests signed with static keys.
        EXPECT_EQ(Echoed(outcome.bytes, "x-amz-security-token"), credentialCase.token);
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text.find("never-logged"), std::string::npos) << line.text;
        }
    }
}

// A pool that cannot be resolved must fail the fetch; falling back to an unsigned request would
// succeed against the echo bucket and hide the mistake.
TEST(StorageFaults, AnUnknownIdentityPoolIsAClearFailure) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    engine::StorageConfig config = S3Config(server.Endpoint(), "echo");
    config.identityPool = "ap-northeast-1:no-such-pool";
    config.identityEndpoint = server.Endpoint();
    kw::CloudConnect connect;
    connect.Initialize(engine::Storage::Create(config));
    Outcome outcome;
    ASSERT_TRUE(
        RunToEnd(Fetch(&connect, "Release_Android/masterdata", std::nullopt, &outcome), 20));
    EXPECT_EQ(outcome.failures, 1);
    // The line names the pool, the step that failed and the service's answer, so a wrong pool id
    // can be told from a storage fault.
    EXPECT_NE(connect.LastError().find("identity pool ap-northeast-1:no-such-pool: GetId: 400 "
                                       "ResourceNotFoundException"),
              std::string::npos)
        << connect.LastError();
}

}  // namespace

namespace {

// Destroying the TaskOwner cancels its tasks. Code that has gone away must not be called back, so
// neither callback may run, not even the failure one.
TEST(StorageFaults, DroppingTheOwnerEndsATransferInFlightWithoutAnyCallback) {
    FaultServer server;
    ASSERT_NE(server.Port(), 0) << server.Error();
    engine::StorageConfig config = S3Config(server.Endpoint(), "stall");
    // The frames below take roughly 100 milliseconds (50 times 2), far less than 30 seconds, so
    // the stall limit cannot end the transfer before the owner does.
    config.stallTimeoutS = 30;
    kw::CloudConnect connect;
    connect.Initialize(engine::Storage::Create(config));
    engine::FrameLoop loop(engine::FrameLoop::Mode::VIRTUAL, 60);
    // Declared outside the inner block, as are the connection and the loop, because the task uses
    // them until the owner is destroyed.
    Outcome outcome;
    {
        engine::TaskOwner owner;
        loop.Start(owner, Fetch(&connect, "Release_Android/masterdata", 1000, &outcome));
        for (int i = 0; i < 50; ++i) {
            loop.RunFrame();
            // The sleep gives the socket real time to connect and start the transfer; the frames
            // alone would be over almost at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A few more frames after the owner is gone, so that a late callback would have its chance to
    // show up in the counters.
    for (int i = 0; i < 5; ++i) {
        loop.RunFrame();
    }
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(loop.Tasks().ActiveCount(), 0u);
}

}  // namespace
