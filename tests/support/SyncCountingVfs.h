/*
 * Counts syncs by registering a copy of the default SQLite file layer as the new default. Open
 * puts a small File record in front of the real file's memory, and a shared method table passes
 * each call on to the real file, with Sync adding to one of two counters first. The current object
 * is also kept in one static pointer, so only one may exist at a time.
 */
#pragma once
// While alive, every SQLite connection opened afterwards goes through a thin layer over the
// system's own file layer that counts the syncs of the database file and of its write-ahead
// log: what a flush really puts on disk, and what a plain write does not.
// Close every connection opened through it (CloseStore) before it ends.

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <string>

class SyncCountingVfs {
public:
    SyncCountingVfs() {
        Self() = this;
        m_real = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the entries not replaced below, such as deleting files, on
        // the system's own functions.
        m_vfs = *m_real;
        m_vfs.zName = "sync-counting";
        // SQLite allocates this many bytes per open file, so the size covers our record plus the
        // real file's. If File takes 24 bytes and the real one 120, each file gets 144.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
        m_vfs.pAppData = this;
        m_vfs.xOpen = &Open;
        // The 1 makes this the default layer, which catches connections that name no layer. Those
        // already open keep the one they started with.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SyncCountingVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        // Registering the real layer again with 1 makes it the default once more, instead of
        // leaving that choice to SQLite.
        sqlite3_vfs_register(m_real, 1);
        Self() = nullptr;
    }
    SyncCountingVfs(const SyncCountingVfs&) = delete;
    SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

    int LogSyncs() const { return m_logSyncs.load(); }
    int DatabaseSyncs() const { return m_databaseSyncs.load(); }
    void Reset() {
        m_logSyncs = 0;
        m_databaseSyncs = 0;
    }

private:
    // `base` must stay the first member: SQLite knows the file only as a sqlite3_file pointer, and
    // the casts here rely on both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool log;
    };

    static SyncCountingVfs*& Self() {
        static SyncCountingVfs* self = nullptr;
        return self;
    }
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<SyncCountingVfs*>(vfs->pAppData);
        auto* ours = reinterpret_cast<File*>(file);
        // The real file's memory starts right behind our record, in the extra space asked for
        // through szOsFile.
        ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
        // Only the write-ahead log flag selects the log counter; a file opened without it goes to
        // the database counter.
        ours->log = (flags & SQLITE_OPEN_WAL) != 0;
        ours->base.pMethods = nullptr;
        // The real open gets m_real, not `vfs`: the copy's pAppData points to this object, where
        // the system's code expects its own data.
        const int code = self->m_real->xOpen(self->m_real, name, ours->real, flags, outFlags);
        // SQLite closes a file only if its method table is set, even after a failed open. Setting
        // ours exactly when the real one is set passes that close on when it is needed and
        // prevents it otherwise.
        if (ours->real->pMethods != nullptr) {
            ours->base.pMethods = self->Methods();
        }
        return code;
    }

    // Every entry hands on to the real file's own methods; syncs are counted on the way.
    const sqlite3_io_methods* Methods() {
        // Connections may open on several threads, so the table is filled once. All files point
        // into this object, which is why they must be closed before it ends.
        std::call_once(m_methodsMade, [this] {
            // Version 2 includes the shared memory methods that write-ahead logging needs, but not
            // the mapped reads of version 3.
            m_methods.iVersion = 2; // no memory-mapped reads past the counted methods
            m_methods.xClose = &Close;
            m_methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xRead(Real(f), b, n, o);
            };
            m_methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xWrite(Real(f), b, n, o);
            };
            m_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return Real(f)->pMethods->xTruncate(Real(f), size);
            };
            m_methods.xSync = &Sync;
            m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            };
            m_methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
            m_methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
            m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            };
            m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            };
            m_methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
            m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            m_methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
            };
            m_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            m_methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            m_methods.xShmUnmap = [](sqlite3_file* f, int remove) {
                return Real(f)->pMethods->xShmUnmap(Real(f), remove);
            };
        });
        return &m_methods;
    }

    static int Close(sqlite3_file* file) {
        sqlite3_file* real = Real(file);
        // There is nothing to free here, as both parts lie in the one block SQLite allocated.
        return real->pMethods->xClose(real);
    }

    static int Sync(sqlite3_file* file, int flags) {
        auto* ours = reinterpret_cast<File*>(file);
        if (Self() != nullptr) {
            // Counted before the real sync runs, so a sync that fails is counted too; its result
            // still goes back to SQLite unchanged.
            ++(ours->log ? Self()->m_logSyncs : Self()->m_databaseSyncs);
        }
        return ours->real->pMethods->xSync(ours->real, flags);
    }

    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};
    std::once_flag m_methodsMade;
    std::atomic<int> m_logSyncs{0};
    std::atomic<int> m_databaseSyncs{0};
};
