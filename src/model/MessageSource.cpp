/*
 * Holds one process-wide pointer to the installed text source and forwards lookups to it; while
 * none is installed, texts come back empty and the language test is false. The pattern formatter
 * does not use that pointer.
 */
#include "model/MessageSource.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// Borrowed, not owned: nothing here deletes it, so the installed object must outlive its use.
const IMessageSource* g_source = nullptr;
}

void SetMessageSource(const IMessageSource* source) {
    g_source = source;
}

const IMessageSource* GetMessageSource() {
    return g_source;
}

std::string LoadMessage(int id) {
    return g_source != nullptr ? g_source->Message(id) : std::string();
}

bool IsEnglishActive() {
    return g_source != nullptr && g_source->IsEnglish();
}

std::string FormatText(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pattern, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}
