#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonValue;

struct JsonParseResult {
    bool ok = false;
    // "<name>: not JSON (...)" when !ok.
    std::string error;
    std::shared_ptr<const JsonValue> value;
};

// A read-only JSON tree, for game code that reads small JSON texts (animation
// user data and the like) without seeing the parser. Object members keep their
// text order.
class JsonValue {
public:
    enum class Type { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT };

    struct Member;

    static JsonParseResult Parse(std::string_view _text, const std::string& _name);

    Type GetType() const { return m_type; }
    bool IsNull() const { return m_type == Type::NUL; }
    bool IsBoolean() const { return m_type == Type::BOOLEAN; }
    bool IsNumber() const { return m_type == Type::NUMBER; }
    bool IsString() const { return m_type == Type::STRING; }
    bool IsArray() const { return m_type == Type::ARRAY; }
    bool IsObject() const { return m_type == Type::OBJECT; }
    // "null", "a boolean", "a number", "a string", "an array", "an object": for
    // error texts.
    std::string Describe() const;

    // The value; false, 0 or empty for a value of another type.
    bool Boolean() const { return m_boolean; }
    double Number() const { return m_number; }
    const std::string& String() const { return m_string; }
    // Array items; empty for anything but an array.
    const std::vector<JsonValue>& Items() const { return m_items; }
    // Object members in text order; empty for anything but an object.
    const std::vector<Member>& Members() const { return m_members; }
    // The member of that name (the last one when a name repeats), or null.
    const JsonValue* Find(std::string_view _key) const;

private:
    friend class JsonValueBuilder;

    Type m_type = Type::NUL;
    bool m_boolean = false;
    double m_number = 0.0;
    std::string m_string;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

struct JsonValue::Member {
    std::string key;
    JsonValue value;
};

}  // namespace engine
