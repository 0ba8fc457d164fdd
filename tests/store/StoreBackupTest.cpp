// Copies of the store: their names and the rotation of days, a copy that is a
// sound store of its own with the records of the original, the daily copy
// after the background check, failures that leave nothing behind (a full
// disk among them), the lock that tells a running program, and the restore.
#include "store/StoreBackup.h"
#include "store/Records.h"
#include "store/StoreInstance.h"
#include "support/StoreFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StoreBackupNames, DayAndFileNameGoBothWays) {
    EXPECT_EQ(BackupFileName(20261218), "2026-12-18.sqlite3");
    EXPECT_EQ(BackupFolder("/home/u/.config/Ambermoor/Dayledger/store.sqlite3"),
              "/home/u/.config/Ambermoor/Dayledger/store.sqlite3.backups");
    struct Row {
        const char* name;
        int day;
    };
    const Row rows[] = {
        {"2026-12-18.sqlite3", 20261218},
        {"2024-02-29.sqlite3", 20240229},
        {"2023-02-29.sqlite3", 0},           // no such day
        {"2026-12-18.sqlite3.part-4711", 0}, // a copy cut short
        {"2026-12-18.sqlite3-journal", 0},
        {"2026-1-18.sqlite3", 0},
        {"2026-12-18.sqlite", 0},
        {"+026-12-18.sqlite3", 0},
        {"store.sqlite3", 0},
        {"", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BackupDayOf(row.name), row.day) << row.name;
    }
}

// Seven daily copies stay, then the newest of each of the four weeks before.
TEST(StoreBackupRotation, KeepsTheDailyCopiesAndOneAWeekBeforeThem) {
    struct Row {
        const char* name;
        std::vector<int> days;
        int daily;
        std::vector<int> removed;
    };
    // A copy every day of December 2026 up to the 31st.
    std::vector<int> december;
    for (int d = 31; d >= 1; --d) {
        december.push_back(20261200 + d);
    }
    const Row rows[] = {
        {"fewer than the daily count", {20261218, 20261217, 20261210}, 7, {}},
        {"off keeps what is there", {20261218, 20261217}, 0, {}},
        // Daily: 25..31. Week 0: 18..24 keeps 24; week 1: 11..17 keeps 17;
        // week 2: 4..10 keeps 10; week 3: 1..3 keeps 3.
        {"every day of a month", december, 7, {20261223, 20261222, 20261221, 20261220, 20261219,
                                               20261218, 20261216, 20261215, 20261214, 20261213,
                                               20261212, 20261211, 20261209, 20261208, 20261207,
                                               20261206, 20261205, 20261204, 20261202, 20261201}},
        // Across a year's end and a gap (a holiday): the weeks count from the oldest daily copy.
        // 23 and 22 December share the week before the 4th's; 30 November is five weeks back.
        {"across the new year with a gap",
         {20270105, 20270104, 20261223, 20261222, 20261215, 20261130, 20261101},
         2,
         {20261222, 20261130, 20261101}},
        {"one daily copy", {20261218, 20261212, 20261211, 20261120, 20261110}, 1, {20261211, 20261110}},
        {"the same day twice counts once", {20261218, 20261218, 20261217}, 1, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BackupDaysToRemove(row.days, row.daily), row.removed) << row.name;
    }
}

class StoreBackupTest : public StoreFixture {
protected:
    void SeedTwoDays() {
        ScopedFakeClock clock(LocalTime(2010, 3, 12, 13, 30));
        WorkLog today{Task(0, "", "Coding", "multi\r\nline", kTaskWork, LocalTime(2010, 3, 12, 9, 0)),
                      Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 3, 12, 13, 0))};
        SaveTodayLog(today, false, true, true);
        SaveViewedDayLog({Task(0, "", "Review", "", kTaskWork, LocalTime(2010, 3, 11, 8, 15)),
                          Task(1, "", "Ending of work", "", kTaskNonWork, LocalTime(2010, 3, 11, 17, 0))},
                         true);
    }

    // Day logs of 11 and 12 March 2010 as the store at `path` holds them.
    static std::vector<WorkLog> DaysIn(const std::string& path) {
        CloseStore();
        setenv("DAYLEDGER_STORE", path.c_str(), 1);
        std::vector<WorkLog> days(2);
        LoadDayLog(LocalTime(2010, 3, 11, 12, 0), days[0]);
        LoadDayLog(LocalTime(2010, 3, 12, 12, 0), days[1]);
        CloseStore();
        return days;
    }

    std::string Folder() const { return BackupFolder(m_storePath); }
};

TEST_F(StoreBackupTest, ACopyIsASoundStoreOfItsOwnWithEveryRecord) {
    SeedTwoDays();
    const std::vector<WorkLog> original = DaysIn(m_storePath);
    ASSERT_EQ(original[1].size(), 2u);

    const BackupOutcome daily = MakeDailyBackup(m_storePath, 20100312, kDefaultBackupDays);
    ASSERT_TRUE(daily.made) << daily.error;
    EXPECT_EQ(daily.path, Folder() + "/2010-03-12.sqlite3");
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(daily.path), 0600u);
    // A file of its own: no log or journal beside it, nothing else in the folder.
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"2010-03-12.sqlite3"});

    const BackupCheck check = CheckBackup(daily.path);
    EXPECT_TRUE(check.sound) << check.detail;
    EXPECT_EQ(check.days, 2);
    const std::vector<WorkLog> copied = DaysIn(daily.path);
    for (size_t d = 0; d < 2; ++d) {
        ASSERT_EQ(copied[d].size(), original[d].size()) << d;
        for (size_t k = 0; k < copied[d].size(); ++k) {
            EXPECT_EQ(copied[d][k].m_title, original[d][k].m_title);
            EXPECT_EQ(copied[d][k].m_comments, original[d][k].m_comments);
            EXPECT_EQ(copied[d][k].GetStart(), original[d][k].GetStart());
        }
    }
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"2010-03-12.sqlite3"}) << "reading left nothing";

    // The same day again: the copy of the day is there, nothing is made.
    const std::string before = ReadBytes(daily.path);
    const BackupOutcome again = MakeDailyBackup(m_storePath, 20100312, kDefaultBackupDays);
    EXPECT_FALSE(again.made);
    EXPECT_TRUE(again.error.empty());
    EXPECT_EQ(ReadBytes(daily.path), before);
}

// The background check copies a store it found sound, and only such a one.
TEST_F(StoreBackupTest, TheBackgroundCheckCopiesASoundStoreOnly) {
    SeedTwoDays();
    CloseStore();
    const auto check = [](int day, int backupDays) {
        std::optional<StoreCheckVerdict> verdict;
        EXPECT_TRUE(StartStoreCheck(day, backupDays,
                                    [&verdict](const StoreCheckVerdict& found) { verdict = found; }));
        WaitForStoreCheck();
        return verdict;
    };
    const std::optional<StoreCheckVerdict> off = check(20100311, 0);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->backupPath.empty());
    EXPECT_FALSE(Exists(Folder()));

    const std::optional<StoreCheckVerdict> sound = check(20100312, kDefaultBackupDays);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->damaged);
    EXPECT_EQ(sound->backupPath, Folder() + "/2010-03-12.sqlite3");
    EXPECT_TRUE(sound->backupError.empty());
    EXPECT_TRUE(CheckBackup(sound->backupPath).sound);

    // A file that is no database is damage: no copy of it.
    std::ofstream(m_storePath, std::ios::trunc) << std::string(5000, 'x');
    const std::optional<StoreCheckVerdict> damaged = check(20100313, kDefaultBackupDays);
    ASSERT_TRUE(damaged);
    EXPECT_TRUE(damaged->damaged);
    EXPECT_TRUE(damaged->backupPath.empty());
    EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"2010-03-12.sqlite3"});
}

TEST_F(StoreBackupTest, TheDailyCopyRotatesAndCleansUpAfterACopyCutShort) {
    SeedTwoDays();
    CloseStore();
    ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
    for (int day : {20100311, 20100310, 20100309, 20100308, 20100301, 20100215, 20100101}) {
        std::ofstream(Folder() + "/" + BackupFileName(day)) << "old";
    }
    std::ofstream(Folder() + "/2010-03-11.sqlite3.part-99") << "half";
    std::ofstream(Folder() + "/notes.txt") << "mine";

    const BackupOutcome outcome = MakeDailyBackup(m_storePath, 20100312, 3);
    ASSERT_TRUE(outcome.made) << outcome.error;
    // Daily: the 12th, 11th and 10th. The weeks before the 10th: 3 to 9 March
    // keeps the 9th (not the 8th), 24 February to 2 March keeps the 1st, 10 to
    // 16 February the 15th; 1 January is older than four weeks.
    EXPECT_EQ(FilesIn(Folder()),
              (std::vector<std::string>{"2010-02-15.sqlite3", "2010-03-01.sqlite3", "2010-03-09.sqlite3",
                                        "2010-03-10.sqlite3", "2010-03-11.sqlite3", "2010-03-12.sqlite3",
                                        "notes.txt"}));
}

TEST_F(StoreBackupTest, OffOrWithoutAStoreNothingIsMade) {
    EXPECT_FALSE(MakeDailyBackup(m_storePath, 20100312, kDefaultBackupDays).made) << "no store file yet";
    SeedTwoDays();
    CloseStore();
    const BackupOutcome off = MakeDailyBackup(m_storePath, 20100312, 0);
    EXPECT_FALSE(off.made);
    EXPECT_TRUE(off.error.empty());
    EXPECT_FALSE(Exists(Folder()));

    // A copy of a store that is not there fails and leaves no file.
    const BackupOutcome missing = CopyStoreFile(m_dir.File("gone.sqlite3"), m_dir.File("copy.sqlite3"));
    EXPECT_FALSE(missing.made);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(Exists(m_dir.File("copy.sqlite3")));
    for (const std::string& name : FilesIn(m_dir.Path())) {
        EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    }
}

// A copy that does not fit on its disk fails, leaves no part of itself and
// keeps the copies that were there.
TEST_F(StoreBackupTest, AFullDiskLeavesTheOlderCopiesAndNoHalfFile) {
    SeedTwoDays();
    // Enough records that the copy cannot fit in the small disk.
    {
        StoreTransaction transaction;
        for (int i = 0; i < 400; ++i) {
            WriteStoreText("Bulk\\K" + std::to_string(i), "Text", std::string(1000, 'x'), false);
        }
    }
    CloseStore();
    ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
    if (::mount("tmpfs", Folder().c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); needs root";
    }
    std::ofstream(Folder() + "/2010-03-11.sqlite3") << "yesterday";
    const BackupOutcome outcome = MakeDailyBackup(m_storePath, 20100312, kDefaultBackupDays);
    const std::vector<std::string> left = FilesIn(Folder());
    ::umount(Folder().c_str());
    EXPECT_FALSE(outcome.made);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(left, std::vector<std::string>{"2010-03-11.sqlite3"});
}

TEST_F(StoreBackupTest, AProgramHoldingTheLockIsSeen) {
    EXPECT_FALSE(IsStoreInUse(m_storePath)) << "no program ever ran on it";
    const std::string folder = StoreInstanceFolder(m_storePath);
    ASSERT_EQ(folder, ResolvedStorePath(m_storePath) + ".instance");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const int fd = ::open((folder + "/" + kStoreLockName).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(IsStoreInUse(m_storePath)) << "a lock file nobody holds";
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsStoreInUse(m_storePath));
    // Through a link to the store as well.
    const std::string link = m_dir.File("link.sqlite3");
    ASSERT_EQ(::symlink(m_storePath.c_str(), link.c_str()), 0);
    EXPECT_TRUE(IsStoreInUse(link));
    ::close(fd);
    EXPECT_FALSE(IsStoreInUse(m_storePath));
}

TEST_F(StoreBackupTest, RestorePutsASoundCopyInPlaceAndKeepsTheStoreAside) {
    SeedTwoDays();
    const BackupOutcome copy = CopyStoreFile(m_storePath, m_dir.File("copy.sqlite3"));
    ASSERT_TRUE(copy.made) << copy.error;
    // The store goes on without the two days, then is restored.
    DeleteStoreKey("WorkDone");
    CloseStore();
    ASSERT_TRUE(DaysIn(m_storePath)[1].empty());
    const std::string current = ReadBytes(m_storePath);

    // A damaged copy is refused, and the store stays as it is.
    std::ofstream(m_dir.File("damaged.sqlite3")) << std::string(5000, 'x');
    const ScopedFakeClock restoreTime(LocalTime(2010, 3, 12, 14, 0, 0));
    const RestoreOutcome refused = RestoreStoreCopy(m_storePath, m_dir.File("damaged.sqlite3"));
    EXPECT_FALSE(refused.restored);
    EXPECT_NE(refused.error.find("damaged"), std::string::npos) << refused.error;
    EXPECT_EQ(ReadBytes(m_storePath), current);

    const RestoreOutcome restored = RestoreStoreCopy(m_storePath, copy.path);
    ASSERT_TRUE(restored.restored) << restored.error;
    EXPECT_EQ(restored.asidePath, m_storePath + ".before-restore-20100312-140000");
    EXPECT_EQ(ReadBytes(restored.asidePath), current) << "the store before is kept byte for byte";
    EXPECT_EQ(ModeOf(m_storePath), 0600u);
    const std::vector<WorkLog> days = DaysIn(m_storePath);
    EXPECT_EQ(days[0].size(), 2u);
    ASSERT_EQ(days[1].size(), 2u);
    EXPECT_EQ(days[1][0].m_comments, "multi\r\nline");
    EXPECT_FALSE(Exists(m_storePath + ".restoring"));
}

} // namespace
