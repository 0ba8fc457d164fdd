/*
 * Pins down how text is decoded from UTF-8, counted, quoted for display, folded to capitals and
 * converted to and from UTF-16 and windows-1251. Most tests run a table of rows through one loop,
 * and a label or the row's text names the row that failed. Malformed input appears throughout as
 * hex escapes, because the functions must give a defined result for any bytes: decoding refuses
 * them, counting takes them as characters, quoting shows them, folding keeps them and conversion
 * replaces and counts them. The tests share no state, so their order is free.
 */
#include "model/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextCodec, DecodesWellFormedUtf8Only) {
    struct Row {
        const char* label;
        std::string bytes;
        bool valid;
        char32_t cp;
    } const rows[] = {
        {"ascii", "A", true, U'A'},
        {"two bytes", "\xC3\xA9", true, 0xE9},
        {"three bytes", "\xE2\x82\xAC", true, 0x20AC},
        {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600},
        {"last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF},
        {"overlong two", "\xC0\x80", false, 0},
        {"overlong three", "\xE0\x80\xAF", false, 0},
        {"overlong four", "\xF0\x80\x80\x80", false, 0},
        {"surrogate", "\xED\xA0\x80", false, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 0},
        {"cut short", "\xE2\x82", false, 0},
        {"stray continuation", "\x80", false, 0},
        {"ascii where a continuation belongs", "\xC3\x41", false, 0},
    };
    // Decoding joins the payload bits: C3 A9 gives 3 * 64 + 0x29 = 0xE9. The refused rows would
    // also give numbers, but not allowed ones: ED A0 80 would be the surrogate D800, F4 90 80 80
    // would be 0x110000, and C0 80 spends two bytes on 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        size_t pos = 0;
        char32_t cp = 0;
        EXPECT_EQ(DecodeUtf8(row.bytes, pos, cp), row.valid);
        // Each row holds a single sequence, so validity of the whole string and success of the one
        // decode must agree.
        EXPECT_EQ(IsValidUtf8(row.bytes), row.valid);
        if (row.valid) {
            EXPECT_EQ(cp, row.cp);
            // Success moves the position past the sequence. Failure leaves it where it was, so a
            // caller that loops has to step over the bad byte itself or it will never end.
            EXPECT_EQ(pos, row.bytes.size());
            std::string encoded;
            AppendUtf8(encoded, row.cp);
            EXPECT_EQ(encoded, row.bytes);
        } else {
            EXPECT_EQ(pos, 0u);
        }
    }
    EXPECT_TRUE(IsValidUtf8("Отчёт за неделю"));
    // E9 announces a three-byte sequence, but the text ends there.
    EXPECT_FALSE(IsValidUtf8("Ren\xE9"));
}

// The report dialog's length rules count what the user sees.
TEST(TextCodec, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        size_t characters;
    } cases[] = {
        {"", 0},
        {"Ivanov", 6},
        {"Иванов", 6},
        {"Café ☕", 6},
        {"𝄞", 1},
        // A stray byte, or a sequence cut short, is one character each.
        {"Ren\xE9", 4},
        {"\xD0", 1},
        {"a\x80\x80"
         "b",
         4},
    };
    // Each stray byte counts by itself, so "a", 80, 80, "b" makes 4. That literal is split in two
    // because "\x80b" would be read as one longer hex escape.
    for (const auto& c : cases) {
        EXPECT_EQ(CountUtf8Characters(c.text), c.characters) << c.text;
    }
}

// Text from another program, quoted in a message or one line of output: a
// line's worth at most, nothing that moves the cursor or breaks the line,
// whatever bytes arrived.
TEST(TextCodec, QuotesOutsideTextVisiblyAndShort) {
    const std::string ellipsis = "\xE2\x80\xA6";
    // Eighty two-byte letters take 160 bytes; they fit the limit uncut only if it counts
    // characters.
    std::string cyrillic80;
    for (int i = 0; i < 80; ++i) {
        cyrillic80 += "ж";
    }
    const struct {
        const char* name;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"short", "Coding", "Coding"},
        {"80 characters", std::string(80, 'x'), std::string(80, 'x')},
        {"81 characters", std::string(81, 'x'), std::string(80, 'x') + ellipsis},
        {"100000 characters", std::string(100'000, 'x'), std::string(80, 'x') + ellipsis},
        {"characters, not bytes", cyrillic80 + "ж", cyrillic80 + ellipsis},
        {"line ends and tabs", "a\r\n\tb", "a\\r\\n\\tb"},
        {"terminal escape", "\x1b]0;owned\x07", "\\u001B]0;owned\\u0007"},
        {"delete and C1", "\x7f\xC2\x9B", "\\u007F\\u009B"},
        {"a zero byte", std::string("a\0b", 3), "a\\u0000b"},
        {"bytes that are not UTF-8", "Ren\xE9 \xFF", "Ren\\xE9 \\xFF"},
        {"cut after escapes", std::string(79, 'x') + "\n\n", std::string(79, 'x') + "\\n" + ellipsis},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuotedText(c.text, kQuotedTitleCharacters), c.quoted) << c.name;
    }
    // Without a limit only the escapes apply.
    EXPECT_EQ(QuotedText(std::string(200, 'y') + "\n"), std::string(200, 'y') + "\\n");
}

// One fold for the title check and the store's names (the two used to disagree on "Café").
TEST(TextCodec, FoldsLatinLatin1AndCyrillicLetters) {
    struct Row {
        const char* a;
        const char* b;
        bool equal;
    } const rows[] = {
        {"Café", "CAFÉ", true},
        {"Ending Of Work", "ending of work", true},
        {"окончание работы", "ОКОНЧАНИЕ РАБОТЫ", true},
        {"Ёлка", "ёЛКА", true},
        {"ЁЛКА", "елка", false},
        {"ЀЂЏ", "ѐђџ", true},
        {"ÀÖØÞ", "àöøþ", true},
        {"a1-b", "A1-B", true},
        {"abc", "abcd", false},
        {"÷", "×", false}, // signs, not letters
        {"ÿ", "Ÿ", false}, // its capital is beyond Latin-1
        {"ß", "SS", false},
        {"Σ", "σ", false}, // Greek is compared as written
    };
    // Folding maps one character to one character, so a sharp s never becomes SS. Ё folds to its
    // own capital and stays different from Е.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(EqualsIgnoreCase(row.a, row.b), row.equal);
    }
    // The folded text is what the store keeps for names: capitals.
    EXPECT_EQ(FoldCase("Hello, мир! ёж çà"), "HELLO, МИР! ЁЖ ÇÀ");
    // Bytes that do not decode are copied as they are, and the letters around them are still
    // folded.
    EXPECT_EQ(FoldCase("a\xD0\xFFz\xE2\x82"), "A\xD0\xFFZ\xE2\x82");
}

TEST(TextCodec, ConvertsThroughIconvWithAQuestionMarkForWhatCannotBeHeld) {
    using Conversion = std::string (*)(const std::string&, size_t*);
    struct Row {
        const char* label;
        // A function pointer lets one loop drive all four conversions.
        Conversion convert;
        std::string in;
        std::string out;
        size_t replaced;
    } const rows[] = {
        {"to UTF-16", Utf8ToUtf16Le, "Aё😀", std::string("A\0\x51\x04\x3D\xD8\x00\xDE", 8), 0},
        {"to UTF-16, a stray byte", Utf8ToUtf16Le,
         "a\xFF"
         "b",
         std::string("a\0?\0b\0", 6), 1},
        {"from UTF-16", Utf16LeToUtf8, std::string("A\0\x51\x04\x3D\xD8\x00\xDE", 8), "Aё😀", 0},
        {"from UTF-16, a lone surrogate", Utf16LeToUtf8,
         std::string("\x00\xD8"
                     "A\0",
                     4),
         "?A", 1},
        {"from UTF-16, half a unit at the end", Utf16LeToUtf8, std::string("A\0B", 3), "A?", 1},
        {"to windows-1251", Utf8ToWindows1251, "Привет, Ёё €", "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB8 \x88", 0},
        {"to windows-1251, one mark per character", Utf8ToWindows1251, "é日本.", "???.", 3},
        {"to windows-1251, a stray byte", Utf8ToWindows1251, "a\xFF", "a?", 1},
        {"to windows-1251, U+0098 as Windows maps it", Utf8ToWindows1251, "\xC2\x98", "\x98", 0},
        {"from windows-1251", Windows1251ToUtf8, "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8", "Привет Ёё", 0},
        {"from windows-1251, 0x98 as Windows maps it", Windows1251ToUtf8, "a\x98", "a\xC2\x98", 0},
        {"empty", Utf8ToWindows1251, "", "", 0},
    };
    // The emoji U+1F600 needs a surrogate pair, D83D DE00, written low byte first as 3D D8 00 DE.
    // UTF-16 strings hold zero bytes, so the rows give their length explicitly; otherwise the
    // literal would end at the first zero.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // No row expects 99, so a conversion that leaves the count unset fails the check, even
        // where nothing is replaced.
        size_t replaced = 99;
        EXPECT_EQ(row.convert(row.in, &replaced), row.out);
        EXPECT_EQ(replaced, row.replaced);
    }
    // Every byte of windows-1251 comes back unchanged.
    std::string all;
    // The counter is an int because an unsigned char could never reach 256, and the loop would not
    // end.
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    size_t replaced = 99;
    const std::string text = Windows1251ToUtf8(all, &replaced);
    EXPECT_EQ(replaced, 0u);
    EXPECT_TRUE(IsValidUtf8(text));
    // All 256 bytes can return only if each has a character of its own, including 0x98, which maps
    // to U+0098.
    EXPECT_EQ(Utf8ToWindows1251(text, &replaced), all);
    EXPECT_EQ(replaced, 0u);
}
