/*
 * Pins down the JSON text of a save: what SaveJson::ToJson writes, what FromJson accepts, and the
 * wording of the SaveJson::Error it throws. Models go out and back and are compared both as values
 * and as text. Sparse input is compared with a hand-built model, and bad input with exact messages
 * or message prefixes. Since whole strings are compared, renaming or reordering a field, or
 * changing a default, has to be matched here.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/SaveData.h"
#include "save/SaveJson.h"
#include "support/SaveModels.h"

namespace {

using kw::SaveData;
using kw::SaveJson;
using Parameter = SaveData::Parameter;

// The save file's text must keep this exact key order: the fields' order, "m_param" on top.
TEST(SaveJson, FreshModelWritesEveryDefaultInFieldOrder) {
    // Defaults are not all zero: the maximum life and the dungeon counters start at -1, the frame
    // rate at 1 and both volumes at 50. The literals are joined by the compiler, so where they
    // break has no meaning.
    EXPECT_EQ(SaveJson::ToJson(SaveData()),
              "{\"m_param\":{\"m_mapId\":0,\"m_mapRandomIndex\":0,\"m_mapStartId\":0,"
              "\"m_playerStatuses\":[],\"m_life\":0,\"m_lifeMax\":-1,\"m_userItems\":[]"
              ","
              "\"m_specialItems\":[],\"m_memories\":[],"
              "\"m_dungeonRecode\":{\"m_totalTurn\":-1,\"m_totalTurnMin\":-1,"
              "\"m_killEnemyCount\":-1,\"m_killEnemyCountMax\":-1},"
              "\"m_callProgress\":0,\"m_randomSeed\":0,\"m_language\":0,\"m_"
              "moveInterface\":0,"
              "\"m_frameRate\":1,\"m_bgmVolume\":50,\"m_seVolume\":50}}");
}

SaveData FullModel() {
    return kwtest::FullSaveModel();
}

TEST(SaveJson, FullModelSurvivesTheRoundTrip) {
    const SaveData save = FullModel();
    const std::string text = SaveJson::ToJson(save);
    // The text is written compactly, with no blank or line break between tokens.
    EXPECT_EQ(text.find_first_of(" \n\r\t"), std::string::npos) << text;
    const SaveData back = SaveJson::FromJson(text);
    EXPECT_EQ(back, save);
    // Writing the model again compares text as well as values, so a written field that operator==
    // left out would still show a difference.
    EXPECT_EQ(SaveJson::ToJson(back), text);
}

TEST(SaveJson, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
    // Either level may be absent: the whole "m_param" object, or just its members.
    EXPECT_EQ(SaveJson::FromJson("{}"), SaveData());
    EXPECT_EQ(SaveJson::FromJson("{\"m_param\":{}}"), SaveData());

    // Unknown keys sit at three depths here: "version" at the top, "m_extra" with nested values
    // inside "m_param", and "m_note" inside an array element.
    const SaveData save = SaveJson::FromJson(
        "{\"version\":3,\"m_param\":{\"m_life\":7,\"m_extra\":{\"a\":[1]},"
        "\"m_userItems\":[{\"m_itemId\":4,\"m_note\":\"x\"}],"
        "\"m_dungeonRecode\":{\"m_totalTurn\":9},\"m_memories\":[{\"m_ids\":[2]}]"
        "}}");
    SaveData expected;
    expected.m_param.m_life = 7;
    // Only the item id 4 was given, so the element's other four fields hold the defaults of an
    // item, -1 for the last two.
    expected.m_param.m_userItems = {{0, 4, 0, -1, -1}};
    expected.m_param.m_dungeonRecode.m_totalTurn = 9;
    // The memory in the text has no "m_type" and reads as ENEMY.
    expected.m_param.m_memories = {Parameter::Memory(Parameter::Memory::Type::ENEMY)};
    expected.m_param.m_memories[0].m_ids = {2};
    EXPECT_EQ(save, expected);
}

// Pastes _members in unescaped, so callers pass ready JSON members without the outer braces.
std::string WithParam(const std::string& _members) {
    return "{\"m_param\":{" + _members + "}}";
}

TEST(SaveJson, BadTextNamesTheFieldAndWhatWasExpected) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Two of these valid items come before the bad one below, so the reported index has to be 2
    // and not just 0.
    const std::string item = "{\"m_id\":0,\"m_itemId\":1}";
    // Each message is the path to the field, what was expected and the JSON found there. Nothing
    // is converted: "3" in quotes, 1.5 and null are all refused as integers. 2147483648 and
    // -2147483649 lie one step outside the 32-bit range, and the enum cases use numbers outside
    // the listed values.
    const Case cases[] = {
        {"[]", "save data: expected an object, found []"},
        {"{\"m_param\":5}", "m_param: expected an object, found 5"},
        {WithParam("\"m_life\":\"3\""), "m_param.m_life: expected an integer, found \"3\""},
        {WithParam("\"m_life\":1.5"), "m_param.m_life: expected an integer, found 1.5"},
        {WithParam("\"m_life\":null"), "m_param.m_life: expected an integer, found null"},
        {WithParam("\"m_life\":2147483648"),
         "m_param.m_life: expected a 32-bit integer, found 2147483648"},
        {WithParam("\"m_life\":-2147483649"),
         "m_param.m_life: expected a 32-bit integer, found -2147483649"},
        {WithParam("\"m_userItems\":{}"), "m_param.m_userItems: expected an array, found {}"},
        {WithParam("\"m_userItems\":[" + item + "," + item + ",{\"m_itemId\":\"x\"}]"),
         "m_param.m_userItems[2].m_itemId: expected an integer, found \"x\""},
        {WithParam("\"m_playerStatuses\":[3]"),
         "m_param.m_playerStatuses[0]: expected an object, found 3"},
        {WithParam("\"m_specialItems\":[{\"m_count\":true}]"),
         "m_param.m_specialItems[0].m_count: expected an integer, found true"},
        {WithParam("\"m_memories\":[{\"m_type\":1,\"m_ids\":[4,\"a\"]}]"),
         "m_param.m_memories[0].m_ids[1]: expected an integer, found \"a\""},
        {WithParam("\"m_memories\":[{\"m_type\":5}]"),
         "m_param.m_memories[0].m_type: expected one of 0, 1, 2, found 5"},
        {WithParam("\"m_dungeonRecode\":[]"),
         "m_param.m_dungeonRecode: expected an object, found []"},
        {WithParam("\"m_dungeonRecode\":{\"m_killEnemyCount\":\"-1\"}"),
         "m_param.m_dungeonRecode.m_killEnemyCount: expected an integer, found "
         "\"-1\""},
        {WithParam("\"m_language\":3"), "m_param.m_language: expected one of 0, 1, 2, found 3"},
        {WithParam("\"m_moveInterface\":2"),
         "m_param.m_moveInterface: expected one of 0, 1, found 2"},
        {WithParam("\"m_frameRate\":-1"), "m_param.m_frameRate: expected one of 0, 1, found -1"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        try {
            SaveJson::FromJson(test.text);
            // Records a failure when nothing was thrown and lets the loop go on to the remaining
            // cases.
            ADD_FAILURE() << "no error";
        } catch (const SaveJson::Error& error) {
            EXPECT_EQ(std::string(error.what()), test.message);
        }
    }
}

TEST(SaveJson, TextThatIsNotJsonIsRefused) {
    // The third text is a complete object followed by a stray character: the whole input has to be
    // one JSON value.
    for (const std::string text : {"", "{\"m_param\":", "{\"m_param\":{}} x", "userdata"}) {
        SCOPED_TRACE(text);
        try {
            SaveJson::FromJson(text);
            ADD_FAILURE() << "no error";
        } catch (const SaveJson::Error& error) {
            const std::string message = error.what();
            // With a start position of 0, rfind returns 0 only if the message begins with the
            // prefix. The parser's own wording after it is left open, apart from naming the line.
            EXPECT_EQ(message.rfind("save data: not valid JSON: ", 0), 0u) << message;
            EXPECT_NE(message.find("line 1"), std::string::npos) << message;
        }
    }
}

// The reader refuses a number too large even for a double while parsing: that too must come out
// as a save error, not as the library's own exception.
TEST(SaveJson, ANumberBeyondADoubleIsRefusedAsNotJson) {
    // A double ends near 1.8e308, so both numbers overflow. The second stands under an unknown
    // key, which shows that ignoring a key does not excuse a number the parser cannot read.
    const struct {
        std::string text;
        std::string number;
    } cases[] = {
        {WithParam("\"m_life\":1e999"), "1e999"},
        {"{\"unknown\":[-7e7777777]}", "-7e7777777"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        try {
            SaveJson::FromJson(test.text);
            ADD_FAILURE() << "no error";
        } catch (const SaveJson::Error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "save data: not valid JSON: number overflow parsing '" + test.number + "'");
        }
    }
}

}  // namespace
