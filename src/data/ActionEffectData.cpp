#include "data/ActionEffectData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"

namespace kw {

namespace {

// Each value takes three cells: kind, attributes, amount.
constexpr size_t kFirstValueCell = 8;
constexpr size_t kSecondValueCell = 11;
constexpr size_t kValueCells = 3;

}  // namespace

void ActionEffectData::Load(const engine::CsvSheet& _csv) {
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        // Up to the second kind, so that a row says whether it has a second value
        // at all.
        row.Require(kSecondValueCell + 1);
        if (row.Text(kSecondValueCell) != kNone) {
            row.Require(kSecondValueCell + kValueCells);
        }
        Table table;
        table.m_id = row.Int(0);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(1);
        table.m_seCueId = row.Int(2);
        table.m_actionFormType = ReadEnum(row, 3, kFormTypeNames);
        table.m_offset = row.Int(4);
        table.m_rangeStart = row.Int(5);
        table.m_rangeEnd = row.Int(6);
        table.m_infoTextId = row.Int(7);
        for (const size_t kind : {kFirstValueCell, kSecondValueCell}) {
            // A "-1" kind means no value; its other cells are not read at all.
            if (row.Text(kind) == kNone) {
                continue;
            }
            Table::Value value;
            value.m_type = ReadEnum(row, kind, kValueTypeNames);
            if (row.IsEmpty(kind + 1)) {
                row.Fail(kind + 1, "at least one attribute name", "");
            }
            value.m_attributes = ReadEnumList(row, kind + 1, kAttributeNames);
            value.m_paramString = row.Text(kind + 2);
            table.m_values.push_back(std::move(value));
        }
        tables.push_back(std::move(table));
    }
    m_tables = std::move(tables);
}

const ActionEffectData::Table* ActionEffectData::Find(int32_t _id) const {
    return FindById(m_tables, _id);
}

}  // namespace kw
