/*
 * Pins down what UserData leaves on disk and in memory after saving, loading, deleting and
 * failing. The round-trip tests save with one object and load with another, so what comes back can
 * only have come from the file. A load is judged from several sides: its state, the wish for a
 * reset, the log line and the files left in the folder. Save is a task that moves on only as the
 * frame loop runs, so the two timing tests start it themselves and step the loop, while others let
 * the fixture run it to its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/crypto/Crypto.h"
#include "save/SaveJson.h"
#include "save/UserData.h"
#include "save/UserDataFixture.h"

namespace {

using kw::SaveData;
using kw::UserData;
using kwtest::UserDataFixture;
using LoadState = UserData::LoadState;

TEST(UserData, SaveShowsTheIndicatorAroundTheWriteAndLoadGivesTheDataBack) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder(), {}, &fixture.Indicator());
    EXPECT_EQ(userData.GetUserDataPath(), fixture.Folder().string() + "/userdata");
    // A folder given with a trailing slash must not lead to a double slash in the path.
    EXPECT_EQ(UserData(fixture.Folder().string() + "/").GetUserDataPath(),
              fixture.Folder().string() + "/userdata");
    userData.m_saveData = UserDataFixture::FullModel();

    int calls = 0;
    engine::TaskOwner owner;
    // Started by hand instead of through the fixture's Save, so that the loop can be stopped in
    // the middle and the folder looked at.
    fixture.Loop().Start(owner, userData.Save([&] { ++calls; }));
    // Not yet written while the sign comes in; written by the time it goes out.
    const auto& events = fixture.Events();
    // Stops in the frame in which the opening animation ends. The limit of 20 frames keeps a stuck
    // save from hanging the test.
    fixture.Loop().RunUntil([&] { return !events.empty() && events.back() == "In ends"; }, 20);
    EXPECT_FALSE(std::filesystem::exists(fixture.FilePath()));
    fixture.Loop().RunUntil([&] { return !events.empty() && events.back() == "Out starts"; }, 20);
    EXPECT_TRUE(std::filesystem::exists(fixture.FilePath()));
    fixture.Loop().RunUntil([&] { return calls > 0; }, 20);
    EXPECT_EQ(calls, 1);
    // "Out ends" is already in the list, so the callback comes after the closing animation and not
    // right after the write.
    EXPECT_EQ(fixture.Events(),
              (std::vector<std::string>{"In starts", "In ends", "Out starts", "Out ends"}));

    const std::string file = UserDataFixture::Read(fixture.FilePath());
    EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos);
    // Base64 writes 4 characters for each group of up to 3 bytes and fills the last group with
    // "=", so a complete file is a multiple of 4 long.
    EXPECT_EQ(file.size() % 4, 0u);
    EXPECT_EQ(file, userData.Encrypt(kw::SaveJson::ToJson(UserDataFixture::FullModel())));

    UserData reader(fixture.Folder());
    fixture.Load(reader);
    EXPECT_EQ(reader.GetLoadState(), LoadState::LOADED);
    EXPECT_FALSE(reader.ResetNeeded());
    EXPECT_EQ(reader.m_saveData, UserDataFixture::FullModel());
}

TEST(UserData, SaveTakesTheDataOnItsSecondFrameAndSpreadsOverSeveralFrames) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder());
    userData.m_saveData.m_param.m_life = 1;
    int calls = 0;
    engine::TaskOwner owner;
    fixture.Loop().Start(owner, userData.Save([&] { ++calls; }));
    // The frame the save starts in only shows the sign; the data are taken in the next one.
    userData.m_saveData.m_param.m_life = 2;
    // The value is 1 at Start, 2 before this frame and 3 after it. The file ends up with 2, so the
    // data are copied during this frame and later changes do not reach the save already under way.
    fixture.Loop().RunFrame();
    userData.m_saveData.m_param.m_life = 3;
    // Begins at 1 to count the frame run above.
    int frames = 1;
    while (calls == 0 && frames < 20) {
        fixture.Loop().RunFrame();
        ++frames;
    }
    // Guards the spreading itself: a save that did all its work in one or two frames would fail
    // here.
    EXPECT_GE(frames, 4);
    UserData reader(fixture.Folder());
    fixture.Load(reader);
    EXPECT_EQ(reader.m_saveData.m_param.m_life, 2);
}

TEST(UserData, EdgeCasesOfTheFile) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder());

    // No file: fresh data on map 1, start 1, a seed of the clock's milliseconds, no file made.
    fixture.Load(userData);
    EXPECT_EQ(userData.GetLoadState(), LoadState::FRESH);
    SaveData expected;
    expected.m_param.m_mapId = 1;
    expected.m_param.m_mapStartId = 1;
    // The seed comes from the clock and cannot be predicted, so it is copied into the expected
    // data and only its range is checked.
    expected.m_param.m_randomSeed = userData.m_saveData.m_param.m_randomSeed;
    EXPECT_EQ(userData.m_saveData, expected);
    EXPECT_GE(expected.m_param.m_randomSeed, 0);
    EXPECT_LE(expected.m_param.m_randomSeed, 999);
    EXPECT_FALSE(std::filesystem::exists(fixture.FilePath()));

    // Padding always adds a byte: 32 bytes of JSON are 48 of cipher text, 64 of Base64.
    EXPECT_EQ(userData.Encrypt(std::string(32, 'x')).size(), 64u);
    // 31 bytes take a single byte of padding and make 32 of cipher text. That is 11 groups of 3,
    // the last one not full, so 44 characters.
    EXPECT_EQ(userData.Encrypt(std::string(31, 'x')).size(), 44u);

    // Empty lists and negative records come back as they went.
    userData.m_saveData = SaveData();
    // A map from the fixture's table, so that the load is an ordinary one and not one on an
    // unknown map.
    userData.m_saveData.m_param.m_mapId = 1;
    fixture.Save(userData);
    const std::string first = UserDataFixture::Read(fixture.FilePath());
    fixture.Save(userData);
    EXPECT_EQ(UserDataFixture::Read(fixture.FilePath()), first) << "fixed key and IV";
    UserData reader(fixture.Folder());
    fixture.Load(reader);
    EXPECT_EQ(reader.m_saveData, userData.m_saveData);

    // Delete: no file until the next save, fresh data at once.
    userData.m_saveData = UserDataFixture::FullModel();
    userData.SaveDataDelete();
    EXPECT_FALSE(std::filesystem::exists(fixture.FilePath()));
    EXPECT_EQ(userData.m_saveData.m_param.m_mapId, 1);
    // The full model had items, so an empty list shows that the data in memory were replaced along
    // with the file.
    EXPECT_EQ(userData.m_saveData.m_param.m_userItems.size(), 0u);
    fixture.Save(userData);
    EXPECT_TRUE(std::filesystem::exists(fixture.FilePath()));
}

// The file as it would be had the write stopped one cipher block short.
std::string CutLastBlock(const std::string& _file) {
    // Cuts the decoded bytes and not the Base64 text, so the result is still valid Base64 of whole
    // blocks and only the padding can give it away. The file must hold at least one block, or the
    // unsigned subtraction wraps and nothing is cut.
    const std::string cipher = engine::Crypto::Base64Decode(_file).bytes;
    return engine::Crypto::Base64Encode(cipher.substr(0, cipher.size() - 16));
}

// Each bad file gives one line naming the file and the reason, is kept aside byte for byte, and
// leaves fresh data that start-up resets.
TEST(UserData, AFileThatDoesNotReadBackIsKeptAsideAndAsksForAReset) {
    // Serves only to turn data into file bytes, so its folder need not exist.
    const UserData cipher(std::filesystem::path("/unused"));
    const std::string file = cipher.Encode(UserDataFixture::FullModel());
    UserData::Cipher otherKey;
    // A wrong key can by chance produce padding that looks right, for about one key in 256. Model,
    // keys and IV are all fixed here, so the outcome is the same on each run.
    otherKey.m_aesKey = "0123456789abcdef";
    const std::string foreign =
        UserData::ForFile("/unused", otherKey).Encode(UserDataFixture::FullModel());
    struct Case {
        std::string name;
        std::string bytes;
        // Only a part of the expected line, since the full one also holds the temporary folder's
        // path and the name of the kept file.
        std::string reason;
    };
    // The cases cover the stages of reading: Base64, whole blocks, padding, JSON syntax, then
    // shape, type and range of the values. An empty file is valid Base64 of 0 bytes and is turned
    // down by the cipher. Dropping 4 characters removes at most 3 bytes, which breaks the last
    // block. 4294967296 is 2 to the power 32 and would become 0 if it were simply cut to 32 bits.
    const Case cases[] = {
        {"empty file", "", "AES: cipher text of 0 bytes is not whole 16-byte blocks"},
        {"garbage", "\x89PNG\r\n\x1a\n", "not Base64: byte 0x89 at offset 0"},
        {"line end added", file + "\n", "not Base64: length"},
        {"truncated", file.substr(0, file.size() - 4), "not whole 16-byte blocks"},
        {"cut by a whole block", CutLastBlock(file), "AES: bad padding"},
        {"Base64 of other data", "SGVsbG8sIHdvcmxkISBIZWxsbyE=", "not whole 16-byte blocks"},
        {"another key", foreign, "AES: bad padding"},
        {"not JSON", cipher.Encrypt("hello"), "save data: not valid JSON"},
        {"JSON of the wrong shape", cipher.Encrypt("[1,2]"),
         "save data: expected an object, found [1,2]"},
        {"a key of the wrong type", cipher.Encrypt("{\"m_param\":{\"m_life\":\"7\"}}"),
         "m_param.m_life: expected an integer, found \"7\""},
        {"a number out of range", cipher.Encrypt("{\"m_param\":{\"m_mapId\":4294967296}}"),
         "m_param.m_mapId: expected a 32-bit integer"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        UserDataFixture fixture;
        {
            // The inner scope closes the stream, so all bytes are in the file before the load
            // reads it.
            std::ofstream out(fixture.FilePath(), std::ios::binary);
            out << entry.bytes;
        }
        UserData userData(fixture.Folder());
        engine::LogCapture log;
        fixture.Load(userData);

        EXPECT_EQ(userData.GetLoadState(), LoadState::DAMAGED);
        EXPECT_TRUE(userData.ResetNeeded());
        // Fatal, because the next line takes the first entry and the list might be empty.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        // LoadError keeps the whole log line, with its "UserData: " prefix.
        EXPECT_EQ(line, userData.LoadError());
        EXPECT_EQ(line.rfind("UserData: " + fixture.FilePath().string() + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(entry.reason), std::string::npos) << line;
        const auto damaged = fixture.DamagedFiles();
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_EQ(damaged[0], userData.DamagedPath());
        EXPECT_NE(line.find("kept as " + damaged[0].filename().string()), std::string::npos);
        EXPECT_EQ(UserDataFixture::Read(damaged[0]), entry.bytes);
        // The file is moved and not copied, so the next load finds none and starts fresh instead
        // of reporting the same damage again.
        EXPECT_FALSE(std::filesystem::exists(fixture.FilePath()));
        EXPECT_EQ(userData.m_saveData.m_param.m_mapId, 1);
        EXPECT_EQ(userData.m_saveData.m_param.m_life, 0);
    }
}

TEST(UserData, TwoDamagedFilesInOneSecondAreBothKept) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder());
    // The two loads normally fall into the same second, so a name made from the time alone would
    // repeat and the second file could replace the first. Both texts have 8 characters, a valid
    // Base64 length, but "!" is not in its alphabet.
    for (const char* bytes : {"first!!!", "second!!"}) {
        {
            std::ofstream out(fixture.FilePath(), std::ios::binary);
            out << bytes;
        }
        engine::LogCapture quiet;
        fixture.Load(userData);
    }
    const auto damaged = fixture.DamagedFiles();
    ASSERT_EQ(damaged.size(), 2u);
    std::vector<std::string> contents{UserDataFixture::Read(damaged[0]),
                                      UserDataFixture::Read(damaged[1])};
    // Sorted because the test does not care which of the two names holds which text.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first!!!", "second!!"}));
}

TEST(UserData, ASaveOnAnUnknownMapIsReadButAsksForAReset) {
    UserDataFixture fixture;
    UserData userData(fixture.Folder());
    SaveData save = UserDataFixture::FullModel();
    save.m_param.m_mapId = 77;
    // SaveNow writes at once without the frame loop and returns an empty string on success. It
    // does not object to the unknown map; only the load does.
    ASSERT_EQ(userData.SaveNow(save), "");
    engine::LogCapture log;
    fixture.Load(userData);
    // The file itself reads back well, so unlike a damaged one it keeps its place and its data,
    // and only the reset is asked for.
    EXPECT_EQ(userData.GetLoadState(), LoadState::UNKNOWN_MAP);
    EXPECT_TRUE(userData.ResetNeeded());
    EXPECT_EQ(userData.m_saveData, save) << "the run's progress stays for the reset to retire";
    EXPECT_TRUE(log.Contains(fixture.FilePath().string() + ": map 77 does not exist"));
    EXPECT_TRUE(std::filesystem::exists(fixture.FilePath())) << "nothing is moved for this";
    EXPECT_TRUE(fixture.DamagedFiles().empty());
}

// Running as root, no permission bit stops a write; a folder that is not there, and a
// temporary name taken by a folder, do.
TEST(UserData, AFailedWriteLogsOneLineKeepsTheOldFileAndStillCallsBack) {
    UserDataFixture fixture;
    {
        // The save does not create a missing data folder; it fails on the temporary file.
        UserData missing(fixture.Folder() / "not-there");
        engine::LogCapture log;
        fixture.Save(missing);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text,
                  "UserData: cannot write " + (fixture.Folder() / "not-there").string() +
                      "/userdata (creating userdata.tmp): No such file or directory");
        // LastSaveError holds the text without the log's prefix, and "UserData: " is 10 characters
        // long.
        EXPECT_EQ(missing.LastSaveError(), log.Lines()[0].text.substr(10));
    }

    UserData userData(fixture.Folder());
    userData.m_saveData = UserDataFixture::FullModel();
    fixture.Save(userData);
    const std::string old = UserDataFixture::Read(fixture.FilePath());
    // The inner folder makes userdata.tmp a folder that is not empty, so a plain remove could not
    // clear it out of the way.
    std::filesystem::create_directories(fixture.Folder() / "userdata.tmp" / "in-the-way");
    userData.m_saveData.m_param.m_life = 1;
    engine::LogCapture log;
    fixture.Save(userData);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("(creating userdata.tmp): Is a directory"),
              std::string::npos);
    // New data go to the temporary name first, so a failure there happens before the real file is
    // touched.
    EXPECT_EQ(UserDataFixture::Read(fixture.FilePath()), old);

    std::filesystem::remove_all(fixture.Folder() / "userdata.tmp");
    fixture.Save(userData);
    // The error describes the latest save only; a successful one clears it.
    EXPECT_EQ(userData.LastSaveError(), "");
    UserData reader(fixture.Folder());
    fixture.Load(reader);
    // The value set before the failed save was still in memory, so the retry writes it.
    EXPECT_EQ(reader.m_saveData.m_param.m_life, 1);
}

TEST(UserData, CipherSettingsReadTheirOwnFilesAndBadOnesFallBackToTheDefaults) {
    UserDataFixture fixture;
    UserData::Cipher custom;
    custom.m_aesKey = "kkkkkkkkkkkkkkkk";
    custom.m_aesIV = "iiiiiiiiiiiiiiii";
    EXPECT_EQ(custom.Check(), "");
    UserData writer(fixture.Folder(), custom);
    ASSERT_EQ(writer.SaveNow(UserDataFixture::FullModel()), "");
    UserData reader(fixture.Folder(), custom);
    fixture.Load(reader);
    EXPECT_EQ(reader.GetLoadState(), LoadState::LOADED);

    // Only the key is changed here, and only the IV in the next case, so each message can come
    // from one setting alone.
    UserData::Cipher shortKey;
    shortKey.m_aesKey = "short";
    EXPECT_EQ(shortKey.Check(), "save cipher key is 5 bytes, not 16");
    UserData::Cipher longIv;
    // The default IV has 16 bytes, so one more character makes 17.
    longIv.m_aesIV += "!";
    EXPECT_EQ(longIv.Check(), "save cipher IV is 17 bytes, not 16");
    engine::LogCapture log;
    // Bad settings do not stop the constructor; it logs the reason and goes on with the built-in
    // ones.
    const UserData fallback(fixture.Folder(), shortKey);
    EXPECT_TRUE(log.Contains("save cipher key is 5 bytes, not 16; using the built-in"));
    // Encryption is repeatable with a fixed key and IV, so equal output shows that the fallback
    // works with the default settings.
    EXPECT_EQ(fallback.Encrypt("{}"), UserData(fixture.Folder()).Encrypt("{}"));
}

}  // namespace
