/*
 * Gives tests a process-wide time zone, a scratch folder that lives as long as its TempDir object,
 * local time values and raw file contents.
 */
#include "support/TestSupport.h"

#include "model/TimeText.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

void SetTestTimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dayledger-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern names the real folder only once this
    // call has succeeded.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

long long LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return MakeTimeValue(year, month, day, hour, minute, second);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
