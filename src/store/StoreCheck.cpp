// The background integrity check of the store file: a whole check reads the
// whole file, so it runs on a thread of its own at the lowest priority, at
// most once a day, while the program already sits in the tray. A file found
// sound is copied there too: a copy is never one of damage.
#include "store/StoreBackup.h"
#include "store/StoreConnection.h"
#include "store/StoreTestHooks.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kProgressSteps = 1000;

bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Nice 19 rather than SCHED_IDLE, and the lowest best-effort I/O class rather
// than the idle one: on a machine that is always busy the check still ends
// (its read snapshot keeps the write-ahead log from being restarted).
void LowerPriority() {
    const auto thread = static_cast<pid_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), 19);
    constexpr int kWhoProcess = 1;
    constexpr int kClassBestEffort = 2;
    constexpr int kClassShift = 13;
    constexpr int kLowestLevel = 7;
    ::syscall(SYS_ioprio_set, kWhoProcess, thread, (kClassBestEffort << kClassShift) | kLowestLevel);
}

class BackgroundCheck {
public:
    ~BackgroundCheck() { Stop(); }

    bool Start(int day, int backupDays, std::function<void(const StoreCheckVerdict&)> done) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_thread.joinable()) {
            if (!m_finished) {
                return false;
            }
            m_thread.join();
        }
        StoreCheckVerdict verdict;
        verdict.path = StoreFilePath();
        verdict.day = day;
        struct stat info {};
        if (::stat(verdict.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return false;
        }
        verdict.device = info.st_dev;
        verdict.inode = info.st_ino;
        m_stop = false;
        m_finished = false;
        m_thread = std::thread([this, verdict, backupDays, done = std::move(done)]() mutable {
            Run(verdict, backupDays, done);
        });
        return true;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Start, Stop and Wait come from the one thread that uses the store; the
    // mutex guards only what the check's thread shares.
    void Wait() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    enum class Outcome { kSound, kDamaged, kInterrupted, kSkipped, kFailed };

    void Run(StoreCheckVerdict verdict, int backupDays,
             const std::function<void(const StoreCheckVerdict&)>& done) {
        LowerPriority();
        const Outcome outcome = CheckOnce(verdict);
        if (outcome == Outcome::kSound && !m_stop) {
            const BackupOutcome backup = MakeDailyBackup(verdict.path, verdict.day, backupDays);
            verdict.backupPath = backup.made ? backup.path : std::string();
            verdict.backupError = backup.error;
        }
        if (outcome == Outcome::kSound || outcome == Outcome::kDamaged) {
            verdict.damaged = outcome == Outcome::kDamaged;
            done(verdict);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }

    static int OnProgress(void* self) {
        const auto* check = static_cast<BackgroundCheck*>(self);
        return check->m_stop ? 1 : 0;
    }

    Outcome CheckOnce(StoreCheckVerdict& verdict) {
        sqlite3* db = nullptr;
        int code =
            sqlite3_open_v2(verdict.path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        Outcome outcome = Outcome::kFailed;
        if (code == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            sqlite3_progress_handler(db, kProgressSteps, OnProgress, this);
            // Every page is read once: a large cache would only raise the peak memory.
            sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
            outcome = CheckedOn(db) == verdict.day ? Outcome::kSkipped : QuickCheck(db, verdict.detail);
        }
        sqlite3_close(db);
        return outcome;
    }

    // The day of the last sound check, 0 when none is recorded (or the file
    // does not say: then the check itself tells).
    static int CheckedOn(sqlite3* db) {
        sqlite3_stmt* stmt = nullptr;
        int day = 0;
        if (sqlite3_prepare_v2(db, "SELECT day FROM store_checks WHERE id = 1", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            day = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        return day;
    }

    static Outcome QuickCheck(sqlite3* db, std::string& detail) {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        Outcome outcome = Outcome::kFailed;
        if (code == SQLITE_OK) {
            code = sqlite3_step(stmt);
            if (code == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                detail = text != nullptr ? text : "";
                outcome = detail == "ok" ? Outcome::kSound : Outcome::kDamaged;
            }
        }
        if (code != SQLITE_OK && code != SQLITE_ROW) {
            if (IsDamage(code)) {
                detail = sqlite3_errstr(code);
                outcome = Outcome::kDamaged;
            } else if ((code & 0xFF) == SQLITE_INTERRUPT) {
                outcome = Outcome::kInterrupted;
            }
        }
        sqlite3_finalize(stmt);
        return outcome;
    }

    std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_finished = true;
};

BackgroundCheck& TheCheck() {
    static BackgroundCheck check;
    return check;
}

} // namespace

bool StartStoreCheck(int day, int backupDays, std::function<void(const StoreCheckVerdict&)> done) {
    return TheCheck().Start(day, backupDays, std::move(done));
}

void StopStoreCheck() {
    TheCheck().Stop();
}

void WaitForStoreCheck() {
    TheCheck().Wait();
}
