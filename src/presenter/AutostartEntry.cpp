/*
 * Builds the text of the program's desktop file, writes or removes it through the injected file
 * operations, and reads it back to tell whether the session would start the program. Nothing read
 * is cached: path and program are fixed at construction, and each question goes to the file. The
 * program path passes through DesktopExecArgument before it enters the text, as a raw path with a
 * space would be read as two words.
 */
#include "presenter/AutostartEntry.h"

#include <cstring>
#include <sstream>

namespace {

constexpr char kEntryFile[] = "dayledger.desktop";

// Characters that make the desktop session read an Exec argument as more
// than a plain word.
constexpr char kReservedInExec[] = " \t\n\"'\\><~|&;$*?#()`";

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string AutostartFolder(const char* xdgConfigHome, const char* home) {
    std::string base;
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else {
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    // Trailing slashes go, so "/cfg/" gives "/cfg/autostart"; a base of "/" itself is kept.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/autostart";
}

std::string DesktopExecArgument(const std::string& argument) {
    std::string quoted;
    // An empty argument needs the quotes too, or it would vanish from the command line.
    const bool needsQuotes = argument.empty() || argument.find_first_of(kReservedInExec) != std::string::npos;
    if (needsQuotes) {
        quoted += '"';
    }
    for (const char c : argument) {
        if (needsQuotes && std::strchr("\"`$\\", c) != nullptr) {
            quoted += '\\';
        }
        if (c == '%') {
            quoted += '%'; // a lone % would start a field code
        }
        quoted += c;
    }
    if (needsQuotes) {
        quoted += '"';
    }
    // The Exec value is a string value as well: its backslashes and line
    // breaks are escaped once more for the file.
    std::string escaped;
    // With both passes, /opt/a$b first becomes "/opt/a\$b" with its quotes and then "/opt/a\\$b"
    // in the file; the session undoes them in the reverse order.
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

bool DesktopEntryStarts(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inMainGroup = false;
    bool hidden = false;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // Any other group header switches the flag off, so a Hidden key in a later group does
            // not count.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos) {
            continue;
        }
        if (Trimmed(line.substr(0, equals)) == "Hidden") {
            // The last Hidden line of the group wins, and a value other than exactly "true" leaves
            // the entry active.
            hidden = Trimmed(line.substr(equals + 1)) == "true";
        }
    }
    return !hidden;
}

AutostartEntry::AutostartEntry(IAutostartFiles& files, const std::string& folder, std::string program)
    : m_files(files), m_path(folder + "/" + kEntryFile), m_program(std::move(program)) {}

bool AutostartEntry::IsOn() const {
    const std::optional<std::string> text = m_files.Read(m_path);
    // A missing or unreadable file counts as off.
    return text.has_value() && DesktopEntryStarts(*text);
}

int AutostartEntry::Set(bool on) {
    return on ? m_files.WriteWhole(m_path, Text(m_program)) : m_files.Remove(m_path);
}

std::string AutostartEntry::Text(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Dayledger\n"
           "Comment=Work-time tracker, started in the tray with the desktop session\n"
           "Exec=" +
           DesktopExecArgument(program) +
           "\n"
           "Icon=dayledger\n"
           "Terminal=false\n"
           "StartupNotify=false\n";
}
