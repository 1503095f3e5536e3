#pragma once

#include <cstdint>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/tasks/Task.h"

namespace engine {

// Temporary storage keys for a player who has no account: the identity service hands out an
// anonymous identity of the pool (GetId) and keys for it (GetCredentialsForIdentity). Both are
// unsigned JSON requests over HTTPS.
class IdentityPool {
public:
    struct Result {
        AwsCredentials credentials;
        std::int64_t expiration = 0;  // seconds since 1970; 0 when the answer gave none
        // "identity pool ap-northeast-1:...: GetId: 400 ResourceNotFoundException (...)"; empty
        // on success. Never holds a key.
        std::string error;
    };

    struct Request {
        std::string endpoint;  // "https://cognito-identity.ap-northeast-1.amazonaws.com"
        std::string poolId;    // "ap-northeast-1:5f0e7a2d-..."
        long connectTimeoutMs = 10000;
        long stallTimeoutS = 15;
    };

    static Task<Result> Fetch(Request _request);
};

}  // namespace engine
