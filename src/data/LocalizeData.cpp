#include "data/LocalizeData.h"

#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

static_assert(schema::Localize::kTable.requiredCells == 1 + LocalizeData::kLanguageCount);

void LocalizeData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::Localize;
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        // A short row would show an id instead of a text in some language; refuse
        // it here, where the sheet and row can still be named.
        row.Require(C::kTable.requiredCells);
        const int32_t id = row.Int(C::ID);
        std::vector<std::string> texts;
        texts.reserve(row.Size() - 1);
        for (size_t column = C::JAPANESE.index; column < row.Size(); ++column) {
            texts.push_back(ExpandLineBreaks(row.Text(column)));
        }
        tables.emplace_back(id, std::move(texts));
    }
    m_tables = std::move(tables);
}

const LocalizeData::Table* LocalizeData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

std::string LocalizeData::ExpandLineBreaks(const std::string& _text) {
    std::string text;
    text.reserve(_text.size());
    for (size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] == '\\' && i + 1 < _text.size() && _text[i + 1] == 'n') {
            text.push_back('\n');
            ++i;
        } else {
            text.push_back(_text[i]);
        }
    }
    return text;
}

}  // namespace kw
