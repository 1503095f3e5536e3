/*
 * Turns the JSON text of the map backgrounds into a list of entries, finds an entry by id and
 * collects the template names in use. Parse is all or nothing: it stops at the first faulty entry,
 * names the place in the error and returns no entries, even if earlier ones were good. Only a
 * result with ok set carries a filled value.
 */
#include "data/MapBgData.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/JsonValue.h"

namespace kw {

namespace {

// An optional template name: true when absent or a string; the name goes to *_value.
bool OptionalName(const engine::JsonValue& _object, const char* _key, std::string* _value) {
    const engine::JsonValue* member = _object.Find(_key);
    // An absent member leaves *_value untouched, so the piece keeps its empty name, which means no
    // piece.
    if (member == nullptr) {
        return true;
    }
    if (!member->IsString()) {
        return false;
    }
    *_value = member->String();
    return true;
}

}  // namespace

const MapBgData::Data* MapBgData::Find(int32_t _id) const {
    // The first match wins. Parse refuses repeated ids, but a list handed to the constructor is
    // not checked for them.
    for (const Data& data : m_datas) {
        if (data.m_id == _id) {
            return &data;
        }
    }
    engine::Log::Error("Not Found:id = " + std::to_string(_id));
    return nullptr;
}

std::vector<std::string> MapBgData::TemplateNames() const {
    std::vector<std::string> names;
    for (const Data& data : m_datas) {
        // The centre piece comes before the second one, and a name used by two entries is listed
        // twice.
        for (const std::string* name : {&data.m_centerPiece, &data.m_center2Piece}) {
            if (!name->empty()) {
                names.push_back(*name);
            }
        }
    }
    return names;
}

MapBgData::ParseResult MapBgData::Parse(std::string_view _json, const std::string& _label) {
    ParseResult result;
    const engine::JsonParseResult parsed = engine::JsonValue::Parse(_json, _label);
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    const engine::JsonValue* datas = parsed.value->Find("datas");
    if (!parsed.value->IsObject() || datas == nullptr || !datas->IsArray()) {
        result.error = _label + ": expected an object with the array \"datas\"";
        return result;
    }
    std::vector<Data> entries;
    for (std::size_t i = 0; i < datas->Items().size(); ++i) {
        const engine::JsonValue& item = datas->Items()[i];
        const std::string where = _label + ": datas[" + std::to_string(i) + "]";
        const engine::JsonValue* id = item.Find("id");
        // The whole-number and range tests come before the cast to int32_t below, which could not
        // hold other values: 3.5 fails against its floor of 3, and 2147483648 exceeds the limit.
        if (!item.IsObject() || id == nullptr || !id->IsNumber() ||
            id->Number() != std::floor(id->Number()) || std::abs(id->Number()) > 2147483647.0) {
            result.error = where + ".id: expected a whole number";
            return result;
        }
        Data data;
        data.m_id = static_cast<int32_t>(id->Number());
        // The decimal id serves as the name unless the entry brings its own.
        data.m_name = std::to_string(data.m_id);
        if (const engine::JsonValue* name = item.Find("name")) {
            if (!name->IsString()) {
                result.error = where + ".name: expected a string, found " + name->Describe();
                return result;
            }
            data.m_name = name->String();
        }
        if (!OptionalName(item, "center", &data.m_centerPiece)) {
            result.error = where + ".center: expected a template name";
            return result;
        }
        if (!OptionalName(item, "center2", &data.m_center2Piece)) {
            result.error = where + ".center2: expected a template name";
            return result;
        }
        // Compares with the entries accepted so far, so the error names the later one: if datas[0]
        // and datas[2] both have id 1, datas[2] is reported.
        for (const Data& earlier : entries) {
            if (earlier.m_id == data.m_id) {
                result.error = where + ".id: the id " + std::to_string(data.m_id) +
                               " is already used by an earlier entry";
                return result;
            }
        }
        entries.push_back(std::move(data));
    }
    result.ok = true;
    result.value = MapBgData(std::move(entries));
    return result;
}

}  // namespace kw
