#include "tools/CtlText.h"

#include "i18n/Resources.h"
#include "model/MessageSource.h"
#include "model/TextCodec.h"
#include "store/Settings.h"
#include "store/StoreConnection.h"

#include <cstdio>

namespace {

constexpr size_t kTitleCharacters = 80;

void AppendEscape(std::string& out, char32_t cp) {
    char text[16];
    if (cp == '\n') {
        out += "\\n";
    } else if (cp == '\r') {
        out += "\\r";
    } else if (cp == '\t') {
        out += "\\t";
    } else {
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(cp));
        out += text;
    }
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Escapes what a terminal line must not hold; stops after `limit` characters
// and says whether anything was left.
bool Escape(const std::string& text, size_t limit, std::string& out) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        if (count == limit) {
            return true;
        }
        const size_t begin = pos;
        char32_t cp = 0;
        if (!DecodeUtf8(text, pos, cp)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[pos]));
            out += hex;
            ++pos;
        } else if (IsControl(cp)) {
            AppendEscape(out, cp);
        } else {
            out.append(text, begin, pos - begin);
        }
    }
    return false;
}

} // namespace

void UseProgramLanguage() {
    if (GetMessageSource() != nullptr) {
        return;
    }
    // The stored choice is only read: the client never creates or changes the store.
    SetStoreReadOnly(true);
    const bool englishModule = LoadEnglishModule();
    SelectEnglish(!ChooseRussianInterface(englishModule, IsRussianLocale()));
    SetMessageSource(&ActiveMessageSource());
}

std::string CtlMessage(int id, const std::vector<std::string>& args) {
    UseProgramLanguage();
    const std::string pattern = LoadMessage(id);
    std::string out;
    size_t next = 0;
    for (size_t pos = 0; pos < pattern.size(); ++pos) {
        if (pattern[pos] == '%' && pos + 1 < pattern.size() && pattern[pos + 1] == 's') {
            out += next < args.size() ? args[next] : std::string();
            ++next;
            ++pos;
        } else {
            out.push_back(pattern[pos]);
        }
    }
    return out;
}

std::string QuoteTitle(const std::string& title) {
    std::string out;
    if (Escape(title, kTitleCharacters, out)) {
        out += "\xE2\x80\xA6";
    }
    return out;
}

std::string OneLineText(const std::string& text) {
    std::string out;
    Escape(text, std::string::npos, out);
    return out;
}

std::string HoursMinutes(Duration duration) {
    const long long minutes = duration > 0 ? duration / 60 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}
