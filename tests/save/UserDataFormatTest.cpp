// The save file checked against an implementation that is not ours: the openssl command line
// reads our files and writes files that we read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/crypto/Crypto.h"
#include "save/SaveJson.h"
#include "save/UserData.h"
#include "save/UserDataFixture.h"

namespace {

using kw::UserData;
using kwtest::RunCommand;
using kwtest::UserDataFixture;

// The openssl command takes key and IV as hex. -A keeps the Base64 on a single line, as the game
// writes it; without it openssl would work with wrapped lines.
std::string OpensslCipher(const UserData::Cipher& _cipher) {
    return "openssl enc -aes-128-cbc -K " + engine::Crypto::ToHex(_cipher.m_aesKey) + " -iv " +
           engine::Crypto::ToHex(_cipher.m_aesIV) + " -base64 -A";
}

class UserDataFormat : public testing::Test {
protected:
    void SetUp() override {
        // A missing command fails the test instead of skipping it, so the outside check cannot
        // drop out unnoticed. FAIL in SetUp also keeps the body from running.
        if (RunCommand("command -v openssl").status != 0) {
            FAIL() << "the openssl command is missing (scripts/deps.sh installs it)";
        }
    }
};

TEST_F(UserDataFormat, OpensslDecodesOurFileToTheJsonText) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder());
    userData.m_saveData = UserDataFixture::FullModel();
    fixture.Save(userData);

    const kwtest::CommandOutput decoded =
        RunCommand(OpensslCipher({}) + " -d -in " + fixture.FilePath().string() + " 2>&1");
    EXPECT_EQ(decoded.status, 0) << decoded.text;
    // The text must match exactly, so the file may hold nothing after the JSON, not even a line
    // end.
    EXPECT_EQ(decoded.text, kw::SaveJson::ToJson(UserDataFixture::FullModel()));
}

TEST_F(UserDataFormat, AFileOpensslWroteWithTheSettingsLoads) {
    UserDataFixture fixture;
    UserData::Cipher custom;
    // Exactly 16 characters, as the cipher settings require; the IV stays at its default.
    custom.m_aesKey = "Another key 16b!";
    const std::string json = kw::SaveJson::ToJson(UserDataFixture::FullModel());
    const std::filesystem::path jsonFile = fixture.Folder() / "save.json";
    std::ofstream(jsonFile, std::ios::binary) << json;

    for (const UserData::Cipher& cipher : {UserData::Cipher{}, custom}) {
        const kwtest::CommandOutput encoded =
            RunCommand(OpensslCipher(cipher) + " -e -in " + jsonFile.string() + " -out " +
                       fixture.FilePath().string() + " 2>&1");
        // Fatal, because after a failed second round the file from the first would still be there
        // and would be loaded instead.
        ASSERT_EQ(encoded.status, 0) << encoded.text;
        UserData userData(fixture.Folder(), cipher);
        fixture.Load(userData);
        EXPECT_EQ(userData.GetLoadState(), UserData::LoadState::LOADED) << userData.LoadError();
        EXPECT_EQ(userData.m_saveData, UserDataFixture::FullModel());
    }
}

}  // namespace
