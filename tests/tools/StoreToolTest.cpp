// Runs the built dayledger-store against a store written by the record functions,
// and the export file reader on its own.
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/TestSupport.h"
#include "tools/RegFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The stream is a temporary that closes at the end of the statement, so the file is complete when
// the function returns. Binary mode keeps zero bytes and CR LF as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file as UTF-8 text (the exports are UTF-16LE with a byte-order mark).
std::string Utf16ToAscii(const std::string& bytes) {
    // Reading starts after the two bytes of the mark and yields one character per 16-bit unit, so
    // a position in the result counts units. A unit with a non-zero high byte becomes '?': FF FE
    // 41 00 1F 04 gives "A?".
    std::string out;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    }
    return out;
}

// Each byte gets a zero high byte, which is right for ASCII only. An embedded '\0' turns into a
// whole zero unit, which some malformed rows below depend on. The result starts with the
// byte-order mark, so callers that join pieces cut it off with substr(2).
std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// An exit code of -1 covers a tool that could not be started and one ended by a signal; a normal
// end gives 0 to 255.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class StoreToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseStore();
        m_store = m_dir.File("store.sqlite3");
        // The record functions in this process and the tool, which inherits the environment, both
        // find the store through this variable, so a test can write with one and read with the
        // other.
        setenv("DAYLEDGER_STORE", m_store.c_str(), 1);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the store is closed by the time m_dir goes
        // away.
        CloseStore();
        unsetenv("DAYLEDGER_STORE");
    }

    // `prefix` runs the tool through another program (setpriv for another user).
    ToolRun Run(std::vector<std::string> args, const std::vector<std::string>& prefix = {}) {
        CloseStore(); // the tool is another process; let it find the file as it is
        // Two insertions at the front give the order prefix, tool, arguments. The pointers are
        // collected only afterwards, because inserting can move the strings they point into.
        args.insert(args.begin(), DAYLEDGER_STORE_TOOL);
        args.insert(args.begin(), prefix.begin(), prefix.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::string outFile = m_dir.File("out.txt");
        std::string errFile = m_dir.File("err.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to files instead of pipes, so the tool can write any amount while waitpid
        // blocks. The child opens them before it executes anything, hence still as the test's own
        // user even when setpriv then changes it. O_TRUNC keeps the output of an earlier run out
        // of this one.
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ToolRun run;
        pid_t pid = -1;
        // The variant with a PATH search, which a prefix given as plain "setpriv" needs. Passing
        // environ hands over the DAYLEDGER_STORE value that is set at this moment.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadFileBytes(outFile);
        run.err = ReadFileBytes(errFile);
        return run;
    }

    // The sample values hold what an export has to escape or encode: quotes, backslashes, a line
    // break, Cyrillic, a negative number, an empty text and an expandable one. The two day entries
    // fall on one date, 15 April 2010, and later tests count on that.
    void WriteRecords() {
        SaveTaskList({Task(0, "id7", "Проект \"Альфа\"", "c:\\path", kTaskOutOfWorkplace, 0)}, true);
        SaveViewedDayLog({Task(0, "", "Coding", "line 1\r\nline 2", kTaskWork, LocalTime(2010, 4, 15, 9, 5)),
                          Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 4, 15, 18, 0))},
                         true);
        WriteStoreNumber("Window", "WndL", -8, false);
        WriteStoreText("Report", "WorkerName", "", false);
        WriteStoreValue("Report", StoreValue{"Folder", StoreValueKind::ExpandText, 0, "%HOME%\\Отчёты"},
                        false);
    }

    TempDir m_dir;
    std::string m_store;
};

} // namespace

TEST_F(StoreToolTest, InspectsAndEditsTheStore) {
    WriteRecords();
    ToolRun root = Run({"list"});
    EXPECT_EQ(root.exitCode, 0);
    EXPECT_EQ(root.out, "[Report]\n[TaskList]\n[Window]\n[WorkDone]\n");

    ToolRun task = Run({"list", "TaskList\\Task0"});
    // Listed texts are quoted and escaped, so the stored c:\path appears as "c:\\path". The `get`
    // command below prints the same kind of text raw.
    EXPECT_EQ(task.out,
              "Name = \"Проект \\\"Альфа\\\"\"\nId = \"id7\"\nRemarks = \"c:\\\\path\"\nType = 3\n");
    EXPECT_EQ(Run({"list", "Report"}).out, "WorkerName = \"\"\nFolder = \"%HOME%\\\\Отчёты\" (expandable)\n");

    EXPECT_EQ(Run({"get", "Window", "WndL"}).out, "-8\n");
    // Key and value names are found regardless of case: this reaches the value Name of
    // TaskList\Task0.
    EXPECT_EQ(Run({"get", "tasklist\\TASK0", "name"}).out, "Проект \"Альфа\"\n");
    ToolRun missing = Run({"get", "Window", "WndT"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("WndT"), std::string::npos);

    EXPECT_EQ(Run({"set", "Special", "AllowEditAnyDay", "--number", "1"}).exitCode, 0);
    EXPECT_EQ(ReadStoreNumber("Special", "AllowEditAnyDay", 0), 1);
    EXPECT_EQ(Run({"set", "Report", "WorkerName", "--text", "Сидоров"}).exitCode, 0);
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Сидоров");
    EXPECT_EQ(Run({"set", "Window", "WndT", "--number", "0xfffffff8"}).exitCode, 0);
    // The hexadecimal form is taken as a 32-bit pattern and read back signed: 4294967288 -
    // 4294967296 = -8.
    EXPECT_EQ(ReadStoreNumber("Window", "WndT", 0), -8);
    // Trailing letters, no digits at all, and 2^32, which is one more than 32 bits can hold.
    for (const char* bad : {"12x", "", "4294967296"}) {
        ToolRun run = Run({"set", "Window", "WndR", "--number", bad});
        EXPECT_NE(run.exitCode, 0) << bad;
        EXPECT_FALSE(run.err.empty());
    }
    // 77 is the default handed in, so getting it back shows that none of the refused numbers was
    // stored.
    EXPECT_EQ(ReadStoreNumber("Window", "WndR", 77), 77);
    // A leading zero is decimal, not octal.
    EXPECT_EQ(Run({"set", "Window", "WndB", "--number", "010"}).exitCode, 0);
    // Octal reading would have given 8.
    EXPECT_EQ(ReadStoreNumber("Window", "WndB", 0), 10);
    // Texts are UTF-8; other bytes would not survive an export.
    ToolRun latin1 = Run({"set", "Report", "WorkerName", "--text", "Ren\xe9"});
    // The byte E9 opens a three-byte sequence in UTF-8, and nothing follows it here, so the text
    // is not valid.
    EXPECT_NE(latin1.exitCode, 0);
    EXPECT_NE(latin1.err.find("UTF-8"), std::string::npos);
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Сидоров");
    // The same rule holds for value names and key names. The listing afterwards shows that the
    // refused call did not leave an empty key behind.
    EXPECT_NE(Run({"set", "Report", "Worker\xe9", "--text", "x"}).exitCode, 0);
    EXPECT_NE(Run({"set", "Rep\xe9", "Worker", "--text", "x"}).exitCode, 0);
    EXPECT_FALSE(ListStoreKey("Rep\xe9"));

    EXPECT_EQ(Run({"delete", "Window", "WndL"}).exitCode, 0);
    EXPECT_EQ(ReadStoreNumber("Window", "WndL", 77), 77);
    // With a key alone, delete takes the key and what lies below it; the parent WorkDone has to
    // survive.
    EXPECT_EQ(Run({"delete", "WorkDone\\2010"}).exitCode, 0);
    EXPECT_FALSE(ListStoreKey("WorkDone\\2010"));
    EXPECT_TRUE(ListStoreKey("WorkDone"));
    EXPECT_NE(Run({"delete", "NoSuchKey"}).exitCode, 0);
    EXPECT_NE(Run({"frobnicate"}).exitCode, 0);
}

TEST_F(StoreToolTest, ExportImportExportGivesTheSameFile) {
    WriteRecords();
    // Names an import can make: line breaks, quotes and backslashes must come back as they were.
    WriteStoreText("Odd", "two\r\nlines", "a", false);
    WriteStoreText("Odd", "quote \" and back\\slash", "ends with a backslash\\", false);
    std::string first = m_dir.File("first.reg");
    ASSERT_EQ(Run({"export", first}).exitCode, 0);
    std::string firstBytes = ReadFileBytes(first);
    ASSERT_GT(firstBytes.size(), 2u);
    EXPECT_EQ(firstBytes.substr(0, 2), "\xFF\xFE");
    // Finding the text at position 0 means that the header, a blank line and the root key open the
    // file with nothing before them.
    EXPECT_EQ(Utf16ToAscii(firstBytes)
                  .find("Windows Registry Editor Version 5.00\r\n\r\n"
                        "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger]\r\n\r\n"),
              0u);

    // From here on the variable names a store that has not been written yet, so whatever the
    // second export contains must have come through the import. Run closes the connection, and the
    // reads further down go to this store as well.
    setenv("DAYLEDGER_STORE", m_dir.File("empty.sqlite3").c_str(), 1);
    ASSERT_EQ(Run({"import", first}).exitCode, 0);
    std::string second = m_dir.File("second.reg");
    ASSERT_EQ(Run({"export", second}).exitCode, 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
    EXPECT_TRUE(ReadFileBytes(second) == firstBytes) << "the second export differs";

    // The imported store reads like the original.
    WorkLog day;
    LoadDayLog(LocalTime(2010, 4, 15), day);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_EQ(day[0].m_comments, "line 1\r\nline 2");
    EXPECT_EQ(ReadStoreValue("Report", "Folder")->kind, StoreValueKind::ExpandText);
    EXPECT_EQ(ReadStoreText("Odd", "two\r\nlines", ""), "a");
    EXPECT_EQ(ReadStoreText("Odd", "quote \" and back\\slash", ""), "ends with a backslash\\");

    std::string sub = m_dir.File("sub.reg");
    ASSERT_EQ(Run({"export", sub, "WorkDone\\2010\\04"}).exitCode, 0);
    std::string subText = Utf16ToAscii(ReadFileBytes(sub));
    // The header line has 36 characters and the two line breaks after it 4, so at position 40 the
    // chosen key is the first section. No section for a parent key may come before it.
    EXPECT_EQ(subText.find("[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\WorkDone\\2010\\04]\r\n\r\n"),
              std::string(40, ' ').size());
    EXPECT_EQ(subText.find("TaskList"), std::string::npos);
    EXPECT_NE(Run({"export", sub, "NoSuchKey"}).exitCode, 0);
}

TEST_F(StoreToolTest, ImportsTheRegistryEditorsExports) {
    ASSERT_EQ(Run({"import", std::string(FIXTURES) + "/wine-export.reg"}).exitCode, 0);
    EXPECT_EQ(ReadStoreNumber("Window", "WndL", 0), -8);
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Иванов \"Ваня\" И.");
    EXPECT_EQ(ReadStoreText("Report", "Folder", ""), "\\\\server\\share\\Отчёты");
    // The value exists and is empty. "default" would come back only if it were missing, so an
    // import must not drop empty texts.
    EXPECT_EQ(ReadStoreText("Report", "Empty", "default"), "");
    EXPECT_EQ(ReadStoreText("Special", "Path", ""),
              "%USERPROFILE%\\Reports and a long tail to wrap the hex lines of the export");
    EXPECT_EQ(ReadStoreText("TaskList\\Task0", "Name", ""), "Проект Альфа");
    EXPECT_EQ(ReadStoreNumber("WorkDone\\2010\\04\\15\\Task0", "From_Year", 0), 2010);
    EXPECT_TRUE(ListStoreKey("WorkDone\\2010\\04\\15"));

    // Our export of the same tree is the editor's file, byte for byte, but for the root's spelling.
    std::string ours = m_dir.File("ours.reg");
    ASSERT_EQ(Run({"export", ours}).exitCode, 0);
    std::string wine = ReadFileBytes(std::string(FIXTURES) + "/wine-export.reg");
    std::string expected;
    // Without the mark, which belongs only at the start of a file, these bytes can be matched in
    // the middle of one.
    const std::string from = Utf16Le("\\Software\\").substr(2);
    const std::string to = Utf16Le("\\SOFTWARE\\").substr(2);
    for (size_t pos = 0;;) {
        size_t hit = wine.find(from, pos);
        expected += wine.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (hit == std::string::npos) {
            break;
        }
        expected += to;
        pos = hit + from.size();
    }
    EXPECT_TRUE(ReadFileBytes(ours) == expected) << "export differs from the registry editor's";

    ASSERT_EQ(Run({"import", std::string(FIXTURES) + "/wine-long-names.reg"}).exitCode, 0);
    // An empty value name addresses the default value of a key, which a .reg file writes as @.
    EXPECT_EQ(ReadStoreText("Long", "", ""), "default value");
    EXPECT_EQ(ReadStoreText("Long", "Очень длинное имя значения для проверки", ""), "abc");

    ASSERT_EQ(Run({"import", std::string(FIXTURES) + "/regedit4-cp1251.reg"}).exitCode, 0);
    // This import goes on top of the earlier ones, so it also shows that a value already present
    // is overwritten.
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Петров П.");
    // The text ends in a backslash and the letter r, not in a carriage return.
    EXPECT_EQ(ReadStoreText("Report", "Folder", ""), "%TEMP%\\r");
    // The default passed is 1, so the 0 can only come from the file.
    EXPECT_EQ(ReadStoreNumber("Options", "FlushReg", 1), 0);
}

TEST_F(StoreToolTest, MalformedImportChangesNothingAndNamesFileAndLine) {
    WriteRecords();
    std::string before = m_dir.File("before.reg");
    ASSERT_EQ(Run({"export", before}).exitCode, 0);
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\Options]\r\n"
                             "\"FlushReg\"=dword:00000000\r\n";
    struct Row {
        const char* label;
        std::string bytes;
        int line;
    };
    const Row rows[] = {
        {"bad header", Utf16Le("Windows Registry Editor Version 4.00\r\n"), 1},
        {"version 5 in 8-bit text", head, 1},
        {"key outside the root", Utf16Le(head + "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\r\n\"A\"=\"b\"\r\n"),
         5},
        {"root name prefix only", Utf16Le(head + "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\DayledgerX]\r\n"),
         5},
        {"unknown value type", Utf16Le(head + "\"Multi\"=hex(7):41,00,00,00\r\n"), 5},
        {"bad line", Utf16Le(head + "FlushReg=1\r\n"), 5},
        {"bad dword", Utf16Le(head + "\"X\"=dword:1234567890\r\n"), 5},
        {"unterminated text", Utf16Le(head + "\"X\"=\"abc\r\n"), 5},
        {"bad hex after a continuation",
         Utf16Le(head + "\"Path\"=hex(2):41,00,\\\r\n  42,zz\r\n\"Y\"=dword:1\r\n"), 5},
        {"line after a continued value", Utf16Le(head + "\"Path\"=hex(2):41,00,\\\r\n  00,00\r\nbad\r\n"), 7},
        {"zero escape in a value name", Utf16Le(head + "\"Flush\\0Reg\"=dword:1\r\n"), 5},
        {"zero unit in a value name", Utf16Le(head + "\"Flush" + '\0' + "Reg\"=dword:1\r\n"), 5},
        {"zero unit between two lines", Utf16Le(head + "\"A\"=dword:1\r\n" + '\0' + "\"B\"=dword:2\r\n"), 6},
        {"zero byte in a REGEDIT4 key name",
         std::string("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\Opt") + '\0' +
             "ions]\r\n\"FlushReg\"=dword:00000000\r\n",
         3},
        {"odd byte at the end of a UTF-16 file", Utf16Le(head) + "x", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::string file = m_dir.File("bad.reg");
        WriteBytes(file, row.bytes);
        ToolRun run = Run({"import", file});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(file + ":" + std::to_string(row.line) + ":"), std::string::npos) << run.err;
        // The message has to be a single line, so exactly one line break is allowed.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        std::string after = m_dir.File("after.reg");
        // The store is exported again after each row and compared with the state before the first
        // one, so a change is blamed on the row that made it.
        ASSERT_EQ(Run({"export", after}).exitCode, 0);
        EXPECT_TRUE(ReadFileBytes(after) == ReadFileBytes(before)) << "the store changed";
    }
}

TEST_F(StoreToolTest, AStoreThatCannotBeOpenedIsAnErrorNotAnEmptyStore) {
    // SetUp only chose the path and nothing has created the file yet, so the folder can take its
    // name.
    ASSERT_EQ(mkdir(m_store.c_str(), 0700), 0); // the store's name is taken by a folder
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"get", "Window", "WndL"}, {"export", m_dir.File("x.reg")}}) {
        ToolRun run = Run(command);
        EXPECT_NE(run.exitCode, 0) << command[0];
        EXPECT_NE(run.err.find(m_store), std::string::npos) << command[0] << ": " << run.err;
        // An empty stdout matters as much as the exit code: a partial or empty listing could be
        // taken for the contents of the store.
        EXPECT_TRUE(run.out.empty()) << command[0];
    }
}

// A write-protected store in a write-protected folder can still be read; as
// root (who may write anything) the tool runs as the unprivileged "nobody".
TEST_F(StoreToolTest, ReadingCommandsWorkOnAReadOnlyStore) {
    const std::string folder = m_dir.File("readonly");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string store = folder + "/store.sqlite3";
    setenv("DAYLEDGER_STORE", store.c_str(), 1);
    // The records have to be written while the folder is still writable. Closing the store before
    // the permissions go means that no write is outstanding when `before` is read.
    WriteRecords();
    CloseStore();
    const std::string outFolder = m_dir.File("out");
    ASSERT_EQ(mkdir(outFolder.c_str(), 0777), 0);
    // The mode given to mkdir is reduced by the umask, so it is set again here. The unprivileged
    // user must be able to create the export in this folder.
    ASSERT_EQ(chmod(outFolder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // That user also has to pass through the temporary folder to reach the store and the output
    // folder.
    ASSERT_EQ(chmod(m_dir.Path().c_str(), 0755), 0);
    const std::string before = ReadFileBytes(store);
    std::vector<std::string> prefix;
    // Permission bits do not stop root, so without the change of user the refused write further
    // down would succeed. The final "--" ends setpriv's own options and leaves the rest to the
    // tool.
    if (geteuid() == 0) {
        prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }

    ToolRun list = Run({"list", "Window"}, prefix);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "WndL = -8\n");
    ToolRun get = Run({"get", "Report", "Folder"}, prefix);
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "%HOME%\\Отчёты\n");
    const std::string exported = outFolder + "/all.reg";
    ToolRun exportRun = Run({"export", exported}, prefix);
    EXPECT_EQ(exportRun.exitCode, 0) << exportRun.err;
    // The sample value -8 is written as its 32-bit pattern, fffffff8.
    EXPECT_NE(Utf16ToAscii(ReadFileBytes(exported)).find("\"WndL\"=dword:fffffff8"), std::string::npos);

    // Writing is refused with the reason, and changes nothing.
    ToolRun set = Run({"set", "Window", "WndL", "--number", "5"}, prefix);
    EXPECT_NE(set.exitCode, 0);
    EXPECT_NE(set.err.find(store), std::string::npos) << set.err;
    EXPECT_TRUE(ReadFileBytes(store) == before) << "the store changed";
    // Files can be removed only from a writable folder, so the permission comes back before the
    // temporary folder is cleaned up.
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
}

TEST_F(StoreToolTest, ReadingCommandsReportADamagedStoreAndLeaveItWhereItIs) {
    // The text lacks the header that every SQLite file starts with, so it cannot be opened as a
    // database.
    WriteBytes(m_store, "not a database at all, but somebody's file");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"get", "Window", "WndL"}, {"export", m_dir.File("x.reg")}}) {
        ToolRun run = Run(command);
        EXPECT_EQ(run.exitCode, 1) << command[0];
        EXPECT_NE(run.err.find("cannot use the store " + m_store + ": the file is damaged"),
                  std::string::npos)
            << command[0] << ": " << run.err;
        // Checked after each command, since a tool that moved the damaged file aside or began a
        // new store in its place would lose the user's data.
        EXPECT_EQ(ReadFileBytes(m_store), "not a database at all, but somebody's file") << command[0];
    }
    // The export has to fail before it creates its target, so that no empty file passes for a
    // backup.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("x.reg")));
}

// The store on a file system that filled up: every command fails with the reason.
TEST_F(StoreToolTest, FullDiskFailsEveryCommandWithTheReason) {
    TempDir mountPoint;
    // Mounting needs privileges that an ordinary user lacks, hence the skip. The limit of 2 MB
    // lets the filler use up the space quickly.
    if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    }
    // Declared after mountPoint and therefore destroyed before it, so the file system is detached
    // before its folder is removed, also when an assertion leaves the test early. MNT_DETACH works
    // even while a file on it is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path()};
    const std::string store = mountPoint.File("store.sqlite3");
    setenv("DAYLEDGER_STORE", store.c_str(), 1);
    WriteRecords();
    CloseStore();
    const std::string before = ReadFileBytes(store);
    {
        std::ofstream filler(mountPoint.File("filler"), std::ios::binary);
        const std::string block(4096, '\0');
        // Writes whole blocks until one fails, which is how the full file system shows itself. The
        // records were stored and closed before this, while there was still room.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    // The import file and the export target lie in m_dir, outside the full file system, so a
    // failure can only come from the store.
    const std::string reg = m_dir.File("in.reg");
    WriteBytes(reg, Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\Window]\r\n"
                            "\"WndT\"=dword:00000001\r\n"));
    for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                    {"get", "Window", "WndL"},
                                                    {"export", m_dir.File("x.reg")},
                                                    {"set", "Window", "WndL", "--number", "5"},
                                                    {"delete", "Window"},
                                                    {"import", reg}}) {
        ToolRun run = Run(command);
        EXPECT_EQ(run.exitCode, 1) << command[0];
        EXPECT_NE(run.err.find("cannot use the store " + store + ": the disk is full"), std::string::npos)
            << command[0] << ": " << run.err;
        // A store that cannot be used must not be described as empty, which would sound as if the
        // records were gone.
        EXPECT_EQ(run.err.find("empty"), std::string::npos) << command[0] << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << command[0];
    }
    EXPECT_TRUE(ReadFileBytes(store) == before) << "the store changed";
    ASSERT_EQ(std::remove(mountPoint.File("filler").c_str()), 0);
    // With the filler removed the same store reads again. It still gives -8, so neither the set to
    // 5 nor the delete of Window took effect.
    ToolRun get = Run({"get", "Window", "WndL"});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "-8\n");
}

TEST_F(StoreToolTest, TheExportIsPrivateWhateverTheUmaskAndReplacesAnOldFile) {
    WriteRecords();
    // With a umask of 0 nothing is masked out, so the mode of an export is exactly what the tool
    // asks for. The old mask is restored before the first check, so a failed one cannot leave it
    // changed for other tests.
    const mode_t oldMask = umask(0); // the tool inherits it
    std::string fresh = m_dir.File("fresh.reg");
    std::string old = m_dir.File("old.reg");
    WriteBytes(old, "an older export");
    chmod(old.c_str(), 0644);
    std::string link = m_dir.File("link.reg");
    std::string linked = m_dir.File("linked.reg");
    WriteBytes(linked, "an older export");
    symlink(linked.c_str(), link.c_str());
    // One run for each kind of target: a new file, an existing file with wider permissions, and a
    // symbolic link to an existing file.
    const ToolRun runs[] = {Run({"export", fresh}), Run({"export", old}), Run({"export", link})};
    umask(oldMask);
    for (const ToolRun& run : runs) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    const std::string bytes = ReadFileBytes(fresh);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The list names the target of the link, not the link: the new contents and the mode 0600 must
    // have arrived there.
    for (const std::string& file : {fresh, old, linked}) {
        SCOPED_TRACE(file);
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask strips the file type from st_mode but keeps the set-id and sticky bits, so
        // those must be clear as well.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_TRUE(ReadFileBytes(file) == bytes);
    }
    struct stat linkInfo {};
    // lstat looks at the link itself, where stat would follow it to the file.
    ASSERT_EQ(lstat(link.c_str(), &linkInfo), 0);
    EXPECT_TRUE(S_ISLNK(linkInfo.st_mode)) << "the link was replaced by a file";
    // No temporary file is left beside the exports.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        // The exports end in ".reg"; a name that goes on after it, such as fresh.reg.tmp, would be
        // a leftover.
        EXPECT_EQ(entry.path().filename().string().find(".reg."), std::string::npos) << entry.path();
    }
}

namespace {

const char kKeyLine[] = "[HKEY_CURRENT_USER\\SOFTWARE\\Ambermoor\\Dayledger\\K]\r\n";

std::string Utf16File(const std::string& body) {
    return Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n" + std::string(kKeyLine) + body);
}

// Reads `file` and expects the texts of key K's values, or with `errorLine`, that error.
void ExpectTexts(const std::string& file, const std::vector<std::string>& texts, int errorLine) {
    RegParseResult parsed = ParseRegFile(file);
    // For an expected error only its line is compared; `texts` is ignored.
    if (errorLine != 0) {
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.line, errorLine) << parsed.error;
        return;
    }
    ASSERT_TRUE(parsed.ok) << parsed.line << ": " << parsed.error;
    ASSERT_EQ(parsed.keys.size(), 1u);
    std::vector<std::string> read;
    for (const StoreValue& value : parsed.keys[0].values) {
        read.push_back(value.text);
    }
    EXPECT_EQ(read, texts);
}

} // namespace

TEST(RegFileReader, HexDataContinuesOnlyAfterAHexValue) {
    struct Row {
        const char* label;
        std::string body;
        std::vector<std::string> texts; // the values of K in order; empty with an error
        int errorLine;
    };
    const Row rows[] = {
        {"wrapped hex", "\"P\"=hex(2):41,00,\\\r\n  42,00,\\\r\n  00,00\r\n\"Q\"=\"x\"\r\n", {"AB", "x"}, 0},
        {"spaces around the equals sign", "\"P\" = HEX(2): 41,00,\\\r\n  00,00\r\n", {"A"}, 0},
        {"the default value", "@=hex(1):41,00,\\\r\n00,00\r\n", {"A"}, 0},
        {"a comment ending in a backslash", "; \"P\"=hex(2):41,\\\r\n\"Q\"=\"x\"\r\n", {"x"}, 0},
        {"a text ending in a backslash", "\"P\"=\"=hex\\\\\"\r\n\"Q\"=\"x\"\r\n", {"=hex\\", "x"}, 0},
        {"a broken text is not joined", "\"P=hex\"=\"abc\\\r\n\"Q\"=\"x\"\r\n", {}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ExpectTexts(Utf16File(row.body), row.texts, row.errorLine);
    }
}

// Each continuation line used to search the whole logical line again: with a
// long name before many wrapped lines that took hours. Now it is one pass.
TEST(RegFileReader, ALongNameBeforeManyContinuationLinesIsReadInOnePass) {
    // A reader that searched the name again for every wrapped line would take about 2^20 x 200000,
    // or 2 x 10^11, steps. No time limit is checked; such a reader would show by the test not
    // coming to an end.
    const size_t kNameLength = 1 << 20;
    const size_t kLines = 200000;
    std::string name;
    // Whole groups of three are added until the length is reached, so the name ends up with
    // 1048578 characters. All its equals signs are inside the quotes and must not be taken for the
    // one before the value.
    while (name.size() < kNameLength) {
        name += "=he"; // every position a near match of what the old search looked for
    }
    std::string body = "\"" + name + "\"=hex(2):";
    for (size_t i = 0; i < kLines; ++i) {
        // Each wrapped line carries the single unit 0041, so the text must come out as 200000
        // times "A"; the closing 00,00 is only the terminator.
        body += "41,00,\\\r\n  ";
    }
    body += "00,00\r\n";
    RegParseResult parsed = ParseRegFile(Utf16File(body));
    ASSERT_TRUE(parsed.ok) << parsed.line << ": " << parsed.error;
    ASSERT_EQ(parsed.keys.size(), 1u);
    ASSERT_EQ(parsed.keys[0].values.size(), 1u);
    EXPECT_EQ(parsed.keys[0].values[0].name, name);
    EXPECT_EQ(parsed.keys[0].values[0].text, std::string(kLines, 'A'));
}

TEST(RegFileReader, DecodesTextsOrRefusesThemWithTheirLine) {
    const std::string v4 = "REGEDIT4\r\n\r\n" + std::string(kKeyLine);
    const std::string v5 = Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n" + std::string(kKeyLine));
    // The length is given because the first byte is zero and would otherwise end the string. In
    // little-endian order the two bytes are D800, the first half of a surrogate pair.
    const std::string loneSurrogate("\x00\xD8", 2);
    struct Row {
        const char* label;
        std::string file;
        std::string text; // of the one value when it is read
        int errorLine;    // 0: read
    };
    // A REGEDIT4 file is 8-bit text: bytes that form valid UTF-8 are kept, others are read as
    // windows-1251, where 0x98 becomes U+0098, or C2 98 in UTF-8. Its hex data holds single bytes
    // too, so 61,98,00 is two characters and a terminator. The units D83D DE00 combine to U+1F600.
    // A half pair is refused with its line: 5 when the valid "A" stands before it, 4 when it is in
    // the first value.
    const Row rows[] = {
        {"windows-1251", v4 + "\"N\"=\"\xCF\xE5\xF2\xF0\xEE\xE2\"\r\n", "Петров", 0},
        {"byte 0x98 as Windows reads it", v4 + "\"N\"=\"a\x98z\"\r\n", "a\xC2\x98z", 0},
        {"byte 0x98 in hex data", v4 + "\"N\"=hex(2):61,98,00\r\n", "a\xC2\x98", 0},
        {"UTF-8 kept", v4 + "\"N\"=\"Отчёт\"\r\n", "Отчёт", 0},
        {"surrogate pair",
         v5 + Utf16Le("\"N\"=\"").substr(2) + std::string("\x3D\xD8\x00\xDE", 4) +
             Utf16Le("\"\r\n").substr(2),
         "😀", 0},
        {"lone surrogate in a line",
         v5 + Utf16Le("\"A\"=\"a\"\r\n\"N\"=\"").substr(2) + loneSurrogate + Utf16Le("\"\r\n").substr(2), "",
         5},
        {"lone surrogate in hex data", v5 + Utf16Le("\"N\"=hex(1):00,d8,00,00\r\n").substr(2), "", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ExpectTexts(row.file, {row.text}, row.errorLine);
    }
}

// A copy now, the list of copies with their days and verdicts, and a restore
// that checks the copy, refuses while the program runs on the store and keeps
// the store it replaces.
TEST_F(StoreToolTest, BacksUpListsAndRestoresCopies) {
    WriteRecords();
    const std::string folder = m_store + ".backups";
    ToolRun none = Run({"backups"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, "no copies in " + folder + "\n");

    ToolRun backup = Run({"backup"});
    ASSERT_EQ(backup.exitCode, 0) << backup.err;
    // The tool prints the path of the copy and a line break, which is cut off here.
    const std::string today = backup.out.substr(0, backup.out.size() - 1);
    ASSERT_EQ(today.rfind(folder + "/", 0), 0u) << today;
    // The file name starts with the day as ten characters, such as 2010-04-14. Taking it from the
    // output instead of the clock keeps the test right when midnight passes during the run.
    const std::string date = today.substr(folder.size() + 1, 10);
    // A copy written to a path of its own lies outside the backups folder. It serves for the
    // restore by file name at the end.
    ToolRun own = Run({"backup", m_dir.File("mine.sqlite3")});
    ASSERT_EQ(own.exitCode, 0) << own.err;
    EXPECT_EQ(own.out, m_dir.File("mine.sqlite3") + "\n");

    // One copy damaged by hand: the list says which.
    std::filesystem::copy_file(today, folder + "/2010-04-14.sqlite3");
    WriteBytes(folder + "/2010-04-13.sqlite3", std::string(5000, 'x'));
    ToolRun list = Run({"backups"});
    EXPECT_EQ(list.exitCode, 0);
    std::istringstream lines(list.out);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // The newest day comes first, so today's copy stands before the two dated 2010. Its "1 days"
    // is the single day that WriteRecords fills.
    EXPECT_EQ(first.rfind(date + "  ", 0), 0u) << list.out;
    EXPECT_NE(first.find("  1 days  sound"), std::string::npos) << list.out;
    EXPECT_EQ(second.rfind("2010-04-14  ", 0), 0u) << list.out;
    EXPECT_EQ(third.rfind("2010-04-13  ", 0), 0u) << list.out;
    EXPECT_NE(third.find("damaged ("), std::string::npos) << list.out;

    // The store changes after the copy; a damaged copy is refused and changes nothing.
    ASSERT_EQ(Run({"delete", "WorkDone"}).exitCode, 0);
    // The store now lacks WorkDone, which the copy still has. These bytes show that a refused
    // restore changes nothing, and the missing key shows later that the successful one brought the
    // copy back.
    const std::string changed = ReadFileBytes(m_store);
    ToolRun damaged = Run({"restore", "2010-04-13"});
    // A refused restore exits with 2, while a missing value or an unusable store in the tests
    // above gives 1.
    EXPECT_EQ(damaged.exitCode, 2);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    EXPECT_EQ(ReadFileBytes(m_store), changed);
    EXPECT_EQ(Run({"restore", "2010-04-01"}).exitCode, 2) << "no copy of that day";

    // The program running on the store (it holds its lock): refused, said so.
    const std::string instance = m_store + ".instance";
    ASSERT_EQ(::mkdir(instance.c_str(), 0700), 0);
    const int lock = ::open((instance + "/lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    // A flock lock belongs to the open file, not to the user, so the tool meets it when it opens
    // the lock file for itself. The close after the run releases it, and the same restore goes
    // through below.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    ToolRun running = Run({"restore", date});
    ::close(lock);
    EXPECT_EQ(running.exitCode, 2);
    EXPECT_NE(running.err.find("Dayledger is running on " + m_store), std::string::npos) << running.err;
    EXPECT_EQ(ReadFileBytes(m_store), changed);

    ToolRun restored = Run({"restore", date});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_NE(restored.out.find("the store before the restore was kept as " + m_store + ".before-restore-"),
              std::string::npos)
        << restored.out;
    // WorkDone is listed again although it was deleted after the backup, so the contents come from
    // the copy.
    EXPECT_EQ(Run({"list"}).out, "[Report]\n[TaskList]\n[Window]\n[WorkDone]\n");
    EXPECT_EQ(Run({"get", "WorkDone\\2010\\04\\15\\Task0", "Name"}).out, "Coding\n");
    // A copy named by its file works the same; the store before each restore is kept.
    EXPECT_EQ(Run({"restore", m_dir.File("mine.sqlite3")}).exitCode, 0);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        const std::string name = entry.path().filename().string();
        // Adds 1 for each kept store. Names with "-wal" are skipped, as SQLite puts such a file
        // beside a database and it would be counted as a second store.
        kept += name.find(".before-restore-") != std::string::npos && name.find("-wal") == std::string::npos;
    }
    // Two restores succeeded, one by date and one by file. The refused ones must not have set a
    // store aside.
    EXPECT_EQ(kept, 2);
}
