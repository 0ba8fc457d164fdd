/*
 * Lower-cases UTF-8 text character by character and compares two strings by their folded forms.
 * FoldCase decodes a character, maps it and encodes it again only when the mapping changed it.
 * Letters outside the mapped ranges and bytes that do not decode go through untouched, so folding
 * has no failure result and arbitrary bytes can be compared.
 */
#include "TextFold.h"

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    if (c >= 0x0410 && c <= 0x042F) { // А..Я
        return c + 0x20;
    }
    // These capitals lie 0x50 below their small letters, not 0x20: Ё is U+0401 and ё is U+0451.
    if (c >= 0x0400 && c <= 0x040F) { // Ѐ..Џ, Ё among them
        return c + 0x50;
    }
    return c;
}

// Decodes one well-formed UTF-8 sequence at `i`; anything else is one byte kept as is.
bool DecodeAt(const std::string& text, size_t& i, char32_t& c) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    if (lead < 0x80) {
        c = lead;
        ++i;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return false;
    }
    // Tested before the following bytes are read. On each false return `i` still points at the
    // lead byte.
    if (i + length > text.size()) {
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        // Each following byte adds six bits: 0xD0 0x90 starts as 0x10 and becomes (0x10 << 6) |
        // 0x10 = 0x410, the letter А.
        c = (c << 6) | (next & 0x3F);
    }
    i += length;
    return true;
}

} // namespace

std::string FoldCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        char32_t c = 0;
        if (DecodeAt(text, i, c)) {
            const char32_t lower = ToLower(c);
            if (lower == c) {
                out.append(text, start, i - start);
            } else {
                AppendUtf8(out, lower);
            }
        } else {
            // The failed decode left `i` in place, so this single step is what keeps the loop
            // moving.
            out += text[i];
            ++i;
        }
    }
    return out;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return FoldCase(a) == FoldCase(b);
}
