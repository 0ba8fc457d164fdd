#pragma once
// The store file itself: where it is, opening it, what keeps it from being
// used, damage and setting a damaged file aside, and its integrity checks.
// Its content, the tree of keys, is read and written through store/Store.h.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The store file this process uses: $DAYLEDGER_STORE, or
// $XDG_CONFIG_HOME/Ambermoor/Dayledger/store.sqlite3 (default ~/.config/...).
std::string StoreFilePath();

// A damaged store file found while opening: it was moved aside, and a fresh
// store is used from then on.
struct StoreRecovery {
    std::string storePath;
    std::string asidePath;
};
// The last recovery of this process, if any; cleared by the call.
std::optional<StoreRecovery> TakeStoreRecovery();

// Why an existing store file cannot be used. A missing file is no failure:
// it is an empty store, and a first start runs on the defaults.
enum class StoreFailureKind { DiskFull, InputOutput, Permission, Busy, NotAFile, Damaged, Other };

struct StoreFailure {
    StoreFailureKind kind = StoreFailureKind::Other;
    std::string path;
    std::string detail; // SQLite's and the system's own words
};

// Opens the present store file now and reads from it. nullopt when it can be
// used or does not exist yet. Reads of an unusable store still give their
// defaults, so callers ask this before they trust any read. A file found
// damaged on opening is moved aside here as on any open (see
// TakeStoreRecovery), except read-only; damage found in a file already in use
// is reported (Damaged) until SetDamagedStoreAside.
std::optional<StoreFailure> CheckStoreAccess();
// The first write that failed since the last call, if any; the failed write
// itself is lost, so the caller keeps its data and writes it again later.
std::optional<StoreFailure> TakeStoreWriteFailure();
// Read-only access (the store tool's reading commands): nothing is created or
// written, and a damaged file is reported (Damaged), never moved aside.
void SetStoreReadOnly(bool readOnly);

// Moves the store file at `path` (and its write-ahead log, which belongs to
// it) to "<path>.<label>-YYYYMMDD-HHMMSS" of the present local time, with
// "-2", "-3"... added rather than replace an earlier one: a file set aside is
// never overwritten. Its shared-memory file is removed. The new name, or
// empty when the file could not be moved.
std::string SetStoreFileAside(const std::string& path, const std::string& label);

// Closes the open database file (at the program's end, and tests; the store
// reopens on the next operation).
void CloseStore();

// When the store checks the whole file (PRAGMA quick_check) on opening it.
// kAlways is the store tool's way; the program checks in the background
// (StartStoreCheck) and on opening only a file whose last user did not end
// cleanly (its write-ahead log was left behind).
enum class StoreOpenCheck { kAlways, kAfterUncleanEnd };
void SetStoreOpenCheck(StoreOpenCheck check);

// SQLite reported damage (SQLITE_CORRUPT, SQLITE_NOTADB) on a read or a write
// of the store file in use, or a background check found it. The file stays
// where it is, and CheckStoreAccess reports it, until SetDamagedStoreAside.
bool StoreDamageFound();
// Moves the damaged file aside as one found damaged on opening would be: the
// next write begins a fresh store. nullopt when there was no damage, the file
// was replaced meanwhile, or it could not be moved (then it stays in use).
std::optional<StoreRecovery> SetDamagedStoreAside();

// What a background integrity check of one store file found.
struct StoreCheckVerdict {
    std::string path;
    uint64_t device = 0; // the file checked: a verdict holds only for it
    uint64_t inode = 0;
    int day = 0; // yyyymmdd of the check
    bool damaged = false;
    std::string detail;
    // The day's copy of the file, made after a sound check (StoreBackup.h):
    // its path when made, what went wrong when not; both empty when none was due.
    std::string backupPath;
    std::string backupError;
};
// Starts the integrity check of the store file on a thread of its own, with
// its own read-only connection and the lowest CPU and I/O priority, unless a
// check of this file found it sound on `day` (yyyymmdd) already or a check is
// running. A sound file is then copied into its backup folder on the same
// thread, keeping `backupDays` daily copies (0: no copy). `done` is called on
// that thread with a verdict; a check that could not finish (busy, I/O error,
// stopped) gives none. False when none started.
bool StartStoreCheck(int day, int backupDays, std::function<void(const StoreCheckVerdict&)> done);
// Ends a running check without a verdict and waits for its thread.
void StopStoreCheck();
// On the thread that uses the store: a damaged verdict counts as damage found
// (StoreDamageFound); a sound one is remembered in the file, so the check of
// that day is not repeated.
void TakeStoreCheckVerdict(const StoreCheckVerdict& verdict);
