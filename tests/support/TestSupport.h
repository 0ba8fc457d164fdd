#pragma once
// Shared test helpers: every test owns its world (time zone, temp folder).

#include <string>

// Sets TZ for this process (and calls tzset). The test main sets Europe/Berlin,
// a zone with daylight saving, before any test runs.
void SetTestTimeZone(const char* zone);

// A fresh folder under $TMPDIR, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The whole file as bytes (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);

// Local time value from fields, daylight saving decided by the C library.
long long LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
