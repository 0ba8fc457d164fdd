#include "store/Store.h"

#include "model/Clock.h"
#include "model/TextCodec.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Schema: every key is one row with its folded full path (unique, so a
// sub-tree is one index range) and its own spelling; values hang off the key
// id. The flush counter gives a flush something to commit durably; the day of
// the last sound integrity check lets the background check run once a day.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS store_keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    path TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS store_keys_parent ON store_keys(parent);
CREATE TABLE IF NOT EXISTS store_values(
    key INTEGER NOT NULL,
    fold TEXT NOT NULL,
    name TEXT NOT NULL,
    kind INTEGER NOT NULL,
    data,
    UNIQUE(key, fold));
CREATE TABLE IF NOT EXISTS store_flushes(id INTEGER PRIMARY KEY, count INTEGER NOT NULL);
INSERT OR IGNORE INTO store_keys(id, parent, path, name) VALUES(1, 0, '', '');
INSERT OR IGNORE INTO store_flushes(id, count) VALUES(1, 0);
CREATE TABLE IF NOT EXISTS store_checks(id INTEGER PRIMARY KEY, day INTEGER NOT NULL);
PRAGMA user_version = 2;
)sql";
constexpr int kSchemaVersion = 2;

constexpr int kBusyTimeoutMs = 60000;
constexpr int64_t kRootId = 1;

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

const char* const kStatementText[kStatementCount] = {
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

std::vector<std::string> SplitPath(const std::string& keyPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : keyPath) {
        if (c == '\\') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

std::string JoinFolded(const std::vector<std::string>& parts, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            path.push_back('\\');
        }
        path += FoldCase(parts[i]);
    }
    return path;
}

std::string FoldedPath(const std::string& keyPath) {
    std::vector<std::string> parts = SplitPath(keyPath);
    return JoinFolded(parts, parts.size());
}

// A registry text ends at its first zero character.
std::string CutAtZero(const std::string& text) {
    size_t zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    if (passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

bool FileExists(const std::string& path, struct stat* info) {
    return ::stat(path.c_str(), info) == 0;
}

// Creates every missing folder above `file`, private to the user.
bool MakeParentFolders(const std::string& file) {
    size_t slash = file.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    std::string folder = file.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    if (!MakeParentFolders(folder)) {
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return true;
}

// A file name as an SQLite URI.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri.push_back(c);
        }
    }
    return uri;
}

// Says what keeps the store file from being used, from SQLite's result code
// and the system's error number behind it.
StoreFailure DescribeFailure(const std::string& path, int code, int systemErrno) {
    StoreFailure failure;
    failure.path = path;
    failure.detail = sqlite3_errstr(code);
    if (systemErrno != 0) {
        failure.detail += std::string(" (") + std::strerror(systemErrno) + ")";
    }
    const int primary = code & 0xFF;
    if (primary == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT) {
        failure.kind = StoreFailureKind::DiskFull;
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        failure.kind = StoreFailureKind::Busy;
    } else if (primary == SQLITE_PERM || primary == SQLITE_READONLY || primary == SQLITE_AUTH ||
               systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS) {
        failure.kind = StoreFailureKind::Permission;
    } else if (primary == SQLITE_IOERR || systemErrno == EIO) {
        failure.kind = StoreFailureKind::InputOutput;
    } else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
        failure.kind = StoreFailureKind::Damaged;
    } else if (systemErrno == EISDIR) {
        failure.kind = StoreFailureKind::NotAFile;
    } else {
        failure.kind = StoreFailureKind::Other;
    }
    return failure;
}

// Tests and benchmarks watch the statements the store runs (ObserveStoreStatements).
std::function<void(const std::string&)>& StatementObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

int TraceStatement(unsigned /*type*/, void* /*context*/, void* /*statement*/, void* sql) {
    if (const auto& observer = StatementObserver()) {
        observer(static_cast<const char*>(sql));
    }
    return 0;
}

void Observe(sqlite3* db) {
    const bool on = static_cast<bool>(StatementObserver());
    sqlite3_trace_v2(db, on ? SQLITE_TRACE_STMT : 0, on ? TraceStatement : nullptr, nullptr);
}

bool IsDamage(int code) {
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
    sqlite3* Get(bool create) {
        if (m_db != nullptr && m_depth > 0 && m_began) {
            return m_db; // the file cannot change under an open transaction
        }
        std::string path = StoreFilePath();
        if (m_injectedFault != SQLITE_OK) {
            Close();
            m_openFailure = DescribeFailure(path, m_injectedFault, 0);
            return nullptr;
        }
        struct stat info {};
        bool exists = FileExists(path, &info);
        if (m_db != nullptr) {
            // Reuse only while it is the same file; tests switch stores, and a
            // file removed behind our back must not be written to any more.
            if (exists && path == m_path && info.st_ino == m_inode && info.st_dev == m_device) {
                return m_db;
            }
            if (m_depth > 0 && m_began) {
                // Never switch files under an open transaction.
                m_failed = true;
                return nullptr;
            }
            Close();
        }
        m_openFailure.reset();
        if (!exists) {
            if (!create || m_readOnly) {
                return nullptr;
            }
            if (!CreateFile(path) || !FileExists(path, &info)) {
                m_openFailure = DescribeFailure(path, SQLITE_CANTOPEN, errno);
                return nullptr;
            }
        }
        if (!S_ISREG(info.st_mode)) {
            m_openFailure = StoreFailure{StoreFailureKind::NotAFile, path, "not a regular file"};
            return nullptr;
        }
        OpenResult result = Open(path);
        if (result == OpenResult::kDamaged && m_readOnly) {
            // Reading never moves anything aside.
            m_openFailure = StoreFailure{StoreFailureKind::Damaged, path, m_openDetail};
            return nullptr;
        }
        if (result == OpenResult::kDamaged) {
            if (!MoveAside(path)) {
                m_openFailure = StoreFailure{StoreFailureKind::Damaged, path, m_openDetail};
                return nullptr;
            }
            if (!create || !CreateFile(path) || !FileExists(path, &info) || Open(path) != OpenResult::kOk) {
                Close();
                return nullptr;
            }
        } else if (result != OpenResult::kOk) {
            // Busy, I/O, a full disk, permission: the file stays as it is and
            // is never taken for an empty store.
            m_openFailure = DescribeFailure(path, m_openCode, m_openErrno);
            Close();
            return nullptr;
        }
        m_path = path;
        m_inode = info.st_ino;
        m_device = info.st_dev;
        return m_db;
    }

    // Remembers the first write that failed since the last TakeStoreWriteFailure.
    void NoteWriteFailure(sqlite3* db) {
        if (m_writeFailure) {
            return;
        }
        if (db == nullptr || m_injectedFault != SQLITE_OK) {
            m_writeFailure =
                m_openFailure ? *m_openFailure : DescribeFailure(StoreFilePath(), SQLITE_CANTOPEN, 0);
            return;
        }
        m_writeFailure =
            DescribeFailure(StoreFilePath(), sqlite3_extended_errcode(db), sqlite3_system_errno(db));
    }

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

    void Close() {
        for (sqlite3_stmt*& stmt : m_statements) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
        if (m_db != nullptr) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
        m_path.clear();
        m_began = false;
        m_damage.reset(); // it was about the file just closed
    }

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

    void NoteDamage(const StoreFailure& damage) {
        if (m_db != nullptr && !m_path.empty() && !m_damage) {
            m_damage = damage;
            m_damageDevice = m_device;
            m_damageInode = m_inode;
        }
    }

    bool IsFile(const std::string& path, uint64_t device, uint64_t inode) const {
        return m_db != nullptr && path == m_path && device == m_device && inode == m_inode;
    }

    // The damaged file, if it is still the one noted, under a time-stamped name.
    std::optional<StoreRecovery> SetDamageAside() {
        const StoreFailure damage = *m_damage;
        m_damage.reset();
        struct stat info {};
        if (m_readOnly || !FileExists(damage.path, &info) || info.st_dev != m_damageDevice ||
            info.st_ino != m_damageInode) {
            return std::nullopt;
        }
        if (!MoveAside(damage.path)) {
            return std::nullopt;
        }
        std::optional<StoreRecovery> recovery = m_recovery;
        m_recovery.reset();
        return recovery;
    }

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

    static bool CreateFile(const std::string& path) {
        if (!MakeParentFolders(path)) {
            return false;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        return true;
    }

    OpenResult Open(const std::string& path) {
        Close();
        m_openCode = SQLITE_OK;
        m_openErrno = 0;
        m_openDetail.clear();
        const int flags = (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
        int code = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_extended_result_codes(m_db, 1);
            sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
            Observe(m_db);
            // A whole check reads the whole file: the program leaves it to the
            // background (see StartStoreCheck) unless the last user of the file
            // did not end cleanly. It runs before anything writes to the file,
            // so a damaged one is kept as it was found.
            const bool check = m_readOnly || m_openCheck == StoreOpenCheck::kAlways || HasUnfinishedLog(path);
            code = check ? QuickCheck() : SQLITE_OK;
            const int primary = code & 0xFF;
            if (m_readOnly && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) &&
                ::access(path.c_str(), W_OK) != 0) {
                // A write-protected store in a write-protected folder cannot get
                // the shared-memory file a reader needs; nobody can write it
                // either, so it is read as the unchanging file it is.
                Close();
                code = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &m_db,
                                       flags | SQLITE_OPEN_URI, nullptr);
                if (code == SQLITE_OK) {
                    sqlite3_extended_result_codes(m_db, 1);
                    Observe(m_db);
                    code = QuickCheck();
                }
            }
        }
        if (code == SQLITE_OK && !m_readOnly) {
            code = PrepareForWriting();
        }
        if (code != SQLITE_OK) {
            m_openCode = m_db != nullptr ? sqlite3_extended_errcode(m_db) : code;
            if (m_openCode == SQLITE_OK) {
                m_openCode = code;
            }
            m_openErrno = m_db != nullptr ? sqlite3_system_errno(m_db) : 0;
            m_openDetail = sqlite3_errstr(code);
            Close();
            return IsDamage(code) ? OpenResult::kDamaged : OpenResult::kFailed;
        }
        return OpenResult::kOk;
    }

    int PrepareForWriting() {
        int code = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        }
        int version = 0;
        if (code == SQLITE_OK) {
            code = ReadSchemaVersion(version);
        }
        // A store of this schema needs no write lock and no write to be opened.
        if (code == SQLITE_OK && version < kSchemaVersion) {
            code = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (code == SQLITE_OK) {
                code = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
                if (code == SQLITE_OK) {
                    code = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
                }
                if (code != SQLITE_OK) {
                    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
            }
        }
        return code;
    }

    int ReadSchemaVersion(int& version) {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                version = sqlite3_column_int(stmt, 0);
                code = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return code;
    }

    // SQLite removes the write-ahead log when its last connection closes; one
    // left with content behind means a run that ended without closing (a
    // crash, a kill, a machine that went down), or one that is still going on.
    static bool HasUnfinishedLog(const std::string& path) {
        struct stat info {};
        return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
    }

    int QuickCheck() {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &stmt, nullptr);
        if (code != SQLITE_OK) {
            return code;
        }
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            const unsigned char* verdict = sqlite3_column_text(stmt, 0);
            code = verdict != nullptr && std::string(reinterpret_cast<const char*>(verdict)) == "ok"
                       ? SQLITE_OK
                       : SQLITE_CORRUPT;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        return code;
    }

    // Keeps the damaged file (and its write-ahead log, which belongs to it and
    // must not be replayed into the fresh store) under a time-stamped name.
    bool MoveAside(const std::string& path) {
        Close();
        std::time_t now = static_cast<std::time_t>(Now());
        std::tm fields{};
        localtime_r(&now, &fields);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &fields);
        std::string aside = path + ".damaged-" + stamp;
        struct stat info {};
        for (int n = 2; FileExists(aside, &info); ++n) {
            aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
        }
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            std::fprintf(stderr, "dayledger: the store %s is damaged and could not be moved aside\n",
                         path.c_str());
            return false;
        }
        std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        std::fprintf(stderr,
                     "dayledger: the store %s was damaged; it was kept as %s and a fresh store is used\n",
                     path.c_str(), aside.c_str());
        m_recovery = StoreRecovery{path, aside};
        return true;
    }

    sqlite3* m_db = nullptr;
    std::string m_path;
    int m_openCode = SQLITE_OK;
    int m_openErrno = 0;
    std::string m_openDetail;
    ino_t m_inode = 0;
    dev_t m_device = 0;
    sqlite3_stmt* m_statements[kStatementCount] = {};
};

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

bool Exec(sqlite3* db, const char* sql) {
    return TheConnection().Note(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

// Runs a prepared statement to its end; false on any error.
bool StepToEnd(sqlite3_stmt* stmt) {
    int code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    TheConnection().Note(code);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return code == SQLITE_DONE;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

// The database for one operation, joining the open transaction. Writes begin
// the outermost transaction (creating the file when needed); reads of a
// missing store get nullptr and touch nothing.
sqlite3* BeginOperation(bool write) {
    Connection& con = TheConnection();
    if (con.m_depth > 0 && con.m_failed) {
        return nullptr;
    }
    sqlite3* db = con.Get(write);
    if (db == nullptr) {
        if (write && con.m_depth > 0) {
            con.m_failed = true;
        }
        return nullptr;
    }
    if (con.m_depth > 0 && !con.m_began) {
        const char* begin = con.m_mode == StoreTransaction::kWrite || write ? "BEGIN IMMEDIATE" : "BEGIN";
        if (!Exec(db, begin)) {
            if (write) {
                con.m_failed = true;
            }
            return write ? nullptr : db;
        }
        con.m_began = true;
    }
    return db;
}

// Runs `body` as one write: inside the caller's transaction, or in one of its own.
template <typename Body> bool WriteOperation(Body body) {
    StoreTransaction transaction;
    sqlite3* db = BeginOperation(true);
    if (db == nullptr) {
        TheConnection().NoteWriteFailure(nullptr);
        return false;
    }
    if (!body(db)) {
        TheConnection().NoteWriteFailure(db);
        TheConnection().m_failed = true;
        return false;
    }
    return true;
}

int64_t FindKey(const std::string& foldedPath) {
    sqlite3_stmt* stmt = TheConnection().Prepared(kFindKey);
    if (stmt == nullptr) {
        return 0;
    }
    BindText(stmt, 1, foldedPath);
    int64_t id = 0;
    if (TheConnection().Note(sqlite3_step(stmt)) == SQLITE_ROW) {
        id = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return id;
}

// The id of the key, created with every missing key above it; 0 on failure.
int64_t EnsureKey(const std::string& keyPath) {
    std::vector<std::string> parts = SplitPath(keyPath);
    if (int64_t id = FindKey(JoinFolded(parts, parts.size())); id != 0) {
        return id;
    }
    int64_t parent = kRootId;
    // Each key's folded path extends its parent's: every part is folded once.
    std::string folded;
    for (size_t i = 1; i <= parts.size(); ++i) {
        if (i > 1) {
            folded.push_back('\\');
        }
        folded += FoldCase(parts[i - 1]);
        int64_t id = FindKey(folded);
        if (id == 0) {
            sqlite3_stmt* stmt = TheConnection().Prepared(kInsertKey);
            if (stmt == nullptr) {
                return 0;
            }
            sqlite3_bind_int64(stmt, 1, parent);
            BindText(stmt, 2, folded);
            BindText(stmt, 3, parts[i - 1]);
            if (!StepToEnd(stmt)) {
                return 0;
            }
            id = sqlite3_last_insert_rowid(sqlite3_db_handle(stmt));
        }
        parent = id;
    }
    return parent;
}

bool MarkFlush(const std::string& keyPath) {
    if (FindKey(FoldedPath(keyPath)) == 0) {
        return true; // flushing a missing key does nothing
    }
    sqlite3_stmt* stmt = TheConnection().Prepared(kBumpFlush);
    if (stmt == nullptr || !StepToEnd(stmt)) {
        return false;
    }
    TheConnection().m_durable = true;
    return true;
}

bool SetValue(const std::string& keyPath, const StoreValue& value, bool flush) {
    int64_t key = EnsureKey(keyPath);
    sqlite3_stmt* stmt = TheConnection().Prepared(kUpsertValue);
    if (key == 0 || stmt == nullptr) {
        return false;
    }
    sqlite3_bind_int64(stmt, 1, key);
    BindText(stmt, 2, FoldCase(value.name));
    BindText(stmt, 3, value.name);
    sqlite3_bind_int(stmt, 4, static_cast<int>(value.kind));
    if (value.kind == StoreValueKind::Number) {
        sqlite3_bind_int(stmt, 5, value.number);
    } else {
        BindText(stmt, 5, CutAtZero(value.text));
    }
    if (!StepToEnd(stmt)) {
        return false;
    }
    return !flush || MarkFlush(keyPath);
}

// Reads one value of the present store; nullopt when it (or the store) is missing.
std::optional<StoreValue> GetValue(const std::string& keyPath, const std::string& name) {
    sqlite3* db = BeginOperation(false);
    if (db == nullptr) {
        return std::nullopt;
    }
    sqlite3_stmt* stmt = TheConnection().Prepared(kReadValue);
    if (stmt == nullptr) {
        return std::nullopt;
    }
    BindText(stmt, 1, FoldedPath(keyPath));
    BindText(stmt, 2, FoldCase(name));
    std::optional<StoreValue> result;
    if (TheConnection().Note(sqlite3_step(stmt)) == SQLITE_ROW) {
        StoreValue value;
        value.name = name;
        value.kind = static_cast<StoreValueKind>(sqlite3_column_int(stmt, 0));
        if (value.kind == StoreValueKind::Number) {
            value.number = sqlite3_column_int(stmt, 1);
        } else {
            value.text = ColumnText(stmt, 1);
        }
        result = value;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

} // namespace

std::string StoreFilePath() {
    const char* overridden = std::getenv("DAYLEDGER_STORE");
    if (overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else {
        config = HomeFolder() + "/.config";
    }
    return config + "/Ambermoor/Dayledger/store.sqlite3";
}

std::optional<StoreRecovery> TakeStoreRecovery() {
    std::optional<StoreRecovery> recovery = TheConnection().m_recovery;
    TheConnection().m_recovery.reset();
    return recovery;
}

std::optional<StoreFailure> CheckStoreAccess() {
    Connection& con = TheConnection();
    const std::string path = StoreFilePath();
    struct stat info {};
    if (con.m_injectedFault == SQLITE_OK && !FileExists(path, &info)) {
        return std::nullopt; // no store yet: the defaults
    }
    if (con.m_damage) {
        return con.m_damage; // still in place: the caller's data in memory is the true copy
    }
    StoreTransaction snapshot(StoreTransaction::kRead);
    sqlite3* db = BeginOperation(false);
    if (db == nullptr) {
        // A file found damaged on opening has been moved aside by now and a
        // fresh store is used (TakeStoreRecovery tells it); anything else stops here.
        return con.m_openFailure;
    }
    // Opening is lazy about some of the file; one real read proves it.
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT name FROM store_keys WHERE id = 1", -1, &stmt, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        code = code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    } else if ((code & 0xFF) == SQLITE_ERROR && con.m_readOnly) {
        code = SQLITE_OK; // a read-only look at a file no program has written yet
    }
    sqlite3_finalize(stmt);
    if (code != SQLITE_OK) {
        con.Note(code);
        return DescribeFailure(path, code, sqlite3_system_errno(db));
    }
    return std::nullopt;
}

std::optional<StoreFailure> TakeStoreWriteFailure() {
    std::optional<StoreFailure> failure = TheConnection().m_writeFailure;
    TheConnection().m_writeFailure.reset();
    return failure;
}

void SetStoreReadOnly(bool readOnly) {
    Connection& con = TheConnection();
    if (con.m_readOnly != readOnly && con.m_depth == 0) {
        con.Close();
        con.m_readOnly = readOnly;
    }
}

void InjectStoreFault(int sqliteCode) {
    TheConnection().m_injectedFault = sqliteCode;
}

void SetStoreOpenCheck(StoreOpenCheck check) {
    TheConnection().m_openCheck = check;
}

bool StoreDamageFound() {
    return TheConnection().m_damage.has_value();
}

std::optional<StoreRecovery> SetDamagedStoreAside() {
    Connection& con = TheConnection();
    if (!con.m_damage || con.m_depth > 0) {
        return std::nullopt;
    }
    return con.SetDamageAside();
}

void TakeStoreCheckVerdict(const StoreCheckVerdict& verdict) {
    Connection& con = TheConnection();
    if (con.m_readOnly || con.m_depth > 0) {
        return; // the check runs again next time
    }
    sqlite3* db = con.Get(false);
    if (db == nullptr || !con.IsFile(verdict.path, verdict.device, verdict.inode)) {
        return; // the file was replaced meanwhile: the verdict is not about it
    }
    if (verdict.damaged) {
        con.NoteDamage(StoreFailure{StoreFailureKind::Damaged, verdict.path, verdict.detail});
        return;
    }
    // Bookkeeping only: no flush, and a failure is nobody's business.
    const std::string sql =
        "INSERT OR REPLACE INTO store_checks(id, day) VALUES(1, " + std::to_string(verdict.day) + ")";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

void ObserveStoreStatements(std::function<void(const std::string&)> observer) {
    StatementObserver() = std::move(observer);
    if (sqlite3* db = TheConnection().Handle()) {
        Observe(db);
    }
}

// Commits do not sync the write-ahead log by themselves (a crash of the
// program loses nothing, one of the machine may). A flush syncs the log once
// after its commit: that puts this commit and every earlier one on disk.
// SQLite's own checkpoints carry the log into the database file later,
// syncing both. Without the log at hand, a full checkpoint does the same.
static bool SyncWrittenLog(sqlite3* db) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr &&
        log->pMethods != nullptr) {
        return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    }
    return Exec(db, "PRAGMA wal_checkpoint(FULL)");
}

void CloseStore() {
    Connection& con = TheConnection();
    if (con.m_depth == 0) {
        con.Close();
    }
}

StoreTransaction::StoreTransaction(Mode mode) {
    Connection& con = TheConnection();
    if (con.m_depth == 0) {
        con.m_began = false;
        con.m_failed = false;
        con.m_durable = false;
        con.m_mode = mode;
    }
    ++con.m_depth;
}

StoreTransaction::~StoreTransaction() {
    Commit();
}

bool StoreTransaction::Commit() {
    Connection& con = TheConnection();
    if (m_done) {
        return !con.m_failed;
    }
    m_done = true;
    if (--con.m_depth > 0) {
        return !con.m_failed;
    }
    bool ok = !con.m_failed;
    if (con.m_began) {
        sqlite3* db = con.Get(false);
        if (db == nullptr) {
            ok = false;
        } else if (!ok) {
            Exec(db, "ROLLBACK");
        } else {
            ok = Exec(db, "COMMIT");
            if (!ok) {
                con.NoteWriteFailure(db);
                Exec(db, "ROLLBACK");
            } else if (con.m_durable) {
                ok = SyncWrittenLog(db);
            }
        }
    }
    con.m_began = false;
    con.m_failed = false;
    con.m_durable = false;
    return ok;
}

void WriteStoreText(const std::string& keyPath, const std::string& name, const std::string& value,
                    bool flush) {
    StoreValue stored{name, StoreValueKind::Text, 0, value};
    WriteOperation([&](sqlite3*) { return SetValue(keyPath, stored, flush); });
}

void WriteStoreNumber(const std::string& keyPath, const std::string& name, int32_t value, bool flush) {
    StoreValue stored{name, StoreValueKind::Number, value, {}};
    WriteOperation([&](sqlite3*) { return SetValue(keyPath, stored, flush); });
}

void WriteStoreValue(const std::string& keyPath, const StoreValue& value, bool flush) {
    WriteOperation([&](sqlite3*) { return SetValue(keyPath, value, flush); });
}

void CreateStoreKey(const std::string& keyPath) {
    WriteOperation([&](sqlite3*) { return EnsureKey(keyPath) != 0; });
}

int32_t ReadStoreNumber(const std::string& keyPath, const std::string& name, int32_t defaultValue) {
    std::optional<StoreValue> value = GetValue(keyPath, name);
    return value && value->kind == StoreValueKind::Number ? value->number : defaultValue;
}

std::string ReadStoreText(const std::string& keyPath, const std::string& name,
                          const std::string& defaultValue) {
    std::optional<StoreValue> value = GetValue(keyPath, name);
    return value && value->kind != StoreValueKind::Number ? value->text : defaultValue;
}

std::optional<StoreValue> ReadStoreValue(const std::string& keyPath, const std::string& name) {
    return GetValue(keyPath, name);
}

void DeleteStoreKey(const std::string& keyPath) {
    std::string folded = FoldedPath(keyPath);
    if (folded.empty()) {
        return; // the root itself is never removed
    }
    {
        // A missing key (or store) needs no write at all.
        StoreTransaction probe(StoreTransaction::kRead);
        if (BeginOperation(false) == nullptr || FindKey(folded) == 0) {
            return;
        }
    }
    WriteOperation([&](sqlite3*) {
        for (Statement which : {kDeleteValues, kDeleteKeys}) {
            sqlite3_stmt* stmt = TheConnection().Prepared(which);
            if (stmt == nullptr) {
                return false;
            }
            BindText(stmt, 1, folded);
            BindText(stmt, 2, folded + "\\");
            BindText(stmt, 3, folded + "]");
            if (!StepToEnd(stmt)) {
                return false;
            }
        }
        return true;
    });
}

bool DeleteStoreValue(const std::string& keyPath, const std::string& name) {
    bool removed = false;
    WriteOperation([&](sqlite3* db) {
        int64_t key = FindKey(FoldedPath(keyPath));
        if (key == 0) {
            return true;
        }
        sqlite3_stmt* stmt = TheConnection().Prepared(kDeleteOneValue);
        if (stmt == nullptr) {
            return false;
        }
        sqlite3_bind_int64(stmt, 1, key);
        BindText(stmt, 2, FoldCase(name));
        if (!StepToEnd(stmt)) {
            return false;
        }
        removed = sqlite3_changes(db) > 0;
        return true;
    });
    return removed;
}

void FlushStoreKey(const std::string& keyPath) {
    {
        StoreTransaction probe(StoreTransaction::kRead);
        if (BeginOperation(false) == nullptr || FindKey(FoldedPath(keyPath)) == 0) {
            return;
        }
    }
    WriteOperation([&](sqlite3*) { return MarkFlush(keyPath); });
}

std::optional<StoreKeyListing> ListStoreKey(const std::string& keyPath) {
    StoreTransaction transaction(StoreTransaction::kRead);
    if (BeginOperation(false) == nullptr) {
        return std::nullopt;
    }
    int64_t key = FindKey(FoldedPath(keyPath));
    if (key == 0) {
        return std::nullopt;
    }
    StoreKeyListing listing;
    sqlite3_stmt* keys = TheConnection().Prepared(kListSubKeys);
    sqlite3_stmt* values = TheConnection().Prepared(kListValues);
    if (keys == nullptr || values == nullptr) {
        return std::nullopt;
    }
    sqlite3_bind_int64(keys, 1, key);
    while (TheConnection().Note(sqlite3_step(keys)) == SQLITE_ROW) {
        listing.subKeys.push_back(ColumnText(keys, 0));
    }
    sqlite3_reset(keys);
    sqlite3_bind_int64(values, 1, key);
    while (TheConnection().Note(sqlite3_step(values)) == SQLITE_ROW) {
        StoreValue value;
        value.name = ColumnText(values, 0);
        value.kind = static_cast<StoreValueKind>(sqlite3_column_int(values, 1));
        if (value.kind == StoreValueKind::Number) {
            value.number = sqlite3_column_int(values, 2);
        } else {
            value.text = ColumnText(values, 2);
        }
        listing.values.push_back(value);
    }
    sqlite3_reset(values);
    return listing;
}
