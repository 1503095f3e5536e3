/*
 * Parses small JSON texts and walks the resulting tree, then checks how bad input is refused. A
 * parse gives a flag with either a value or an error text, so the flag is checked before the value
 * is dereferenced.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files/JsonValue.h"

namespace {

using engine::JsonValue;

TEST(JsonValue, KeepsMembersInTextOrderWithTheirTypes) {
    // The second argument is a label for the text, which the errors below start with.
    auto parsed = JsonValue::Parse(R"({"z": [1, "two", true, null], "a": {"b": 2.5}})", "t");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const JsonValue& root = *parsed.value;
    ASSERT_TRUE(root.IsObject());
    ASSERT_EQ(root.Members().size(), 2u);
    EXPECT_EQ(root.Members()[0].key, "z");
    EXPECT_EQ(root.Members()[1].key, "a");
    const JsonValue* list = root.Find("z");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Items().size(), 4u);
    EXPECT_DOUBLE_EQ(list->Items()[0].Number(), 1.0);
    EXPECT_EQ(list->Items()[1].String(), "two");
    EXPECT_TRUE(list->Items()[2].Boolean());
    EXPECT_TRUE(list->Items()[3].IsNull());
    EXPECT_EQ(list->Items()[1].Describe(), "a string");
    EXPECT_DOUBLE_EQ(root.Find("a")->Find("b")->Number(), 2.5);
    EXPECT_EQ(root.Find("missing"), nullptr);
    // Accessors of another type give the empty value rather than failing.
    EXPECT_TRUE(list->Find("z") == nullptr);
    // The item is the number 1, so asking for its string gives an empty one.
    EXPECT_EQ(list->Items()[0].String(), "");
}

TEST(JsonValue, RefusesTextThatIsNotJsonOrTooDeep) {
    auto broken = JsonValue::Parse("{\"a\": ", "user data");
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.error.rfind("user data: not JSON (", 0), 0u) << broken.error;
    // The brackets are balanced, so this is valid JSON and only its depth of 500 can be the reason
    // for refusal.
    auto deep = JsonValue::Parse(std::string(500, '[') + std::string(500, ']'), "deep");
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, "deep: nested deeper than 200 levels");
}

}  // namespace
