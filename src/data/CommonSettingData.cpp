#include "data/CommonSettingData.h"

#include <climits>

#include "data/TableRow.h"
#include "engine/Log.h"

namespace kw {

void CommonSettingData::Load(const engine::CsvSheet& _csv) {
    std::vector<Data> datas;
    datas.reserve(_csv.rows.size());
    for (const auto& csvRow : _csv.rows) {
        const TableRow row(_csv, csvRow);
        row.Require(2);
        datas.emplace_back(row.Text(0), row.Text(1));
    }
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

std::optional<int32_t> CommonSettingData::FindInt(std::string_view _key) const {
    const Data* data = Find(_key);
    if (data == nullptr) {
        return std::nullopt;
    }
    int64_t value = 0;
    if (!TableRow::ParseInt(data->Param(), INT32_MIN, INT32_MAX, value)) {
        engine::Log::Error("CommonSettingData " + std::string(_key) + ": \"" + data->Param() +
                           "\" is not an integer");
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

}  // namespace kw
