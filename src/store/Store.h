#pragma once
// The persistent store: one tree of keys with named number and text values per
// user, kept in a SQLite file. Every record of the program (catalogue, days,
// saved times, settings) is read and written through the six operations below.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Key paths are relative to the store's root, components separated by a
// backslash ("WorkDone\\2010\\04\\15\\Task0"). Key and value names compare
// without regard to case. Text is UTF-8. The operations report no failure: a
// failed write is lost, a failed read gives the default. CheckStoreAccess and
// TakeStoreWriteFailure below say when that happened.

void WriteStoreText(const std::string& keyPath, const std::string& name, const std::string& value,
                    bool flush);
void WriteStoreNumber(const std::string& keyPath, const std::string& name, int32_t value, bool flush);
int32_t ReadStoreNumber(const std::string& keyPath, const std::string& name, int32_t defaultValue);
std::string ReadStoreText(const std::string& keyPath, const std::string& name,
                          const std::string& defaultValue);
// Removes the key with every value and sub-key below it; a missing key is fine.
void DeleteStoreKey(const std::string& keyPath);
// Makes everything written so far durable (survives a machine crash) when the
// key exists; the empty path is the root.
void FlushStoreKey(const std::string& keyPath);

// Groups store operations into one transaction: a reader in another process
// sees all of its writes or none, and when any write inside fails, none of
// them lands. Nested transactions (and the six operations) join the outermost
// one. The store file is only touched once the first operation runs.
class StoreTransaction {
public:
    enum Mode { kWrite, kRead };
    explicit StoreTransaction(Mode mode = kWrite);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // Ends the transaction now. True when every write inside it landed (also
    // when there was nothing to write); for a nested object it only reports
    // whether the outer transaction has failed so far.
    bool Commit();

private:
    bool m_done = false;
};

// What the store tool and imports need beyond the six operations.
enum class StoreValueKind { Text = 1, ExpandText = 2, Number = 4 };

struct StoreValue {
    std::string name;
    StoreValueKind kind = StoreValueKind::Text;
    int32_t number = 0;
    std::string text; // Text and ExpandText
};

struct StoreKeyListing {
    std::vector<std::string> subKeys; // own spelling, sorted without regard to case
    std::vector<StoreValue> values;   // in the order they were first written
};

std::optional<StoreKeyListing> ListStoreKey(const std::string& keyPath);
std::optional<StoreValue> ReadStoreValue(const std::string& keyPath, const std::string& name);
void WriteStoreValue(const std::string& keyPath, const StoreValue& value, bool flush);
// Creates the key (and the keys above it) without any value.
void CreateStoreKey(const std::string& keyPath);
// True when the value existed and was removed.
bool DeleteStoreValue(const std::string& keyPath, const std::string& name);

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
// defaults, so callers ask this before they trust any read. A damaged file is
// moved aside here as on any open (see TakeStoreRecovery), except read-only.
std::optional<StoreFailure> CheckStoreAccess();
// The first write that failed since the last call, if any; the failed write
// itself is lost, so the caller keeps its data and writes it again later.
std::optional<StoreFailure> TakeStoreWriteFailure();
// Read-only access (the store tool's reading commands): nothing is created or
// written, and a damaged file is reported (Damaged), never moved aside.
void SetStoreReadOnly(bool readOnly);
// Tests: every open of the store fails with this SQLite result code (for
// example SQLITE_IOERR) until it is set back to SQLITE_OK.
void InjectStoreFault(int sqliteCode);

// Closes the open database file (tests; the store reopens on the next operation).
void CloseStore();

// Starts the integrity check of an existing store file on a thread of its own,
// read-only, so that it runs while the program starts its windows. The first
// store operation then takes its verdict instead of checking again; a file
// found damaged, or not checked in time, is dealt with there as usual.
void PrecheckStoreInBackground();
