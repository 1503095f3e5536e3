/*
 * Converts the save to JSON text and back. Writing builds an ordered tree from the root's
 * "m_param" down, with one function per record type, and dumps it. Reading parses the whole text
 * first, then fills a default-constructed save through ObjectReader, so a missing key keeps its
 * default and an unknown key is ignored. A value of the wrong kind or range throws SaveJson::Error
 * with its path. Each key is spelled once in a writer and once in a reader, and the two must stay
 * equal.
 */
#include "save/SaveJson.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace kw {

namespace {

using OrderedJson = nlohmann::ordered_json;
using Json = nlohmann::json;
using Parameter = SaveData::Parameter;

// Enums are saved as their numbers, so renumbering an enumerator changes the meaning of existing
// saves.
template <class E>
int32_t EnumValue(E _value) {
    return static_cast<int32_t>(_value);
}

OrderedJson WriteStatus(const Parameter::Status& _status) {
    OrderedJson json = OrderedJson::object();
    json["m_id"] = _status.m_id;
    json["m_limitTurn"] = _status.m_limitTurn;
    return json;
}

OrderedJson WriteItem(const Parameter::Item& _item) {
    OrderedJson json = OrderedJson::object();
    json["m_id"] = _item.m_id;
    json["m_itemId"] = _item.m_itemId;
    json["m_param"] = _item.m_param;
    json["m_boxIndex"] = _item.m_boxIndex;
    json["m_listIndex"] = _item.m_listIndex;
    return json;
}

OrderedJson WriteSpecialItem(const Parameter::SpecialItem& _special) {
    OrderedJson json = OrderedJson::object();
    json["m_itemId"] = _special.m_itemId;
    json["m_count"] = _special.m_count;
    return json;
}

OrderedJson WriteMemory(const Parameter::Memory& _memory) {
    OrderedJson json = OrderedJson::object();
    json["m_type"] = EnumValue(_memory.m_type);
    // Set to an array before the loop; otherwise a memory without ids would have no "m_ids" key at
    // all.
    json["m_ids"] = OrderedJson::array();
    for (int32_t id : _memory.m_ids) {
        json["m_ids"].push_back(id);
    }
    return json;
}

OrderedJson WriteDungeonRecode(const Parameter::DungeonRecode& _recode) {
    OrderedJson json = OrderedJson::object();
    json["m_totalTurn"] = _recode.m_totalTurn;
    json["m_totalTurnMin"] = _recode.m_totalTurnMin;
    json["m_killEnemyCount"] = _recode.m_killEnemyCount;
    json["m_killEnemyCountMax"] = _recode.m_killEnemyCountMax;
    return json;
}

template <class T, class F>
OrderedJson WriteList(const std::vector<T>& _list, F _write) {
    // Starting from an explicit array makes an empty list come out as []. A default-constructed
    // value would be null, which ReadList rejects.
    OrderedJson json = OrderedJson::array();
    for (const T& element : _list) {
        json.push_back(_write(element));
    }
    return json;
}

// The ordered type keeps keys in the order they are assigned, so the order of these lines is the
// key order in the text.
OrderedJson WriteParameter(const Parameter& _param) {
    OrderedJson json = OrderedJson::object();
    json["m_mapId"] = _param.m_mapId;
    json["m_mapRandomIndex"] = _param.m_mapRandomIndex;
    json["m_mapStartId"] = _param.m_mapStartId;
    json["m_playerStatuses"] = WriteList(_param.m_playerStatuses, WriteStatus);
    json["m_life"] = _param.m_life;
    json["m_lifeMax"] = _param.m_lifeMax;
    json["m_userItems"] = WriteList(_param.m_userItems, WriteItem);
    json["m_specialItems"] = WriteList(_param.m_specialItems, WriteSpecialItem);
    json["m_memories"] = WriteList(_param.m_memories, WriteMemory);
    json["m_dungeonRecode"] = WriteDungeonRecode(_param.m_dungeonRecode);
    json["m_callProgress"] = _param.m_callProgress;
    json["m_randomSeed"] = _param.m_randomSeed;
    json["m_language"] = EnumValue(_param.m_language);
    json["m_moveInterface"] = EnumValue(_param.m_moveInterface);
    json["m_frameRate"] = EnumValue(_param.m_frameRate);
    json["m_bgmVolume"] = _param.m_bgmVolume;
    json["m_seVolume"] = _param.m_seVolume;
    return json;
}

// What a wrong value looked like, short enough for a log line.
std::string Describe(const Json& _value) {
    std::string text = _value.dump();
    constexpr size_t kMaxLength = 40;
    // A dump of 60 characters is cut to its first 40 plus "...", so a whole nested object cannot
    // flood the message.
    if (text.size() > kMaxLength) {
        text = text.substr(0, kMaxLength) + "...";
    }
    return text;
}

// Because this never returns, ToInt and ToEnum may end in a call to it without a return statement.
[[noreturn]] void Fail(const std::string& _path, const std::string& _expected, const Json& _found) {
    throw SaveJson::Error(_path + ": expected " + _expected + ", found " + Describe(_found));
}

// One object of the text, with its path for messages. Every Read leaves the target as it is when
// the key is missing.
class ObjectReader {
public:
    // The message uses the member m_path, since the parameter _path has already been moved from
    // when the body runs.
    ObjectReader(const Json& _json, std::string _path) : m_json(_json), m_path(std::move(_path)) {
        if (!m_json.is_object()) {
            Fail(m_path, "an object", m_json);
        }
    }

    // nullptr means the key is absent. A key that holds null still gives a pointer, so it is not
    // treated as missing and the type checks reject it. The pointer is into the parsed document
    // and lives as long as that does.
    const Json* Find(const char* _key) const {
        const auto found = m_json.find(_key);
        return found != m_json.end() ? &*found : nullptr;
    }

    // Paths grow with the nesting, for example "m_param.m_userItems[2].m_itemId"; an empty parent
    // path adds no leading dot.
    std::string PathOf(const char* _key) const {
        return m_path.empty() ? std::string(_key) : m_path + "." + _key;
    }

    void Read(const char* _key, int32_t& _target) const {
        if (const Json* value = Find(_key)) {
            _target = ToInt(*value, PathOf(_key));
        }
    }

    // The caller lists the permitted enumerators, since C++ offers no way to walk through an
    // enum's values.
    template <class E>
    requires std::is_enum_v<E>
    void Read(const char* _key, E& _target, std::initializer_list<E> _declared) const {
        if (const Json* value = Find(_key)) {
            _target = ToEnum(*value, PathOf(_key), _declared);
        }
    }

    static int32_t ToInt(const Json& _value, const std::string& _path) {
        // This test is true for signed and unsigned integers but not for a number written with a
        // fraction, so 5.0 is refused even though its value is whole.
        if (_value.is_number_integer()) {
            // The parser keeps non-negative numbers unsigned and negative ones signed; either must
            // fit the 32 bits that every number of the save data has.
            if (_value.is_number_unsigned()) {
                // The value is compared at 64 bits and narrowed only afterwards: 3000000000 is
                // refused instead of wrapping to a negative number.
                const auto value = _value.get<uint64_t>();
                if (value <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                    return static_cast<int32_t>(value);
                }
            } else {
                const auto value = _value.get<int64_t>();
                if (value >= std::numeric_limits<int32_t>::min() &&
                    value <= std::numeric_limits<int32_t>::max()) {
                    return static_cast<int32_t>(value);
                }
            }
            Fail(_path, "a 32-bit integer", _value);
        }
        // Strings, booleans, null and fractions end here, and so do integers too large for 64
        // bits, which the parser turns into floating point.
        Fail(_path, "an integer", _value);
    }

    template <class E>
    static E ToEnum(const Json& _value, const std::string& _path,
                    std::initializer_list<E> _declared) {
        // The number must pass the integer checks first. The list of names is gathered during the
        // search but used only on failure: a frame rate of 5 gives "m_param.m_frameRate: expected
        // one of 0, 1, found 5".
        const int32_t number = ToInt(_value, _path);
        std::string names;
        for (E declared : _declared) {
            if (EnumValue(declared) == number) {
                return declared;
            }
            names += (names.empty() ? "" : ", ") + std::to_string(EnumValue(declared));
        }
        Fail(_path, "one of " + names, _value);
    }

    // Reads an array of _key, element by element, with paths like "m_key[2]".
    template <class T, class F>
    void ReadList(const char* _key, std::vector<T>& _target, F _readElement) const {
        const Json* value = Find(_key);
        if (value == nullptr) {
            return;
        }
        const std::string path = PathOf(_key);
        if (!value->is_array()) {
            Fail(path, "an array", *value);
        }
        // Elements are collected aside and moved over at the end, so a bad element throws while
        // the target still has its old content. An empty array in the text does replace the
        // target.
        std::vector<T> list;
        list.reserve(value->size());
        for (size_t index = 0; index < value->size(); ++index) {
            list.push_back(_readElement((*value)[index], path + "[" + std::to_string(index) + "]"));
        }
        _target = std::move(list);
    }

private:
    // Held by reference, so the JSON value must outlive the reader; the readers here are locals
    // used only while their argument exists.
    const Json& m_json;
    std::string m_path;
};

// Like the other element readers, it starts from a default-constructed record, so a key missing
// from one element gets the field's default.
Parameter::Status ReadStatus(const Json& _json, const std::string& _path) {
    const ObjectReader reader(_json, _path);
    Parameter::Status status;
    reader.Read("m_id", status.m_id);
    reader.Read("m_limitTurn", status.m_limitTurn);
    return status;
}

Parameter::Item ReadItem(const Json& _json, const std::string& _path) {
    const ObjectReader reader(_json, _path);
    // An item without "m_boxIndex" keeps -1 and so counts as lying in the bag.
    Parameter::Item item;
    reader.Read("m_id", item.m_id);
    reader.Read("m_itemId", item.m_itemId);
    reader.Read("m_param", item.m_param);
    reader.Read("m_boxIndex", item.m_boxIndex);
    reader.Read("m_listIndex", item.m_listIndex);
    return item;
}

Parameter::SpecialItem ReadSpecialItem(const Json& _json, const std::string& _path) {
    const ObjectReader reader(_json, _path);
    Parameter::SpecialItem special;
    reader.Read("m_itemId", special.m_itemId);
    reader.Read("m_count", special.m_count);
    return special;
}

Parameter::Memory ReadMemory(const Json& _json, const std::string& _path) {
    using Type = Parameter::Memory::Type;
    const ObjectReader reader(_json, _path);
    Parameter::Memory memory;
    reader.Read("m_type", memory.m_type, {Type::ENEMY, Type::ITEM, Type::SCENARIO});
    // ToInt takes a value and a path just like the record readers, so it can serve directly as the
    // element reader for plain numbers.
    reader.ReadList("m_ids", memory.m_ids, ObjectReader::ToInt);
    return memory;
}

Parameter::DungeonRecode ReadDungeonRecode(const Json& _json, const std::string& _path) {
    const ObjectReader reader(_json, _path);
    Parameter::DungeonRecode recode;
    reader.Read("m_totalTurn", recode.m_totalTurn);
    reader.Read("m_totalTurnMin", recode.m_totalTurnMin);
    reader.Read("m_killEnemyCount", recode.m_killEnemyCount);
    reader.Read("m_killEnemyCountMax", recode.m_killEnemyCountMax);
    return recode;
}

// Writes straight into _param, so an error halfway leaves it partly filled; FromJson passes a
// local save that is discarded when the error is thrown.
void ReadParameter(const Json& _json, Parameter& _param) {
    using Language = LocalizeData::LanguageType;
    using MoveInterface = Parameter::MoveInterfaceType;
    using FrameRate = Parameter::FrameRateType;
    const ObjectReader reader(_json, "m_param");
    reader.Read("m_mapId", _param.m_mapId);
    reader.Read("m_mapRandomIndex", _param.m_mapRandomIndex);
    reader.Read("m_mapStartId", _param.m_mapStartId);
    reader.ReadList("m_playerStatuses", _param.m_playerStatuses, ReadStatus);
    reader.Read("m_life", _param.m_life);
    reader.Read("m_lifeMax", _param.m_lifeMax);
    reader.ReadList("m_userItems", _param.m_userItems, ReadItem);
    reader.ReadList("m_specialItems", _param.m_specialItems, ReadSpecialItem);
    reader.ReadList("m_memories", _param.m_memories, ReadMemory);
    // A single nested record has no Read form, so it is looked up by hand. When it is present it
    // replaces the whole record, and inner keys it lacks become -1.
    if (const Json* recode = reader.Find("m_dungeonRecode")) {
        _param.m_dungeonRecode = ReadDungeonRecode(*recode, reader.PathOf("m_dungeonRecode"));
    }
    reader.Read("m_callProgress", _param.m_callProgress);
    reader.Read("m_randomSeed", _param.m_randomSeed);
    // A new enumerator must be added to its list here too, or a save holding it will fail to load.
    reader.Read("m_language", _param.m_language, {Language::JA, Language::EN, Language::ZH});
    reader.Read("m_moveInterface", _param.m_moveInterface,
                {MoveInterface::TypeA, MoveInterface::TypeB});
    reader.Read("m_frameRate", _param.m_frameRate, {FrameRate::F30, FrameRate::F60});
    reader.Read("m_bgmVolume", _param.m_bgmVolume);
    reader.Read("m_seVolume", _param.m_seVolume);
}

}  // namespace

std::string SaveJson::ToJson(const SaveData& _save) {
    OrderedJson json = OrderedJson::object();
    json["m_param"] = WriteParameter(_save.m_param);
    return json.dump();
}

SaveData SaveJson::FromJson(const std::string& _text) {
    // The plain type suffices for reading, as values are found by key and their order in the text
    // does not matter.
    Json json;
    try {
        json = Json::parse(_text);
    } catch (const Json::exception& error) {
        // Bad syntax is a parse_error, a number beyond a double (1e999) an out_of_range; the
        // library's text reads "[json.exception.parse_error.101] parse error at line 1, ...".
        const std::string message = error.what();
        // Drops the library's bracketed tag: the text after "] " starts 2 characters past the
        // match. Without a tag the whole message is kept.
        const size_t tag = message.find("] ");
        throw Error("save data: not valid JSON: " +
                    (tag == std::string::npos ? message : message.substr(tag + 2)));
    }
    SaveData save;
    // Valid JSON can still be the wrong shape: the text 5 gives "save data: expected an object,
    // found 5".
    if (!json.is_object()) {
        Fail("save data", "an object", json);
    }
    // An object without "m_param", such as {}, is accepted and yields a save with default values
    // throughout.
    if (const auto param = json.find("m_param"); param != json.end()) {
        ReadParameter(*param, save.m_param);
    }
    return save;
}

}  // namespace kw
