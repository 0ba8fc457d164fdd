#include "Windows1251.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Bytes of the UTF-8 sequence at `text` that iconv refused: a lead byte and
// its continuation bytes, or a single stray byte.
size_t RefusedSequenceLength(const char* text, size_t left) {
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    size_t taken = 1;
    while (taken < length && taken < left && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) {
        ++taken;
    }
    return taken;
}

// Without a converter only ASCII survives.
std::string EncodeAsciiOnly(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out += utf8[i++];
        } else {
            out += '?';
            i += RefusedSequenceLength(utf8.data() + i, utf8.size() - i);
        }
    }
    return out;
}

class Converter {
public:
    Converter() : m_handle(iconv_open("WINDOWS-1251", "UTF-8")) {}
    ~Converter() {
        if (IsOpen()) {
            iconv_close(m_handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool IsOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

} // namespace

std::string EncodeWindows1251(const std::string& utf8) {
    Converter converter;
    if (!converter.IsOpen()) {
        return EncodeAsciiOnly(utf8);
    }
    // Every character becomes at most one byte.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* next = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter.Handle(), &in, &inLeft, &next, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            break;
        }
        // A character the code page lacks, or a broken sequence: one "?" for it.
        *next++ = '?';
        --outLeft;
        const size_t skip = RefusedSequenceLength(in, inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.resize(out.size() - outLeft);
    return out;
}
