// The period export over an in-memory day-log source in Europe/Berlin: days
// closed by the end-of-work entry and a day left open, both daylight-saving
// changes, titles that need escaping; the JSON read back by the strict reader
// of the tests. Then the date arguments and the period checks.
#include "report/PeriodExport.h"

#include "model/JsonTextReader.h"
#include "model/Model.h"
#include "support/ScopedLanguage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const char kEnd[] = "Ending of work";

TimeValue At(int year, int month, int day, int hour = 0, int minute = 0) {
    return static_cast<TimeValue>(LocalTime(year, month, day, hour, minute));
}

Task Entry(const std::string& title, int type, TimeValue start, const std::string& comments = "") {
    return Task(0, "", title, comments, type, start);
}

Task EndOfWork(TimeValue start) {
    return Task(1, "", kEnd, "", kTaskNonWork, start);
}

// Day logs by date; counts how often each day is read.
class MemoryDayLogSource : public IDayLogSource {
public:
    void Add(WorkLog log) { m_days[LocalDateKey(log.front().GetStart())] = std::move(log); }
    WorkLog LoadDayLog(TimeValue day) const override {
        ++m_reads[LocalDateKey(day)];
        const auto found = m_days.find(LocalDateKey(day));
        return found != m_days.end() ? found->second : WorkLog();
    }
    const std::map<int, int>& Reads() const { return m_reads; }

private:
    std::map<int, WorkLog> m_days;
    mutable std::map<int, int> m_reads;
};

// Saturday 27 March 2010: every kind, and titles and comments that need care in JSON and CSV.
// Sunday 28 March: clocks go from 02:00 to 03:00. Monday 29 March: still open, no end of work.
class PeriodExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_source.Add({Entry("Coding \"core\", step 2", kTaskWork, At(2010, 3, 27, 9, 0), "line 1\r\nline 2"),
                      Entry("Client visit", kTaskOutOfWorkplace, At(2010, 3, 27, 10, 30), "by car"),
                      Entry("Mail", kTaskOverhead, At(2010, 3, 27, 12, 0)),
                      Entry("Dinner", kTaskNonWork, At(2010, 3, 27, 12, 15)),
                      Entry(std::string("tab\there\x01", 10), 7, At(2010, 3, 27, 13, 0), "\x1f"),
                      EndOfWork(At(2010, 3, 27, 13, 20))});
        m_source.Add({Entry("Night release", kTaskWork, At(2010, 3, 28, 1, 30)),
                      Entry("Проект «Альфа»", kTaskWork, At(2010, 3, 28, 3, 30)),
                      EndOfWork(At(2010, 3, 28, 4, 0))});
        m_source.Add({Entry("Coding", kTaskWork, At(2010, 3, 29, 9, 0)),
                      Entry("Review", kTaskOverhead, At(2010, 3, 29, 10, 0))});
    }

    ScopedLanguage m_english{true};
    MemoryDayLogSource m_source;
};

struct ExpectedEntry {
    const char* date;
    const char* start;
    const char* end; // nullptr: none
    long long seconds;
    std::string title;
    const char* kind;
    bool outOfWorkplace;
    std::string comments;
};

} // namespace

TEST_F(PeriodExportTest, JsonListsEveryEntryWithLocalTimesAndOffsets) {
    const std::string text = GetPeriodJson(At(2010, 3, 26), At(2010, 3, 30, 18, 0), m_source);
    const JsonValue json = ReadJson(text);
    EXPECT_EQ(json.Keys(), (std::vector<std::string>{"from", "to", "entries", "totals"}));
    EXPECT_EQ(json["from"].text, "2010-03-26");
    EXPECT_EQ(json["to"].text, "2010-03-30");

    const ExpectedEntry expected[] = {
        {"2010-03-27", "2010-03-27T09:00:00+01:00", "2010-03-27T10:30:00+01:00", 5400,
         "Coding \"core\", step 2", "work", false, "line 1\r\nline 2"},
        {"2010-03-27", "2010-03-27T10:30:00+01:00", "2010-03-27T12:00:00+01:00", 5400, "Client visit", "work",
         true, "by car"},
        {"2010-03-27", "2010-03-27T12:00:00+01:00", "2010-03-27T12:15:00+01:00", 900, "Mail", "overhead",
         false, ""},
        {"2010-03-27", "2010-03-27T12:15:00+01:00", "2010-03-27T13:00:00+01:00", 2700, "Dinner", "non-work",
         false, ""},
        // A type the program does not know counts as non-work, as in the totals.
        {"2010-03-27", "2010-03-27T13:00:00+01:00", "2010-03-27T13:20:00+01:00", 1200,
         std::string("tab\there\x01", 10), "non-work", false, "\x1f"},
        // One real hour across the skipped one.
        {"2010-03-28", "2010-03-28T01:30:00+01:00", "2010-03-28T03:30:00+02:00", 3600, "Night release",
         "work", false, ""},
        {"2010-03-28", "2010-03-28T03:30:00+02:00", "2010-03-28T04:00:00+02:00", 1800, "Проект «Альфа»",
         "work", false, ""},
        {"2010-03-29", "2010-03-29T09:00:00+02:00", "2010-03-29T10:00:00+02:00", 3600, "Coding", "work",
         false, ""},
        // The open day's last entry has no end yet.
        {"2010-03-29", "2010-03-29T10:00:00+02:00", nullptr, 0, "Review", "overhead", false, ""},
    };
    const std::vector<JsonValue>& entries = json["entries"].items;
    ASSERT_EQ(entries.size(), std::size(expected)) << text;
    for (size_t i = 0; i < entries.size(); ++i) {
        const JsonValue& entry = entries[i];
        const ExpectedEntry& want = expected[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(entry.Keys(), (std::vector<std::string>{"date", "start", "end", "seconds", "title", "kind",
                                                          "out_of_workplace", "comments"}));
        EXPECT_EQ(entry["date"].text, want.date);
        EXPECT_EQ(entry["start"].text, want.start);
        if (want.end != nullptr) {
            EXPECT_EQ(entry["end"].type, JsonValue::Type::String);
            EXPECT_EQ(entry["end"].text, want.end);
        } else {
            EXPECT_TRUE(entry["end"].IsNull());
        }
        EXPECT_TRUE(entry["seconds"].integral);
        EXPECT_EQ(entry["seconds"].number, want.seconds);
        EXPECT_EQ(entry["title"].text, want.title);
        EXPECT_EQ(entry["kind"].text, want.kind);
        EXPECT_EQ(entry["out_of_workplace"].type, JsonValue::Type::Bool);
        EXPECT_EQ(entry["out_of_workplace"].boolean, want.outOfWorkplace);
        EXPECT_EQ(entry["comments"].text, want.comments);
    }

    // The totals are the period summary's, and here also the sum of the entries.
    const DayTotals totals = GetPeriodTotals(At(2010, 3, 26), At(2010, 3, 30, 18, 0), m_source);
    EXPECT_EQ(json["totals"].Keys(), (std::vector<std::string>{"work", "non_work", "overhead"}));
    EXPECT_EQ(json["totals"]["work"].number, totals.work);
    EXPECT_EQ(json["totals"]["non_work"].number, totals.nonWork);
    EXPECT_EQ(json["totals"]["overhead"].number, totals.overhead);
    EXPECT_EQ(totals.work, 5400 + 5400 + 3600 + 1800 + 3600);
    EXPECT_EQ(totals.nonWork, 2700 + 1200);
    EXPECT_EQ(totals.overhead, 900);
}

TEST_F(PeriodExportTest, EachDayIsReadOnce) {
    m_source.Add({Entry("Long day", kTaskWork, At(2010, 10, 31, 1, 30)), EndOfWork(At(2010, 10, 31, 3, 30))});
    const PeriodEntries period = CollectPeriodEntries(At(2010, 3, 27, 23, 59), At(2010, 10, 31), m_source);
    // 27 March to 31 October, both included, over both changes of the clocks.
    EXPECT_EQ(m_source.Reads().size(), 219u);
    for (const auto& [day, reads] : m_source.Reads()) {
        EXPECT_EQ(reads, 1) << day;
    }
    ASSERT_FALSE(period.entries.empty());
    // The autumn day's repeated hour: 01:30 summer time to 03:30 winter time is three hours.
    const ExportedEntry& autumn = period.entries.back();
    EXPECT_EQ(GetIsoTimeText(autumn.start), "2010-10-31T01:30:00+02:00");
    EXPECT_EQ(GetIsoTimeText(autumn.end), "2010-10-31T03:30:00+01:00");
    EXPECT_EQ(autumn.seconds, 3 * 3600);
    EXPECT_EQ(period.totals.work, GetPeriodTotals(At(2010, 3, 27), At(2010, 10, 31), m_source).work);
}

TEST_F(PeriodExportTest, EmptyAndReversedPeriodsKeepTheirShape) {
    struct Case {
        const char* name;
        TimeValue first;
        TimeValue last;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"no stored days", At(2011, 1, 1), At(2011, 1, 31), "2011-01-01", "2011-01-31"},
        {"last before first", At(2010, 3, 29), At(2010, 3, 27), "2010-03-29", "2010-03-27"},
    };
    for (const Case& c : cases) {
        const JsonValue json = ReadJson(GetPeriodJson(c.first, c.last, m_source));
        EXPECT_EQ(json.Keys(), (std::vector<std::string>{"from", "to", "entries", "totals"})) << c.name;
        EXPECT_EQ(json["from"].text, c.from) << c.name;
        EXPECT_EQ(json["to"].text, c.to) << c.name;
        EXPECT_EQ(json["entries"].type, JsonValue::Type::Array) << c.name;
        EXPECT_TRUE(json["entries"].items.empty()) << c.name;
        EXPECT_EQ(json["totals"]["work"].number, 0) << c.name;
        EXPECT_EQ(json["totals"]["non_work"].number, 0) << c.name;
        EXPECT_EQ(json["totals"]["overhead"].number, 0) << c.name;
        EXPECT_EQ(GetPeriodCsv(c.first, c.last, m_source), "date,start,end,seconds,kind,title,comments\n")
            << c.name;
    }
}

TEST_F(PeriodExportTest, EndOfWorkIsKnownByTheActiveLanguagesTitle) {
    // A store kept by an English run read with Russian texts: its closing
    // entry is an ordinary one, still running. The client chooses the
    // language as the program does for this reason.
    ScopedLanguage russian(false);
    const PeriodEntries period = CollectPeriodEntries(At(2010, 3, 28), At(2010, 3, 28), m_source);
    ASSERT_EQ(period.entries.size(), 3u);
    EXPECT_EQ(period.entries.back().title, kEnd);
    EXPECT_FALSE(period.entries.back().hasEnd);
}

TEST_F(PeriodExportTest, OnlyTheClosingEndOfWorkEntryIsLeftOut) {
    // The program closes a day with one such entry at its end. One with entries after it (written by
    // other means) has time of its own that the totals count, so it is listed like any other.
    m_source.Add({Entry("Coding", kTaskWork, At(2010, 4, 5, 9, 0)), EndOfWork(At(2010, 4, 5, 12, 0)),
                  Entry("Evening", kTaskWork, At(2010, 4, 5, 19, 0)), EndOfWork(At(2010, 4, 5, 20, 0))});
    const PeriodEntries period = CollectPeriodEntries(At(2010, 4, 5), At(2010, 4, 5), m_source);
    ASSERT_EQ(period.entries.size(), 3u);
    EXPECT_EQ(period.entries[1].title, kEnd);
    EXPECT_EQ(period.entries[1].kind, "non-work");
    EXPECT_EQ(period.entries[1].seconds, 7 * 3600);
    EXPECT_EQ(period.entries[2].title, "Evening");
    EXPECT_EQ(period.entries[2].seconds, 3600);
    EXPECT_EQ(period.totals.nonWork, 7 * 3600);
    EXPECT_EQ(period.totals.work, 4 * 3600);
}

TEST_F(PeriodExportTest, CsvQuotesOnlyWhatNeedsIt) {
    m_source.Add({Entry("plain", kTaskWork, At(2010, 4, 1, 8, 5), "no, really"),
                  Entry("a \"quoted\" word", kTaskNonWork, At(2010, 4, 1, 9, 0), "two\nlines"),
                  Entry("cr\ronly", kTaskOutOfWorkplace, At(2010, 4, 1, 9, 30), "\"\""),
                  Entry("bad byte \xFF", kTaskOverhead, At(2010, 4, 1, 9, 45)),
                  EndOfWork(At(2010, 4, 1, 10, 0))});
    m_source.Add({Entry("open", kTaskWork, At(2010, 4, 2, 7, 0))});
    EXPECT_EQ(GetPeriodCsv(At(2010, 4, 1), At(2010, 4, 2), m_source),
              "date,start,end,seconds,kind,title,comments\n"
              "2010-04-01,08:05,09:00,3300,work,plain,\"no, really\"\n"
              "2010-04-01,09:00,09:30,1800,non-work,\"a \"\"quoted\"\" word\",\"two\nlines\"\n"
              "2010-04-01,09:30,09:45,900,work,\"cr\ronly\",\"\"\"\"\"\"\n"
              "2010-04-01,09:45,10:00,900,overhead,bad byte \xEF\xBF\xBD,\n"
              "2010-04-02,07:00,,0,work,open,\n");
}

TEST(DateArgument, AcceptsRealCalendarDaysAndTwoWords) {
    ScopedFakeClock clock(static_cast<TimeValue>(LocalTime(2010, 3, 29, 0, 30)));
    struct Case {
        const char* text;
        bool accepted;
        int year, month, day;
    };
    const Case cases[] = {
        {"2010-03-28", true, 2010, 3, 28},
        {"2000-02-29", true, 2000, 2, 29},
        {"2012-02-29", true, 2012, 2, 29},
        {"1900-01-01", true, 1900, 1, 1},
        {"9999-12-31", true, 9999, 12, 31},
        {"2010-10-31", true, 2010, 10, 31},
        {"today", true, 2010, 3, 29},
        // The day after the 23-hour day, half an hour in: 86400 seconds back would be the 27th.
        {"yesterday", true, 2010, 3, 28},
        {"1900-02-29", false, 0, 0, 0},
        {"2010-02-29", false, 0, 0, 0},
        {"2010-04-31", false, 0, 0, 0},
        {"2010-13-01", false, 0, 0, 0},
        {"2010-00-10", false, 0, 0, 0},
        {"2010-01-00", false, 0, 0, 0},
        {"1899-12-31", false, 0, 0, 0},
        {"2010-4-01", false, 0, 0, 0},
        {"10-04-01", false, 0, 0, 0},
        {" 2010-04-01", false, 0, 0, 0},
        {"2010-04-01 ", false, 0, 0, 0},
        {"2010-04-01x", false, 0, 0, 0},
        {"2010/04/01", false, 0, 0, 0},
        {"+010-04-01", false, 0, 0, 0},
        {"2010-0a-01", false, 0, 0, 0},
        {"20100401", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Today", false, 0, 0, 0},
        {"tomorrow", false, 0, 0, 0},
        {"today ", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TimeValue> day = ParseDateArgument(c.text);
        ASSERT_EQ(day.has_value(), c.accepted) << "'" << c.text << "'";
        if (c.accepted) {
            EXPECT_EQ(*day, static_cast<TimeValue>(LocalTime(c.year, c.month, c.day))) << c.text;
        }
    }
}

TEST(DateArgument, PeriodsRunForwardAndAtMostTenYears) {
    const auto day = [](int year, int month, int dayOfMonth, int hour = 0) {
        return static_cast<TimeValue>(LocalTime(year, month, dayOfMonth, hour));
    };
    struct Case {
        const char* name;
        TimeValue first;
        TimeValue last;
        PeriodCheck check;
    };
    const Case cases[] = {
        {"one day", day(2010, 3, 28), day(2010, 3, 28), PeriodCheck::Ok},
        {"one day, any times of it", day(2010, 3, 28, 23), day(2010, 3, 28, 1), PeriodCheck::Ok},
        {"the day before", day(2010, 3, 28), day(2010, 3, 27, 23), PeriodCheck::Reversed},
        // 3660 days: 2010-01-01 to 2020-01-08 (two leap days between).
        {"the longest", day(2010, 1, 1), day(2020, 1, 8), PeriodCheck::Ok},
        {"a day too long", day(2010, 1, 1), day(2020, 1, 9), PeriodCheck::TooLong},
        // From summer time to winter time: the hour between does not tip the count.
        {"the longest into winter time", day(2010, 10, 25, 23), day(2020, 10, 31, 0), PeriodCheck::Ok},
        {"too long into winter time", day(2010, 10, 25, 0), day(2020, 11, 1, 23), PeriodCheck::TooLong},
        // From winter time to summer time midnight to midnight is an hour short of whole days.
        {"the longest into summer time", day(2010, 3, 25), day(2020, 3, 31), PeriodCheck::Ok},
        {"too long into summer time", day(2010, 3, 25), day(2020, 4, 1), PeriodCheck::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPeriod(c.first, c.last), c.check) << c.name;
    }
}
