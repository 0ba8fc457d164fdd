/*
 * Exercises a store of nested keys, written as backslash-separated paths, that hold text and
 * number values in one SQLite file found through environment variables. The store functions are
 * free functions sharing one open store, so tests that swap the file on disk call CloseStore first
 * and let the next read or write open it again. Damage is reached by two routes: opening the store
 * notices it and moves the file aside at once, or a background check gives a verdict that goes
 * through TakeStoreCheckVerdict before SetDamagedStoreAside acts on it. The last tests watch the
 * commit boundary from a second connection and count the syncs that a flush costs.
 */
#include "store/StoreTestHooks.h"
#include "support/StoreFixture.h"
#include "support/SyncCountingVfs.h"

#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using StoreTest = StoreFixture;

TEST_F(StoreTest, EmptyStoreGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(ReadStoreNumber("Options", "FlushReg", 7), 7);
    EXPECT_EQ(ReadStoreText("Report", "Folder", "dflt"), "dflt");
    EXPECT_FALSE(ReadStoreValue("CurTime", "Year"));
    // The empty path names the root. With no store file there is no listing at all, which differs
    // from a listing that is empty.
    EXPECT_FALSE(ListStoreKey(""));
    DeleteStoreKey("TaskList");
    FlushStoreKey("");
    FlushStoreKey("CurTask");
    // Checked after the delete and the flushes too, since those must not create the file any more
    // than a read does.
    EXPECT_FALSE(StoreFileExists());

    // Reads of missing keys and values in an existing store add nothing either.
    WriteStoreNumber("Options", "FlushReg", 1, false);
    EXPECT_EQ(ReadStoreNumber("Options", "Missing", -5), -5);
    EXPECT_EQ(ReadStoreText("Nowhere\\Deeper", "Name", "x"), "x");
    FlushStoreKey("Nowhere");
    DeleteStoreKey("Nowhere");
    std::optional<StoreKeyListing> root = ListStoreKey("");
    // Stops the test here when there is no listing, because the next line dereferences it.
    ASSERT_TRUE(root);
    EXPECT_EQ(root->subKeys, std::vector<std::string>{"Options"});
    EXPECT_EQ(Names(ListStoreKey("Options")->values), std::vector<std::string>{"FlushReg"});
}

TEST_F(StoreTest, ValuesReadBackExactly) {
    struct Row {
        const char* label;
        std::string text;
    };
    const Row texts[] = {
        {"empty text is present", ""},
        {"cyrillic", "Накладные расходы, ёлка Ё"},
        {"accented latin", "Café déjà vu – Straße"},
        {"line breaks and quotes", "line 1\r\nline \"2\"\n\\end"},
    };
    for (const Row& row : texts) {
        // The label doubles as the value name, so all rows live side by side in one key.
        WriteStoreText("Texts", row.label, row.text, false);
    }
    // A second loop reads only after every row is written, so a value that overwrote its neighbour
    // would show.
    for (const Row& row : texts) {
        // The fallback differs from every row's text. For the empty row this tells a stored ""
        // from a missing value, which would give "default".
        EXPECT_EQ(ReadStoreText("Texts", row.label, "default"), row.text) << row.label;
    }
    for (int32_t number : {-1, 0, 2010, INT32_MIN, INT32_MAX}) {
        WriteStoreNumber("Numbers", "N", number, false);
        // 12345 is not among the numbers written, so a lost value cannot pass as a match.
        EXPECT_EQ(ReadStoreNumber("Numbers", "N", 12345), number);
    }
    // Overwriting changes the value in place.
    WriteStoreText("Texts", "cyrillic", "новое", true);
    EXPECT_EQ(ReadStoreText("Texts", "cyrillic", ""), "новое");
}

TEST_F(StoreTest, WriteCreatesEveryKeyAbove) {
    WriteStoreText("WorkDone\\2010\\04\\15\\Task0", "Name", "A", false);
    // One write of the deepest key has to make each level listable, and each listing names only
    // its direct children, not the whole path below.
    EXPECT_EQ(ListStoreKey("")->subKeys, std::vector<std::string>{"WorkDone"});
    EXPECT_EQ(ListStoreKey("WorkDone")->subKeys, std::vector<std::string>{"2010"});
    EXPECT_EQ(ListStoreKey("WorkDone\\2010")->subKeys, std::vector<std::string>{"04"});
    EXPECT_EQ(ListStoreKey("WorkDone\\2010\\04")->subKeys, std::vector<std::string>{"15"});
    EXPECT_EQ(ListStoreKey("WorkDone\\2010\\04\\15")->subKeys, std::vector<std::string>{"Task0"});
    // A key made only as a parent is listed, but has no values of its own.
    EXPECT_TRUE(ListStoreKey("WorkDone\\2010\\04\\15")->values.empty());
    EXPECT_EQ(ReadStoreText("WorkDone\\2010\\04\\15\\Task0", "Name", ""), "A");
}

TEST_F(StoreTest, NamesCompareWithoutCase) {
    WriteStoreNumber("Options", "FlushReg", 1, false);
    WriteStoreNumber("OPTIONS", "flushreg", 0, false);
    // Both writes address one value: the second replaces 1 with 0, and the fallback 9 would mean
    // that no spelling matched.
    EXPECT_EQ(ReadStoreNumber("options", "FLUSHREG", 9), 0);
    // The spelling of the first write stays; a later write in another case changes the data, not
    // the name.
    EXPECT_EQ(Names(ListStoreKey("Options")->values), std::vector<std::string>{"FlushReg"});
    EXPECT_EQ(ListStoreKey("")->subKeys, std::vector<std::string>{"Options"});

    WriteStoreText("Задачи\\Ёлка", "Имя", "x", false);
    // SQLite's built-in NOCASE folds ASCII letters only, so Cyrillic and accented names need case
    // folding that goes further.
    EXPECT_EQ(ReadStoreText("ЗАДАЧИ\\ёЛКА", "имЯ", ""), "x");
    WriteStoreText("Übung", "Café", "y", false);
    EXPECT_EQ(ReadStoreText("üBUNG", "CAFÉ", ""), "y");
    DeleteStoreKey("задачи");
    EXPECT_FALSE(KeyExists("Задачи"));
}

TEST_F(StoreTest, DeleteRemovesTheWholeSubtreeAndNothingElse) {
    // Twelve tasks give one- and two-digit names, Task0 to Task11, each with a key below it, so
    // the removal has to reach two levels down.
    for (int n = 0; n < 12; ++n) {
        WriteStoreText("TaskList\\Task" + std::to_string(n), "Name", "t", false);
        WriteStoreNumber("TaskList\\Task" + std::to_string(n) + "\\Deeper", "Type", n, false);
    }
    WriteStoreNumber("TaskList", "Own", 1, false);
    // Siblings whose names start like the removed key must stay.
    WriteStoreText("TaskListOld", "Name", "keep", false);
    WriteStoreText("TaskLis", "Name", "keep", false);
    // A space sorts before the backslash, so this key falls between "TaskList" and
    // "TaskList\Task0". A delete over one unbroken range of names would take it along.
    WriteStoreText("TaskList ", "Name", "keep", false);

    DeleteStoreKey("tasklist");
    EXPECT_FALSE(KeyExists("TaskList"));
    EXPECT_FALSE(KeyExists("TaskList\\Task3\\Deeper"));
    // The stored numbers run from 0 to 11, so -1 can only be the fallback.
    EXPECT_EQ(ReadStoreNumber("TaskList\\Task11\\Deeper", "Type", -1), -1);
    EXPECT_EQ(ReadStoreText("TaskListOld", "Name", ""), "keep");
    EXPECT_EQ(ReadStoreText("TaskLis", "Name", ""), "keep");
    EXPECT_EQ(ReadStoreText("TaskList ", "Name", ""), "keep");

    // Writing again after the removal starts from scratch.
    WriteStoreText("TaskList\\Task0", "Name", "new", false);
    // Any leftover of the twelve old tasks would appear in this listing beside Task0.
    EXPECT_EQ(ListStoreKey("TaskList")->subKeys, std::vector<std::string>{"Task0"});
}

TEST_F(StoreTest, ValueKindsAreKeptApart) {
    WriteStoreText("Mixed", "Text", "12", false);
    WriteStoreNumber("Mixed", "Number", 12, false);
    // The text "12" is not converted to a number: asking for the wrong kind gives the fallback, as
    // if the value were missing.
    EXPECT_EQ(ReadStoreNumber("Mixed", "Text", -1), -1);
    EXPECT_EQ(ReadStoreText("Mixed", "Number", "d"), "d");

    // Expandable text (only ever imported) reads back literally.
    WriteStoreValue(
        "Mixed", StoreValue{"Path", StoreValueKind::ExpandText, 0, "%USERPROFILE%\\Reports %TEMP%"}, false);
    // Expandable text is readable as text, unlike a number, and its %NAME% parts are left as they
    // are.
    EXPECT_EQ(ReadStoreText("Mixed", "Path", ""), "%USERPROFILE%\\Reports %TEMP%");
    EXPECT_EQ(ReadStoreValue("Mixed", "Path")->kind, StoreValueKind::ExpandText);
}

TEST_F(StoreTest, FileAndCreatedFoldersArePrivate) {
    // Neither a nor a/b exists yet, so the first write has to create both folders as well as the
    // file.
    std::string nested = m_dir.File("a/b/store.sqlite3");
    setenv("DAYLEDGER_STORE", nested.c_str(), 1);
    // Gives the existing folder a mode other than 0700, so that tightening it by mistake would be
    // visible below.
    chmod(m_dir.Path().c_str(), 0755);
    WriteStoreNumber("Options", "FlushReg", 1, true);
    struct stat info {};
    ASSERT_EQ(stat(nested.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(m_dir.File("a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(m_dir.File("a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder that was already there keeps its mode.
    ASSERT_EQ(stat(m_dir.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // The write-ahead log need not exist at this point, but when it does it holds the same data
    // and needs the same mode.
    if (stat((nested + "-wal").c_str(), &info) == 0) {
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(StoreTest, LocationFollowsTheEnvironment) {
    const char* oldHome = std::getenv("HOME");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes HOME.
    std::string savedHome = oldHome != nullptr ? oldHome : "";
    // This variable overrides the others, so it has to be gone before the XDG and HOME rules can
    // be seen.
    unsetenv("DAYLEDGER_STORE");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(StoreFilePath(), "/xdg/config/Ambermoor/Dayledger/store.sqlite3");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StoreFilePath(), "/home/someone/.config/Ambermoor/Dayledger/store.sqlite3");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    // A relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
    EXPECT_EQ(StoreFilePath(), "/home/someone/.config/Ambermoor/Dayledger/store.sqlite3");
    setenv("DAYLEDGER_STORE", "/elsewhere/my.db", 1);
    EXPECT_EQ(StoreFilePath(), "/elsewhere/my.db");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", savedHome.c_str(), 1);
}

namespace {

// Runs the background check to its end: its verdict, when it gave one.
std::optional<StoreCheckVerdict> RunStoreCheck(int day) {
    std::optional<StoreCheckVerdict> verdict;
    // The callback writes to a local by reference, so this function must not return while a check
    // is running. A check that does not start gives nullopt, the same as one that ends without a
    // verdict.
    if (!StartStoreCheck(day, 0, [&verdict](const StoreCheckVerdict& found) { verdict = found; })) {
        return std::nullopt;
    }
    WaitForStoreCheck();
    return verdict;
}

void WriteNotADatabase(const std::string& path) {
    // An SQLite file begins with a fixed header text, so a run of x is rejected as soon as the
    // header is read.
    std::ofstream(path) << std::string(5000, 'x');
}

// A sound header and schema, with the pages of one table's and one index's
// trees scribbled over: only a read of those pages, or a whole check, sees it.
void WriteDamagedTables(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t(a TEXT); CREATE INDEX ti ON t(a);", nullptr, nullptr, nullptr);
    // Each row is 40 random bytes as 80 hex characters, so 400 rows take at least 32,000 bytes in
    // the table alone. That carries the file past the last offset scribbled on below.
    sqlite3_exec(db,
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 400) "
                 "INSERT INTO t SELECT hex(randomblob(40)) FROM c",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string junk(64, '\x7f');
    for (int page = 2; page < 8; ++page) {
        // Offsets run from 8192 to 28672. SQLite counts pages from 1, so with 4096-byte pages
        // these are pages 3 to 8, and page 1 with the header and schema stays whole.
        file.seekp(4096 * page);
        file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
}

} // namespace

TEST_F(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreUsed) {
    struct Case {
        const char* label;
        void (*damage)(const std::string& path);
        StoreOpenCheck openCheck;
        bool uncleanEnd; // a write-ahead log was left behind
        // When false, the first read must not notice the damage, and the background check has to
        // find it instead.
        bool foundOnOpen;
    };
    const Case cases[] = {
        {"not a database, whole check on opening", WriteNotADatabase, StoreOpenCheck::kAlways, false, true},
        {"not a database, the first read sees it", WriteNotADatabase, StoreOpenCheck::kAfterUncleanEnd, false,
         true},
        {"damaged tables, whole check on opening", WriteDamagedTables, StoreOpenCheck::kAlways, false, true},
        {"damaged tables, checked on opening after an unclean end", WriteDamagedTables,
         StoreOpenCheck::kAfterUncleanEnd, true, true},
        {"damaged tables, left to the background check", WriteDamagedTables, StoreOpenCheck::kAfterUncleanEnd,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The store is closed before its files are deleted, and the old log goes too, so that
        // neither reaches into the next row's file.
        CloseStore();
        SetStoreOpenCheck(c.openCheck);
        std::remove(m_storePath.c_str());
        std::remove((m_storePath + "-wal").c_str());
        c.damage(m_storePath);
        if (c.uncleanEnd) {
            // What matters is that a log file is there: its presence marks the unclean end that
            // calls for a whole check on opening.
            std::ofstream(m_storePath + "-wal") << std::string(4096, 'w');
        }
        // Taken before the store first opens the file, to prove later that the file moved aside is
        // byte for byte the same.
        const std::string damaged = ReadFileBytes(m_storePath);

        // Capturing spans both routes, since the message may come from the first read or only from
        // SetDamagedStoreAside.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ReadStoreNumber("Options", "FlushReg", 42), 42);
        std::optional<StoreRecovery> recovery = TakeStoreRecovery();
        if (!c.foundOnOpen) {
            EXPECT_FALSE(recovery) << "no whole check on the way to the first read";
            EXPECT_FALSE(StoreDamageFound());
            const std::optional<StoreCheckVerdict> verdict = RunStoreCheck(20100312);
            ASSERT_TRUE(verdict);
            EXPECT_TRUE(verdict->damaged);
            // Running the check changes nothing by itself; the damage counts only once the verdict
            // is handed over here.
            TakeStoreCheckVerdict(*verdict);
            EXPECT_TRUE(StoreDamageFound());
            ASSERT_TRUE(CheckStoreAccess());
            EXPECT_EQ(CheckStoreAccess()->kind, StoreFailureKind::Damaged) << "in place until set aside";
            recovery = SetDamagedStoreAside();
            EXPECT_FALSE(StoreDamageFound());
        }
        std::string err = testing::internal::GetCapturedStderr();

        ASSERT_TRUE(recovery);
        EXPECT_EQ(recovery->storePath, m_storePath);
        if (c.foundOnOpen) {
            EXPECT_TRUE(ReadFileBytes(recovery->asidePath) == damaged) << "the damaged file was changed";
        }
        EXPECT_NE(recovery->asidePath.find(m_dir.Path() + "/store.sqlite3."), std::string::npos);
        // One newline means one message for the whole recovery, whichever route it took, and it
        // must name the new path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(recovery->asidePath), std::string::npos) << err;
        // The recovery is handed out once; a second take finds nothing.
        EXPECT_FALSE(TakeStoreRecovery());
        EXPECT_FALSE(SetDamagedStoreAside()) << "set aside once";

        // The fresh store works and is created on the first write.
        EXPECT_FALSE(StoreFileExists());
        WriteStoreNumber("Options", "FlushReg", 0, false);
        EXPECT_EQ(ReadStoreNumber("Options", "FlushReg", 42), 0);
        EXPECT_FALSE(TakeStoreRecovery());
        // Clears the moved file and its log so that the next row starts without them.
        std::remove(recovery->asidePath.c_str());
        std::remove((recovery->asidePath + "-wal").c_str());
    }
}

TEST_F(StoreTest, BackgroundCheckRunsOnceADayAndItsVerdictHoldsOnlyForTheFileItChecked) {
    SetStoreOpenCheck(StoreOpenCheck::kAfterUncleanEnd);
    WriteStoreText("Report", "WorkerName", "Ivanov", true);
    std::optional<StoreCheckVerdict> verdict = RunStoreCheck(20100312);
    ASSERT_TRUE(verdict);
    EXPECT_FALSE(verdict->damaged) << verdict->detail;
    TakeStoreCheckVerdict(*verdict);
    EXPECT_FALSE(StoreDamageFound());
    // No verdict comes back, because the sound verdict taken above already covers this day.
    EXPECT_FALSE(RunStoreCheck(20100312)) << "checked sound today already";
    EXPECT_TRUE(RunStoreCheck(20100313)) << "the next day";
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Ivanov");

    // A damaged verdict about a file that has been replaced since is not about the file in use.
    StoreCheckVerdict stale = *verdict;
    stale.damaged = true;
    CloseStore();
    const std::string replacement = m_dir.File("replacement");
    // Copying and then renaming over the store keeps the content but makes it a different file;
    // writing into the old one would have kept its identity. The close before this leaves all data
    // in the database file, so the copy is complete.
    std::filesystem::copy_file(m_storePath, replacement);
    ASSERT_EQ(std::rename(replacement.c_str(), m_storePath.c_str()), 0);
    TakeStoreCheckVerdict(stale);
    EXPECT_FALSE(StoreDamageFound());
    EXPECT_FALSE(SetDamagedStoreAside());
    EXPECT_EQ(ReadStoreText("Report", "WorkerName", ""), "Ivanov");
}

TEST_F(StoreTest, TransactionWritesLandTogether) {
    {
        StoreTransaction transaction;
        WriteStoreText("Family\\Task0", "Name", "a", false);
        {
            // The inner transaction ends without a Commit of its own, yet its write is kept and
            // lands with the outer one.
            StoreTransaction nested;
            WriteStoreText("Family\\Task1", "Name", "b", false);
        }
        // Inside, the transaction sees its own writes.
        EXPECT_EQ(ReadStoreText("Family\\Task1", "Name", ""), "b");
        // Another connection does not see them before the commit.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(m_storePath.c_str(), &other), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM store_values", -1, &stmt, nullptr);
        // A row comes back only if the table is already visible to this connection, so the schema
        // must be committed before the transaction's own writes. The count of 0 then shows that
        // those are still pending.
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
        sqlite3_finalize(stmt);
        sqlite3_close(other);
        EXPECT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(ListStoreKey("Family")->subKeys.size(), 2u);
}

// A flushed write must be on disk: the commit that flushes syncs the
// write-ahead log, which holds it and every earlier commit, and that one sync
// is all a flush costs. Plain writes sync nothing.
TEST_F(StoreTest, AFlushSyncsTheLogOnceAndPlainWritesSyncNothing) {
    // An open SQLite connection keeps the VFS it was opened with, so the store must be reopened
    // after the counting one is in place.
    CloseStore();
    SyncCountingVfs syncs;
    WriteStoreNumber("Options", "FlushReg", 1, true); // creates the file, flushed
    // Only a lower bound, since creating the file may sync the log more often than a plain flush
    // does.
    EXPECT_GE(syncs.LogSyncs(), 1);

    struct Step {
        const char* label;
        std::function<void()> write;
        int logSyncs;
    };
    // The rows run in order and build on each other: two plain writes leave commits unsynced, the
    // flush of B then costs one sync for both, and the last row reads what the first wrote.
    const Step steps[] = {
        {"plain write", [] { WriteStoreText("A", "one", "1", false); }, 0},
        {"another plain write", [] { WriteStoreText("B", "two", "2", false); }, 0},
        {"flush of a key", [] { FlushStoreKey("B"); }, 1},
        {"write with flush", [] { WriteStoreText("C", "three", "3", true); }, 1},
        {"flush of a missing key", [] { FlushStoreKey("Nowhere"); }, 0},
        {"read", [] { EXPECT_EQ(ReadStoreText("A", "one", ""), "1"); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        // Counts start again for each step, so the syncs of creating the file and of earlier steps
        // do not add up.
        syncs.Reset();
        step.write();
        EXPECT_EQ(syncs.LogSyncs(), step.logSyncs);
        EXPECT_EQ(syncs.DatabaseSyncs(), 0) << "no checkpoint on the way";
    }
    // After a clean close the database file alone holds everything.
    CloseStore();
    EXPECT_FALSE(std::filesystem::exists(m_storePath + "-wal"));
    // This read opens the store again through the counting layer, which is why a second close has
    // to follow.
    EXPECT_EQ(ReadStoreText("C", "three", ""), "3");
    CloseStore(); // before the counting file layer goes
}
