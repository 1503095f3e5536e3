/*
 * Follows one failure upwards while the cipher and zip libraries cannot be opened. It starts as an
 * error text in Crypto or ZipWriter, and the tests look for the same library name again in the
 * request's error, in the save's error and log line, and in the package error. Next to the text
 * they check the side effects: outputs are emptied, an existing file keeps its bytes and no
 * temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/base/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/files/ZipWriter.h"
#include "engine/net/HttpClient.h"
#include "save/SaveJson.h"
#include "save/UserData.h"
#include "save/UserDataFixture.h"
#include "support/TempDir.h"

// This program builds the zip writer and the cipher again, told to open libraries no system has
// (KW_ZIP_LIBRARY, KW_CRYPTO_LIBRARY here): what a machine without libzip or libcrypto sees.

namespace {

using engine::Crypto;
using kw::UserData;
using kwtest::UserDataFixture;

// Both texts are compared as a prefix or a part of a message, so whatever reason follows the
// library name may differ between systems.
const std::string kNoCrypto = "cannot load libkindlewood-no-such-crypto.so.3";
const std::string kNoZip = "cannot load libkindlewood-no-such-zip.so.4";

bool Contains(const std::string& _text, const std::string& _part) {
    return _text.find(_part) != std::string::npos;
}

TEST(WithoutLibcrypto, TheCipherFailsNamingTheLibraryAndTheDigestsAreEmpty) {
    const std::string key(16, 'k');
    const std::string iv(16, 'i');
    // 32 bytes are two whole cipher blocks, so the decryption input has a valid length and only
    // the library is left to fail.
    for (const Crypto::Result& result : {Crypto::Aes128CbcEncrypt("progress", key, iv),
                                         Crypto::Aes128CbcDecrypt(std::string(32, 'c'), key, iv)}) {
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.bytes, "");
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with".
        EXPECT_EQ(result.error.rfind("AES: " + kNoCrypto, 0), 0u) << result.error;
    }
    // The digests return a bare string with no error beside it. Empty is their failure value,
    // which a real digest can never equal.
    EXPECT_EQ(Crypto::Sha256("abc"), "");
    EXPECT_EQ(Crypto::HmacSha256Hex("key", "data"), "");
    // Checks that need no library still come first.
    EXPECT_EQ(Crypto::Aes128CbcEncrypt("x", "short", iv).error, "AES-128 key is 5 bytes, not 16");
}

TEST(WithoutLibcrypto, ASignedRequestFailsBeforeItIsSentAndSaysWhy) {
    engine::HttpRequest request;
    request.method = "PUT";
    request.url = "http://127.0.0.1:9/bucket/key";
    request.body = "bytes";
    // With credentials set the request has to be signed. That fails inside the constructor, so
    // IsDone holds below without any polling.
    request.credentials.accessKeyId = "id";
    request.credentials.secretAccessKey = "secret";
    request.region = "us-east-1";
    engine::HttpTransfer transfer(request);
    EXPECT_TRUE(transfer.IsDone());
    EXPECT_FALSE(transfer.Response().completed);
    EXPECT_EQ(transfer.Response().error,
              request.url + ": cannot sign the request (" + Crypto::Unavailable() + ")");
    // The comparison above would also pass with an empty reason on both sides; this makes sure
    // there is one.
    EXPECT_EQ(Crypto::Unavailable().rfind(kNoCrypto, 0), 0u) << Crypto::Unavailable();
}

TEST(WithoutLibcrypto, ASaveWritesNothingKeepsTheOldFileAndSaysWhy) {
    UserDataFixture fixture;
    {
        // No file yet: none is made, not even an empty one.
        UserData fresh(fixture.Folder());
        fresh.m_saveData = UserDataFixture::FullModel();
        const std::string error = fresh.SaveNow(fresh.m_saveData);
        EXPECT_TRUE(Contains(error, "cannot encrypt the save data (AES: " + kNoCrypto)) << error;
        EXPECT_EQ(fresh.LastSaveError(), error);
        EXPECT_FALSE(std::filesystem::exists(fixture.FilePath()));
    }

    const std::string old = "the progress of an earlier run";
    // The unnamed stream is destroyed at the semicolon, which flushes and closes the file before
    // the save starts.
    std::ofstream(fixture.FilePath(), std::ios::binary) << old;
    UserData userData(fixture.Folder(), {}, &fixture.Indicator());
    userData.m_saveData = UserDataFixture::FullModel();
    engine::LogCapture log;
    int calls = 0;
    fixture.Run(userData.Save([&] { ++calls; }));
    // The callback runs after a failed save as well, so a caller learns of the failure from
    // LastSaveError, not from a missing call.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(UserDataFixture::Read(fixture.FilePath()), old);
    EXPECT_FALSE(std::filesystem::exists(fixture.Folder() / "userdata.tmp"));
    const std::string error = userData.LastSaveError();
    EXPECT_EQ(error.rfind(fixture.FilePath().string() + ": cannot encrypt the save data", 0), 0u)
        << error;
    EXPECT_TRUE(Contains(error, kNoCrypto)) << error;
    EXPECT_TRUE(Contains(error, "the file is unchanged")) << error;
    bool logged = false;
    for (const auto& line : log.Lines()) {
        // The log line is the stored error behind a "UserData: " prefix.
        logged = logged || line.text == "UserData: " + error;
    }
    EXPECT_TRUE(logged);

    // The fixtures' short form refuses to hand out an empty text for a file.
    EXPECT_THROW(userData.Encrypt("{}"), std::runtime_error);
    EXPECT_THROW(userData.Encode(userData.m_saveData), std::runtime_error);
}

TEST(WithoutLibzip, WritingAPackageFailsNamingTheLibraryAndLeavesTheOldFile) {
    engine::ZipWriter zip;
    zip.Add("master/MapData.csv", "id\n1\n");
    // Filled beforehand, so the empty string expected below shows that a failed Write clears its
    // output.
    std::string bytes = "stale";
    std::string error;
    EXPECT_FALSE(zip.Write(bytes, error));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(Contains(error, kNoZip)) << error;
    // ToBytes has no error parameter, so it throws where Write returns false.
    EXPECT_THROW(zip.ToBytes(), std::runtime_error);

    kwtest::TempDir dir;
    const std::filesystem::path path = dir.Path() / "master.zip";
    std::ofstream(path, std::ios::binary) << "the package of the last build";
    // Emptied so that the text left by Write cannot be mistaken for the one from WriteFile.
    error.clear();
    EXPECT_FALSE(zip.WriteFile(path, error));
    EXPECT_EQ(error.rfind(path.string() + ": cannot write packages (" + kNoZip, 0), 0u) << error;
    EXPECT_EQ(UserDataFixture::Read(path), "the package of the last build");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "master.zip.tmp"));
}

}  // namespace
