#pragma once
// The report files' code page: UTF-8 text to windows-1251 through iconv. A
// character the code page lacks becomes one "?" (never a transliteration,
// which would depend on the locale).

#include <string>

std::string EncodeWindows1251(const std::string& utf8);
