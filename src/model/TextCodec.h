#pragma once
// Every text conversion of the program in one place: UTF-8 (the text of every
// layer below the UI) decoded and encoded, the one letter-case fold, and UTF-16
// (registry exports) and windows-1251 (old exports, the weekly report's files)
// through iconv.

#include <cstddef>
#include <string>

// Decodes the UTF-8 sequence at text[pos] into `cp` and moves `pos` past it.
// False, with `pos` unchanged, when no well-formed sequence starts there: a
// stray byte, a cut sequence, an overlong form, a surrogate, or beyond U+10FFFF.
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);
bool IsValidUtf8(const std::string& text);
// Characters, not bytes: a Cyrillic name is as long as it looks. A byte that
// starts no well-formed sequence counts as one character.
size_t CountUtf8Characters(const std::string& text);

// `text` from outside as a message or one line of output shows it: at most
// `maxCharacters` characters, then "…"; line ends and tabs as \n, \r, \t,
// the other control characters (C0, DEL, C1) as \uXXXX, and bytes that are
// not UTF-8 as \xXX, so that no text can break a line or steer a terminal.
std::string QuotedText(const std::string& text, size_t maxCharacters = std::string::npos);
// How much of a title a message quotes.
constexpr size_t kQuotedTitleCharacters = 80;

// The letter-case fold of titles and store names: Latin a-z, the Latin-1
// letters à-þ (not ÷) and the Cyrillic а-я and ѐ-џ (ё among them) become their
// capitals; every other character, and bytes that are not UTF-8, stay as they are.
std::string FoldCase(const std::string& text);
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

// Conversions through iconv. A character the target cannot hold, and every
// malformed piece of the input, becomes one "?" (never a transliteration,
// which would depend on the locale); `replaced`, when given, counts them.
// Windows maps the byte 0x98, which windows-1251 leaves undefined, to U+0098
// and back; so do these.
std::string Utf8ToUtf16Le(const std::string& text, size_t* replaced = nullptr);
std::string Utf16LeToUtf8(const std::string& bytes, size_t* replaced = nullptr);
std::string Utf8ToWindows1251(const std::string& text, size_t* replaced = nullptr);
std::string Windows1251ToUtf8(const std::string& bytes, size_t* replaced = nullptr);
