#pragma once
// Installs the real message tables of one language for a test's lifetime
// (English needs libDayledgerEng.so beside the test binary).

#include "i18n/Resources.h"
#include "model/MessageSource.h"

#include <gtest/gtest.h>

// Installs the resource layer's messages in the given language for the test's lifetime.
class ScopedLanguage {
public:
    explicit ScopedLanguage(bool english) : m_previous(GetMessageSource()) {
        if (english) {
            EXPECT_TRUE(LoadEnglishModule()) << "libDayledgerEng.so must lie beside the test binary";
        }
        SelectEnglish(english);
        SetMessageSource(&ActiveMessageSource());
    }
    ~ScopedLanguage() {
        SelectEnglish(false);
        SetMessageSource(m_previous);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    const IMessageSource* m_previous;
};
