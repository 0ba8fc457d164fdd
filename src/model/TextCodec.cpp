/*
 * Decodes, checks, folds and converts text held as bytes in a std::string. DecodeUtf8 is the
 * centre: counting, quoting, validation and case folding step through a text with it, and the
 * conversions from UTF-8 use it to measure a piece that iconv refused. It moves the position only
 * on success, so each caller decides what becomes of a malformed byte. The public conversions
 * share one iconv loop and differ in their code sets and in the callback that supplies a
 * replacement.
 */
#include "model/TextCodec.h"

#include <cstdio>

#include <cerrno>
#include <iconv.h>

namespace {

constexpr char32_t kWindows1251Gap = 0x98; // the one byte windows-1251 leaves undefined

// Maps small letters of ASCII, Latin-1 and Cyrillic to capitals by fixed offsets and leaves other
// characters alone. For example U+0430 less 0x20 is U+0410, and U+0451 less 0x50 is U+0401. U+00FF
// is left out because its capital does not lie 0x20 below it.
char32_t FoldLetter(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) { // à..þ, not ÷
        return c - 0x20;
    }
    if (c >= 0x0430 && c <= 0x044F) { // а..я
        return c - 0x20;
    }
    if (c >= 0x0450 && c <= 0x045F) { // ѐ..џ, ё among them
        return c - 0x50;
    }
    return c;
}

// What stands in for the input that iconv refused at `in`: appends it to `out`
// and returns how many input bytes it covers (at least one). `lossy` tells
// whether something was replaced rather than mapped.
struct Fallback {
    size_t covered = 1;
    bool lossy = true;
};

// Runs iconv until the input is used up and calls refused wherever it stops on bad input. The
// callback appends its replacement already encoded in the target set. The count it returns must
// lie between 1 and inLeft: with 0 the loop would never end, and with more inLeft would wrap
// around.
template <typename Refused>
std::string Convert(const char* to, const char* from, const std::string& input, size_t* replaced,
                    Refused refused) {
    std::string out;
    size_t lossCount = 0;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // glibc always has these code sets; without them nothing converts.
        if (replaced != nullptr) {
            *replaced = input.size();
        }
        return out;
    }
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the append below may change errno.
        const int error = errno;
        // What was converted before the stop goes out first, so that a replacement lands in its
        // proper place.
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full. iconv has already advanced in and inLeft, so
        // the next round carries on from there.
        if (result != static_cast<size_t>(-1) || error == E2BIG) {
            continue;
        }
        // EILSEQ (unconvertible or malformed) or EINVAL (cut short at the end).
        const Fallback fallback = refused(in, inLeft, out);
        // Counts replaced pieces, not bytes: a three-byte character that becomes one question mark
        // adds 1.
        lossCount += fallback.lossy ? 1 : 0;
        in += fallback.covered;
        inLeft -= fallback.covered;
    }
    iconv_close(cd);
    if (replaced != nullptr) {
        *replaced = lossCount;
    }
    return out;
}

// A character the target lacks, or a malformed byte: one "?" for the whole
// character when it is well-formed UTF-8.
Fallback FromUtf8Refused(const char* in, size_t inLeft, std::string& out, const std::string& question,
                         bool toWindows1251) {
    // Four bytes are the longest UTF-8 sequence, so there is no need to copy the rest of the input
    // at each refusal.
    const std::string rest(in, inLeft < 4 ? inLeft : 4);
    size_t pos = 0;
    char32_t cp = 0;
    if (!DecodeUtf8(rest, pos, cp)) {
        out += question;
        return {1, true};
    }
    // Written as the bare byte and not counted as a loss. Windows1251ToUtf8 does the reverse, so
    // this byte survives a round trip.
    if (toWindows1251 && cp == kWindows1251Gap) {
        out.push_back(static_cast<char>(kWindows1251Gap));
        return {pos, false};
    }
    out += question;
    return {pos, true};
}

} // namespace

size_t CountUtf8Characters(const std::string& text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        char32_t cp = 0;
        if (!DecodeUtf8(text, pos, cp)) {
            // DecodeUtf8 leaves pos alone on failure; this step counts the malformed byte as one
            // character and keeps the loop moving.
            ++pos;
        }
    }
    return count;
}

// The limit counts characters of the source, so an escape such as \x98 uses up one, not four. It
// is tested only while text remains: with a limit of 3, "abc" is shown whole and "abcd" becomes
// "abc" and an ellipsis.
std::string QuotedText(const std::string& text, size_t maxCharacters) {
    std::string out;
    size_t shown = 0;
    for (size_t pos = 0; pos < text.size(); ++shown) {
        if (shown == maxCharacters) {
            out += "\xE2\x80\xA6";
            break;
        }
        const size_t start = pos;
        char32_t cp = 0;
        char escape[8];
        if (!DecodeUtf8(text, pos, cp)) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[pos++]));
            out += escape;
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(cp));
            out += escape;
        } else {
            out.append(text, start, pos - start);
        }
    }
    return out;
}

// Reads one character at pos; pos and cp change only on success. For the bytes D0 B0 the lead
// gives 0x10 and the next byte 0x30, which combine to 0x430, and pos moves on by 2.
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& cp) {
    if (pos >= text.size()) {
        return false;
    }
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0; // smallest value the length may carry (no overlong forms)
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    }
    // C0 and C1 could only begin overlong forms, so the two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    // Tested before the following bytes are read, so a sequence cut short at the end fails instead
    // of running past the text.
    if (pos + length > text.size()) {
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Catches sequences of the right shape but with a forbidden value: E0 80 80 carries 0, below
    // the 0x800 its length requires, and ED A0 80 gives the surrogate 0xD800.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    cp = value;
    pos += length;
    return true;
}

// The inverse of DecodeUtf8: 0x430 is written as D0 B0. The value is not checked, so cp must be a
// valid code point.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(const std::string& text) {
    char32_t cp = 0;
    for (size_t pos = 0; pos < text.size();) {
        if (!DecodeUtf8(text, pos, cp)) {
            return false;
        }
    }
    return true;
}

std::string FoldCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        char32_t cp = 0;
        if (!DecodeUtf8(text, pos, cp)) {
            // A malformed byte is copied unchanged, so texts that differ in such bytes still
            // compare as different.
            out += text[pos++];
            continue;
        }
        const char32_t folded = FoldLetter(cp);
        if (folded == cp) {
            out.append(text, start, pos - start);
        } else {
            AppendUtf8(out, folded);
        }
    }
    return out;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return FoldCase(a) == FoldCase(b);
}

std::string Utf8ToUtf16Le(const std::string& text, size_t* replaced) {
    return Convert("UTF-16LE", "UTF-8", text, replaced, [](const char* in, size_t inLeft, std::string& out) {
        // The replacement must be a whole UTF-16LE unit, a question mark and a zero byte. The
        // explicit length keeps that zero, which would otherwise end the string.
        return FromUtf8Refused(in, inLeft, out, std::string("?\0", 2), false);
    });
}

std::string Utf16LeToUtf8(const std::string& bytes, size_t* replaced) {
    // A lone surrogate, or half a unit at the end.
    return Convert("UTF-8", "UTF-16LE", bytes, replaced, [](const char*, size_t inLeft, std::string& out) {
        out += '?';
        // One unit is two bytes; a single byte left at the end is taken alone so that inLeft
        // reaches exactly 0.
        return Fallback{inLeft < 2 ? inLeft : 2, true};
    });
}

std::string Utf8ToWindows1251(const std::string& text, size_t* replaced) {
    return Convert("WINDOWS-1251", "UTF-8", text, replaced,
                   [](const char* in, size_t inLeft, std::string& out) {
                       return FromUtf8Refused(in, inLeft, out, "?", true);
                   });
}

std::string Windows1251ToUtf8(const std::string& bytes, size_t* replaced) {
    return Convert("UTF-8", "WINDOWS-1251", bytes, replaced, [](const char* in, size_t, std::string& out) {
        if (static_cast<unsigned char>(*in) == kWindows1251Gap) {
            // The undefined byte becomes the code point of the same number, so nothing is lost and
            // replaced does not count it.
            AppendUtf8(out, kWindows1251Gap);
            return Fallback{1, false};
        }
        out += '?';
        return Fallback{1, true};
    });
}
