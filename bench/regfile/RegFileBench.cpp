// Export reader speed against the length of one logical line: a long value
// name followed by a hex value wrapped over many lines, both growing together.
// Reading must stay linear: the time per megabyte should not grow with the size.
#include "tools/RegFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

std::string MakeFile(size_t lines) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\K]\r\n\"";
    while (text.size() < lines * 8) {
        text += "=he";
    }
    text += "\"=hex(2):";
    for (size_t i = 0; i < lines; ++i) {
        text += "41,00,\\\r\n  ";
    }
    text += "00,00\r\n";
    return Utf16Le(text);
}

} // namespace

int main() {
    std::printf("%10s %10s %12s %12s\n", "lines", "MB", "median ms", "ms per MB");
    for (size_t lines = 25000; lines <= 400000; lines *= 2) {
        const std::string file = MakeFile(lines);
        std::vector<double> times;
        for (int run = 0; run < 7; ++run) {
            const auto start = std::chrono::steady_clock::now();
            const RegParseResult parsed = ParseRegFile(file);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (!parsed.ok) {
                std::fprintf(stderr, "line %d: %s\n", parsed.line, parsed.error.c_str());
                return 1;
            }
        }
        std::sort(times.begin(), times.end());
        const double megabytes = static_cast<double>(file.size()) / (1 << 20);
        std::printf("%10zu %10.1f %12.1f %12.1f\n", lines, megabytes, times[3], times[3] / megabytes);
    }
    return 0;
}
