#pragma once
// The program's command line: "popup" shows the main window at start,
// "logfile <name>" switches the diagnostic log on, "new" empties it first.

#include "store/DiagnosticLog.h"

#include <string>
#include <vector>

class CommandLineOptions {
public:
    // "--help" and "--version" (also "-help", "/help", "-h", "-?", "/?",
    // "-version", "/version", in any letter case) print and end the run
    // before anything else happens; the first one given counts. A bare "/h"
    // is left alone: it may be a log file's path.
    enum class InfoRequest { None, Help, Version };
    static InfoRequest FindInfoRequest(const std::vector<std::string>& arguments);

    // Parses every parameter in order. argv[0] is not a parameter.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    // One parameter with its flag marker ("-" or "/") already removed.
    void ParseParam(const std::string& param, bool flag);

    // Splits a raw parameter into its text and flag marker. "-x" is always a
    // flag; "/x" only when x is one of our flags, because on this system a
    // leading slash is first of all an absolute path ("-logfile /tmp/d.log").
    static void SplitParam(const std::string& raw, std::string& param, bool& flag);

    bool Popup() const { return m_popup; }
    bool ExpectingLogName() const { return m_expectingLogName; }
    bool LogEnabled() const { return m_log.IsEnabled(); }
    bool TruncateLog() const { return m_truncateLog; }
    const std::string& LogFileName() const { return m_log.FileName(); }
    const DiagnosticLog& Log() const { return m_log; }

    // Where a bare log file name is placed (the program's own file by default).
    void SetProgramPath(std::string path) { m_programPath = std::move(path); }

private:
    bool m_popup = false;
    bool m_expectingLogName = false;
    bool m_truncateLog = false;
    std::string m_programPath = DiagnosticLog::ProgramFilePath();
    DiagnosticLog m_log;
};
