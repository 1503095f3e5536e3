#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/BoardTypes.h"
#include "data/EnumNames.h"
#include "data/MasterTableData.h"

namespace kw {

// Every attack, item use and trap is a row of this table: its animation and
// sound, the shape of cells it reaches and up to two effect values.
class ActionEffectData final : public MasterTableData {
public:
    // Shape of the reached cells.
    enum class FormType : int32_t {
        ALL = 0,
        LINE = 1,
        LINE2 = 2,
        CIRCLE = 3,
        RANDOM_5 = 4,
        RANDOM_20 = 5,
    };
    static constexpr EnumNameTable<FormType, 6> kFormTypeNames = {{
        {"ALL", FormType::ALL},
        {"LINE", FormType::LINE},
        {"LINE2", FormType::LINE2},
        {"CIRCLE", FormType::CIRCLE},
        {"RANDOM_5", FormType::RANDOM_5},
        {"RANDOM_20", FormType::RANDOM_20},
    }};

    // Kind of an effect value. The numbers are fixed: saved and authored content
    // relies on them.
    enum class ValueType : int32_t {
        DAMAGE = 1,
        DEATH = 2,
        LIFE_MAX = 4,
        PUSH = 10,
        WARP = 11,
        EVOLUTION = 12,
        CHANGE = 13,
        DROP = 14,
        CREATE_MINOR = 20,
        CREATE_MINOR_LIST = 21,
        CREATE_ENEMY = 22,
        CREATE_ENEMY_LIST = 23,
        CREATE_GIMMICK = 24,
        CREATE_GIMMICK_LIST = 25,
        CREATE_ITEM = 26,
        CREATE_ITEM_LIST = 27,
        STATUS_GET = 30,
        STATUS_REMOVE = 31,
        MAP_NEXT = 32,
        MAP_NEXT_CONFIRMATION = 33,
        ITEM_CHECK = 40,
        MAP_NEXT_ADVERTISEMENT = 41,
        MAP_RETIRE = 42,
        OPEN_DIALOG = 50,
        OPEN_DIALOG_2 = 51,
    };
    static constexpr EnumNameTable<ValueType, 25> kValueTypeNames = {{
        {"DAMAGE", ValueType::DAMAGE},
        {"DEATH", ValueType::DEATH},
        {"LIFE_MAX", ValueType::LIFE_MAX},
        {"PUSH", ValueType::PUSH},
        {"WARP", ValueType::WARP},
        {"EVOLUTION", ValueType::EVOLUTION},
        {"CHANGE", ValueType::CHANGE},
        {"DROP", ValueType::DROP},
        {"CREATE_MINOR", ValueType::CREATE_MINOR},
        {"CREATE_MINOR_LIST", ValueType::CREATE_MINOR_LIST},
        {"CREATE_ENEMY", ValueType::CREATE_ENEMY},
        {"CREATE_ENEMY_LIST", ValueType::CREATE_ENEMY_LIST},
        {"CREATE_GIMMICK", ValueType::CREATE_GIMMICK},
        {"CREATE_GIMMICK_LIST", ValueType::CREATE_GIMMICK_LIST},
        {"CREATE_ITEM", ValueType::CREATE_ITEM},
        {"CREATE_ITEM_LIST", ValueType::CREATE_ITEM_LIST},
        {"STATUS_GET", ValueType::STATUS_GET},
        {"STATUS_REMOVE", ValueType::STATUS_REMOVE},
        {"MAP_NEXT", ValueType::MAP_NEXT},
        {"MAP_NEXT_CONFIRMATION", ValueType::MAP_NEXT_CONFIRMATION},
        {"ITEM_CHECK", ValueType::ITEM_CHECK},
        {"MAP_NEXT_ADVERTISEMENT", ValueType::MAP_NEXT_ADVERTISEMENT},
        {"MAP_RETIRE", ValueType::MAP_RETIRE},
        {"OPEN_DIALOG", ValueType::OPEN_DIALOG},
        {"OPEN_DIALOG_2", ValueType::OPEN_DIALOG_2},
    }};

    // The text that stands for "no value" in a kind cell, and for "no animation".
    static constexpr std::string_view kNone = "-1";

    class Table {
    public:
        class Value {
        public:
            ValueType Type() const { return m_type; }
            const std::vector<Attribute>& Attributes() const { return m_attributes; }
            // One decimal amount, or several alternatives separated by '|' of which
            // one is drawn each time a request is built.
            const std::string& ParamString() const { return m_paramString; }

        private:
            friend class ActionEffectData;
            ValueType m_type = ValueType::DAMAGE;
            std::vector<Attribute> m_attributes;
            std::string m_paramString;
        };

        int32_t Id() const { return m_id; }
        // Effect animation entry; "-1" for none.
        const std::string& SSName() const { return m_ssName; }
        // -1 for none.
        int32_t SeCueId() const { return m_seCueId; }
        FormType ActionFormType() const { return m_actionFormType; }
        // Steps along the facing direction from the acting object to the shape's
        // anchor.
        int32_t Offset() const { return m_offset; }
        // First step or radius of the shape, inclusive.
        int32_t RangeStart() const { return m_rangeStart; }
        // End of the steps or radii, exclusive.
        int32_t RangeEnd() const { return m_rangeEnd; }
        int32_t InfoTextId() const { return m_infoTextId; }
        // Zero, one or two values, in column order.
        const std::vector<Value>& Values() const { return m_values; }

    private:
        friend class ActionEffectData;
        std::string m_name;
        int32_t m_id = 0;
        std::string m_ssName;
        int32_t m_seCueId = -1;
        FormType m_actionFormType = FormType::ALL;
        int32_t m_offset = 0;
        int32_t m_rangeStart = 0;
        int32_t m_rangeEnd = 0;
        int32_t m_infoTextId = 0;
        std::vector<Value> m_values;
    };

    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
