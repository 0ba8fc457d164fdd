#pragma once
// The optional diagnostic log file asked for on the command line: every start
// marks itself in it. The file is opened and closed for every write.

#include <string>

class DiagnosticLog {
public:
    // Switches logging on for `name`. A name with neither "/", "\\" nor ":" is
    // taken relative to the folder of `programPath` (by default the running
    // program's own file). `truncate` empties the file first. Writes the
    // separator and the start text; false (logging off) when the file cannot be opened.
    bool SwitchOn(const std::string& name, bool truncate, const std::string& programPath = ProgramFilePath());
    void SwitchOff() { m_enabled = false; }

    // Appends the text with every line feed written as carriage return + line
    // feed; true when anything was written.
    bool WriteLog(const std::string& text) const;

    bool IsEnabled() const { return m_enabled; }
    const std::string& FileName() const { return m_fileName; }

    // Full path of the running program (from /proc/self/exe); empty when unknown.
    static std::string ProgramFilePath();

private:
    bool m_enabled = false;
    std::string m_fileName;
};
