#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MasterTableData.h"

namespace kw {

// Every player-facing text by id, one text per language.
class LocalizeData final : public MasterTableData {
public:
    // Also the position of the language's text in a row's TextList.
    enum class LanguageType : int32_t { JA = 0, EN = 1, ZH = 2 };
    static constexpr int kLanguageCount = 3;

    class Table {
    public:
        Table(int32_t _id, std::vector<std::string> _textList)
            : m_name(std::to_string(_id)), m_id(_id), m_textList(std::move(_textList)) {}

        const std::string& Name() const { return m_name; }
        int32_t Id() const { return m_id; }
        // Texts in language order, line breaks already in place.
        const std::vector<std::string>& TextList() const { return m_textList; }

    private:
        std::string m_name;
        int32_t m_id = 0;
        std::vector<std::string> m_textList;
    };

    // Cell 0 is the id; every later cell is a text, with backslash-n turned into
    // a line break. A row must carry a text for each of the three languages.
    void Load(const engine::CsvSheet& _csv) override;
    const std::vector<Table>& Tables() const { return m_tables; }
    // The first row with _id; nullptr after logging "Not Found:id = <id>".
    const Table* Find(int32_t _id) const;

    // _text with every backslash followed by 'n' replaced by a line break.
    static std::string ExpandLineBreaks(const std::string& _text);

private:
    std::vector<Table> m_tables;
};

}  // namespace kw
