/*
 * Turns logging on for a chosen file and appends text to it. SwitchOn resolves the path, opens the
 * file once to create or empty it, and then writes the start lines through WriteLog, which refuses
 * to write until m_enabled is set.
 */
#include "store/DiagnosticLog.h"

#include <cstdio>
#include <unistd.h>

std::string DiagnosticLog::ProgramFilePath() {
    char buffer[4096];
    ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (size <= 0) {
        return {};
    }
    // readlink adds no terminating zero, so the string is built from the returned size.
    return std::string(buffer, static_cast<size_t>(size));
}

bool DiagnosticLog::SwitchOn(const std::string& name, bool truncate, const std::string& programPath) {
    m_enabled = false;
    m_fileName = name;
    if (name.find_first_of("/\\:") == std::string::npos) {
        size_t slash = programPath.find_last_of('/');
        if (slash == std::string::npos) {
            return false;
        }
        std::string folder = programPath.substr(0, slash + 1);
        // A folder such as "/" or "a/" is too short and leaves logging off.
        if (folder.size() < 3) {
            return false;
        }
        m_fileName = folder + name;
    }
    std::FILE* file = std::fopen(m_fileName.c_str(), truncate ? "w" : "a");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    m_enabled = true;
    WriteLog(std::string(80, '=') + "\n\r\n\r");
    WriteLog("Program Started and LogFile Created");
    return true;
}

bool DiagnosticLog::WriteLog(const std::string& text) const {
    if (!m_enabled) {
        return false;
    }
    std::FILE* file = std::fopen(m_fileName.c_str(), "ab");
    if (file == nullptr) {
        return false;
    }
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n') {
            bytes.push_back('\r');
        }
        bytes.push_back(c);
    }
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    bool closed = std::fclose(file) == 0;
    // Empty text gives false, since no byte is written.
    return written > 0 && closed;
}
