/*
 * Reads a scenario sheet into an ordered command list, keeping parameters as plain text for
 * whoever runs the script.
 */
#include "data/ScenarioData.h"

#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void ScenarioData::Load(const engine::CsvSheet& _csv) {
    std::vector<Command> commands;
    commands.reserve(_csv.rows.size());
    for (size_t index = 0; index < _csv.rows.size(); ++index) {
        const TableRow row(_csv, _csv.rows[index]);
        const std::string& keyword = row.Text(schema::Scenario::COMMAND);
        Command command;
        // The index counts data rows from 0, so a first row "start" is named "0:start".
        command.m_name = std::to_string(index) + ":" + keyword;
        const Command::Type* type = FindEnum(Command::kKeywords, keyword);
        command.m_commandType = type != nullptr ? *type : Command::Type::START;
        // The row "message,a,b" gives the parameters a and b.
        command.m_params.assign(row.Cells().begin() + schema::Scenario::PARAM.index,
                                row.Cells().end());
        commands.push_back(std::move(command));
    }
    m_commands = std::move(commands);
}

}  // namespace kw
