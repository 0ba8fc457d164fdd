// A store file that is there but cannot be read must never pass for an empty
// store: nothing in it may be overwritten, and it must be all there again once
// the cause is gone.
#include "store/StoreTestHooks.h"
#include "support/StoreFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A store with a few families of values, closed as the program leaves it.
void Populate() {
    StoreTransaction transaction;
    for (int i = 0; i < 20; ++i) {
        const std::string key = "TaskList\\Task" + std::to_string(i);
        WriteStoreText(key, "Name", "Task number " + std::to_string(i), false);
        // Types run from 0 to 3 (Task7 gets 3), so the -1 that ExpectPopulated passes as default
        // can never be a stored value.
        WriteStoreNumber(key, "Type", i % 4, false);
    }
    WriteStoreText("Report", "WorkerName", "Иван Петров", false);
    FlushStoreKey("");
    // A failed ASSERT returns from Populate only: the calling test goes on, and CloseStore below
    // has not run.
    ASSERT_TRUE(transaction.Commit());
    CloseStore();
}

void ExpectPopulated() {
    for (int i = 0; i < 20; ++i) {
        const std::string key = "TaskList\\Task" + std::to_string(i);
        EXPECT_EQ(ReadStoreText(key, "Name", ""), "Task number " + std::to_string(i));
        EXPECT_EQ(ReadStoreNumber(key, "Type", -1), i % 4);
    }
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Иван Петров");
}

// Directory iteration has no fixed order, so the names are sorted; two listings can then be
// compared with ==. Any side file or moved copy beside the store shows up as an extra name.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes zeros into `path` until the file system says it is full.
void FillUp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::vector<char> block(64 * 1024, 0);
    size_t chunk = block.size();
    // A short write counts as progress and the loop tries again. Each refusal halves the chunk, so
    // from 65536 bytes it takes 17 refusals to reach 0, the last of them for a single byte.
    while (chunk > 0) {
        const ssize_t written = ::write(fd, block.data(), chunk);
        if (written < 0) {
            ASSERT_EQ(errno, ENOSPC);
            chunk /= 2; // fill the last pages too
        }
    }
    ::close(fd);
}

} // namespace

using UnreadableStoreTest = StoreFixture;

// Absence of the file is the one case where an empty store is the right answer: the access check
// reports nothing before the file exists, and nothing after the first writes created it.
TEST_F(UnreadableStoreTest, MissingFileIsAnEmptyStoreNotAFailure) {
    EXPECT_FALSE(CheckStoreAccess());
    EXPECT_FALSE(StoreFileExists());
    Populate();
    EXPECT_FALSE(CheckStoreAccess());
    EXPECT_FALSE(TakeStoreWriteFailure());
}

// Every cause of an unusable file, injected where the store opens the file.
TEST_F(UnreadableStoreTest, InjectedFailureIsReportedAndTheFileKept) {
    // Pairs the SQLite result code to inject with the failure kind the store must translate it to.
    // SQLITE_IOERR_READ is an extended code, so the translation has to cope with more than the
    // primary codes.
    struct Row {
        const char* label;
        int code;
        StoreFailureKind kind;
    };
    const Row rows[] = {
        {"input/output error", SQLITE_IOERR_READ, StoreFailureKind::InputOutput},
        {"disk full", SQLITE_FULL, StoreFailureKind::DiskFull},
        {"locked beyond the busy timeout", SQLITE_BUSY, StoreFailureKind::Busy},
        {"no permission", SQLITE_READONLY, StoreFailureKind::Permission},
    };
    Populate();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Both snapshots are taken while the store is closed, by Populate for the first row and by
        // the end of the loop body for the later ones.
        const std::string before = ReadFileBytes(m_storePath);
        const std::vector<std::string> entries = FolderEntries(m_dir.Path());
        InjectStoreFault(row.code);
        std::optional<StoreFailure> failure = CheckStoreAccess();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, row.kind);
        EXPECT_EQ(failure->path, m_storePath);
        EXPECT_FALSE(failure->detail.empty());

        // What a program does with an empty store: all of it must fail loudly.
        EXPECT_EQ(ReadStoreNumber("TaskList\\Task1", "Type", -1), -1);
        {
            // This is the dangerous sequence: a program that believes the store is empty drops the
            // task list and blanks the name. The commit has to refuse both together.
            StoreTransaction transaction;
            DeleteStoreKey("TaskList");
            WriteStoreText("Report", "WorkerName", "", false);
            EXPECT_FALSE(transaction.Commit());
        }
        // A write outside a transaction fails too, yet the refused commit and this write leave a
        // single report, which the first TakeStoreWriteFailure hands out and clears.
        WriteStoreNumber("CurTime", "Year", 2010, false);
        std::optional<StoreFailure> writeFailure = TakeStoreWriteFailure();
        ASSERT_TRUE(writeFailure);
        EXPECT_EQ(writeFailure->kind, row.kind);
        EXPECT_EQ(writeFailure->path, m_storePath);
        EXPECT_FALSE(TakeStoreWriteFailure()) << "one report per failure";
        EXPECT_FALSE(TakeStoreRecovery()) << "only damage moves a file aside";

        // SQLITE_OK lifts the fault. Bytes and folder are compared before the store is used again,
        // so reopening it cannot account for a difference.
        InjectStoreFault(SQLITE_OK);
        EXPECT_TRUE(ReadFileBytes(m_storePath) == before) << "the store file was changed";
        EXPECT_EQ(FolderEntries(m_dir.Path()), entries);
        EXPECT_FALSE(CheckStoreAccess());
        ExpectPopulated();
        // The write refused under the fault must stay lost; it may not be kept back and applied
        // once the file opens again.
        EXPECT_FALSE(ReadStoreValue("CurTime", "Year"));
        // Closing makes the next row open the file anew, which is where the injected fault takes
        // effect.
        CloseStore();
    }
}

TEST_F(UnreadableStoreTest, FolderInPlaceOfTheStoreIsNotAFile) {
    ASSERT_TRUE(std::filesystem::create_directory(m_storePath));
    std::optional<StoreFailure> failure = CheckStoreAccess();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StoreFailureKind::NotAFile);
    EXPECT_EQ(failure->path, m_storePath);
    WriteStoreNumber("CurTime", "Year", 2010, false);
    ASSERT_TRUE(TakeStoreWriteFailure());
    // Neither the check nor the refused write may replace the folder or move it aside to make room
    // for a store file.
    EXPECT_TRUE(std::filesystem::is_directory(m_storePath));
    EXPECT_FALSE(TakeStoreRecovery());
}

TEST_F(UnreadableStoreTest, ReadOnlyAccessReportsDamageAndMovesNothing) {
    {
        std::FILE* file = std::fopen(m_storePath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("this is not a database, but it is somebody's file", file);
        std::fclose(file);
    }
    const std::string before = ReadFileBytes(m_storePath);
    SetStoreReadOnly(true);
    std::optional<StoreFailure> failure = CheckStoreAccess();
    EXPECT_FALSE(ListStoreKey(""));
    // Write access is restored before the first ASSERT, because a failing ASSERT leaves the test
    // at once and the fixture's TearDown does not reset this switch.
    SetStoreReadOnly(false);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StoreFailureKind::Damaged);
    EXPECT_FALSE(TakeStoreRecovery());
    EXPECT_TRUE(ReadFileBytes(m_storePath) == before) << "the store file was changed";
    // The only name allowed is the store's own: no moved copy and no SQLite side file may have
    // appeared.
    EXPECT_EQ(FolderEntries(m_dir.Path()), std::vector<std::string>{"store.sqlite3"});

    // Writing access still moves it aside and starts afresh, as before.
    EXPECT_FALSE(CheckStoreAccess());
    EXPECT_TRUE(TakeStoreRecovery());
}

TEST_F(UnreadableStoreTest, ReadOnlyAccessNeverCreatesOrWrites) {
    SetStoreReadOnly(true);
    // With no file present, a write under read-only access must not bring one into being.
    WriteStoreNumber("CurTime", "Year", 2010, false);
    EXPECT_FALSE(StoreFileExists());
    // Populate needs write access; the switch goes back on once the reference bytes are taken.
    SetStoreReadOnly(false);
    Populate();
    const std::string before = ReadFileBytes(m_storePath);
    SetStoreReadOnly(true);
    EXPECT_FALSE(CheckStoreAccess());
    ExpectPopulated();
    WriteStoreNumber("CurTime", "Year", 2010, false);
    EXPECT_TRUE(TakeStoreWriteFailure());
    // The store is closed before the bytes are compared, so anything written at closing time would
    // be noticed too.
    CloseStore();
    SetStoreReadOnly(false);
    EXPECT_TRUE(ReadFileBytes(m_storePath) == before) << "the store file was changed";
}

// The real thing: a small file system filled up while the program is not running.
TEST_F(UnreadableStoreTest, FullDiskIsReportedAndNothingOverwritten) {
    TempDir mountPoint;
    // Mounting needs privileges that a test run often lacks, so a refusal skips the test instead
    // of failing it.
    if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "); the injected failures cover the same path";
    }
    // Unmounts on every way out, a failed ASSERT included. Being declared after mountPoint it is
    // destroyed first, so the mount is gone before TempDir ends; MNT_DETACH lets that work even
    // while files there are still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path()};

    // The store is closed before its path changes, so that the next access opens the new one. The
    // fixture's m_storePath still names the old file, hence the local `store` in the checks below.
    CloseStore();
    const std::string store = mountPoint.File("store.sqlite3");
    setenv("DAYLEDGER_STORE", store.c_str(), 1);
    Populate();
    const std::string before = ReadFileBytes(store);
    ASSERT_FALSE(before.empty());
    const std::string filler = mountPoint.File("filler");
    // The filler comes after Populate, so the store's data is complete and only the space left
    // over is used up.
    FillUp(filler);

    // Populate closed the store, so this check has to open it on the full disk, and the cause must
    // be named here, before any write is tried.
    std::optional<StoreFailure> failure = CheckStoreAccess();
    ASSERT_TRUE(failure) << "a full disk passed for a readable store";
    EXPECT_EQ(failure->kind, StoreFailureKind::DiskFull) << failure->detail;
    EXPECT_EQ(failure->path, store);
    {
        StoreTransaction transaction;
        DeleteStoreKey("TaskList");
        WriteStoreText("Report", "WorkerName", "", false);
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_TRUE(TakeStoreWriteFailure());
    EXPECT_FALSE(TakeStoreRecovery());
    CloseStore();
    EXPECT_TRUE(ReadFileBytes(store) == before) << "the store file was changed";

    // Removing the filler is the whole cure: the same file must open and read back complete
    // without any repair.
    ASSERT_EQ(std::remove(filler.c_str()), 0);
    EXPECT_FALSE(CheckStoreAccess());
    ExpectPopulated();
    CloseStore();
}
