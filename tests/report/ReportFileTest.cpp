/*
 * Checks how a report file gets its name and path, how its text turns into Windows-1251 bytes, and
 * how WriteReportFile replaces an existing file. The naming and encoding tests compare tables of
 * inputs with exact results. The write tests work on real folders: they call the writer, then look
 * at the returned status, the bytes on disk and the folder listing. Failures are provoked with
 * permission bits, a directory in the way and a small tmpfs, so an old report must be written
 * before its folder or mount turns read-only.
 */
#include "support/ReportFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The stream is a temporary, so it is flushed and closed before the function returns and the next
// step sees the whole file.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Directories and dot files are listed too, so a temporary file left behind by a writer shows up
// whatever its name.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator promises no order; sorting lets callers compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// A small tmpfs of its own on `folder` (root only); unmounted at the end.
class ScopedTmpfs {
public:
    // The folder is created first because mount needs an existing mount point. A failed mount does
    // not throw, so ask Mounted() before relying on the size limit.
    ScopedTmpfs(const std::string& folder, const char* size) : m_folder(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = std::string("size=") + size + ",mode=0777";
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted) {
            // errno is read straight after the failed mount, before another call can overwrite it.
            m_error = std::strerror(errno);
        }
    }
    ~ScopedTmpfs() {
        // MNT_DETACH takes the mount out of the tree even while a file on it is open, where a
        // plain unmount would fail as busy.
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool Mounted() const { return m_mounted; }
    const std::string& Error() const { return m_error; }
    // MS_REMOUNT changes the flags of the existing mount, so source and type may be null and the
    // files on it stay.
    bool MakeReadOnly() {
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_error;
};

// Root passes every permission check, so the write runs in a child process
// as user nobody; without root it runs here.
ReportWriteStatus WriteUnprivileged(const std::string& path, const std::string& bytes) {
    if (::geteuid() != 0) {
        return WriteReportFile(path, bytes);
    }
    // Only the child gives up root; the test process keeps it for later checks. The child must
    // leave through _exit, which runs no exit handlers and does not flush stdio buffers copied
    // from the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // Groups go first: once the user ID is given up, the process may no longer change them.
        // Setting the real, effective and saved IDs together leaves no root ID to return to.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0) {
            ::_exit(100);
        }
        ::_exit(static_cast<int>(WriteReportFile(path, bytes)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The result travels as the child's exit code, and 100 means the change of user failed, so
    // ReportWriteStatus values must stay below 100.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 100) << "the unprivileged child failed";
    return static_cast<ReportWriteStatus>(WEXITSTATUS(status));
}

const std::string kOldReport = "last week's report\r\n";

} // namespace

using ReportFileTest = ReportFixture;

// Each refused character becomes one underscore, control characters and 0x7F included, while dots,
// spaces and Cyrillic letters stay: the three slashes of "../../etc/x" are replaced and its dots
// remain.
TEST_F(ReportFileTest, FileNameKeepsTheNameButNotWhatAFolderOrShareRefuses) {
    const TimeValue monday = At(2010, 3, 8, 9, 0);
    const TimeValue sunday = At(2010, 3, 14, 9, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"W.", "W. 2010.03.08 - 2010.03.14.txt"},
        {"Иванов И.И.", "Иванов И.И. 2010.03.08 - 2010.03.14.txt"},
        {"../../etc/x", ".._.._etc_x 2010.03.08 - 2010.03.14.txt"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i 2010.03.08 - 2010.03.14.txt"},
        {"tab\there\nnew\x7f", "tab_here_new_ 2010.03.08 - 2010.03.14.txt"},
    };
    for (const auto& [name, fileName] : cases) {
        EXPECT_EQ(GetReportFileName(name, monday, sunday), fileName) << name;
    }
}

TEST_F(ReportFileTest, PathsHaveOneSeparator) {
    EXPECT_EQ(GetReportPath("/srv/reports", "W. x.txt"), "/srv/reports/W. x.txt");
    EXPECT_EQ(GetReportPath("/srv/reports/", "W. x.txt"), "/srv/reports/W. x.txt");
    // The underscore goes before the file name, not the path, so both reports can lie in one
    // folder.
    EXPECT_EQ(GetSummaryReportPath("/srv/reports/", "W. x.txt"), "/srv/reports/_W. x.txt");
}

TEST_F(ReportFileTest, TextsBecomeWindows1251WithQuestionMarksForTheRest) {
    // std::string keeps the NUL case whole, where a char pointer would stop at the NUL; its 10
    // bytes lose only that one. A character without a code gives one question mark however many
    // UTF-8 bytes it has. Some literals are split because \xB9 would take the following 5 as a hex
    // digit and two question marks before an exclamation mark form a trigraph.
    const std::pair<std::string, std::string> cases[] = {
        {"Plain ASCII;\"q\"\r\n", "Plain ASCII;\"q\"\r\n"},
        {"Привет, Ёжик №5", "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6\xE8\xEA \xB9"
                            "5"},
        {"ё€—", "\xB8\x88\x97"},
        {"Müller", "M?ller"},
        {"漢字!", "?"
                  "?!"},
        {"emoji \xF0\x9F\x98\x80 end", "emoji ? end"},
        {"broken \xD0 utf", "broken ? utf"},
        {std::string("nul\0inside", 10), "nulinside"},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(EncodeReportText(text), bytes) << text;
    }
}

TEST_F(ReportFileTest, WriteReplacesTheOldFileAndLeavesNothingElse) {
    const std::string folder = m_dir.File("reports");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/W. report.txt";
    WriteBytes(path, kOldReport);
    // The text holds \r\n and a byte that is not valid UTF-8, so a conversion on the way to disk
    // would show.
    ASSERT_EQ(WriteReportFile(path, "new\r\n\xCF"), ReportWriteStatus::kWritten);
    EXPECT_EQ(ReadFileBytes(path), "new\r\n\xCF");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"W. report.txt"});
    struct stat info {};
    // The read bits of owner, group and others are all required; a file left with mode 0600, as
    // mkstemp creates it, would fail here.
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0444, 0444u) << "readable by the people the report folder is shared with";
}

TEST_F(ReportFileTest, FailedWritesLeaveTheOldFileAndNoTemporaryFile) {
    // A folder that vanished after the dialog was filled in.
    const std::string gone = m_dir.File("gone");
    std::filesystem::create_directory(gone);
    std::filesystem::remove(gone);
    EXPECT_EQ(WriteReportFile(gone + "/W. report.txt", "new"), ReportWriteStatus::kCreateFailed);
    // The writer must not bring the missing folder back.
    EXPECT_FALSE(std::filesystem::exists(gone));

    // A folder standing where the file should go cannot be replaced.
    const std::string folder = m_dir.File("reports");
    std::filesystem::create_directories(folder + "/_W. report.txt");
    EXPECT_EQ(WriteReportFile(folder + "/_W. report.txt", "new"), ReportWriteStatus::kCreateFailed);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"_W. report.txt"});
}

TEST_F(ReportFileTest, ReadOnlyFolderAndReadOnlyReportAreRefused) {
    ::chmod(m_dir.Path().c_str(), 0755); // the unprivileged writer must reach the folders below
    const std::string locked = m_dir.File("locked");
    const std::string open = m_dir.File("open");
    std::filesystem::create_directory(locked);
    std::filesystem::create_directory(open);
    // Both old reports are written before the modes change, since without root the locked folder
    // would refuse a new file.
    WriteBytes(locked + "/r.txt", kOldReport);
    WriteBytes(open + "/r.txt", kOldReport);
    // Only the folder refuses here: the file itself may be written by anyone.
    ::chmod((locked + "/r.txt").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    ::chmod(open.c_str(), 0777);
    ::chmod((open + "/r.txt").c_str(), 0444);

    // Opening this 0666 file in place would succeed, so the refusal shows that the writer needs
    // write access to the folder.
    EXPECT_EQ(WriteUnprivileged(locked + "/r.txt", "new"), ReportWriteStatus::kCreateFailed);
    // The opposite case: renaming over a 0444 file needs only a writable folder, so the refusal
    // has to come from the mode of the old report itself.
    EXPECT_EQ(WriteUnprivileged(open + "/r.txt", "new"), ReportWriteStatus::kCreateFailed);
    for (const std::string& folder : {locked, open}) {
        EXPECT_EQ(ReadFileBytes(folder + "/r.txt"), kOldReport) << folder;
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"r.txt"}) << folder;
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(ReportFileTest, FullDiskAndReadOnlyMountLeaveTheOldFileByteIdentical) {
    const std::string folder = m_dir.File("small");
    ScopedTmpfs disk(folder, "64k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << disk.Error() << "); needs root";
    }
    const std::string path = folder + "/r.txt";
    WriteBytes(path, kOldReport);
    // 512 KiB cannot fit into 64 KiB, so creation works but the data runs out of space:
    // kWriteFailed here, against kCreateFailed on the read-only mount below.
    EXPECT_EQ(WriteReportFile(path, std::string(512 * 1024, 'x')), ReportWriteStatus::kWriteFailed);
    // Compared as a flag: a failing comparison would print half a megabyte.
    EXPECT_TRUE(ReadFileBytes(path) == kOldReport) << ReadFileBytes(path).size() << " bytes";
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"r.txt"});

    // This comes last because the steps above need a writable mount.
    ASSERT_TRUE(disk.MakeReadOnly());
    EXPECT_EQ(WriteReportFile(path, "new"), ReportWriteStatus::kCreateFailed);
    EXPECT_EQ(ReadFileBytes(path), kOldReport);
}
