// `dayledger-ctl export` run as a process against temporary stores written
// through the store's own functions: the same text as the period export in
// the program's language, the language chosen as the program chooses it, a
// missing store, an unreadable one, and a store left exactly as it was.
#include "CtlTestSupport.h"

#include "model/JsonTextReader.h"
#include "report/PeriodExport.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/ScopedLanguage.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace {

TimeValue At(int year, int month, int day, int hour = 0, int minute = 0) {
    return static_cast<TimeValue>(LocalTime(year, month, day, hour, minute));
}

Task Entry(const std::string& title, int type, TimeValue start, const std::string& comments = "") {
    return Task(0, "", title, comments, type, start);
}

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class CtlExportTest : public StoreFixture {
protected:
    // Three days of a run in `endOfWork`'s language: one across the spring
    // change of the clocks, titles that need quoting, one day still open.
    void StoreDays(const std::string& endOfWork) {
        const auto day = [&](WorkLog entries, TimeValue end) {
            if (end != 0) {
                entries.push_back(Task(1, "", endOfWork, "", kTaskNonWork, end));
            }
            SaveViewedDayLog(entries, false);
        };
        day({Entry("Coding \"core\", step 2", kTaskWork, At(2010, 3, 27, 9, 0), "line 1\r\nline 2"),
             Entry("Client visit", kTaskOutOfWorkplace, At(2010, 3, 27, 10, 30)),
             Entry("Mail", kTaskOverhead, At(2010, 3, 27, 12, 0))},
            At(2010, 3, 27, 17, 30));
        day({Entry("Night release", kTaskWork, At(2010, 3, 28, 1, 30)),
             Entry("Проект «Альфа»", kTaskNonWork, At(2010, 3, 28, 3, 30))},
            At(2010, 3, 28, 4, 0));
        day({Entry("Coding", kTaskWork, At(2010, 3, 29, 9, 0))}, 0);
    }

    ProcessResult Export(const std::vector<std::string>& options, const std::string& lang = "C.UTF-8") {
        CloseStore(); // another process reads the file as it is
        std::vector<std::string> argv = {DAYLEDGER_CTL, "export"};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunProgram(argv, ChildEnvironment({{"DAYLEDGER_STORE", m_storePath},
                                                  {"LANG", lang},
                                                  {"LC_ALL", std::nullopt},
                                                  {"LC_MESSAGES", std::nullopt},
                                                  {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}}));
    }
};

const std::vector<std::string> kPeriod = {"--from", "2010-03-26", "--to", "2010-03-29"};

} // namespace

TEST_F(CtlExportTest, TheStoresPeriodAsThePeriodExportWritesIt) {
    StoreDays("Ending of work");
    const ProcessResult json = Export(kPeriod);
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const ProcessResult csv = Export({"--csv", "--from", "2010-03-26", "--to", "2010-03-29"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;

    ScopedLanguage english(true);
    const StoreDayLogSource store;
    EXPECT_EQ(json.out, GetPeriodJson(At(2010, 3, 26), At(2010, 3, 29), store) + "\n");
    EXPECT_EQ(csv.out, GetPeriodCsv(At(2010, 3, 26), At(2010, 3, 29), store));

    // And that is what it should be: the closing entries are not listed.
    const JsonValue period = ReadJson(json.out);
    const std::vector<JsonValue>& entries = period["entries"].items;
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0]["title"].text, "Coding \"core\", step 2");
    EXPECT_EQ(entries[0]["comments"].text, "line 1\r\nline 2");
    EXPECT_TRUE(entries[1]["out_of_workplace"].boolean);
    EXPECT_EQ(entries[2]["end"].text, "2010-03-27T17:30:00+01:00");
    EXPECT_EQ(entries[3]["end"].text, "2010-03-28T03:30:00+02:00");
    EXPECT_EQ(entries[3]["seconds"].number, 3600);
    EXPECT_TRUE(entries[5]["end"].IsNull());
    EXPECT_EQ(period["totals"]["work"].number, 5400 + 5400 + 3600);
    EXPECT_EQ(period["totals"]["non_work"].number, 1800);
    EXPECT_EQ(period["totals"]["overhead"].number, 19800);
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "date,start,end,seconds,kind,title,comments");
}

TEST_F(CtlExportTest, TheLanguageIsTheOneTheProgramRunsIn) {
    struct Case {
        const char* name;
        const char* endOfWork; // the title the stored run closed its days with
        int storedRussian;     // Options\Russian, -1: none stored
        const char* lang;
        bool closingListed; // the closing entries read as ordinary ones
    };
    const Case cases[] = {
        {"English locale, English days", "Ending of work", -1, "en_US.UTF-8", false},
        {"Russian locale, Russian days", "Окончание работы", -1, "ru_RU.UTF-8", false},
        {"the stored choice over the locale", "Окончание работы", 1, "C.UTF-8", false},
        {"the stored English choice over a Russian locale", "Ending of work", 0, "ru_RU.UTF-8", false},
        {"English days read in the wrong language", "Ending of work", -1, "ru_RU.UTF-8", true},
    };
    for (const Case& c : cases) {
        CloseStore();
        std::filesystem::remove(m_storePath);
        StoreDays(c.endOfWork);
        if (c.storedRussian >= 0) {
            WriteStoreNumber("Options", "Russian", c.storedRussian, false);
            WriteStoreNumber("Options", "English", c.storedRussian != 0 ? 0 : 1, false);
        }
        const ProcessResult run = Export(kPeriod, c.lang);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        const JsonValue period = ReadJson(run.out);
        const std::vector<JsonValue>& entries = period["entries"].items;
        EXPECT_EQ(entries.size(), c.closingListed ? 8u : 6u) << c.name;
        bool listed = false;
        for (const JsonValue& entry : entries) {
            listed = listed || entry["title"].text == c.endOfWork;
        }
        EXPECT_EQ(listed, c.closingListed) << c.name;
    }
}

TEST_F(CtlExportTest, ReadingLeavesTheStoreAsItWas) {
    StoreDays("Ending of work");
    WriteStoreNumber("Options", "Russian", 0, true);
    CloseStore();
    const std::string before = ReadFileBytes(m_storePath);
    const std::set<std::string> files = FilesIn(m_dir.Path());
    ASSERT_EQ(files, (std::set<std::string>{"store.sqlite3"}));

    EXPECT_EQ(Export(kPeriod).exitCode, 0);
    EXPECT_EQ(Export({"--csv", "--from", "2010-03-26", "--to", "2010-03-29"}, "ru_RU.UTF-8").exitCode, 0);
    EXPECT_TRUE(ReadFileBytes(m_storePath) == before) << "the store file changed";
    // A read-only SQLite connection to a store in WAL mode may leave the
    // store's write-ahead log and shared-memory file behind (it cannot
    // checkpoint, so it does not remove them); the next writer takes them
    // over. Nothing else may appear, and no copy is set aside.
    std::set<std::string> after = FilesIn(m_dir.Path());
    after.erase("store.sqlite3-wal");
    after.erase("store.sqlite3-shm");
    EXPECT_EQ(after, files);
    EXPECT_EQ(ReadFileBytes(m_storePath + "-wal"), "");
    // The store reads as before.
    WorkLog day;
    LoadDayLog(At(2010, 3, 27), day);
    EXPECT_EQ(day.size(), 4u);
}

TEST_F(CtlExportTest, AMissingStoreIsAnEmptyPeriodAndStaysMissing) {
    m_storePath = m_dir.File("never/made/store.sqlite3");
    const ProcessResult run = Export({"--from", "2010-03-01", "--to", "2010-03-31"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const JsonValue period = ReadJson(run.out);
    EXPECT_EQ(period["from"].text, "2010-03-01");
    EXPECT_TRUE(period["entries"].items.empty());
    EXPECT_EQ(period["totals"]["work"].number, 0);
    EXPECT_EQ(FilesIn(m_dir.Path()), std::set<std::string>{});
}

TEST_F(CtlExportTest, AStoreThatCannotBeReadIsAFailureAndIsNotTouched) {
    struct Case {
        const char* name;
        bool folder; // a folder in the store's place, else a file of garbage
        const char* reason;
    };
    const Case cases[] = {
        {"damaged", false, "the file is damaged"},
        {"a folder", true, "a folder or another object is in the file's place"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        m_storePath = dir.File("store.sqlite3");
        if (c.folder) {
            ::mkdir(m_storePath.c_str(), 0700);
        } else {
            std::ofstream(m_storePath) << std::string(8192, 'g');
        }
        const std::set<std::string> files = FilesIn(dir.Path());
        const ProcessResult run = Export(kPeriod);
        EXPECT_EQ(run.exitCode, 4) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_NE(run.err.find(m_storePath), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
        // Nothing set aside, nothing made beside it.
        EXPECT_EQ(FilesIn(dir.Path()), files) << c.name;
        if (!c.folder) {
            EXPECT_EQ(ReadFileBytes(m_storePath), std::string(8192, 'g')) << c.name;
        }
    }
}

TEST_F(CtlExportTest, DatesAreCheckedFirst) {
    std::ofstream(m_storePath) << "not a store";
    const ProcessResult run = Export({"--from", "2010-03-31", "--to", "2010-03-01"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("the period ends before it begins: 2010-03-31 to 2010-03-01"), std::string::npos)
        << run.err;
    const ProcessResult bad = Export({"--from", "31.03.2010", "--to", "today"}, "ru_RU.UTF-8");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("не дата: 31.03.2010"), std::string::npos) << bad.err;
    EXPECT_EQ(ReadFileBytes(m_storePath), "not a store");
}
