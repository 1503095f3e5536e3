/*
 * Plays a text script of commands and checks against a BoardSandbox, one line at a time. Play
 * splits each line into words, looks the first one up in the command table and calls the handler
 * with the rest. Handlers act on the sandbox or run frames of its host; expect and until go
 * through See, which picks a check from a second table and gets back whether it holds and the text
 * of what was found. Bad words and failed checks are thrown as ScriptError, and Play turns the
 * first one into a message with file and line and stops.
 */
#include "debug/SandboxScript.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "actors/enemy/EnemyBase.h"
#include "actors/enemy/EnemyManager.h"
#include "app/AppHost.h"
#include "behaviour/ActionBase.h"
#include "board/GameCore.h"
#include "data/IntText.h"
#include "debug/BoardSandbox.h"
#include "engine/input/InputEvent.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// A line that cannot be played; the player of the script adds the file and line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Quoted(const std::string& _text) {
    return "\"" + _text + "\"";
}

// The space goes in front of a word only once text has content, so there is none at either end.
std::string Join(const std::vector<std::string>& _words) {
    std::string text;
    for (const std::string& word : _words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Throws rather than returning a fallback, so a mistyped number stops the script instead of being
// compared as some other value. _what names the command or check in the message.
int32_t Number(const std::string& _word, const std::string& _what) {
    const std::optional<int32_t> value = ParseInt32(_word);
    if (!value) {
        throw ScriptError(_what + " needs a number, found " + Quoted(_word));
    }
    return *value;
}

// Accepts exactly these two lowercase words. A missing word arrives here empty, because the word
// lists are padded, and is refused like any other.
bool Flag(const std::string& _word, const std::string& _what) {
    if (_word != "true" && _word != "false") {
        throw ScriptError(_what + " needs true or false, found " + Quoted(_word));
    }
    return _word == "true";
}

const char* Text(bool _value) {
    return _value ? "true" : "false";
}

// The directions by the names the move keys have.
struct DirName {
    std::string_view name;
    DirType dir;
};
// Searched both ways by the enemy facing check: by name for the word in the script, and by dir to
// name the direction found.
constexpr std::array<DirName, 8> kDirNames = {{{"up", DirType::UP},
                                               {"up-right", DirType::UR},
                                               {"right", DirType::RIGHT},
                                               {"down-right", DirType::DR},
                                               {"down", DirType::DOWN},
                                               {"down-left", DirType::DL},
                                               {"left", DirType::LEFT},
                                               {"up-left", DirType::UL}}};

// The command a key name gives, and whether it comes with Shift held.
engine::InputEvent KeyEvent(const std::string& _name) {
    // Names match exactly, in lowercase. Two names may give one command: space and enter both
    // attack, auto and tab both switch the auto mode.
    static const std::map<std::string, engine::KeyCommand> keys = {
        {"up", engine::KeyCommand::MOVE_UP},
        {"up-right", engine::KeyCommand::MOVE_UP_RIGHT},
        {"right", engine::KeyCommand::MOVE_RIGHT},
        {"down-right", engine::KeyCommand::MOVE_DOWN_RIGHT},
        {"down", engine::KeyCommand::MOVE_DOWN},
        {"down-left", engine::KeyCommand::MOVE_DOWN_LEFT},
        {"left", engine::KeyCommand::MOVE_LEFT},
        {"up-left", engine::KeyCommand::MOVE_UP_LEFT},
        {"space", engine::KeyCommand::ATTACK},
        {"enter", engine::KeyCommand::ATTACK},
        {"1", engine::KeyCommand::ITEM_1},
        {"2", engine::KeyCommand::ITEM_2},
        {"3", engine::KeyCommand::ITEM_3},
        {"4", engine::KeyCommand::ITEM_4},
        {"5", engine::KeyCommand::ITEM_5},
        {"esc", engine::KeyCommand::BACK},
        {"auto", engine::KeyCommand::AUTO},
        {"tab", engine::KeyCommand::AUTO},
    };
    engine::InputEvent event;
    event.type = engine::InputEvent::Type::COMMAND_DOWN;
    std::string name = _name;
    // Shift is a flag on the event, not a command of its own, so the prefix is cut off before the
    // lookup: "shift+up" becomes turnHeld with "up". Only one prefix is removed, and the error
    // below quotes the name as it was written.
    if (name.rfind("shift+", 0) == 0) {
        event.turnHeld = true;
        name.erase(0, 6);
    }
    const auto key = keys.find(name);
    if (key == keys.end()) {
        throw ScriptError("unknown key " + Quoted(_name));
    }
    event.command = key->second;
    return event;
}

}  // namespace

// Each entry holds how many words may follow the command and the method to run. The map must be
// one static object returned by reference, since Play compares an iterator from one call with
// end() from another.
const std::map<std::string, SandboxScript::Command>& SandboxScript::Commands() {
    // Checks take their own words, so expect and until pass all the rest on.
    static const std::map<std::string, Command> commands = {
        {"key", {1, &SandboxScript::Key}},
        {"eat", {0, &SandboxScript::Eat}},
        {"drop", {0, &SandboxScript::Drop}},
        {"take", {0, &SandboxScript::Take}},
        {"eat-on-confirm", {0, &SandboxScript::EatOnConfirm}},
        {"wait", {1, &SandboxScript::Wait}},
        {"until-idle", {0, &SandboxScript::UntilIdle}},
        {"screenshot", {1, &SandboxScript::Screenshot}},
        {"expect", {SIZE_MAX, &SandboxScript::Expect}},
        {"until", {SIZE_MAX, &SandboxScript::Until}},
    };
    return commands;
}

// Same layout as Commands, but the count leaves out the check's own name: "enemy 0 cell 3,4" has
// three words after "enemy".
const std::map<std::string, SandboxScript::Check>& SandboxScript::Checks() {
    static const std::map<std::string, Check> checks = {
        {"life", {1, &SandboxScript::Life}},          {"map", {1, &SandboxScript::Map}},
        {"turn", {1, &SandboxScript::Turn}},          {"kills", {1, &SandboxScript::Kills}},
        {"enemies", {1, &SandboxScript::EnemyCount}}, {"item", {1, &SandboxScript::Item}},
        {"status", {1, &SandboxScript::Status}},      {"auto", {1, &SandboxScript::Auto}},
        {"enemy", {3, &SandboxScript::Enemy}},
    };
    return checks;
}

// Returns 0 when every line played and 1 at the first failure. Lines before the failing one have
// already acted on the board and are not undone.
int SandboxScript::Play(const std::filesystem::path& _file, std::ostream& _err) {
    // A folder opens as a stream of no lines, which would pass as an empty script.
    std::error_code error;
    std::ifstream in(_file);
    if (!in || std::filesystem::is_directory(_file, error)) {
        _err << _file.string() << ": cannot be read"
             << (std::filesystem::is_directory(_file, error) ? " (a folder, not a script)" : "")
             << "\n";
        return 1;
    }
    // Setting up the map takes frames too, so the first command would otherwise meet a board that
    // is not ready.
    if (!m_sandbox.RunUntilIdle()) {
        _err << _file.string() << ": the map did not finish setting up\n";
        return 1;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the script.
        ++number;
        // A # starts a comment anywhere, even inside a word: "screenshot a#1.png" is played as
        // "screenshot a".
        if (const auto hash = text.find('#'); hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream split(text);
        Words words;
        for (std::string word; split >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            continue;
        }
        // Kept with the command word still in front, for the messages about surplus words here and
        // in See.
        m_line = Join(words);
        try {
            const auto command = Commands().find(words[0]);
            if (command == Commands().end()) {
                throw ScriptError("unknown command " + Quoted(words[0]));
            }
            words.erase(words.begin());
            // With the command gone, the word at index command->second.words is the first surplus
            // one. For "key up down" two words are left where one is allowed, so words[1], "down",
            // is reported.
            if (words.size() > command->second.words) {
                throw ScriptError("unexpected " + Quoted(words[command->second.words]) +
                                  " at the end of " + Quoted(m_line));
            }
            // Missing words become empty strings, which lets handlers read their words by index
            // without checking the size. SIZE_MAX marks commands that take any number of words,
            // and no vector could be resized to that.
            if (command->second.words != SIZE_MAX) {
                words.resize(command->second.words);
            }
            (this->*command->second.run)(words);
        } catch (const ScriptError& _error) {
            _err << _file.string() << ":" << number << ": " << _error.what() << "\n";
            return 1;
        }
    }
    return 0;
}

void SandboxScript::Frames(int _count) {
    for (int i = 0; i < _count; ++i) {
        m_sandbox.Host().RunFrame();
    }
}

// Runs a single frame after the press and does not wait for the turn to end; a script that needs
// the result follows it with until-idle or until.
void SandboxScript::Key(const Words& _words) {
    m_sandbox.Host().PushInput(KeyEvent(_words[0]));
    Frames(1);
}

void SandboxScript::Eat(const Words&) {
    UseItem("eat", m_sandbox.Eat());
}

void SandboxScript::Drop(const Words&) {
    UseItem("drop", m_sandbox.Drop());
}

// _started is the sandbox's answer to an attempt already made. A refusal has two possible causes,
// so IsIdle is asked afterwards to choose the message. No frame runs when the command was refused.
void SandboxScript::UseItem(const std::string& _command, bool _started) {
    if (!_started) {
        throw ScriptError(_command + ": no item to " + _command +
                          (m_sandbox.IsIdle() ? " in the selected slot" : " while a turn runs"));
    }
    Frames(1);
}

// Only sets the answer and runs no frame, so it has to stand before the line that leads to the
// confirmation.
void SandboxScript::Take(const Words&) {
    m_sandbox.SetConfirm(BoardSandbox::Confirm::TAKE);
}

void SandboxScript::EatOnConfirm(const Words&) {
    m_sandbox.SetConfirm(BoardSandbox::Confirm::EAT);
}

void SandboxScript::Wait(const Words& _words) {
    int64_t frames = 0;
    // The upper bound is INT32_MAX so that the count fits the int that Frames takes.
    if (!ParseInt(_words[0], 0, INT32_MAX, frames)) {
        throw ScriptError("wait needs a frame count, found " + Quoted(_words[0]));
    }
    Frames(static_cast<int>(frames));
}

void SandboxScript::UntilIdle(const Words&) {
    if (!m_sandbox.RunUntilIdle()) {
        throw ScriptError("still busy after " + std::to_string(BoardSandbox::kIdleFrameCap) +
                          " frames");
    }
}

void SandboxScript::Screenshot(const Words& _words) {
    if (_words[0].empty()) {
        throw ScriptError("screenshot needs a file name");
    }
    // The request comes first, then a frame to carry it out; only after that can ScreenshotFailed
    // tell how this one went.
    m_sandbox.Host().RequestScreenshot(_words[0]);
    Frames(1);
    if (m_sandbox.Host().ScreenshotFailed()) {
        throw ScriptError("cannot write " + _words[0]);
    }
}

void SandboxScript::Expect(const Words& _words) {
    const Seen seen = See(_words);
    if (!seen.holds) {
        throw ScriptError("expected " + Join(_words) + ", found " + seen.found);
    }
}

// Checks once before running any frame, so a condition that already holds costs no time. It checks
// again after each frame, including the last, so one that comes true on the final frame still
// counts. Words the check cannot read throw out of See at once instead of using up the frames.
void SandboxScript::Until(const Words& _words) {
    Seen seen = See(_words);
    for (int frame = 0; !seen.holds && frame < BoardSandbox::kIdleFrameCap; ++frame) {
        Frames(1);
        seen = See(_words);
    }
    if (!seen.holds) {
        throw ScriptError("until " + Join(_words) + ": not within " +
                          std::to_string(BoardSandbox::kIdleFrameCap) + " frames, found " +
                          seen.found);
    }
}

SandboxScript::Seen SandboxScript::See(const Words& _words) const {
    // expect or until with nothing after it gives an empty list; the empty name then fails the
    // lookup, so the code below can rely on a first word.
    const std::string what = _words.empty() ? "" : _words[0];
    const auto check = Checks().find(what);
    if (check == Checks().end()) {
        throw ScriptError("cannot check " + Quoted(what) +
                          " (life, map, turn, kills, enemies, item, status, auto or enemy)");
    }
    Words rest(_words.begin() + 1, _words.end());
    if (rest.size() > check->second.words) {
        throw ScriptError("unexpected " + Quoted(rest[check->second.words]) + " at the end of " +
                          Quoted(m_line));
    }
    // Pads as Play does, since expect and until pass their words on unpadded. "expect auto" thus
    // reaches Flag with an empty word and fails with a message.
    rest.resize(check->second.words);
    return (this->*check->second.see)(rest);
}

namespace {

// Pairs the comparison with the found value as text, which Expect and Until put in their messages.
SandboxScript::Seen Equal(int32_t _expected, int32_t _found) {
    return {_expected == _found, std::to_string(_found)};
}

}  // namespace

SandboxScript::Seen SandboxScript::Life(const Words& _words) const {
    return Equal(Number(_words[0], "life"), m_sandbox.Save().Param().m_life);
}

SandboxScript::Seen SandboxScript::Map(const Words& _words) const {
    return Equal(Number(_words[0], "map"), m_sandbox.Save().Param().m_mapId);
}

// Reads the sandbox's own count of turns ended by the player's commands, not the save's count in
// the debug line, so the two can differ once the auto mode has played.
SandboxScript::Seen SandboxScript::Turn(const Words& _words) const {
    return Equal(Number(_words[0], "turn"), m_sandbox.TurnCount());
}

// The raised value is also the one reported, so a count of -1 satisfies "kills 0" and shows as 0
// in a message.
SandboxScript::Seen SandboxScript::Kills(const Words& _words) const {
    // -1 stands for a run that has not counted yet.
    return Equal(Number(_words[0], "kills"),
                 std::max(m_sandbox.Save().Param().m_dungeonRecode.m_killEnemyCount, 0));
}

SandboxScript::Seen SandboxScript::EnemyCount(const Words& _words) const {
    return Equal(Number(_words[0], "enemies"),
                 static_cast<int32_t>(m_sandbox.Enemies().Enemies().size()));
}

// Holds when at least one item in the bag has the id; how many there are makes no difference. The
// loop goes on after a match because the message lists the whole bag, such as "bag [3 7 7]".
SandboxScript::Seen SandboxScript::Item(const Words& _words) const {
    const int32_t id = Number(_words[0], "item");
    Seen seen;
    std::string ids;
    for (const auto& item : m_sandbox.Save().Param().m_userItems) {
        seen.holds = seen.holds || item.m_itemId == id;
        ids += (ids.empty() ? "" : " ") + std::to_string(item.m_itemId);
    }
    seen.found = "bag [" + ids + "]";
    return seen;
}

// Works like Item, on the ids of the player's statuses.
SandboxScript::Seen SandboxScript::Status(const Words& _words) const {
    const int32_t id = Number(_words[0], "status");
    Seen seen;
    std::string ids;
    for (const auto& status : m_sandbox.Save().Param().m_playerStatuses) {
        seen.holds = seen.holds || status.m_id == id;
        ids += (ids.empty() ? "" : " ") + std::to_string(status.m_id);
    }
    seen.found = "statuses [" + ids + "]";
    return seen;
}

SandboxScript::Seen SandboxScript::Auto(const Words& _words) const {
    const bool isAuto = m_sandbox.IsAutoMode();
    return {Flag(_words[0], "auto") == isAuto, Text(isAuto)};
}

// Takes an index, a property and the expected value. The index is a position in the manager's
// current list, counted from 0, and not an id, so the same number can mean another enemy once the
// list changes.
SandboxScript::Seen SandboxScript::Enemy(const Words& _words) const {
    using Property = std::function<Seen(const EnemyBase&, const std::string&)>;
    static const std::map<std::string, Property> properties = {
        {"cell",
         [](const EnemyBase& _enemy, const std::string& _word) {
             // "3,4" is split at the comma into x 3 and y 4. It must be written without a space:
             // "3, 4" arrives as two words, and See rejects the second as surplus.
             const auto comma = _word.find(',');
             int32_t x = 0;
             int32_t y = 0;
             if (comma == std::string::npos || !ParseInt32(_word.substr(0, comma), x) ||
                 !ParseInt32(_word.substr(comma + 1), y)) {
                 throw ScriptError("enemy cell needs X,Y, found " + Quoted(_word));
             }
             const Grid grid = _enemy.Basic()->Grid();
             return Seen{grid.x == x && grid.y == y,
                         std::to_string(grid.x) + "," + std::to_string(grid.y)};
         }},
        {"life",
         [](const EnemyBase& _enemy, const std::string& _word) {
             // Read before the behaviour is looked at, so a bad number is an error even for an
             // enemy without one.
             const int32_t expected = Number(_word, "enemy life");
             const ActionBase* behaviour = _enemy.Behaviour();
             // No expected life matches an enemy without a behaviour, not even 0.
             if (behaviour == nullptr) {
                 return Seen{false, "no behaviour"};
             }
             return Equal(expected, behaviour->HP());
         }},
        {"noticed",
         [](const EnemyBase& _enemy, const std::string& _word) {
             // An enemy without a behaviour counts as not having noticed anyone, so "noticed
             // false" holds for it, unlike the life check.
             const bool noticed =
                 _enemy.Behaviour() != nullptr && _enemy.Behaviour()->TargetChara() != nullptr;
             return Seen{Flag(_word, "enemy noticed") == noticed, Text(noticed)};
         }},
        {"armed",
         [](const EnemyBase& _enemy, const std::string& _word) {
             const bool armed = _enemy.GetIsContractAttack();
             return Seen{Flag(_word, "enemy armed") == armed, Text(armed)};
         }},
        {"attacking",
         [](const EnemyBase& _enemy, const std::string& _word) {
             const SpriteAnimObject* sprite = _enemy.SS();
             // True only while a non-looping animation is set whose id is one of the eight
             // starting at kAttackAnimation; kAttackAnimation + 8 is already outside. An enemy
             // without a sprite is not attacking.
             const bool attacking = sprite != nullptr && !sprite->IsLoop() &&
                                    sprite->AnimId() >= ActionBase::kAttackAnimation &&
                                    sprite->AnimId() < ActionBase::kAttackAnimation + 8;
             return Seen{Flag(_word, "enemy attacking") == attacking, Text(attacking)};
         }},
        {"facing",
         [](const EnemyBase& _enemy, const std::string& _word) {
             const auto named = [](auto _match) {
                 return std::find_if(kDirNames.begin(), kDirNames.end(), _match);
             };
             const auto wanted = named([&](const DirName& _dir) { return _dir.name == _word; });
             if (wanted == kDirNames.end()) {
                 throw ScriptError(
                     "enemy facing needs a direction (up, up-right, ... up-left), "
                     "found " +
                     Quoted(_word));
             }
             const auto facing =
                 named([&](const DirName& _dir) { return _dir.dir == _enemy.Dir(); });
             return Seen{wanted->dir == _enemy.Dir(), std::string(facing->name)};
         }},
    };
    // The index and the property name are checked before the enemy is looked for, so a misspelled
    // property fails at once even when an until is waiting for that enemy. The expected value is
    // read only once the enemy is there.
    const int32_t index = Number(_words[0], "enemy");
    const auto property = properties.find(_words[1]);
    if (property == properties.end()) {
        throw ScriptError("cannot check enemy " + Quoted(_words[1]) +
                          " (cell, life, facing, noticed, armed or attacking)");
    }
    const std::vector<EnemyBase*>& enemies = m_sandbox.Enemies().Enemies();
    // The negative case is tested first, because the cast to size_t would turn it into a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= enemies.size()) {
        // Not an error: an until may wait for the enemy to appear.
        return {false, "no enemy " + std::to_string(index) + " (" + std::to_string(enemies.size()) +
                           " on the board)"};
    }
    return property->second(*enemies[static_cast<size_t>(index)], _words[2]);
}

}  // namespace kw
