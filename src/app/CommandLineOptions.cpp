/*
 * Reads the argument list twice over: FindInfoRequest looks for a help or version request in the
 * raw arguments, and ParseCommandLine sends them one by one through SplitParam to ParseParam.
 * ParseParam keeps what it has seen in members, so order counts: a plain word is taken as a log
 * name after the logfile flag and ignored before it.
 */
#include "app/CommandLineOptions.h"

#include <strings.h>

namespace {

bool IsFlag(const std::string& text, const char* name) {
    return strcasecmp(text.c_str(), name) == 0;
}

bool IsKnownFlag(const std::string& text) {
    return IsFlag(text, "popup") || IsFlag(text, "logfile") || IsFlag(text, "new");
}

} // namespace

CommandLineOptions::InfoRequest
CommandLineOptions::FindInfoRequest(const std::vector<std::string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& raw = arguments[i];
        if (raw.size() < 2 || (raw[0] != '-' && raw[0] != '/')) {
            continue;
        }
        // One or two dashes, or a slash.
        const std::string name = raw.substr(raw.size() > 2 && raw[0] == '-' && raw[1] == '-' ? 2 : 1);
        if (IsFlag(name, "help") || name == "?" || (raw[0] == '-' && IsFlag(name, "h"))) {
            return InfoRequest::Help;
        }
        if (IsFlag(name, "version")) {
            return InfoRequest::Version;
        }
    }
    return InfoRequest::None;
}

void CommandLineOptions::SplitParam(const std::string& raw, std::string& param, bool& flag) {
    flag = false;
    param = raw;
    // A lone "-" or "/" stays plain text. "/new" becomes the flag "new", while "/tmp/d.log" keeps
    // its slash and can serve as a log name.
    if (raw.size() > 1 && raw[0] == '-') {
        flag = true;
        param = raw.substr(1);
    } else if (raw.size() > 1 && raw[0] == '/' && IsKnownFlag(raw.substr(1))) {
        flag = true;
        param = raw.substr(1);
    }
}

void CommandLineOptions::ParseCommandLine(const std::vector<std::string>& arguments) {
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string param;
        bool flag = false;
        SplitParam(arguments[i], param, flag);
        ParseParam(param, flag);
    }
}

void CommandLineOptions::ParseParam(const std::string& param, bool flag) {
    if (flag) {
        if (IsFlag(param, "popup")) {
            m_popup = true;
        } else if (IsFlag(param, "logfile")) {
            // Stays set from here on: in "-logfile a.log -new b.log" both names reach SwitchOn,
            // the first with m_truncateLog false and the second with it true.
            m_expectingLogName = true;
            m_log.SwitchOff();
        } else if (IsFlag(param, "new")) {
            m_truncateLog = true;
        }
        return;
    }
    if (m_expectingLogName) {
        // Each name repeats the whole opening; "new" counts only when it came before.
        m_log.SwitchOn(param, m_truncateLog, m_programPath);
    }
}
