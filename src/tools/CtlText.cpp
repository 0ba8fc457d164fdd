/*
 * Supplies the client's texts: it chooses the language, fills message patterns and formats
 * durations. CtlMessage calls UseProgramLanguage each time, which returns at once when a message
 * source is installed, so callers need no setup.
 */
#include "tools/CtlText.h"

#include "i18n/Resources.h"
#include "model/MessageSource.h"
#include "model/TextCodec.h"
#include "presenter/ProgramLanguage.h"
#include "store/Settings.h"
#include "store/StoreConnection.h"

#include <cstdio>

void UseProgramLanguage() {
    if (GetMessageSource() != nullptr) {
        return;
    }
    // The stored choice is only read: the client never creates or changes the store.
    SetStoreReadOnly(true);
    SelectProgramLanguage();
    SetMessageSource(&ActiveMessageSource());
}

std::string CtlMessage(int id, const std::vector<std::string>& args) {
    UseProgramLanguage();
    const std::string pattern = LoadMessage(id);
    std::string out;
    size_t next = 0;
    for (size_t pos = 0; pos < pattern.size(); ++pos) {
        if (pattern[pos] == '%' && pos + 1 < pattern.size() && pattern[pos + 1] == 's') {
            // A missing argument becomes an empty text and surplus ones are ignored. Only the
            // pattern is scanned, so a "%s" inside an argument stays as it is.
            out += next < args.size() ? args[next] : std::string();
            ++next;
            ++pos;
        } else {
            out.push_back(pattern[pos]);
        }
    }
    return out;
}

std::string HoursMinutes(Duration duration) {
    // Seconds are cut off, not rounded: 3959 gives 65 minutes, shown as "1:05".
    const long long minutes = duration > 0 ? duration / 60 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}
