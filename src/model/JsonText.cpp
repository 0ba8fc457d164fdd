/*
 * Builds JSON text piece by piece without layout. Each Begin call, key and value first goes
 * through Separate, which decides on the comma from m_empty, one flag per open container, and
 * m_afterKey. The writer does not check the structure: the caller must pair each End with its
 * Begin and follow each key with a value.
 */
#include "model/JsonText.h"

#include "model/TextCodec.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

std::string JsonQuote(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t pos = 0; pos < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80) {
            const size_t begin = pos;
            char32_t cp = 0;
            if (DecodeUtf8(text, pos, cp)) {
                // Valid sequences are copied as they are, not escaped; DecodeUtf8 has moved pos
                // past them.
                out.append(text, begin, pos - begin);
            } else {
                out += "\xEF\xBF\xBD"; // U+FFFD for the one stray byte
                ++pos;
            }
            continue;
        }
        ++pos;
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
        } else if (byte < 0x20) {
            out += "\\u00";
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0x0F]);
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    out.push_back('"');
    return out;
}

void JsonWriter::Separate() {
    // A value right after its key takes no comma, since Key has already placed one if needed. In
    // {"a":1,"b":2} only the second key finds the flag cleared and adds a comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_empty.empty()) {
        if (!m_empty.back()) {
            m_text.push_back(',');
        }
        m_empty.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    m_text.push_back('{');
    // Pushed after Separate, which has marked the enclosing container as no longer empty;
    // EndObject just drops back to that flag.
    m_empty.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_text.push_back('}');
    m_empty.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    m_text.push_back('[');
    m_empty.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_text.push_back(']');
    m_empty.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(const std::string& name) {
    Separate();
    m_text += JsonQuote(name);
    m_text.push_back(':');
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(const std::string& text) {
    Separate();
    m_text += JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::Number(int64_t value) {
    Separate();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    m_text += "null";
    return *this;
}
