/*
 * Loads the settings as pairs of key and text, and reads single ones on request. Values stay text
 * until a caller asks for an integer; both integer readers share one helper, which logs why a
 * value could not be used and names who asked for it.
 */
#include "data/CommonSettingData.h"

#include "data/IntText.h"
#include "data/TableRow.h"
#include "data/TableSchemas.h"
#include "engine/base/Log.h"

namespace kw {

void CommonSettingData::Load(const engine::CsvSheet& _csv) {
    namespace C = schema::CommonSetting;
    std::vector<Data> datas;
    datas.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(C::kTable.requiredCells);
        datas.emplace_back(row.Text(C::KEY), row.Text(C::PARAM));
    }
    // Replaces the earlier entries only once every row is read. Duplicate keys are all kept, and
    // lookups take the first.
    m_datas = std::move(datas);
}

const CommonSettingData::Data* CommonSettingData::Find(std::string_view _key) const {
    for (const auto& data : m_datas) {
        if (data.Key() == _key) {
            return &data;
        }
    }
    engine::Log::Error("Not Found:key = " + std::string(_key));
    return nullptr;
}

namespace {

// Gives nothing for a null table, a missing key or a text that is no integer, each with one log
// line. _used is appended to that line to tell what happens instead.
std::optional<int32_t> ReadIntSetting(const CommonSettingData* _settings, std::string_view _key,
                                      std::string_view _reader, std::string_view _used) {
    const CommonSettingData::Data* found = nullptr;
    if (_settings != nullptr) {
        // Searched here rather than with Find, so a missing setting makes one line, not two.
        for (const CommonSettingData::Data& data : _settings->Datas()) {
            if (data.Key() == _key) {
                found = &data;
                break;
            }
        }
    }
    const std::string where = std::string(_reader) + ": setting \"" + std::string(_key) + "\"";
    if (found == nullptr) {
        engine::Log::Error(where + " is not in CommonSettingData" + std::string(_used));
        return std::nullopt;
    }
    const std::optional<int32_t> value = ParseInt32(found->Param());
    if (!value) {
        engine::Log::Error(where + " = \"" + found->Param() + "\" is not an integer" +
                           std::string(_used));
    }
    return value;
}

}  // namespace

std::optional<int32_t> CommonSettingData::IntSetting(const CommonSettingData* _settings,
                                                     std::string_view _key,
                                                     std::string_view _reader) {
    return ReadIntSetting(_settings, _key, _reader, {});
}

int32_t CommonSettingData::IntSetting(const CommonSettingData* _settings, std::string_view _key,
                                      std::string_view _reader, int32_t _fallback) {
    // Built before the lookup because the helper does the logging: a fallback of 20 ends the line
    // with "; 20 is used".
    const std::string used = "; " + std::to_string(_fallback) + " is used";
    // A setting that holds 0 is returned as 0; the fallback stands in only when no integer was
    // read.
    return ReadIntSetting(_settings, _key, _reader, used).value_or(_fallback);
}

}  // namespace kw
