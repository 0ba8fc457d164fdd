/*
 * Writes a branch of the store as a registry export and reads such an export back. Exporting walks
 * the keys from the top down inside one read transaction and encodes the text as UTF-16. Importing
 * takes two steps: ParseRegFile decodes the bytes, joins wrapped hex lines and builds a list of
 * keys with their values, without touching the store; ImportRegKeys then writes that list in one
 * transaction. An error anywhere in the file leaves the list empty, and the first physical line
 * number travels with each joined line so that the error can name its place.
 */
#include "tools/RegFile.h"

#include "model/TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kHexWrapColumn = 76; // the registry editor wraps hex lines here

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t';
}

// 8-bit text of an old export: UTF-8 when it is valid UTF-8, else the
// Cyrillic Windows code page the Windows program's users had.
std::string FromEightBit(const std::string& text) {
    return IsValidUtf8(text) ? text : Windows1251ToUtf8(text);
}

// A quoted name or text; line breaks are escaped so that a value name holding
// one still stays on its line (a text holding one is written as hex instead).
std::string Quote(const std::string& text) {
    // Backslashes and quotes are doubled or escaped, so C:\a is written as "C:\\a"; ParseQuoted
    // undoes each of these escapes.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

size_t Utf16Length(const std::string& text) {
    // Columns are counted in UTF-16 units of two bytes, as the file is written: a Cyrillic letter
    // is two bytes in UTF-8 but one column here.
    return Utf8ToUtf16Le(text).size() / 2;
}

// `"name"=hex(N):` followed by the bytes, wrapped like the registry editor does it.
std::string HexLine(const std::string& head, const std::string& bytes) {
    std::string out = head;
    size_t column = Utf16Length(head);
    char hex[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, a byte from 0x80 up would be negative where char is signed and print
        // as more than two digits.
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        out += hex;
        // The last byte gets neither a comma nor a line break, so the data never ends in a
        // continuation.
        if (i + 1 < bytes.size()) {
            out.push_back(',');
            column += 3;
            // After a head of 20 columns, 19 bytes bring the count to 77 and the line wraps; a
            // continuation starts at 2 and wraps after 25 bytes. The break comes after a comma, so
            // no byte is split.
            if (column >= kHexWrapColumn) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

std::string Utf16Bytes(const std::string& text, bool terminated) {
    // The ending zero is one UTF-16 unit, hence two bytes. Hex values carry it, while the text of
    // the whole file does not.
    return Utf8ToUtf16Le(text) + (terminated ? std::string(2, '\0') : std::string());
}

std::string ValueLine(const StoreValue& value) {
    // A value without a name is the key's default one, written as a bare @ without quotes.
    std::string head = value.name.empty() ? "@=" : Quote(value.name) + "=";
    switch (value.kind) {
    case StoreValueKind::Number: {
        char number[16];
        // The cast shows a negative number by its bits: 10 becomes "dword:0000000a" and -1
        // "dword:ffffffff", which the parser turns back into -1.
        std::snprintf(number, sizeof number, "dword:%08x", static_cast<uint32_t>(value.number));
        return head + number;
    }
    case StoreValueKind::ExpandText:
        return HexLine(head + "hex(2):", Utf16Bytes(value.text, true));
    case StoreValueKind::Text:
    default:
        // Line breaks cannot stand in a quoted string; the registry's own hex form keeps them.
        if (value.text.find_first_of("\r\n") != std::string::npos) {
            return HexLine(head + "hex(1):", Utf16Bytes(value.text, true));
        }
        return head + Quote(value.text);
    }
}

void ExportKey(const std::string& path, std::string& text) {
    std::optional<StoreKeyListing> listing = ListStoreKey(path);
    // A key that cannot be listed is left out without an error, so ExportStoreKey checks the
    // topmost one itself.
    if (!listing) {
        return;
    }
    // An empty path stands for the root and gets no backslash; the path A\B gives the root name
    // followed by \A\B. The key's own values come before its subkeys, because a value line belongs
    // to the key line last seen above it.
    text += "[" + std::string(kRegRootKey) + (path.empty() ? "" : "\\" + path) + "]\r\n";
    for (const StoreValue& value : listing->values) {
        text += ValueLine(value) + "\r\n";
    }
    text += "\r\n";
    for (const std::string& sub : listing->subKeys) {
        ExportKey(path.empty() ? sub : path + "\\" + sub, text);
    }
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        // Only ASCII letters are folded; any other byte has to match exactly.
        if (a >= 'a' && a <= 'z') {
            a = static_cast<char>(a - 'a' + 'A');
        }
        if (b >= 'a' && b <= 'z') {
            b = static_cast<char>(b - 'a' + 'A');
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool ParseQuoted(const std::string& text, size_t& pos, std::string& out) {
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // The character after a backslash is taken together with it, so an escaped quote does not
        // end the text, and two backslashes before an n give one backslash and an n, not a line
        // feed. A lone backslash at the very end is kept, but the text then counts as
        // unterminated.
        if (c == '\\' && pos + 1 < text.size()) {
            char next = text[++pos];
            if (next == 'n') {
                out.push_back('\n');
            } else if (next == 'r') {
                out.push_back('\r');
            } else if (next == '0') {
                out.push_back('\0');
            } else {
                out.push_back(next);
            }
            continue;
        }
        out.push_back(c);
    }
    return false;
}

// Reads bytes of one or two digits with commas between them and blanks around them: "61, 0,62"
// gives the bytes 61, 00 and 62. Empty input gives no bytes, and a comma after the last byte is
// accepted, but two commas in a row are an error.
bool ParseHexBytes(const std::string& text, std::string& bytes) {
    bytes.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsAsciiSpace(text[pos])) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        size_t end = pos;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        // Either no digit stands here, or more than two do. Checking this first also means stoi
        // gets only valid input.
        if (end == pos || end - pos > 2) {
            return false;
        }
        bytes.push_back(static_cast<char>(std::stoi(text.substr(pos, end - pos), nullptr, 16)));
        pos = end;
        while (pos < text.size() && IsAsciiSpace(text[pos])) {
            ++pos;
        }
        if (pos < text.size()) {
            if (text[pos] != ',') {
                return false;
            }
            ++pos;
        }
    }
    return true;
}

// The text of a hex(1) or hex(2) value: up to its terminating zero, like the
// registry's own readers; false when UTF-16 data does not decode.
bool TextFromBytes(const std::string& bytes, bool wide, std::string& text) {
    if (!wide) {
        text = FromEightBit(bytes.substr(0, bytes.find('\0')));
        return true;
    }
    size_t end = 0;
    // Moves in steps of two so that only a whole zero unit ends the text: 61 00 00 00 gives "a",
    // while the zero byte within 00 01 (U+0100) does not stop it. An odd byte left at the end is
    // not part of the text.
    while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0')) {
        end += 2;
    }
    size_t replaced = 0;
    text = Utf16LeToUtf8(bytes.substr(0, end), &replaced);
    return replaced == 0;
}

// Before JoinContinuations this is one physical line, afterwards a whole value. Keeping the number
// of the first line lets errors below a wrapped value still name the right place.
struct Line {
    int number; // 1-based, of the (first) physical line
    std::string text;
};

// Where the data of a value line (`"name"=data` or `@=data`) starts; npos for
// any other line. `name` gets the unescaped name.
size_t ValueDataStart(const std::string& line, std::string& name) {
    size_t pos = line.find_first_not_of(" \t");
    name.clear();
    if (pos == std::string::npos) {
        return std::string::npos;
    }
    if (line[pos] == '@') {
        ++pos;
    } else if (line[pos] != '"' || !ParseQuoted(line, pos, name)) {
        // An unclosed name also ends here, so its line is not joined with others and ParseRegFile
        // reports it.
        return std::string::npos;
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos || line[pos] != '=') {
        return std::string::npos;
    }
    pos = line.find_first_not_of(" \t", pos + 1);
    // Missing data gives the end of the line, not npos, because `"name"=` is still a value line;
    // taking a substring from there is valid and empty.
    return pos == std::string::npos ? line.size() : pos;
}

bool IsHexValueLine(const std::string& line) {
    std::string name;
    const size_t data = ValueDataStart(line, name);
    // Any type beginning with "hex" counts, even one ParseRegFile refuses, so its wrapped data is
    // joined and reported once, at its first line. Other lines that end in a backslash, such as
    // comments, stand alone.
    return data != std::string::npos && StartsWithNoCase(line.substr(data, 3), "hex");
}

// Joins a hex value's continuation lines (a trailing backslash) to it. Whether
// a line is a hex value is decided once, on its first physical line, so the
// work stays linear however many lines continue it.
std::vector<Line> JoinContinuations(std::vector<Line> physical) {
    std::vector<Line> lines;
    bool continuing = false;
    for (Line& line : physical) {
        if (continuing) {
            const size_t start = line.text.find_first_not_of(" \t");
            // The indentation of a continuation is dropped: `"a"=hex(2):61,00,\` followed by `
            // 00,00` becomes `"a"=hex(2):61,00,00,00`. A blank continuation adds nothing and ends
            // the value.
            lines.back().text.append(line.text, start == std::string::npos ? line.text.size() : start);
        } else {
            const bool hex = IsHexValueLine(line.text);
            lines.push_back(std::move(line));
            continuing = hex;
        }
        // This is the joined text, so its last character is that of the physical line just added.
        std::string& current = lines.back().text;
        continuing = continuing && !current.empty() && current.back() == '\\';
        if (continuing) {
            current.pop_back();
        }
    }
    return lines;
}

// Splits at line feeds, dropping the carriage return before each.
std::vector<Line> SplitLines(const std::string& text) {
    // There is at least one line even for empty text, which ParseRegFile relies on when it reads
    // the header from lines[0]. Text ending in a line feed gives one more, empty line.
    std::vector<Line> lines;
    size_t pos = 0;
    for (int number = 1;; ++number) {
        size_t end = text.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) {
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back({number, std::move(line)});
        if (last) {
            return lines;
        }
        pos = end + 1;
    }
}

int LineOf(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The file's text (UTF-8 for a Unicode file, the raw bytes of an old one).
// A zero character has no place in an export (no name or text can hold one):
// it is refused with its line instead of silently ending the file there.
bool ReadFileText(const std::string& fileBytes, bool unicode, std::string& text, int& line,
                  std::string& error) {
    if (!unicode) {
        // A UTF-8 byte order mark is cut off, since the header is compared from the first
        // character on.
        text = fileBytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? fileBytes.substr(3) : fileBytes;
        const size_t zero = text.find('\0');
        if (zero != std::string::npos) {
            line = LineOf(text, zero);
            error = "a zero byte in the text";
            return false;
        }
        return true;
    }
    // UTF-16 units from here on; zero units at the very end are padding, not text.
    const std::string body = fileBytes.substr(2);
    // An odd last byte is set aside here and reported only at the end, so that a bad unit earlier
    // in the file is named first.
    size_t end = body.size() - body.size() % 2;
    while (end >= 2 && body[end - 2] == '\0' && body[end - 1] == '\0') {
        end -= 2;
    }
    // Where each line starts, to name the line of a bad unit.
    std::vector<size_t> lineStarts{0};
    for (size_t i = 0; i < end; i += 2) {
        // With a high byte that is not zero, the unit is neither a zero nor a line feed: U+010A
        // has the low byte of a line feed but is a letter.
        if (body[i + 1] != '\0') {
            continue;
        }
        if (body[i] == '\0') {
            // The list has one entry for each line begun so far, so its size is the current line's
            // number.
            line = static_cast<int>(lineStarts.size());
            error = "a zero character (U+0000) in the text";
            return false;
        }
        if (body[i] == '\n') {
            lineStarts.push_back(i + 2);
        }
    }
    size_t replaced = 0;
    text = Utf16LeToUtf8(body.substr(0, end), &replaced);
    // The text is decoded as a whole first, and only a failure makes the second pass, line by
    // line, that finds where it is. Cutting at line feeds cannot split a valid surrogate pair.
    if (replaced > 0) {
        line = 1;
        lineStarts.push_back(end);
        for (size_t i = 0; i + 1 < lineStarts.size(); ++i) {
            Utf16LeToUtf8(body.substr(lineStarts[i], lineStarts[i + 1] - lineStarts[i]), &replaced);
            if (replaced > 0) {
                line = static_cast<int>(i) + 1;
                break;
            }
        }
        error = "not valid UTF-16 (a lone surrogate)";
        return false;
    }
    if (body.size() % 2 != 0) {
        line = LineOf(text, text.size());
        error = "the file ends inside a UTF-16 character";
        return false;
    }
    return true;
}

} // namespace

bool ExportStoreKey(const std::string& keyPath, std::string& fileBytes) {
    // Held through the check and the whole walk, so that both read the same state of the store.
    StoreTransaction snapshot(StoreTransaction::kRead);
    // Without this check a missing key would give a file that holds only the header.
    if (!ListStoreKey(keyPath)) {
        return false;
    }
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    ExportKey(keyPath, text);
    // The two bytes in front are the little-endian byte order mark by which ParseRegFile
    // recognises a Unicode file.
    fileBytes = "\xFF\xFE" + Utf16Bytes(text, false);
    return true;
}

RegParseResult ParseRegFile(const std::string& fileBytes) {
    RegParseResult result;
    // Keys read before the error are thrown away, so a failed result never carries part of a file.
    auto fail = [&](int line, const std::string& error) {
        result.ok = false;
        result.line = line;
        result.error = error;
        result.keys.clear();
        return result;
    };
    const bool unicode = fileBytes.size() >= 2 && fileBytes[0] == '\xFF' && fileBytes[1] == '\xFE';
    std::string text;
    int errorLine = 0;
    std::string error;
    if (!ReadFileText(fileBytes, unicode, text, errorLine, error)) {
        return fail(errorLine, error);
    }
    const std::vector<Line> lines = JoinContinuations(SplitLines(text));
    const std::string header = lines[0].text;
    bool version5 = header == "Windows Registry Editor Version 5.00";
    bool version4 = header == "REGEDIT4";
    // The header and the encoding have to fit together: version 5 in UTF-16, REGEDIT4 in 8-bit
    // text. The header must match exactly, with no blanks around it.
    if (!(version5 && unicode) && !(version4 && !unicode)) {
        return fail(1,
                    "not a registry export (expected \"Windows Registry Editor Version 5.00\" in UTF-16 or "
                    "\"REGEDIT4\")");
    }
    const std::string root = kRegRootKey;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Old files are converted one line at a time, so a line that is valid UTF-8 does not
        // decide how the others are read.
        std::string line = version4 ? FromEightBit(lines[i].text) : lines[i].text;
        int number = lines[i].number;
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';') {
            continue;
        }
        line = line.substr(first);
        // Blanks at the end have to go first: the checks for a closing bracket and for the end of
        // a quoted text look at the last character.
        while (!line.empty() && IsAsciiSpace(line.back())) {
            line.pop_back();
        }
        if (line[0] == '[') {
            // A key line starting with "[-" asks for a removal and is refused, as are empty
            // brackets.
            if (line.back() != ']' || line.size() < 3 || line[1] == '-') {
                return fail(number, "bad key line");
            }
            std::string full = line.substr(1, line.size() - 2);
            // The character after the root must be a backslash, or a key whose name merely begins
            // with the root's name would pass. Letter case in the root does not matter.
            if (!StartsWithNoCase(full, root) || (full.size() > root.size() && full[root.size()] != '\\')) {
                return fail(number, "key outside " + root + ": " + full);
            }
            std::string relative = full.size() > root.size() ? full.substr(root.size() + 1) : "";
            // A key line repeated later in the file gets an entry of its own, and ImportRegKeys
            // handles the entries in file order.
            result.keys.push_back({relative, {}});
            continue;
        }
        if (result.keys.empty()) {
            return fail(number, "value before any key");
        }
        StoreValue value;
        size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            if (!ParseQuoted(line, pos, value.name)) {
                return fail(number, "unterminated value name");
            }
            // The store (like the registry) ends a name at a zero character.
            if (value.name.find('\0') != std::string::npos) {
                return fail(number, "a value name cannot hold a zero character (\\0)");
            }
        } else {
            return fail(number, "bad line");
        }
        while (pos < line.size() && IsAsciiSpace(line[pos])) {
            ++pos;
        }
        if (pos >= line.size() || line[pos] != '=') {
            return fail(number, "missing \"=\" after the value name");
        }
        ++pos;
        while (pos < line.size() && IsAsciiSpace(line[pos])) {
            ++pos;
        }
        std::string data = line.substr(pos);
        if (!data.empty() && data[0] == '"') {
            size_t end = 0;
            // `end` is just past the closing quote, so anything that follows the text on the line
            // is an error.
            if (!ParseQuoted(data, end, value.text) || end != data.size()) {
                return fail(number, "bad quoted text");
            }
            value.kind = StoreValueKind::Text;
        } else if (StartsWithNoCase(data, "dword:")) {
            std::string digits = data.substr(6);
            // Eight hex digits at most fit in 32 bits, and checking them here keeps stoul from
            // throwing or from accepting a sign.
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                return fail(number, "bad dword number");
            }
            value.kind = StoreValueKind::Number;
            value.number = static_cast<int32_t>(std::stoul(digits, nullptr, 16));
        } else if (StartsWithNoCase(data, "hex(2):") || StartsWithNoCase(data, "hex(1):")) {
            std::string bytes;
            if (!ParseHexBytes(data.substr(7), bytes)) {
                return fail(number, "bad hex data");
            }
            // "hex(" fills positions 0 to 3, so position 4 holds the type digit.
            value.kind = data[4] == '2' ? StoreValueKind::ExpandText : StoreValueKind::Text;
            // The header decides how the bytes are read: UTF-16 units in a version 5 file, 8-bit
            // text in a REGEDIT4 one.
            if (!TextFromBytes(bytes, version5, value.text)) {
                return fail(number, "not valid UTF-16 (a lone surrogate) in the hex data");
            }
        } else if (data == "-") {
            return fail(number, "value removal is not supported");
        } else {
            // Only the part up to the colon is shown, such as "hex(7):", not the data. Without a
            // colon, npos + 1 wraps to 0 and nothing is added.
            return fail(number, "value of an unknown type: " + data.substr(0, data.find(':') + 1));
        }
        result.keys.back().values.push_back(value);
    }
    result.ok = true;
    return result;
}

// Merges the list into the store: keys are created and values written, but nothing is removed, so
// entries the list does not name are not touched here.
bool ImportRegKeys(const std::vector<RegKey>& keys) {
    StoreTransaction transaction;
    for (const RegKey& key : keys) {
        if (key.path.empty()) {
            // The root itself always exists; a value on it still needs the store file.
            for (const StoreValue& value : key.values) {
                WriteStoreValue("", value, false);
            }
            continue;
        }
        // Done even for a key without values, so that empty keys of the export come back too.
        CreateStoreKey(key.path);
        for (const StoreValue& value : key.values) {
            WriteStoreValue(key.path, value, false);
        }
    }
    FlushStoreKey("");
    // All the writes above belong to this one transaction, so its commit gives the result for the
    // whole list.
    return transaction.Commit();
}
