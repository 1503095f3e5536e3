#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "data/MasterTableData.h"

namespace kw {

// One scenario script: its commands in row order, each a keyword and its
// parameters.
class ScenarioData final : public MasterTableData {
public:
    class Command {
    public:
        enum class Type : int32_t {
            START = 0,
            END = 1,
            MESSAGE = 2,
            WAIT = 3,
            SS = 4,
            CORE = 5,
            CAMERA = 6,
            TUTORIAL = 7,
            BGM = 8,
            SE = 9,
        };
        // The keyword of each command as scripts write it (lower case, compared
        // exactly).
        static constexpr EnumNameTable<Type, 10> kKeywords = {{
            {"start", Type::START},
            {"end", Type::END},
            {"message", Type::MESSAGE},
            {"wait", Type::WAIT},
            {"ss", Type::SS},
            {"core", Type::CORE},
            {"camera", Type::CAMERA},
            {"tutorial", Type::TUTORIAL},
            {"bgm", Type::BGM},
            {"se", Type::SE},
        }};
        // The declared names, as the player's log shows them.
        static constexpr EnumNameTable<Type, 10> kTypeNames = {{
            {"START", Type::START},
            {"END", Type::END},
            {"MESSAGE", Type::MESSAGE},
            {"WAIT", Type::WAIT},
            {"SS", Type::SS},
            {"CORE", Type::CORE},
            {"CAMERA", Type::CAMERA},
            {"TUTORIAL", Type::TUTORIAL},
            {"BGM", Type::BGM},
            {"SE", Type::SE},
        }};

        // "<row index>:<keyword>", for inspection only.
        const std::string& Name() const { return m_name; }
        Type CommandType() const { return m_commandType; }
        // The row's cells after the keyword, in order.
        const std::vector<std::string>& Params() const { return m_params; }

    private:
        friend class ScenarioData;
        std::string m_name;
        Type m_commandType = Type::START;
        std::vector<std::string> m_params;
    };

    // Cell 0 is the keyword; a keyword that names no command reads as START.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Command>& Commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

}  // namespace kw
