/*
 * Keeps a tree of named values in SQLite tables, where a key is found by its case-folded path.
 * Writes go through WriteOperation, which opens a StoreTransaction, gets the database from
 * BeginOperation and runs a body that looks up or creates keys and changes rows. Depth, mode and
 * the began, failed and durable flags sit in the one shared Connection, so nested transactions
 * join the outermost, and its end commits or rolls back. Helpers such as FindKey and SetValue take
 * the connection as it is, so BeginOperation must have run before them. Reads turn a failure into
 * a default or an empty optional.
 */
#include "store/Store.h"

#include "model/TextCodec.h"
#include "store/StoreInternal.h"

#include <sqlite3.h>

using namespace StoreInternal;

namespace {

// The root key's row, which the schema creates with every store.
constexpr int64_t kRootId = 1;

// Empty components are dropped, so "\A\\B\" gives A and B, and an empty path gives no parts, which
// stands for the root.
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

// Folds the first `count` parts into the form that key lookups compare; with a count of 0 the
// result is the empty path.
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

// Runs a prepared statement to its end; false on any error.
bool StepToEnd(sqlite3_stmt* stmt) {
    int code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    TheConnection().Note(code);
    // The statement is reset and not finalized, so it can run again; left unreset it could hold
    // its read or write open, and old bindings would survive into the next use.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return code == SQLITE_DONE;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which lets callers pass temporaries such
// as FoldCase(name).
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its byte count.
    int size = sqlite3_column_bytes(stmt, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

// Runs `body` as one write: inside the caller's transaction, or in one of its own.
template <typename Body> bool WriteOperation(Body body) {
    // When this is the outermost transaction, its destructor commits after the return value is
    // set, so true says that the body succeeded, not that the commit did.
    StoreTransaction transaction;
    sqlite3* db = BeginOperation(true);
    if (db == nullptr) {
        TheConnection().NoteWriteFailure(nullptr);
        return false;
    }
    if (!body(db)) {
        TheConnection().NoteWriteFailure(db);
        // Set while `transaction` is still alive, so that the outermost end rolls back and later
        // operations in it are refused.
        TheConnection().m_failed = true;
        return false;
    }
    return true;
}

// Returns 0 both for a missing key and for a failed lookup; callers treat the two alike.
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
    // An existing key costs this one lookup; the walk from the root below runs just when it finds
    // nothing.
    if (int64_t id = FindKey(JoinFolded(parts, parts.size())); id != 0) {
        return id;
    }
    int64_t parent = kRootId;
    // Each key's folded path extends its parent's: every part is folded once.
    std::string folded;
    // For "A\B\C" the lookups are "a", "a\b" and "a\b\c". A missing one is inserted under the id
    // found or made in the round before, with its folded path and its own spelling.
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
            // Must be read before another insert on this connection replaces it.
            id = sqlite3_last_insert_rowid(sqlite3_db_handle(stmt));
        }
        parent = id;
    }
    return parent;
}

// Does no sync itself: it runs a small write and sets m_durable, and the outermost Commit then
// syncs after its COMMIT. A flush inside a larger transaction therefore covers the whole of it.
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

// Creates the key when needed. The folded name is bound beside the caller's spelling, and
// parameter 5 takes a number or a text depending on the kind.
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
    // A failed flush mark makes the whole operation fail, so the value just written is rolled back
    // with it.
    return !flush || MarkFlush(keyPath);
}

// Reads one value of the present store; nullopt when it (or the store) is missing.
std::optional<StoreValue> GetValue(const std::string& keyPath, const std::string& name) {
    // There is no StoreTransaction here: outside a caller's transaction the single SELECT runs on
    // its own, inside one it sees that transaction's earlier writes.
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
        // The name comes back as the caller spelled it, while ListStoreKey gives the stored
        // spelling.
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

namespace StoreInternal {

// Returns null when the operation must not run. It also issues the BEGIN that StoreTransaction put
// off, at the first operation inside it.
sqlite3* BeginOperation(bool write) {
    Connection& con = TheConnection();
    // After one failed write the rest of the transaction is refused, reads included, so nothing
    // lands behind the failure.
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
        // IMMEDIATE takes the write lock at the start. A plain BEGIN that reads first can be
        // refused the lock later, if another process has written in between.
        const char* begin = con.m_mode == StoreTransaction::kWrite || write ? "BEGIN IMMEDIATE" : "BEGIN";
        if (!Exec(db, begin)) {
            if (write) {
                con.m_failed = true;
            }
            // A read goes on without the BEGIN, just without a shared snapshot; m_began stays
            // false, so the next operation tries again.
            return write ? nullptr : db;
        }
        con.m_began = true;
    }
    return db;
}

} // namespace StoreInternal

StoreTransaction::StoreTransaction(Mode mode) {
    Connection& con = TheConnection();
    // The outermost object alone clears the flags and sets the mode; the mode of a nested one is
    // ignored.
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
    // The destructor calls Commit too, so this keeps the shared depth from being lowered twice for
    // one object.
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
                // The failure is noted before the ROLLBACK, which would replace the connection's
                // error. The ROLLBACK is needed because a COMMIT refused as busy leaves the
                // transaction open.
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
    // Kinds are not converted: a stored text "5" gives the default here, just as a stored number
    // does in ReadStoreText.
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
            // The two bounds enclose the paths below the key, as "]" is the character right after
            // the backslash: for "a" they take in "a\b" but not "ab" or "a1".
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
        // A missing key counts as success with nothing removed, so it does not fail a surrounding
        // transaction.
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
    // MarkFlush looks the key up again, since another process may have removed it after the probe
    // ended.
    WriteOperation([&](sqlite3*) { return MarkFlush(keyPath); });
}

std::optional<StoreKeyListing> ListStoreKey(const std::string& keyPath) {
    // One read transaction gives the key lookup and both lists the same snapshot, even if another
    // process writes meanwhile.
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
