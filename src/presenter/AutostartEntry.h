#pragma once
// The program's entry in the desktop's autostart folder: where it lives, what
// it says, and whether the session will start the program from it. The entry
// itself is the only record of the choice; nothing about it is kept in the store.

#include <optional>
#include <string>

// The file operations the entry needs, so that tests can stand in for the disk.
class IAutostartFiles {
public:
    virtual ~IAutostartFiles() = default;

    // The whole file; nullopt when it cannot be read (a missing file included).
    virtual std::optional<std::string> Read(const std::string& path) const = 0;
    // Replaces the file with `bytes` in one step (a reader sees the old file or
    // the new one), creating its folder when missing. 0, or the errno of the failure.
    virtual int WriteWhole(const std::string& path, const std::string& bytes) = 0;
    // Removes the file; one that is already gone is no failure. 0, or the errno.
    virtual int Remove(const std::string& path) = 0;
};

// The user's autostart folder: $XDG_CONFIG_HOME/autostart, or ~/.config/autostart
// when XDG_CONFIG_HOME is unset, empty or not an absolute path (as the base
// directory rules say). Either argument may be null.
std::string AutostartFolder(const char* xdgConfigHome, const char* home);

// One argument of an Exec line, quoted and escaped so that a desktop session
// hands exactly `argument` to the program.
std::string DesktopExecArgument(const std::string& argument);

// True when a desktop entry's text starts a program at login: its
// [Desktop Entry] group does not say Hidden=true.
bool DesktopEntryStarts(const std::string& text);

class AutostartEntry {
public:
    // `program`: the program file the session is to start (without arguments,
    // so the program goes straight to the tray).
    AutostartEntry(IAutostartFiles& files, const std::string& folder, std::string program);

    const std::string& Path() const { return m_path; }
    // The entry is there and the session will start the program from it.
    bool IsOn() const;
    // Writes the entry (on) or removes it (off). 0, or the errno of the failure.
    int Set(bool on);
    // The text of the entry written for `program`.
    static std::string Text(const std::string& program);

private:
    IAutostartFiles& m_files;
    std::string m_path;
    std::string m_program;
};
