#pragma once
// JSON text (RFC 8259) written straight into a std::string: what the period
// export and the command-line client hand to other programs. Writing only;
// nothing of ours reads JSON.

#include <cstdint>
#include <string>
#include <vector>

// The text as a JSON string with its quotes. Quotes, backslashes and control
// characters are escaped (\uXXXX); UTF-8 passes through as it is, and a byte
// that starts no well-formed sequence becomes U+FFFD, so the output is always
// valid JSON whatever the store held.
std::string JsonQuote(const std::string& text);

// Builds one JSON value. Commas are placed by the writer; inside an object
// every value follows its Key(). Misuse (a value without a key in an object,
// unbalanced ends) is a programming error and is not checked.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& name);
    JsonWriter& String(const std::string& text);
    JsonWriter& Number(int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& Text() const { return m_text; }

private:
    // Before a value or a key: the comma that separates it from the one before.
    void Separate();

    std::string m_text;
    // One flag per open object or array: true until its first element is written.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};
