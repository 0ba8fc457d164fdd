/*
 * Makes dated copies of the store file, thins out old ones, checks a copy and puts one back in the
 * store's place. Daily backup and restore both go through CopyStoreFile, which fills a temporary
 * file with SQLite's backup interface, syncs it and renames it, so the final name appears on a
 * finished copy. What exists is read from the folder each time: a file counts as a copy by its
 * dated name, and thinning works on those dates. Errors come back as text in the outcome, and a
 * daily backup with neither a copy nor an error had nothing to do.
 */
#include "store/StoreBackup.h"

#include "store/StoreConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;
// The source is locked during a step and not between steps, so a small step lets other writers in
// while a large store is copied.
constexpr int kPagesPerStep = 256;
// Counted over the whole copy and not per step: the 101st busy answer gives up, after 100 pauses
// of 50 ms, 5 seconds in all, besides SQLite's own busy wait.
constexpr int kBusyRetries = 100;
constexpr auto kBusyPause = std::chrono::milliseconds(50);
constexpr char kCopySuffix[] = ".sqlite3";
// Marks unfinished files: MakeDailyBackup finds leftovers by it, and BackupDayOf rejects such
// names by their length.
constexpr char kPartMark[] = ".part-";

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int DayNumber(int yyyymmdd) {
    int y = yyyymmdd / 10000;
    const int m = yyyymmdd / 100 % 100;
    const int d = yyyymmdd % 100;
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year. For 20240301 era is 5, yoe 24, doy 0 and doe 8766, so the result is 730485 +
    // 8766 - 719468 = 19783.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Century years are leap years when divisible by 400: 29 February passes for 2000 and fails for
// 2100.
bool IsValidDay(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

// Reads errno, so the message has to be built before a clean-up call can overwrite it.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be opened as a
// folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// Serves files and folders alike: syncing a file secures its contents, syncing a folder secures a
// rename made in it.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void RemoveCopyFile(const std::string& path) {
    // The side files go too, since SQLite could apply a leftover journal or log to a new file of
    // the same name. Missing ones are ignored.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        ::unlink((path + suffix).c_str());
    }
}

std::string SqliteError(sqlite3* db, int code) {
    // The connection's message is more precise but belongs to its latest error, so it is used just
    // when that is `code`; otherwise the general text for the code serves.
    return db != nullptr && sqlite3_errcode(db) == code ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

// Runs `sql` on `db`; SQLite's words when it fails.
std::string Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    std::string error;
    if (code != SQLITE_OK) {
        // The text is copied before sqlite3_free releases it. An empty result means success.
        error = message != nullptr ? message : sqlite3_errstr(code);
    }
    sqlite3_free(message);
    return error;
}

// The pages of `sourcePath` into the empty file `temp`, in steps, waiting
// out a writer that holds the source for a moment.
std::string BackUp(const std::string& sourcePath, const std::string& temp) {
    sqlite3* source = nullptr;
    sqlite3* dest = nullptr;
    std::string error;
    int code =
        sqlite3_open_v2(sourcePath.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        error = "cannot open " + sourcePath + ": " + SqliteError(source, code);
    } else {
        sqlite3_busy_timeout(source, kBusyTimeoutMs);
        // Without SQLITE_OPEN_CREATE the file must exist already, so the mode that CopyStoreFile
        // gave it is kept.
        code = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) {
            error = "cannot open " + temp + ": " + SqliteError(dest, code);
        }
    }
    if (error.empty()) {
        // A copy that does not finish is removed whole: it needs no journal,
        // and it is synced once, at the end.
        Exec(dest, "PRAGMA journal_mode = OFF");
        Exec(dest, "PRAGMA synchronous = OFF");
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        if (backup == nullptr) {
            error = sqlite3_errmsg(dest);
        } else {
            int busy = 0;
            do {
                code = sqlite3_backup_step(backup, kPagesPerStep);
                if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                    if (++busy > kBusyRetries) {
                        break;
                    }
                    std::this_thread::sleep_for(kBusyPause);
                }
            } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
            // Has to run after a failed copy as well, because it releases the backup object; the
            // step's own code is then reported first.
            const int finished = sqlite3_backup_finish(backup);
            if (code != SQLITE_DONE) {
                error = sqlite3_errstr(code);
            } else if (finished != SQLITE_OK) {
                error = SqliteError(dest, finished);
            }
        }
    }
    if (error.empty()) {
        // The copy is a file of its own: no write-ahead log beside it.
        error = Exec(dest, "PRAGMA journal_mode = DELETE");
    }
    // A failed open can still leave a handle to close, and closing a null one does nothing, so
    // both are closed on every path.
    sqlite3_close(dest);
    sqlite3_close(source);
    return error;
}

} // namespace

std::string BackupFolder(const std::string& storePath) {
    return storePath + ".backups";
}

// 20240305 gives "2024-03-05.sqlite3"; the zero padding gives the fixed width that BackupDayOf
// checks when it reads the name back.
std::string BackupFileName(int day) {
    char name[32];
    std::snprintf(name, sizeof(name), "%04d-%02d-%02d%s", day / 10000, day / 100 % 100, day % 100,
                  kCopySuffix);
    return name;
}

int BackupDayOf(const std::string& fileName) {
    int year = 0;
    int month = 0;
    int day = 0;
    char rest = 0;
    // The length is tested first, which makes the fixed positions used below valid. Reading "." as
    // the last item shows that the date ended where the suffix starts.
    if (fileName.size() != 10 + std::strlen(kCopySuffix) ||
        fileName.compare(10, std::string::npos, kCopySuffix) != 0 ||
        std::sscanf(fileName.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 4 || rest != '.' ||
        fileName[4] != '-' || fileName[7] != '-' || !IsValidDay(year, month, day)) {
        return 0;
    }
    // sscanf also takes signs and leading spaces as part of a number: "2024-+3-05.sqlite3" would
    // pass as March without this check.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (fileName[i] < '0' || fileName[i] > '9') {
            return 0;
        }
    }
    return year * 10000 + month * 100 + day;
}

std::vector<BackupCopy> ListBackups(const std::string& folder) {
    std::vector<BackupCopy> copies;
    DIR* dir = ::opendir(folder.c_str());
    // A missing or unreadable folder gives an empty list, not an error.
    if (dir == nullptr) {
        return copies;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const int day = BackupDayOf(entry->d_name);
        struct stat info {};
        const std::string path = folder + "/" + entry->d_name;
        // lstat does not follow links, so a symbolic link or a folder with a dated name is not
        // taken for a copy.
        if (day != 0 && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            copies.push_back(BackupCopy{path, day, static_cast<uint64_t>(info.st_size)});
        }
    }
    ::closedir(dir);
    // Newest first, which NewestSoundBackup relies on.
    std::sort(copies.begin(), copies.end(),
              [](const BackupCopy& a, const BackupCopy& b) { return a.day > b.day; });
    return copies;
}

std::vector<int> BackupDaysToRemove(std::vector<int> days, int dailyCount) {
    std::sort(days.begin(), days.end(), std::greater<>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::vector<int> remove;
    const size_t daily = static_cast<size_t>(std::max(dailyCount, 0));
    // A count of zero or less removes nothing, rather than everything.
    if (daily == 0 || days.size() <= daily) {
        return remove;
    }
    // Weeks are counted back from the oldest daily copy and not from today, so days without a copy
    // do not use up the daily ones.
    const int oldestDaily = DayNumber(days[daily - 1]);
    int lastWeek = -1;
    for (size_t i = daily; i < days.size(); ++i) {
        // Week 0 ends the day before the oldest daily copy.
        const int week = (oldestDaily - 1 - DayNumber(days[i])) / 7;
        // With dailyCount 2 and copies of March 10, 9, 8, 5 and 1, the oldest daily is the 9th.
        // The 8th gives week 0 and stays, the 5th gives 3 / 7 = 0 and goes, the 1st gives 7 / 7 =
        // 1 and stays if kBackupWeeks is above 1.
        if (week < kBackupWeeks && week != lastWeek) {
            lastWeek = week; // the newest copy of its week stays
            continue;
        }
        remove.push_back(days[i]);
    }
    return remove;
}

BackupOutcome CopyStoreFile(const std::string& storePath, const std::string& target) {
    BackupOutcome outcome;
    const std::string temp = target + kPartMark + std::to_string(::getpid());
    // A leftover from an earlier process with the same id would make the O_EXCL open below fail.
    RemoveCopyFile(temp);
    // Made here with its mode: SQLite would take the umask's.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        outcome.error = Errno("cannot create", temp);
        return outcome;
    }
    ::close(fd);
    outcome.error = BackUp(storePath, temp);
    // The contents must be on disk before the rename; otherwise a power cut could leave the final
    // name on incomplete data.
    if (outcome.error.empty() && !SyncPath(temp, O_RDONLY)) {
        outcome.error = Errno("cannot write", temp);
    }
    // The temporary file lies in the target's folder, so the rename is a single step that also
    // replaces an existing target.
    if (outcome.error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        outcome.error = Errno("cannot rename the copy to", target);
    }
    if (!outcome.error.empty()) {
        RemoveCopyFile(temp);
        return outcome;
    }
    SyncPath(FolderOf(target), O_RDONLY | O_DIRECTORY);
    outcome.made = true;
    outcome.path = target;
    return outcome;
}

BackupOutcome MakeDailyBackup(const std::string& storePath, int today, int dailyCount) {
    BackupOutcome outcome;
    struct stat info {};
    // Backups turned off, or no store file yet: nothing is made and no error is reported.
    if (dailyCount <= 0 || ::stat(storePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return outcome;
    }
    const std::string folder = BackupFolder(storePath);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        outcome.error = Errno("cannot create the folder", folder);
        return outcome;
    }
    const std::string target = folder + "/" + BackupFileName(today);
    // An entry of this name, whatever it is, ends the work, so later runs on the same day leave
    // the first copy alone.
    if (::lstat(target.c_str(), &info) == 0) {
        return outcome; // today's copy is there
    }
    // What a copy cut short (a kill, a power cut) left behind.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            // Matches the mark with whatever process id follows, since the process that was cut
            // short had an id of its own.
            if (std::strstr(entry->d_name, kPartMark) != nullptr) {
                ::unlink((folder + "/" + entry->d_name).c_str());
            }
        }
        ::closedir(dir);
    }
    outcome = CopyStoreFile(storePath, target);
    // Old copies are thinned out after a new one is in place, so a failed copy does not cost an
    // older one.
    if (!outcome.made) {
        return outcome;
    }
    std::vector<int> days;
    for (const BackupCopy& copy : ListBackups(folder)) {
        days.push_back(copy.day);
    }
    for (int day : BackupDaysToRemove(days, dailyCount)) {
        ::unlink((folder + "/" + BackupFileName(day)).c_str());
    }
    return outcome;
}

BackupCheck CheckBackup(const std::string& path) {
    BackupCheck check;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        check.detail = SqliteError(db, code);
        sqlite3_close(db);
        return check;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (code == SQLITE_OK && (code = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        check.detail = text != nullptr ? text : "";
        // integrity_check answers with the single row "ok" for an intact file; otherwise its first
        // row describes a problem and becomes the detail.
        check.sound = check.detail == "ok";
    } else {
        check.detail = SqliteError(db, code);
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    // A day's records are the keys WorkDone\yyyy\mm\dd (paths are kept folded).
    if (check.sound &&
        sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM store_keys WHERE path LIKE 'workdone\\%' AND "
                           "length(path) - length(replace(path, '\\', '')) = 3",
                           -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        check.days = sqlite3_column_int(stmt, 0);
    } else if (check.sound) {
        // A file can be an intact database and still fail here, for instance without a store_keys
        // table; it is then not sound for a restore.
        check.sound = false;
        check.detail = "not a Dayledger store: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return check;
}

std::optional<BackupCopy> NewestSoundBackup(const std::string& storePath) {
    // Each copy gets a full check until one passes, so damaged newer copies are skipped in favour
    // of an older one.
    for (const BackupCopy& copy : ListBackups(BackupFolder(storePath))) {
        if (CheckBackup(copy.path).sound) {
            return copy;
        }
    }
    return std::nullopt;
}

RestoreOutcome RestoreStoreCopy(const std::string& storePath, const std::string& copyPath) {
    RestoreOutcome outcome;
    const BackupCheck check = CheckBackup(copyPath);
    if (!check.sound) {
        outcome.error = "the copy " + copyPath + " is damaged (" + check.detail + ")";
        return outcome;
    }
    // The copy beside the store first: until it is whole, the store stays as it is.
    const std::string incoming = storePath + ".restoring";
    // The backup is copied and not moved, so it stays in its folder after the restore.
    const BackupOutcome copied = CopyStoreFile(copyPath, incoming);
    if (!copied.made) {
        outcome.error = copied.error;
        return outcome;
    }
    struct stat info {};
    // With no file at the store's path nothing is set aside, and asidePath stays empty.
    if (::lstat(storePath.c_str(), &info) == 0) {
        outcome.asidePath = SetStoreFileAside(storePath, "before-restore");
        if (outcome.asidePath.empty()) {
            outcome.error = Errno("cannot move the store aside:", storePath);
            RemoveCopyFile(incoming);
            return outcome;
        }
    }
    if (::rename(incoming.c_str(), storePath.c_str()) != 0) {
        outcome.error = Errno("cannot put the copy in place of", storePath);
        // Puts the old store back together with its write-ahead log, which may hold commits not
        // yet in the main file. asidePath is then cleared, so the caller is not pointed to a file
        // that has moved back.
        if (!outcome.asidePath.empty()) {
            ::rename(outcome.asidePath.c_str(), storePath.c_str());
            ::rename((outcome.asidePath + "-wal").c_str(), (storePath + "-wal").c_str());
            outcome.asidePath.clear();
        }
        RemoveCopyFile(incoming);
        return outcome;
    }
    SyncPath(FolderOf(storePath), O_RDONLY | O_DIRECTORY);
    outcome.restored = true;
    return outcome;
}
