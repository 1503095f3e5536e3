/*
 * Groups the rows of an option sheet into one table per flag and picks the table that fits a set
 * of flags. Load keeps the order in which flags first appear, while Find goes by the flag's value
 * and ignores that order.
 */
#include "data/MapOptionData.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "data/TableRow.h"
#include "data/TableSchemas.h"
#include "engine/base/Log.h"

namespace kw {

void MapOptionData::Load(const engine::CsvSheet& _csv) {
    using Data = Table::Data;
    namespace C = schema::MapOption;
    std::vector<Table> tables;
    for (size_t position = 0; position < _csv.rows.size(); ++position) {
        const TableRow row(_csv, _csv.rows[position]);
        const int32_t flag = row.Int(C::FLAG);
        // Rows of one flag need not be adjacent: a later row joins the table its flag already has.
        auto table = std::find_if(tables.begin(), tables.end(),
                                  [flag](const Table& _table) { return _table.m_flag == flag; });
        if (table == tables.end()) {
            Table added;
            added.m_flag = flag;
            added.m_name = std::to_string(flag);
            tables.push_back(std::move(added));
            // push_back may move the tables in memory, so the iterator is taken afresh.
            table = std::prev(tables.end());
        }
        Data data;
        data.m_type = ReadEnum(row, C::TYPE, Data::kFormatTypeNames);
        data.m_name = std::to_string(position) + ":" +
                      std::string(EnumName(Data::kFormatTypeNames, data.m_type));
        // Sheets are edited as grids, so a row may leave cells empty between its
        // values.
        for (size_t column = C::VALUE.index; column < row.Size(); ++column) {
            // Groups of size 1 step cell by cell from the first value. Cells 5, empty, 7 give the
            // values 5 and 7, so a value's index need not match its column.
            const Column value = C::VALUE.InGroup(column - C::VALUE.index, 1);
            if (!row.IsEmpty(value)) {
                data.m_values.push_back(row.Int(value));
            }
        }
        table->m_datas.push_back(std::move(data));
    }
    m_tables = std::move(tables);
}

const MapOptionData::Table* MapOptionData::Find(const std::vector<int32_t>& _flags) const {
    std::vector<int32_t> flags = _flags;
    // Flag 0 joins the candidates as the fallback. For the flags 100 and 150 the order is 150,
    // 100, 0; with tables only for 0 and 100, the table of 100 is returned.
    flags.push_back(0);
    std::sort(flags.begin(), flags.end(), std::greater<int32_t>());
    for (const int32_t flag : flags) {
        for (const auto& table : m_tables) {
            if (table.m_flag == flag) {
                return &table;
            }
        }
    }
    engine::Log::Error("Not Found:flags = " + FlagsText(_flags));
    return nullptr;
}

std::string MapOptionData::FlagsText(const std::vector<int32_t>& _flags) {
    std::string text = "[";
    for (size_t i = 0; i < _flags.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += std::to_string(_flags[i]);
    }
    return text + "]";
}

}  // namespace kw
