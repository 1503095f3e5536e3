#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace kw {

class BoardSandbox;

// A script for the board sandbox, one command a line ("#" starts a comment):
//   key <name>         name: up down left right up-left up-right down-left down-right,
//                      space, enter, 1-5, esc, auto (or tab: toggles the auto mode);
//                      "shift+" before a move turns in place
//   eat | drop         the selected item (as BoardSandbox::Eat/Drop)
//   take | eat-on-confirm   how the next item confirmation is answered
//   wait <frames>      until-idle      screenshot <file.png>
//   expect <check>     fails unless the check holds now
//   until <check>      runs frames until the check holds (at most BoardSandbox::kIdleFrameCap)
// Checks:
//   life|map|turn|kills|enemies <number>   (turn: turns ended normally since the sandbox
//                      started; kills: enemies defeated in the run; enemies: on the board)
//   item|status <id>   in the bag / held
//   auto true|false    the auto mode is on
//   enemy <index> cell <x>,<y> | life <n> | facing <direction> | noticed true|false
//                 | armed true|false | attacking true|false
//                      the enemy at that list position (from 0): its cell, its life, its facing
//                      (named as the move keys), whether it has noticed a target, whether its
//                      attack is pending (an ordinary enemy strikes in the same turn it arms, so
//                      between turns this reads false), whether it plays an attack animation
// A failure is written as "<file>:<line>: <what went wrong>".
class SandboxScript {
public:
    explicit SandboxScript(BoardSandbox& _sandbox) : m_sandbox(_sandbox) {}

    // Plays _file; 0, or 1 after writing the failure to _err.
    int Play(const std::filesystem::path& _file, std::ostream& _err);

    // What a check saw: whether it held, and what was found, for the failure text.
    struct Seen {
        bool holds = false;
        std::string found;
    };

private:
    using Words = std::vector<std::string>;
    // A command takes at most _words words after its name; missing ones read as empty.
    struct Command {
        size_t words = 0;
        void (SandboxScript::*run)(const Words& _words);
    };
    struct Check {
        size_t words = 0;
        Seen (SandboxScript::*see)(const Words& _words) const;
    };

    static const std::map<std::string, Command>& Commands();
    static const std::map<std::string, Check>& Checks();

    void Key(const Words& _words);
    void Eat(const Words& _words);
    void Drop(const Words& _words);
    void Take(const Words& _words);
    void EatOnConfirm(const Words& _words);
    void Wait(const Words& _words);
    void UntilIdle(const Words& _words);
    void Screenshot(const Words& _words);
    void Expect(const Words& _words);
    void Until(const Words& _words);

    // The check named by _words[0] on the rest; throws when it is unknown or has extra words.
    Seen See(const Words& _words) const;
    Seen Life(const Words& _words) const;
    Seen Map(const Words& _words) const;
    Seen Turn(const Words& _words) const;
    Seen Kills(const Words& _words) const;
    Seen EnemyCount(const Words& _words) const;
    Seen Item(const Words& _words) const;
    Seen Status(const Words& _words) const;
    Seen Auto(const Words& _words) const;
    Seen Enemy(const Words& _words) const;

    // The eat or drop command: a frame once the turn has started, else a failure.
    void UseItem(const std::string& _command, bool _started);
    void Frames(int _count);

    BoardSandbox& m_sandbox;
    // The line being played, without its comment, for the failure texts.
    std::string m_line;
};

}  // namespace kw
