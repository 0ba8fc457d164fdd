#pragma once
// Inside the store only: the one connection to the store file, which
// StoreConnection.cpp opens, checks and closes and the key tree (Store.cpp)
// runs its statements and transactions on. Nothing outside src/store includes it.

#include "store/Store.h"
#include "store/StoreConnection.h"

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace StoreInternal {

// The key tree's statements, prepared once for each file opened and kept
// until it is closed.
enum Statement {
    kFindKey,
    kInsertKey,
    kReadValue,
    kUpsertValue,
    kDeleteValues,
    kDeleteKeys,
    kDeleteOneValue,
    kBumpFlush,
    kListSubKeys,
    kListValues,
    kStatementCount
};

inline constexpr const char* kStatementText[kStatementCount] = {
    "SELECT id FROM store_keys WHERE path = ?1",
    "INSERT INTO store_keys(parent, path, name) VALUES(?1, ?2, ?3)",
    "SELECT v.kind, v.data FROM store_keys k JOIN store_values v ON v.key = k.id "
    "WHERE k.path = ?1 AND v.fold = ?2",
    "INSERT INTO store_values(key, fold, name, kind, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key, fold) DO UPDATE SET kind = excluded.kind, data = excluded.data",
    "DELETE FROM store_values WHERE key IN "
    "(SELECT id FROM store_keys WHERE path = ?1 OR (path > ?2 AND path < ?3))",
    "DELETE FROM store_keys WHERE path = ?1 OR (path > ?2 AND path < ?3)",
    "DELETE FROM store_values WHERE key = ?1 AND fold = ?2",
    "UPDATE store_flushes SET count = count + 1 WHERE id = 1",
    "SELECT name FROM store_keys WHERE parent = ?1 AND id <> 1 ORDER BY path",
    "SELECT name, kind, data FROM store_values WHERE key = ?1 ORDER BY rowid",
};

inline bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

class Connection {
public:
    ~Connection() { Close(); }

    sqlite3* Handle() const { return m_db; }

    // The database of the present store file. `create`: make the file when it
    // is missing (writes); otherwise a missing file gives nullptr. A file that
    // is there but cannot be used gives nullptr too, and m_openFailure says why.
    sqlite3* Get(bool create);

    // Remembers the first write that failed since the last TakeStoreWriteFailure.
    void NoteWriteFailure(sqlite3* db);

    sqlite3_stmt* Prepared(Statement which) {
        sqlite3_stmt*& stmt = m_statements[which];
        if (stmt == nullptr) {
            if (Note(sqlite3_prepare_v3(m_db, kStatementText[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                        nullptr)) != SQLITE_OK) {
                stmt = nullptr;
            }
        }
        return stmt;
    }

    void Close();

    // Transaction bookkeeping, shared by StoreTransaction and the operations.
    int m_depth = 0;
    bool m_began = false;
    bool m_failed = false;
    bool m_durable = false;
    StoreTransaction::Mode m_mode = StoreTransaction::kWrite;

    // Damage SQLite reported on a read or a write of the open file (or that
    // the background check found): the file stays in place until
    // SetDamagedStoreAside, so the caller decides when its data is safe.
    int Note(int code) {
        if (IsDamage(code)) {
            NoteDamage(StoreFailure{StoreFailureKind::Damaged, m_path, sqlite3_errstr(code)});
        }
        return code;
    }

    void NoteDamage(const StoreFailure& damage);

    bool IsFile(const std::string& path, uint64_t device, uint64_t inode) const {
        return m_db != nullptr && path == m_path && device == m_device && inode == m_inode;
    }

    // The damaged file, if it is still the one noted, under a time-stamped name.
    std::optional<StoreRecovery> SetDamageAside();

    std::optional<StoreRecovery> m_recovery;
    std::optional<StoreFailure> m_damage;
    dev_t m_damageDevice = 0;
    ino_t m_damageInode = 0;
    StoreOpenCheck m_openCheck = StoreOpenCheck::kAlways;
    std::optional<StoreFailure> m_openFailure;
    std::optional<StoreFailure> m_writeFailure;
    bool m_readOnly = false;
    int m_injectedFault = SQLITE_OK;

private:
    enum class OpenResult { kOk, kDamaged, kFailed };

    OpenResult Open(const std::string& path);
    int PrepareForWriting();
    int ReadSchemaVersion(int& version);
    int QuickCheck();
    // Keeps the damaged file (and its write-ahead log, which belongs to it and
    // must not be replayed into the fresh store) under a time-stamped name.
    bool MoveAside(const std::string& path);

    sqlite3* m_db = nullptr;
    std::string m_path;
    int m_openCode = SQLITE_OK;
    int m_openErrno = 0;
    std::string m_openDetail;
    ino_t m_inode = 0;
    dev_t m_device = 0;
    sqlite3_stmt* m_statements[kStatementCount] = {};
};

// The connection of this process; the store is used from one thread.
Connection& TheConnection();

// Runs `sql` on the connection, noting damage; false on any error.
bool Exec(sqlite3* db, const char* sql);

// The database for one operation, joining the open transaction (Store.cpp).
// Writes begin the outermost transaction (creating the file when needed);
// reads of a missing store get nullptr and touch nothing.
sqlite3* BeginOperation(bool write);

// Makes every commit so far durable, after the commit of a flush (StoreConnection.cpp).
bool SyncWrittenLog(sqlite3* db);

} // namespace StoreInternal
