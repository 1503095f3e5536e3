// Deployment settings: where each value comes from, and one clear line for a bad one.
#include <gtest/gtest.h>

#include <map>

#include "app/Settings.h"
#include "support/TempDir.h"

namespace {

using Environment = std::map<std::string, std::string>;

// Replaces the process environment with a map, so variables set on the machine cannot change a
// result. A missing name gives null, and a found one points into the map, which must stay alive
// during the load.
kw::Settings Load(const kwtest::TempDir& _shipped, const Environment& _environment,
                  const kw::Settings::Flags& _flags, std::string* _error) {
    auto lookup = [&_environment](const char* _name) -> const char* {
        const auto found = _environment.find(_name);
        return found == _environment.end() ? nullptr : found->second.c_str();
    };
    return kw::Settings::Load(_shipped.Path(), lookup, _flags, _error);
}

// Each step adds one layer on top of the ones before it and checks two things: the new layer wins
// where it sets a value, and the lower layers still show through where it does not.
TEST(Settings, DefaultsThenTheFileThenTheEnvironmentThenFlags) {
    kwtest::TempDir shipped;
    std::string error;
    // The folder is empty, so this also shows that a missing settings.json is not an error.
    const kw::Settings defaults = Load(shipped, {}, {}, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(defaults.Storage(), "file://../storage");
    // A relative storage folder is joined to the shipped folder and the two dots are kept as they
    // are; path equality compares the parts and does not resolve them.
    EXPECT_EQ(defaults.StorageConfig().folder, shipped.Path() / ".." / "storage");
    EXPECT_EQ(defaults.Region(), "ap-northeast-1");
    EXPECT_EQ(defaults.IdentityPool(), "ap-northeast-1:5f0e7a2d-91c6-4b38-8e4f-a7d2c0b96e15");
    EXPECT_EQ(defaults.SaveKey(), "Qm7vT2rZp8LdX3wN");
    EXPECT_EQ(defaults.SaveIv(), "hJ3sW8nQe5tVb2Ya");
    EXPECT_EQ(defaults.BucketName(), "");

    shipped.Write("settings.json",
                  "{\"storage\": \"s3://from-file\", \"region\": \"eu-west-1\", "
                  "\"stallTimeout\": 3, \"connectTimeout\": 2.5, \"advertisingId\": \"ad-1\"}");
    const kw::Settings file = Load(shipped, {}, {}, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(file.BucketName(), "from-file");
    EXPECT_EQ(file.Region(), "eu-west-1");
    EXPECT_EQ(file.StallTimeout(), 3);
    // Given in seconds, fractions allowed, and kept in milliseconds: 2.5 becomes 2500.
    EXPECT_EQ(file.StorageConfig().connectTimeoutMs, 2500);
    EXPECT_EQ(file.AdvertisingId(), "ad-1");
    // No endpoint was set, so it is derived from the region in the file.
    EXPECT_EQ(file.StorageConfig().EffectiveEndpoint(), "https://s3.eu-west-1.amazonaws.com");

    const Environment environment = {{"KINDLEWOOD_STORAGE_URL", "s3://from-env"},
                                     {"KINDLEWOOD_STALL_TIMEOUT", "7"}};
    const kw::Settings env = Load(shipped, environment, {}, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(env.BucketName(), "from-env");
    // The environment's 7 replaces the file's 3, while the region below is absent from the
    // environment and still comes from the file.
    EXPECT_EQ(env.StallTimeout(), 7);
    EXPECT_EQ(env.Region(), "eu-west-1");

    // Three slashes make the path absolute, so it is taken as it is and not joined to the shipped
    // folder. The flag also changes the kind of storage from a bucket to a folder.
    const kw::Settings flags =
        Load(shipped, environment, {{"storage", "file:///srv/storage"}}, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(flags.StorageConfig().kind, engine::StorageConfig::Kind::FOLDER);
    EXPECT_EQ(flags.StorageConfig().folder, "/srv/storage");
    EXPECT_EQ(flags.StallTimeout(), 7);
}

// The message names the source in the user's own terms: a flag with its dashes, a variable by its
// name, or settings.json with the key inside it.
TEST(Settings, ABadValueGivesOneLineNamingWhereItCameFrom) {
    struct BadCase {
        const char* file;  // settings.json, or "" for none
        Environment environment;
        kw::Settings::Flags flags;
        const char* message;
    };
    // The sources are mixed on purpose, since each has its own checks: text that must be parsed
    // from flags and variables, and JSON types in the file. "short-secret" has 12 characters,
    // which is the count in its message.
    const BadCase cases[] = {
        {"", {}, {{"storage", "bucket"}}, "--storage: storage URL \"bucket\" is not a URL"},
        {"", {}, {{"storage", "http://x"}}, "has the unknown scheme \"http\""},
        {"", {}, {{"storage", "file://"}}, "names no folder"},
        {"", {}, {{"storage", "s3://ab"}}, "does not name a bucket"},
        {"", {}, {{"storage", "s3://bucket/prefix"}}, "has a path after the bucket"},
        {"",
         {{"KINDLEWOOD_STORAGE_ENDPOINT", "localhost:4568"}},
         {},
         "KINDLEWOOD_STORAGE_ENDPOINT: endpoint \"localhost:4568\" is not an http:// or https:// "
         "URL"},
        {"", {}, {{"stall-timeout", "0.5"}}, "--stall-timeout: expected a whole number"},
        {"", {{"KINDLEWOOD_CONNECT_TIMEOUT", "soon"}}, {}, "KINDLEWOOD_CONNECT_TIMEOUT: expected"},
        {"",
         {{"KINDLEWOOD_SAVE_KEY", "short-secret"}},
         {},
         "KINDLEWOOD_SAVE_KEY: expected 16 characters, found 12"},
        {"",
         {{"AWS_ACCESS_KEY_ID", "AKIA"}},
         {},
         "AWS_ACCESS_KEY_ID is set without AWS_SECRET_ACCESS_KEY"},
        {"{\"storag\": \"s3://x\"}", {}, {}, "settings.json: storag: unknown setting"},
        {"{\"stallTimeout\": \"3\"}", {}, {}, "settings.json: stallTimeout: expected a number"},
        {"{\"storage\": 3}", {}, {}, "settings.json: storage: expected a text"},
        {"[1]", {}, {}, "settings.json: expected an object"},
        {"{\"storage\": ", {}, {}, "settings.json: not JSON"},
    };
    for (const BadCase& bad : cases) {
        SCOPED_TRACE(bad.message);
        kwtest::TempDir shipped;
        // An empty text means that no file is written at all, which is different from an empty
        // settings.json.
        if (bad.file[0] != '\0') {
            shipped.Write("settings.json", bad.file);
        }
        std::string error;
        // The returned settings are ignored; after an error only the message matters here.
        Load(shipped, bad.environment, bad.flags, &error);
        EXPECT_NE(error.find(bad.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // A bad save key is reported by its length alone. The check runs for every case, but only
        // the save key case could trip it.
        EXPECT_EQ(error.find("short-secret"), std::string::npos) << error;
    }
}

// The identity pool only makes sense when there are no static keys and a service to ask. An empty
// pool flag turns it off, and a custom storage endpoint does too unless an identity endpoint is
// given with it.
TEST(Settings, ThePoolIsAskedOnlyWithoutKeysAndOnlyWhereThereIsAnIdentityService) {
    // One empty folder can serve all the cases because none of them writes a file.
    kwtest::TempDir shipped;
    struct PoolCase {
        Environment environment;
        kw::Settings::Flags flags;
        bool pool;
    };
    const PoolCase cases[] = {
        {{}, {{"storage", "s3://kindlewood"}}, true},
        {{}, {{"storage", "s3://kindlewood"}, {"identity-pool", ""}}, false},
        {{}, {{"storage", "s3://kindlewood"}, {"storage-endpoint", "http://127.0.0.1:9"}}, false},
        {{},
         {{"storage", "s3://kindlewood"},
          {"storage-endpoint", "http://127.0.0.1:9"},
          {"identity-endpoint", "http://127.0.0.1:8"}},
         true},
        {{{"AWS_ACCESS_KEY_ID", "AKIA"}, {"AWS_SECRET_ACCESS_KEY", "s"}},
         {{"storage", "s3://kindlewood"}},
         false},
    };
    for (const PoolCase& poolCase : cases) {
        std::string error;
        const kw::Settings settings = Load(shipped, poolCase.environment, poolCase.flags, &error);
        ASSERT_EQ(error, "");
        // The configuration shows the decision by leaving the pool empty when it must not be
        // asked.
        EXPECT_EQ(!settings.StorageConfig().identityPool.empty(), poolCase.pool)
            << poolCase.flags.size();
    }
}

}  // namespace
