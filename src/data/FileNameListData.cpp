/*
 * Collects the NAME cell of each sheet row, in row order and with repeats kept, and replaces the
 * previous list after the last row.
 */
#include "data/FileNameListData.h"

#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

void FileNameListData::Load(const engine::CsvSheet& _csv) {
    std::vector<std::string> names;
    names.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        names.push_back(row.Text(schema::FileNameList::NAME));
    }
    m_fileNames = std::move(names);
}

}  // namespace kw
