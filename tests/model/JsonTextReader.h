/*
 * Parses one JSON text by recursive descent into a tree of JsonValue nodes. JsonTextReader keeps a
 * single cursor, m_pos, which its private readers move forward as they accept bytes. ReadValue
 * picks a reader by the first byte, and objects and arrays call it again for their contents with a
 * greater depth. A failure travels up as false, and the first message recorded is the one kept.
 * ReadJson wraps this for tests that expect valid JSON, while tests of bad input use the reader
 * directly and look at Error().
 */
#pragma once
// A strict JSON reader for the tests only: what our writers produce is read
// back into a tree, so tests check values and keys rather than compare
// spellings. Anything RFC 8259 does not allow is refused (raw control
// characters, bad escapes, lone surrogates, bad UTF-8, leading zeros,
// trailing commas, duplicate keys, text after the value).

#include "model/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// One node of the tree. Only the fields that belong to its type are filled; the others keep their
// defaults, so check type before trusting a false, a 0 or an empty text.
struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    bool integral = false; // a number without fraction or exponent
    // Set only when integral is true. For 1.5 or 1e2 it stays 0 and the value is found only as
    // spelling in text.
    int64_t number = 0;
    std::string text; // a string's value, or a number's spelling
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members; // in their order

    bool IsNull() const { return type == Type::Null; }
    // Gives false for a value that is not an object, since its members are empty.
    bool Has(const std::string& key) const {
        for (const auto& member : members) {
            if (member.first == key) {
                return true;
            }
        }
        return false;
    }
    // A missing key fails the test and gives a null.
    const JsonValue& operator[](const std::string& key) const {
        for (const auto& member : members) {
            if (member.first == key) {
                return member.second;
            }
        }
        ADD_FAILURE() << "no key \"" << key << "\"";
        // Static, so the returned reference outlives the call. ADD_FAILURE does not stop the test,
        // and a chained lookup such as value["a"]["b"] can go on through the null, adding a
        // failure for each missing key.
        static const JsonValue null;
        return null;
    }
    // The keys come in the order of the text, so a test can check the order as well as the names.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& member : members) {
            keys.push_back(member.first);
        }
        return keys;
    }
};

// Use one reader for one Read(): neither the position nor the error is reset, so a second call
// would go on from where the first stopped.
class JsonTextReader {
public:
    explicit JsonTextReader(const std::string& text) : m_text(text) {}

    // Accepts exactly one value with optional white space around it. An empty text is refused with
    // "value expected at byte 0".
    std::optional<JsonValue> Read() {
        JsonValue value;
        SkipSpace();
        if (!ReadValue(value, 0)) {
            return std::nullopt;
        }
        SkipSpace();
        // The cursor stands on the first byte left over: "[1] [2]" is refused at byte 4.
        if (m_pos != m_text.size()) {
            return Fail("text after the value");
        }
        return value;
    }
    const std::string& Error() const { return m_error; }

private:
    std::nullopt_t Fail(const std::string& why) {
        // The first message wins. Callers may refuse again while the recursion unwinds, as
        // ReadObject does after a bad key, and that must not hide the original cause and its
        // position.
        if (m_error.empty()) {
            m_error = why + " at byte " + std::to_string(m_pos);
        }
        return std::nullopt;
    }
    // The same as Fail() for the readers that return bool, so that a refusal is one return
    // statement.
    bool Refuse(const std::string& why) {
        Fail(why);
        return false;
    }
    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    bool Literal(const char* word) {
        const std::string expected(word);
        // A text that ends early, such as "tru", compares unequal. The cursor moves only on a
        // match, so the error gives the start of the word.
        if (m_text.compare(m_pos, expected.size(), expected) != 0) {
            return Refuse("bad literal");
        }
        m_pos += expected.size();
        return true;
    }
    // Expects the cursor on the first byte of the value; callers skip white space before the call.
    bool ReadValue(JsonValue& value, int depth) {
        // Bounds the recursion. The outermost value has depth 0, so 65 arrays can be nested, but a
        // value inside the 65th would have depth 65 and is refused.
        if (depth > 64) {
            return Refuse("too deep");
        }
        if (m_pos >= m_text.size()) {
            return Refuse("value expected");
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            return ReadObject(value, depth);
        }
        if (c == '[') {
            return ReadArray(value, depth);
        }
        if (c == '"') {
            value.type = JsonValue::Type::String;
            return ReadString(value.text);
        }
        if (c == 't' || c == 'f') {
            value.type = JsonValue::Type::Bool;
            value.boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            value.type = JsonValue::Type::Null;
            return Literal("null");
        }
        // Any other first byte ends here too, and ReadNumber refuses it with "value expected"
        // unless it begins a number.
        return ReadNumber(value);
    }
    bool ReadObject(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Object;
        ++m_pos;
        SkipSpace();
        // The empty object is accepted only here. Inside the loop a key must come first, which is
        // how {"a":1,} is refused: after the comma a '}' stands where a quote is required.
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !ReadString(key)) {
                return Refuse("key expected");
            }
            if (value.Has(key)) {
                return Refuse("duplicate key " + key);
            }
            SkipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':') {
                return Refuse("':' expected");
            }
            ++m_pos;
            SkipSpace();
            JsonValue member;
            if (!ReadValue(member, depth + 1)) {
                return false;
            }
            // Added only once its value is complete, so members keep the order of the text.
            value.members.emplace_back(key, std::move(member));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            return Refuse("',' or '}' expected");
        }
    }
    bool ReadArray(JsonValue& value, int depth) {
        value.type = JsonValue::Type::Array;
        ++m_pos;
        SkipSpace();
        // As with objects, the empty case must be taken before the loop. After a comma ReadValue
        // has to find a value, so the ']' in [1,] is refused.
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            SkipSpace();
            JsonValue item;
            if (!ReadValue(item, depth + 1)) {
                return false;
            }
            value.items.push_back(std::move(item));
            SkipSpace();
            if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            return Refuse("',' or ']' expected");
        }
    }
    bool ReadHex4(char32_t& unit) {
        if (m_pos + 4 > m_text.size()) {
            return Refuse("short \\u escape");
        }
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            unit <<= 4;
            if (h >= '0' && h <= '9') {
                unit |= static_cast<char32_t>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                unit |= static_cast<char32_t>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                unit |= static_cast<char32_t>(h - 'A' + 10);
            } else {
                return Refuse("bad \\u escape");
            }
        }
        return true;
    }
    // Appends the decoded string to out, which callers pass empty. The cursor must be on the
    // opening quote and ends just after the closing one.
    bool ReadString(std::string& out) {
        ++m_pos; // the opening quote
        for (;;) {
            if (m_pos >= m_text.size()) {
                return Refuse("unterminated string");
            }
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
            // taken for control characters.
            const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20) {
                return Refuse("raw control character in a string");
            }
            if (c >= 0x80) {
                const size_t begin = m_pos;
                char32_t cp = 0;
                // Used to check the sequence and to move the cursor past it. The code point is not
                // needed, as the bytes are copied unchanged.
                if (!DecodeUtf8(m_text, m_pos, cp)) {
                    return Refuse("bad UTF-8");
                }
                out.append(m_text, begin, m_pos - begin);
                continue;
            }
            ++m_pos;
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                continue;
            }
            if (m_pos >= m_text.size()) {
                return Refuse("unterminated escape");
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                char32_t unit = 0;
                if (!ReadHex4(unit)) {
                    return false;
                }
                // A low half is valid only after a high half, and the branch below consumes it
                // there, so one met here stands alone.
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    return Refuse("lone low surrogate");
                }
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    char32_t low = 0;
                    // At the end of the text the compare sees fewer than two characters and is
                    // simply unequal.
                    if (m_text.compare(m_pos, 2, "\\u") != 0) {
                        return Refuse("lone high surrogate");
                    }
                    m_pos += 2;
                    // If ReadHex4 refused, its own message stays and this one is dropped.
                    if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                        return Refuse("bad surrogate pair");
                    }
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, unit);
                break;
            }
            default:
                return Refuse("bad escape");
            }
        }
    }
    // Checks the bound itself, so callers may ask about a position at or past the end.
    bool IsDigit(size_t pos) const { return pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9'; }
    // Walks the JSON number grammar first and converts afterwards, so the conversion never decides
    // what is valid.
    bool ReadNumber(JsonValue& value) {
        const size_t begin = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') {
            ++m_pos;
        }
        if (!IsDigit(m_pos)) {
            return Refuse("value expected");
        }
        // A zero may only stand alone before the fraction or exponent: 0, -0 and 0.5 pass, 01 and
        // -01 do not.
        if (m_text[m_pos] == '0' && IsDigit(m_pos + 1)) {
            return Refuse("leading zero");
        }
        while (IsDigit(m_pos)) {
            ++m_pos;
        }
        value.integral = true;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            value.integral = false;
            ++m_pos;
            if (!IsDigit(m_pos)) {
                return Refuse("digit expected after '.'");
            }
            while (IsDigit(m_pos)) {
                ++m_pos;
            }
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            // An exponent makes the number non-integral even when its value is whole, as in 1e2.
            value.integral = false;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                ++m_pos;
            }
            if (!IsDigit(m_pos)) {
                return Refuse("digit expected in the exponent");
            }
            while (IsDigit(m_pos)) {
                ++m_pos;
            }
        }
        value.type = JsonValue::Type::Number;
        value.text = m_text.substr(begin, m_pos - begin);
        if (value.integral) {
            try {
                // The spelling is already known to be an optional minus and digits, so std::stoll
                // can fail only by range.
                value.number = std::stoll(value.text);
            } catch (const std::out_of_range&) {
                return Refuse("integer out of range");
            }
        }
        return true;
    }

    std::string m_text;
    // The next unread byte, counted from 0; error messages quote it.
    size_t m_pos = 0;
    std::string m_error;
};

// The text read as JSON; a text that is not JSON fails the test (with why and
// the text) and gives a null.
inline JsonValue ReadJson(const std::string& text) {
    JsonTextReader reader(text);
    std::optional<JsonValue> value = reader.Read();
    if (!value) {
        ADD_FAILURE() << "not JSON: " << reader.Error() << "\n" << text;
        return JsonValue();
    }
    return *value;
}
