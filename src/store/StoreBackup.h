#pragma once
// Copies of the store file: made through SQLite's online backup, so a copy is
// consistent while the program writes; kept in a folder of their own beside
// the store, one a day, thinned out by age; checked before one is put back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Daily copies kept when the store does not say ("Options", "BackupDays");
// 0 there turns the daily copy off.
constexpr int kDefaultBackupDays = 7;
// Weeks before the daily copies of which one copy each is kept.
constexpr int kBackupWeeks = 4;

// The folder of the copies of the store file at `storePath`: "<store>.backups".
std::string BackupFolder(const std::string& storePath);
// The name of the copy of day `day` (yyyymmdd): "2026-12-18.sqlite3".
std::string BackupFileName(int day);
// The day (yyyymmdd) a copy's file name says; 0 for any other name.
int BackupDayOf(const std::string& fileName);

struct BackupCopy {
    std::string path;
    int day = 0; // yyyymmdd
    uint64_t bytes = 0;
};
// The copies in `folder`, newest first; files of other names are left out.
std::vector<BackupCopy> ListBackups(const std::string& folder);

// Of copies of `days` (yyyymmdd), those to remove: the newest `dailyCount`
// stay, and before them the newest copy of each of the kBackupWeeks weeks
// that end the day before the oldest of those.
std::vector<int> BackupDaysToRemove(std::vector<int> days, int dailyCount);

struct BackupOutcome {
    bool made = false;
    std::string path;  // the copy, when made
    std::string error; // what went wrong, when not
};
// Copies the store file at `storePath` into `target` through a read-only
// connection of its own: written as a temporary file beside `target`, synced,
// given mode 0600 and renamed, so `target` is either the old file or the whole
// new copy. A failed copy leaves no file behind.
BackupOutcome CopyStoreFile(const std::string& storePath, const std::string& target);
// Today's copy (yyyymmdd `today`) in the backup folder, unless it is there,
// then the rotation. Nothing when `dailyCount` is 0 or there is no store file.
BackupOutcome MakeDailyBackup(const std::string& storePath, int today, int dailyCount);

struct BackupCheck {
    bool sound = false;
    std::string detail; // SQLite's verdict: "ok", or what is wrong
    int days = 0;       // days of work records the copy holds
};
// The whole check of a copy (PRAGMA integrity_check), read only.
BackupCheck CheckBackup(const std::string& path);
// The newest copy of the store at `storePath` that checks sound; none when
// there is no such copy.
std::optional<BackupCopy> NewestSoundBackup(const std::string& storePath);

struct RestoreOutcome {
    bool restored = false;
    std::string asidePath; // where the store file before it went, when there was one
    std::string error;
};
// Puts the copy at `copyPath` in place of the store file at `storePath`: the
// copy is checked whole first and refused when it is not sound; the store
// file there is set aside as "<store>.before-restore-YYYYMMDD-HHMMSS"
// (SetStoreFileAside), never deleted. The program must not be running on the
// store (IsStoreInUse), or it must have closed it.
RestoreOutcome RestoreStoreCopy(const std::string& storePath, const std::string& copyPath);
