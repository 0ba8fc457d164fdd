// Start with the desktop session: where the entry goes, what it says, how its
// state is read back, and what the menu item and a first start do to it,
// over a fake disk and over a real temporary folder.

#include "presenter/AutostartCommand.h"
#include "presenter/AutostartFiles.h"
#include "support/FakeMessageBoxes.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFolder[] = "/home/u/.config/autostart";
// Has to stay kFolder plus the entry's file name, because the command tests look up the fake disk
// by this full path.
constexpr char kEntryPath[] = "/home/u/.config/autostart/dayledger.desktop";
constexpr char kProgram[] = "/usr/bin/dayledger";

// The disk as a map of files; a write or removal can be made to fail.
class FakeAutostartFiles : public IAutostartFiles {
public:
    // Does not look at failWith, so the state can still be read while writes fail. A missing file
    // gives no value, which differs from the empty text of an empty file.
    std::optional<std::string> Read(const std::string& path) const override {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    int WriteWhole(const std::string& path, const std::string& bytes) override {
        // Returns before the map is touched: a failed write leaves the old contents in place.
        if (failWith != 0) {
            return failWith;
        }
        files[path] = bytes;
        return 0;
    }
    int Remove(const std::string& path) override {
        if (failWith != 0) {
            return failWith;
        }
        // Erasing a path that is not in the map does nothing, so removing a missing file returns
        // 0, as the real files do in the tests below.
        files.erase(path);
        return 0;
    }

    std::map<std::string, std::string> files;
    // An errno value returned by each write and removal, or 0 for success. It stays set until a
    // test changes it.
    int failWith = 0;
};

// Looks for the key at the start of a line, so a commented-out key does not count, and returns the
// first match. The very first line has no line break before it and cannot match; in an entry that
// line is the group header.
std::string ValueOf(const std::string& text, const std::string& key) {
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) {
        return "<missing>";
    }
    // The 2 stands for the line break and the equals sign around the key. For Type found at
    // position 0 the value starts at 6. If no line break follows, the length becomes huge and
    // substr stops at the end of the text.
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

// Sets (or, with nullptr, unsets) one environment variable for a scope.
class ScopedEnv {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass literals. The old value is copied before setenv or unsetenv runs, since either may make
    // the pointer from getenv invalid.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was unset before is unset again, not left as an empty string.
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would put the old value back a second time, possibly after the variable has been set
    // anew.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class AutostartCommandTest : public ::testing::Test {
protected:
    // Gives a new command over the same fake disk and boxes, much like another run of the program.
    // What one command did can reach the next one through the files alone.
    AutostartCommand Command() {
        return AutostartCommand(AutostartEntry(m_files, kFolder, kProgram), m_boxes);
    }

    FakeAutostartFiles m_files;
    FakeMessageBoxes m_boxes;
};

} // namespace

TEST(AutostartFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* name;
        const char* xdgConfigHome;
        const char* home;
        std::string folder;
    };
    // A null pointer stands for an unset variable. An empty or relative value is treated in the
    // same way: the folder falls back to .config under the home folder. A trailing slash must not
    // be doubled.
    const Case cases[] = {
        {"XDG_CONFIG_HOME set", "/xdg/config", "/home/u", "/xdg/config/autostart"},
        {"trailing slash", "/xdg/config/", "/home/u", "/xdg/config/autostart"},
        {"unset", nullptr, "/home/u", "/home/u/.config/autostart"},
        {"empty", "", "/home/u", "/home/u/.config/autostart"},
        {"relative is ignored", "relative/config", "/home/u", "/home/u/.config/autostart"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AutostartFolder(c.xdgConfigHome, c.home), c.folder) << c.name;
    }
}

TEST(AutostartFolder, UserFolderReadsTheEnvironment) {
    const ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(UserAutostartFolder(), "/tmp/cfg/autostart");
    // Covers the value set above for the same variable. Objects are destroyed in reverse order, so
    // this one first brings back /tmp/cfg, and the first one then brings back what was there
    // before the test.
    const ScopedEnv relative("XDG_CONFIG_HOME", "cfg");
    const ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(UserAutostartFolder(), "/home/someone/.config/autostart");
}

TEST(DesktopExecArgument, QuotesAndEscapesAsTheDesktopEntryRulesSay) {
    struct Case {
        const char* name;
        std::string argument;
        std::string written; // as it stands in the file
    };
    // Two layers of escaping add up. Quoting puts one backslash before a dollar, backquote, double
    // quote or backslash; the file's string rules then double each backslash. So a dollar gets two
    // backslashes in the file, and one backslash becomes four. A percent sign is doubled but does
    // not call for quotes, while a single quote calls for quotes but is not escaped.
    const Case cases[] = {
        {"plain path", "/usr/bin/dayledger", "/usr/bin/dayledger"},
        {"space", "/home/a b/dayledger", "\"/home/a b/dayledger\""},
        {"dollar and backquote", "/opt/$x`y/dayledger", "\"/opt/\\\\$x\\\\`y/dayledger\""},
        {"double quote", "/opt/a\"b/dayledger", "\"/opt/a\\\\\"b/dayledger\""},
        {"backslash", "/opt/a\\b/dayledger", "\"/opt/a\\\\\\\\b/dayledger\""},
        {"percent is no field code", "/opt/100%/dayledger", "/opt/100%%/dayledger"},
        {"percent inside quotes", "/opt/100% a/dayledger", "\"/opt/100%% a/dayledger\""},
        {"single quote", "/opt/it's/dayledger", "\"/opt/it's/dayledger\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopExecArgument(c.argument), c.written) << c.name;
    }
}

TEST(DesktopEntryStarts, OnlyHiddenTrueInTheMainGroupTurnsItOff) {
    struct Case {
        const char* name;
        std::string text;
        bool starts;
    };
    // Ends with a line break inside the main group, so a line appended to it belongs to that group
    // unless a new header comes first.
    const std::string head = "[Desktop Entry]\nType=Application\nExec=dayledger\n";
    const Case cases[] = {
        {"the program's own entry", AutostartEntry::Text(kProgram), true},
        {"Hidden=true", head + "Hidden=true\n", false},
        {"spaces around =", head + "Hidden = true\n", false},
        {"CRLF line ends", "[Desktop Entry]\r\nHidden=true\r\n", false},
        {"Hidden=false", head + "Hidden=false\n", true},
        {"later value wins", head + "Hidden=true\nHidden=false\n", true},
        {"other group", head + "[Desktop Action New]\nHidden=true\n", true},
        {"comment", head + "#Hidden=true\n", true},
        {"localised key is another key", head + "Hidden[de]=true\n", true},
        {"empty file", "", true},
    };
    // An entry starts the program unless the last Hidden value in the main group is true. Without
    // that key, as in the empty text, the answer is therefore yes.
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntryStarts(c.text), c.starts) << c.name;
    }
}

TEST(AutostartEntryText, StartsTheProgramWithoutPopupAndValidates) {
    const std::string text = AutostartEntry::Text("/opt/my apps/dayledger");
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(ValueOf(text, "Type"), "Application");
    EXPECT_EQ(ValueOf(text, "Exec"), "\"/opt/my apps/dayledger\"");
    // The program started with the session must not be told to show itself, so the word may not
    // occur anywhere in the entry.
    EXPECT_EQ(text.find("popup"), std::string::npos);
    EXPECT_EQ(ValueOf(text, "Hidden"), "<missing>");
}

TEST_F(AutostartCommandTest, FirstStartWritesTheEntryALaterStartLeavesItAlone) {
    Command().OnProgramStart(true);
    ASSERT_EQ(m_files.files.count(kEntryPath), 1u);
    // The path has no special characters, so the Exec value equals it without quotes.
    EXPECT_EQ(ValueOf(m_files.files[kEntryPath], "Exec"), kProgram);
    EXPECT_TRUE(Command().IsOn());

    // Removed by hand: off, and a start with a store does not bring it back.
    m_files.files.clear();
    EXPECT_FALSE(Command().IsOn());
    // The argument says whether this is a first start. With false nothing is written, so a user's
    // removal of the entry lasts across later starts.
    Command().OnProgramStart(false);
    EXPECT_TRUE(m_files.files.empty());
    EXPECT_FALSE(Command().IsOn());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(AutostartCommandTest, MenuItemRemovesAndWritesTheEntry) {
    AutostartCommand command = Command();
    command.OnProgramStart(true);
    // Turning off deletes the file rather than writing Hidden=true into it, hence the count of 0.
    command.OnMenuItem(false);
    EXPECT_EQ(m_files.files.count(kEntryPath), 0u);
    EXPECT_FALSE(command.IsOn());
    command.OnMenuItem(true);
    EXPECT_EQ(m_files.files[kEntryPath], AutostartEntry::Text(kProgram));
    EXPECT_TRUE(command.IsOn());
    // Off when already off is no failure.
    command.OnMenuItem(false);
    command.OnMenuItem(false);
    EXPECT_FALSE(command.IsOn());
    EXPECT_TRUE(m_boxes.ShownBoxes().empty());
}

TEST_F(AutostartCommandTest, HiddenEntryReadsOffAndTurningOnReplacesIt) {
    m_files.files[kEntryPath] = "[Desktop Entry]\nType=Application\nExec=dayledger\nHidden=true\n";
    AutostartCommand command = Command();
    EXPECT_FALSE(command.IsOn());
    // The entry is written anew as a whole. Changing or adding single lines could leave the old
    // Hidden=true in force.
    command.OnMenuItem(true);
    EXPECT_TRUE(command.IsOn());
    EXPECT_EQ(ValueOf(m_files.files[kEntryPath], "Hidden"), "<missing>");
}

TEST_F(AutostartCommandTest, AFailureIsToldInTheLanguageOfTheRun) {
    struct Case {
        bool english;
        int error;
        bool on;
        std::string reason;
    };
    // The first three errors have wording of their own; ENOTDIR shows the general form with the
    // system's text in brackets. Both directions of the menu item occur, so writing and removing
    // both report their failure.
    const Case cases[] = {
        {true, EACCES, true, "Reason: no permission to access the file."},
        {true, ENOSPC, true, "Reason: the disk is full."},
        {true, EISDIR, false, "Reason: a folder or another object is in the file's place."},
        {true, ENOTDIR, true, "Reason: an error (Not a directory)."},
        {false, EACCES, false, "Причина: нет прав на доступ к файлу."},
    };
    for (const Case& c : cases) {
        const ScopedLanguage language(c.english);
        // The boxes are shared by the rows, so they are cleared for the count of exactly one box
        // to hold in each row.
        m_boxes.Clear();
        m_files.failWith = c.error;
        Command().OnMenuItem(c.on);
        ASSERT_EQ(m_boxes.ShownBoxes().size(), 1u) << c.reason;
        const std::string& text = m_boxes.ShownBoxes()[0].text;
        EXPECT_NE(text.find(kEntryPath), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(c.english ? "desktop session" : "рабочим столом"), std::string::npos) << text;
        EXPECT_EQ(m_boxes.ShownBoxes()[0].icon, MessageIcon::Exclamation);
    }
    // A failed first start is told too.
    m_boxes.Clear();
    // failWith still holds the EACCES of the last row, so this write fails too. A first start
    // reports it with one box, although the user pressed nothing.
    Command().OnProgramStart(true);
    EXPECT_EQ(m_boxes.ShownBoxes().size(), 1u);
}

TEST(AutostartProgram, IsTheRunningProgramFileByItsFullPath) {
    // Linux adds the word deleted in brackets to the path of a running program whose file was
    // removed or replaced. Left in, it would give an entry that points to a file that does not
    // exist.
    EXPECT_EQ(AutostartProgram("/usr/bin/dayledger"), "/usr/bin/dayledger");
    // Replaced by an upgrade while it ran: the new file under the old name.
    EXPECT_EQ(AutostartProgram("/usr/bin/dayledger (deleted)"), "/usr/bin/dayledger");
    // Unknown: the installed program by its name on PATH.
    EXPECT_EQ(AutostartProgram(""), "dayledger");
}

TEST(AutostartFiles, WritesWholeCreatesTheFolderAndRemoves) {
    TempDir dir;
    AutostartFiles files;
    // Two levels deep, and neither folder exists yet: the state must read as off without an error,
    // and turning on has to create both.
    const std::string folder = dir.File("config/autostart");
    AutostartEntry entry(files, folder, kProgram);
    EXPECT_FALSE(entry.IsOn());

    ASSERT_EQ(entry.Set(true), 0);
    EXPECT_EQ(ReadFileBytes(entry.Path()), AutostartEntry::Text(kProgram));
    struct stat info {};
    ASSERT_EQ(::stat(entry.Path().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode holds besides the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_TRUE(entry.IsOn());

    // A Hidden=true entry is replaced whole, and no temporary file is left.
    { std::ofstream(entry.Path()) << "[Desktop Entry]\nHidden=true\n"; }
    // The inner block above has closed the stream by now, so the text is on the disk before it is
    // read back.
    EXPECT_FALSE(entry.IsOn());
    ASSERT_EQ(entry.Set(true), 0);
    EXPECT_TRUE(entry.IsOn());
    EXPECT_EQ(ReadFileBytes(entry.Path()), AutostartEntry::Text(kProgram));

    ASSERT_EQ(entry.Set(false), 0);
    EXPECT_NE(::access(entry.Path().c_str(), F_OK), 0);
    // The file is already gone; turning off again still counts as success.
    EXPECT_EQ(entry.Set(false), 0);
    // rmdir succeeds on an empty folder alone, so this finds any leftover file whatever its name.
    ASSERT_EQ(::rmdir(folder.c_str()), 0) << "a temporary file was left in the folder";
}

TEST(AutostartFiles, WhatIsInTheWayIsAFailureNotSilence) {
    TempDir dir;
    AutostartFiles files;
    // A folder in the entry's place.
    ASSERT_EQ(::mkdir(dir.File("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("a/dayledger.desktop").c_str(), 0755), 0);
    AutostartEntry blockedEntry(files, dir.File("a"), kProgram);
    // Both directions report the folder as EISDIR. It is neither replaced nor removed, and it does
    // not read as an entry that is on.
    EXPECT_EQ(blockedEntry.Set(true), EISDIR);
    EXPECT_EQ(blockedEntry.Set(false), EISDIR);
    EXPECT_FALSE(blockedEntry.IsOn());
    // A file in the folder's place.
    { std::ofstream(dir.File("b")) << "x"; }
    AutostartEntry blockedFolder(files, dir.File("b/autostart"), kProgram);
    // The parent b is an ordinary file, so the folder below it cannot be made. The error from that
    // step has to reach the caller.
    EXPECT_EQ(blockedFolder.Set(true), ENOTDIR);
    EXPECT_FALSE(blockedFolder.IsOn());
}

TEST(AutostartFiles, FirstStartIsAMissingStore) {
    TempDir dir;
    EXPECT_TRUE(IsFirstStart(dir.File("store.sqlite3")));
    { std::ofstream(dir.File("store.sqlite3")) << ""; }
    // The store exists with zero bytes. Existence decides, not size or content.
    EXPECT_FALSE(IsFirstStart(dir.File("store.sqlite3")));
    // A dangling link is something in the store's place, not a first start.
    ASSERT_EQ(::symlink("gone", dir.File("link.sqlite3").c_str()), 0);
    // A check that follows links would find no target here and take the store for missing, so the
    // link itself has to be looked at.
    EXPECT_FALSE(IsFirstStart(dir.File("link.sqlite3")));
}

TEST(AutostartFiles, WrittenEntryPassesDesktopFileValidate) {
#ifndef DESKTOP_FILE_VALIDATE
    GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
#else
    TempDir dir;
    AutostartFiles files;
    // The second path brings a space, a dollar and a percent sign, so the quoting rules are tried
    // against the real tool as well as against the expected texts above.
    for (const char* program : {kProgram, "/opt/my apps/$dayledger%"}) {
        AutostartEntry entry(files, dir.File("autostart"), program);
        ASSERT_EQ(entry.Set(true), 0);
        // popen reads standard output alone, so the error stream is joined to it. The quotes keep
        // the entry's path in one piece for the shell.
        const std::string command = std::string(DESKTOP_FILE_VALIDATE) + " '" + entry.Path() + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        // Reads to the end before pclose, so the tool cannot block on a full pipe and its whole
        // output is at hand for the failure message.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        EXPECT_EQ(::pclose(pipe), 0) << program << ": " << output;
        // A status of 0 is not enough: the tool may warn and still succeed, and a warning also
        // fails the test.
        EXPECT_EQ(output, "") << program;
    }
#endif
}
