/*
 * Turns the rows of the action effect sheet into typed records, which are then looked up by id.
 * Each row's shared columns are read first, then its repeated value groups, of which those marked
 * as unused are skipped.
 */
#include "data/ActionEffectData.h"

#include "data/BoardTypeNames.h"
#include "data/TableLookup.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"

namespace kw {

// The header spells this text out separately from the schema, so the build stops if the two ever
// differ.
static_assert(ActionEffectData::kNone == schema::ActionEffect::kNone);

void ActionEffectData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::ActionEffect;
    // Rows collect in a local list that replaces m_tables only at the end, so an exception on the
    // way leaves the earlier rows in place.
    std::vector<Table> tables;
    tables.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        const size_t size = C::kTable.group.size;
        // A value that is there must be complete.
        row.Require(C::kTable.requiredCells);
        for (size_t group = 0; group < C::kValueCount; ++group) {
            if (!row.IsNone(C::VALUE_TYPE.InGroup(group, size))) {
                // A used group needs its cells up to where the next group starts: for group 0 that
                // is GroupStart(1).
                row.Require(C::kTable.GroupStart(group + 1));
            }
        }
        Table table;
        table.m_id = row.Int(C::ID);
        table.m_name = std::to_string(table.m_id);
        table.m_ssName = row.Text(C::SS_NAME);
        table.m_seCueId = row.Int(C::SE_CUE_ID);
        table.m_actionFormType = ReadEnum(row, C::FORM_TYPE, kFormTypeNames);
        table.m_offset = row.Int(C::OFFSET);
        table.m_rangeStart = row.Int(C::RANGE_START);
        table.m_rangeEnd = row.Int(C::RANGE_END);
        table.m_infoTextId = row.Int(C::INFO_TEXT_ID);
        for (size_t group = 0; group < C::kValueCount; ++group) {
            const Column kind = C::VALUE_TYPE.InGroup(group, size);
            // A "-1" kind means no value; its other cells are not read at all.
            if (row.IsNone(kind)) {
                continue;
            }
            const Column attributes = C::VALUE_ATTRIBUTES.InGroup(group, size);
            Table::Value value;
            value.m_type = ReadEnum(row, kind, kValueTypeNames);
            if (row.IsEmpty(attributes)) {
                row.Fail(attributes, "at least one attribute name", "");
            }
            value.m_attributes = ReadEnumList(row, attributes, kAttributeNames);
            value.m_paramString = row.Text(C::VALUE_PARAM.InGroup(group, size));
            // Skipped groups leave no gap, so a row that uses only its second group has that value
            // at index 0.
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
