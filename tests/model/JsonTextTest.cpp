// The JSON writer: string escapes byte by byte, the commas of nested values,
// and every text it writes read back by the strict reader of the tests.
#include "model/JsonText.h"
#include "model/JsonTextReader.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One row of a table: name only labels a failure, and quoted includes the surrounding quotes. The
// text is a std::string so that it can hold a NUL.
struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

// Every string the writer emits must read back as it went in.
void ExpectRoundTrip(const std::string& text) {
    // If the writer's output is not JSON, ReadJson reports why and returns a null, so the type
    // check below fails as well.
    const JsonValue value = ReadJson(JsonQuote(text));
    EXPECT_EQ(value.type, JsonValue::Type::String);
    EXPECT_EQ(value.text, text);
}

} // namespace

TEST(JsonQuote, EscapesQuotesBackslashesAndControlCharacters) {
    const QuoteCase cases[] = {
        {"empty", "", "\"\""},
        {"plain", "Coding", "\"Coding\""},
        {"quote and backslash", "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"line ends", "a\r\nb\n", "\"a\\u000d\\u000ab\\u000a\""},
        {"tab and bell", "\t\a", "\"\\u0009\\u0007\""},
        {"nul inside", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"unit separator", "\x1f", "\"\\u001f\""},
        {"delete is no JSON control", "\x7f", "\"\x7f\""},
        {"slash stays", "a/b", "\"a/b\""},
        {"cyrillic passes", "Проект «Альфа»", "\"Проект «Альфа»\""},
        {"four-byte sequence passes", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"line separator passes", "\xE2\x80\xA8", "\"\xE2\x80\xA8\""},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.name;
        ExpectRoundTrip(c.text);
    }
}

TEST(JsonQuote, EveryControlCharacterIsEscaped) {
    // Collects all 32 values from 0x00 to 0x1F in one string.
    std::string all;
    for (int c = 0; c < 0x20; ++c) {
        all.push_back(static_cast<char>(c));
    }
    const std::string quoted = JsonQuote(all);
    for (unsigned char c : quoted) {
        EXPECT_GE(c, 0x20) << "a raw control character in " << quoted;
    }
    ExpectRoundTrip(all);
}

// Each bad byte here gives its own U+FFFD, not each broken sequence: E2 82 before "z" becomes two
// replacements and the "z" survives, while F4 90 80 80 becomes four.
TEST(JsonQuote, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    // The first row splits its literal because "\xFFb" would read the b as another hex digit.
    const QuoteCase cases[] = {
        {"stray byte",
         "a\xFF"
         "b",
         "\"a" + replacement + "b\""},
        {"latin-1 letter", "Ren\xE9", "\"Ren" + replacement + "\""},
        {"cut sequence at the end", "\xD0", "\"" + replacement + "\""},
        {"cut sequence before ascii", "\xE2\x82z", "\"" + replacement + replacement + "z\""},
        {"overlong slash", "\xC0\xAF", "\"" + replacement + replacement + "\""},
        {"surrogate", "\xED\xA0\x80", "\"" + replacement + replacement + replacement + "\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         "\"" + replacement + replacement + replacement + replacement + "\""},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(JsonQuote(c.text), c.quoted) << c.name;
        // ExpectRoundTrip does not fit here, as the replacements change the text; it is enough
        // that the output is valid JSON.
        JsonTextReader reader(JsonQuote(c.text));
        EXPECT_TRUE(reader.Read().has_value()) << c.name << ": " << reader.Error();
    }
}

// The calls name only keys and values, so the commas come from the writer. The nesting covers the
// hard places: the first item after an opening bracket, the next one after a closing bracket, and
// empty containers.
TEST(JsonWriter, PlacesCommasInNestedValues) {
    JsonWriter json;
    json.BeginObject();
    json.Key("name").String("x");
    json.Key("empty object").BeginObject().EndObject();
    json.Key("empty array").BeginArray().EndArray();
    json.Key("list").BeginArray();
    json.Number(1).Number(-2).Bool(true).Bool(false).Null();
    json.BeginObject().Key("a").Number(0).Key("b").BeginArray().String("").EndArray().EndObject();
    json.BeginArray().BeginArray().EndArray().EndArray();
    json.EndArray();
    json.Key("limits").BeginArray().Number(INT64_MIN).Number(INT64_MAX).EndArray();
    // Keys need escaping just like string values.
    json.Key("q\"uote").Null();
    json.EndObject();
    EXPECT_EQ(json.Text(), "{\"name\":\"x\",\"empty object\":{},\"empty array\":[],"
                           "\"list\":[1,-2,true,false,null,{\"a\":0,\"b\":[\"\"]},[[]]],"
                           "\"limits\":[-9223372036854775808,9223372036854775807],\"q\\\"uote\":null}");

    const JsonValue value = ReadJson(json.Text());
    EXPECT_EQ(value.Keys(),
              (std::vector<std::string>{"name", "empty object", "empty array", "list", "limits", "q\"uote"}));
    // ASSERT, because the lines below index into the items and must not run on a shorter list.
    ASSERT_EQ(value["list"].items.size(), 7u);
    EXPECT_EQ(value["list"].items[1].number, -2);
    EXPECT_EQ(value["list"].items[5]["b"].items[0].text, "");
    // Both ends of the 64-bit range must survive writing and reading without passing through a
    // floating-point type.
    EXPECT_EQ(value["limits"].items[0].number, INT64_MIN);
    EXPECT_EQ(value["limits"].items[1].number, INT64_MAX);
}

// A value needs no container around it, and no comma or bracket is added to a lone scalar.
TEST(JsonWriter, TopLevelScalarsAndArrays) {
    EXPECT_EQ(JsonWriter().Number(0).Text(), "0");
    EXPECT_EQ(JsonWriter().Null().Text(), "null");
    EXPECT_EQ(JsonWriter().BeginArray().String("a\nb").String("c").EndArray().Text(),
              "[\"a\\u000ab\",\"c\"]");
}

TEST(JsonTextReader, RefusesWhatIsNotJson) {
    // The reader is the tests' judge of the writer: it must not let these pass.
    for (const char* bad : {"", "{", "{\"a\":1,}", "[1,]", "[01]", "\"a\nb\"", "\"\\x41\"", "\"\\ud800\"",
                            "{\"a\":1,\"a\":2}", "[1] [2]", "tru", "\"\xFF\"", "1.", "-", "{a:1}"}) {
        JsonTextReader reader(bad);
        EXPECT_FALSE(reader.Read().has_value()) << bad;
    }
    // The counterpart to the lone surrogate above: a full pair is accepted and becomes one
    // four-byte character.
    JsonTextReader pair("\"\\ud83d\\ude00\"");
    const std::optional<JsonValue> emoji = pair.Read();
    ASSERT_TRUE(emoji.has_value()) << pair.Error();
    EXPECT_EQ(emoji->text, "\xF0\x9F\x98\x80");
}
