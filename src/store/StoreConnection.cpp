#include "store/StoreConnection.h"

#include "model/Clock.h"
#include "store/StoreInternal.h"
#include "store/StoreTestHooks.h"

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

using namespace StoreInternal;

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
constexpr int kJournalRetryMs = 5;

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

bool CreateFile(const std::string& path) {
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

// SQLite removes the write-ahead log when its last connection closes; one
// left with content behind means a run that ended without closing (a
// crash, a kill, a machine that went down), or one that is still going on.
bool HasUnfinishedLog(const std::string& path) {
    struct stat info {};
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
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

} // namespace

namespace StoreInternal {

sqlite3* Connection::Get(bool create) {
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

void Connection::NoteWriteFailure(sqlite3* db) {
    if (m_writeFailure) {
        return;
    }
    if (db == nullptr || m_injectedFault != SQLITE_OK) {
        m_writeFailure =
            m_openFailure ? *m_openFailure : DescribeFailure(StoreFilePath(), SQLITE_CANTOPEN, 0);
        return;
    }
    m_writeFailure = DescribeFailure(StoreFilePath(), sqlite3_extended_errcode(db), sqlite3_system_errno(db));
}

void Connection::Close() {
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

void Connection::NoteDamage(const StoreFailure& damage) {
    if (m_db != nullptr && !m_path.empty() && !m_damage) {
        m_damage = damage;
        m_damageDevice = m_device;
        m_damageInode = m_inode;
    }
}

std::optional<StoreRecovery> Connection::SetDamageAside() {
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

Connection::OpenResult Connection::Open(const std::string& path) {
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
            code = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &m_db, flags | SQLITE_OPEN_URI,
                                   nullptr);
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

int Connection::PrepareForWriting() {
    // Turning a new file to WAL takes a lock SQLite does not wait for: when
    // two processes open a fresh store at once, one of them is told "locked"
    // at once and would lose its first write. It waits as a write would.
    int code = SQLITE_OK;
    for (int waitedMs = 0;; waitedMs += kJournalRetryMs) {
        code = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if ((code & 0xFF) != SQLITE_BUSY || waitedMs >= kBusyTimeoutMs) {
            break;
        }
        ::usleep(kJournalRetryMs * 1000);
    }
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

int Connection::ReadSchemaVersion(int& version) {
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

int Connection::QuickCheck() {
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

bool Connection::MoveAside(const std::string& path) {
    Close();
    const std::string aside = SetStoreFileAside(path, "damaged");
    if (aside.empty()) {
        std::fprintf(stderr, "dayledger: the store %s is damaged and could not be moved aside\n",
                     path.c_str());
        return false;
    }
    std::fprintf(stderr, "dayledger: the store %s was damaged; it was kept as %s and a fresh store is used\n",
                 path.c_str(), aside.c_str());
    m_recovery = StoreRecovery{path, aside};
    return true;
}

Connection& TheConnection() {
    static Connection connection;
    return connection;
}

bool Exec(sqlite3* db, const char* sql) {
    return TheConnection().Note(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) == SQLITE_OK;
}

// Commits do not sync the write-ahead log by themselves (a crash of the
// program loses nothing, one of the machine may). A flush syncs the log once
// after its commit: that puts this commit and every earlier one on disk.
// SQLite's own checkpoints carry the log into the database file later,
// syncing both. Without the log at hand, a full checkpoint does the same.
bool SyncWrittenLog(sqlite3* db) {
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log != nullptr &&
        log->pMethods != nullptr) {
        return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    }
    return Exec(db, "PRAGMA wal_checkpoint(FULL)");
}

} // namespace StoreInternal

std::string SetStoreFileAside(const std::string& path, const std::string& label) {
    const std::time_t now = static_cast<std::time_t>(Now());
    std::tm fields{};
    localtime_r(&now, &fields);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &fields);
    const std::string base = path + "." + label + "-" + stamp;
    std::string aside = base;
    struct stat info {};
    for (int n = 2; FileExists(aside, &info); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        return {};
    }
    std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    return aside;
}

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

void CloseStore() {
    Connection& con = TheConnection();
    if (con.m_depth == 0) {
        con.Close();
    }
}
