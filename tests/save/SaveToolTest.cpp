// The save tool as its users run it: exit status, printed JSON and the one-line messages, which
// carry the same reasons as the game's log.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/ZipWriter.h"
#include "save/SaveJson.h"
#include "save/UserData.h"
#include "save/UserDataFixture.h"
#include "support/TempDir.h"

namespace {

using kw::UserData;
using kwtest::UserDataFixture;

// Standard output and standard error are kept apart, so a test can require that a failed run
// prints no JSON.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own temporary folder, which serves both as the shipped folder and as the
// place for the tool's input and output files.
class SaveTool : public testing::Test {
protected:
    void SetUp() override {
        // A shipped folder whose master data hold the map table only: maps 1 and 5.
        engine::ZipWriter master;
        master.Add("master/MapData.csv",
                   "Id,IsDungeon,RandomId,BgmCueId,NameId\n1,false,1,0,0\n5,true,5,0,0\n");
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its map table.
        ASSERT_TRUE(master.WriteFile(m_dir.Path() / "masterdata", error)) << error;
    }

    // Runs the tool through the shell and collects its results. The arguments are split at spaces,
    // so a path holding one must be quoted by the caller. Standard error goes to a file that each
    // run overwrites and that is read back afterwards.
    ToolRun Tool(const std::string& _arguments) {
        const std::string errFile = (m_dir.Path() / "stderr").string();
        const std::string command = std::string(KW_SAVE_TOOL) + " --shipped-dir " +
                                    m_dir.Path().string() + " " + _arguments + " 2>" + errFile;
        const kwtest::CommandOutput output = kwtest::RunCommand(command);
        ToolRun run;
        run.status = output.status;
        run.out = output.text;
        run.err = UserDataFixture::Read(errFile);
        return run;
    }

    std::string Path(const std::string& _name) const { return (m_dir.Path() / _name).string(); }
    // Returns the full path, ready to be put into a command line.
    std::string Write(const std::string& _name, const std::string& _bytes) const {
        return m_dir.Write(_name, _bytes).string();
    }

    kwtest::TempDir m_dir;
};

TEST_F(SaveTool, NewEncodeAndDecodeGoThroughTheGamesFile) {
    const ToolRun made = Tool("new " + Path("fresh"));
    EXPECT_EQ(made.status, 0) << made.err;
    const ToolRun fresh = Tool("decode " + Path("fresh"));
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    // Only the start is compared, because fresh data also hold a random seed that UserData takes
    // from the clock.
    EXPECT_EQ(fresh.out.rfind(
                  "{\"m_param\":{\"m_mapId\":1,\"m_mapRandomIndex\":0,\"m_mapStartId\":1,", 0),
              0u)
        << fresh.out;

    const std::string json = kw::SaveJson::ToJson(UserDataFixture::FullModel());
    const std::string jsonFile = Write("save.json", json);
    // The file made by "new" above is still there, so the first encode must refuse and the second
    // needs --force.
    EXPECT_EQ(Tool("encode " + jsonFile + " " + Path("fresh")).err,
              "kindlewood-save: " + Path("fresh") + " exists (--force replaces it)\n");
    const ToolRun encoded = Tool("encode " + jsonFile + " " + Path("fresh") + " --force");
    EXPECT_EQ(encoded.status, 0) << encoded.err;
    // Key and IV are fixed, so the same JSON gives the same bytes and the tool's file can be
    // compared with the game's directly.
    EXPECT_EQ(UserDataFixture::Read(Path("fresh")), UserData(m_dir.Path()).Encrypt(json));
    const ToolRun decoded = Tool("decode " + Path("fresh"));
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    // The tool ends its output with a line end that the JSON text itself does not have.
    EXPECT_EQ(decoded.out, json + "\n");

    const ToolRun other = Tool("--key 0123456789abcdef --iv 0123456789abcdef encode " + jsonFile +
                               " " + Path("other"));
    EXPECT_EQ(other.status, 0) << other.err;
    // The options follow the command here and precede it in the encode above; both orders must
    // work.
    EXPECT_EQ(Tool("decode " + Path("other") + " --key 0123456789abcdef --iv 0123456789abcdef").out,
              json + "\n");
}

// The tool reads with the game's code, so its reason is the one the game logs for that file.
TEST_F(SaveTool, BadFilesGetTheGamesReasonAndAnExitStatus) {
    const UserData cipher(m_dir.Path());
    struct Case {
        std::string name;
        std::string bytes;
        int status;
    };
    // The cases stop at different stages. Garbage fails on its first byte, 30 characters are not a
    // multiple of 4 as Base64 needs, and the last one decrypts and parses but has a list where
    // m_param must be an object.
    const Case cases[] = {
        {"garbage", "\x01\x02 not a save", 1},
        {"truncated", cipher.Encode(UserDataFixture::FullModel()).substr(0, 30), 1},
        {"wrong shape", cipher.Encrypt("{\"m_param\":[]}"), 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::string file = Write("bad-" + entry.name, entry.bytes);
        // The quotes are needed because the name "bad-wrong shape" contains a space.
        const ToolRun run = Tool("decode '" + file + "'");
        EXPECT_EQ(run.status, entry.status);
        EXPECT_EQ(run.out, "");

        // The game gets its own copy in a second folder, since loading a damaged file moves it
        // away.
        UserDataFixture game;
        std::ofstream(game.FilePath(), std::ios::binary) << entry.bytes;
        UserData userData(game.Folder());
        engine::LogCapture quiet;
        game.Load(userData);
        const std::string gameLine = userData.LoadError();
        // The game's line has the form "UserData: path: reason; kept as name". Searching from
        // behind the 10-character prefix finds the separator after the path, and adding 2 steps
        // over it. The tool moves nothing, so the "; kept as" tail is cut off before comparing.
        const std::string reason =
            gameLine.substr(gameLine.find(": ", std::string("UserData: ").size()) + 2);
        EXPECT_EQ(run.err, "kindlewood-save: " + file + ": " +
                               reason.substr(0, reason.find("; kept as")) + "\n");
    }

    const std::string unknownMap = Write("map77.json", "{\"m_param\":{\"m_mapId\":77}}");
    const ToolRun encoded = Tool("encode " + unknownMap + " " + Path("map77"));
    // Status 3 comes with a finished file: the map is unknown, but the save is still written. The
    // decode below reads it and reports 3 again, and the wrong-key run at the end uses it too.
    EXPECT_EQ(encoded.status, 3);
    EXPECT_EQ(encoded.err,
              "kindlewood-save: " + Path("map77") +
                  ": map 77 does not exist (the game resets the run to the base map)\n");
    EXPECT_EQ(Tool("decode " + Path("map77")).status, 3);

    const ToolRun badJson = Tool("encode " + Write("bad.json", "{\"m_param\":{\"m_life\":true}}") +
                                 " " + Path("never"));
    EXPECT_EQ(badJson.status, 1);
    EXPECT_EQ(badJson.err, "kindlewood-save: " + Path("bad.json") +
                               ": m_param.m_life: expected an integer, found true\n");
    // The JSON is checked before anything is written, so a rejected text leaves no output file.
    EXPECT_FALSE(std::filesystem::exists(Path("never")));

    EXPECT_EQ(Tool("decode " + Path("missing")).err,
              "kindlewood-save: cannot read " + Path("missing") + ": No such file or directory\n");
    const ToolRun shortKey = Tool("--key short decode " + Path("map77"));
    // A key of the wrong length gives status 2, while a well-formed key that does not fit the file
    // gives 1.
    EXPECT_EQ(shortKey.status, 2);
    EXPECT_EQ(shortKey.err, "kindlewood-save: save cipher key is 5 bytes, not 16\n");
    const ToolRun wrongKey = Tool("--key 0123456789abcdef decode " + Path("map77"));
    EXPECT_EQ(wrongKey.status, 1);
    EXPECT_NE(wrongKey.err.find("AES: bad padding"), std::string::npos) << wrongKey.err;
}

}  // namespace
