/*
 * Turns a span of days into a flat list of entries with totals and writes it as JSON or CSV, and
 * reads and checks the dates that bound such a span. Both writers start from
 * CollectPeriodEntries(), so they list the same entries for the same logs. A log holds only
 * starts, so an entry's end is taken from the start of the next one. Collecting does not call
 * CheckPeriod(): a caller that wants the order and the length of the span checked must ask it
 * first.
 */
#include "report/PeriodExport.h"

#include "model/JsonText.h"
#include "model/TextCodec.h"
#include "model/TimeText.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// Hands the days through and keeps them, so that the totals and the entries
// come from one reading of each day.
class RecordingDayLogSource : public IDayLogSource {
public:
    // Only a reference is kept, so the source must outlive this object.
    explicit RecordingDayLogSource(const IDayLogSource& source) : m_source(source) {}
    WorkLog LoadDayLog(TimeValue day) const override {
        WorkLog log = m_source.LoadDayLog(day);
        // The day is stored as a copy, and the caller still gets the whole log.
        m_days.emplace_back(day, log);
        return log;
    }
    std::vector<std::pair<TimeValue, WorkLog>>& Days() const { return m_days; }

private:
    const IDayLogSource& m_source;
    // Mutable because the interface's LoadDayLog() is const. The days stand in the order they were
    // asked for, and a day asked for twice would stand here twice.
    mutable std::vector<std::pair<TimeValue, WorkLog>> m_days;
};

// A stored text is UTF-8 as written by the program, but an exported file must
// be UTF-8 whatever the store held: a stray byte becomes U+FFFD.
std::string AsUtf8(const std::string& text) {
    if (IsValidUtf8(text)) {
        return text;
    }
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t begin = pos;
        char32_t cp = 0;
        // This counts on DecodeUtf8 to move `pos` past a good character and to leave it in place
        // on a failure. Then one byte is replaced and the next one tried: "a", the byte FF, "b"
        // gives "a", U+FFFD, "b".
        if (DecodeUtf8(text, pos, cp)) {
            out.append(text, begin, pos - begin);
        } else {
            out += "\xEF\xBF\xBD";
            ++pos;
        }
    }
    return out;
}

// RFC 4180: quoted when it holds a comma, a quote or a line break; quotes doubled.
std::string CsvField(const std::string& text) {
    const std::string utf8 = AsUtf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        return utf8;
    }
    // For example, the text a "b", c is written as "a ""b"", c".
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
    return out;
}

// `end` is exclusive and the length is not tested here, so the caller must know that the text
// reaches that far.
bool IsDigits(const std::string& text, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// `month` must be 1 to 12, as it indexes the table. February has 29 days in 2000, which 400
// divides, but 28 in 1900, which only 100 divides.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Midnight of a calendar day, reached from its noon: noon exists on every
// day, while some zones skip midnight when their clocks change.
TimeValue DayAt(int year, int month, int day) {
    return GetLocalMidnight(MakeTimeValue(year, month, day, 12));
}

} // namespace

PeriodEntries CollectPeriodEntries(TimeValue first, TimeValue last, const IDayLogSource& source) {
    const RecordingDayLogSource recording(source);
    PeriodEntries period;
    // The totals come first because this call makes the recording source read the days; before it
    // Days() is empty.
    period.totals = GetPeriodTotals(first, last, recording);
    for (const auto& [day, log] : recording.Days()) {
        for (size_t k = 0; k < log.size(); ++k) {
            const Task& entry = log[k];
            // From here `last` is the day's last entry and hides the parameter of that name.
            // Starts at 09:00 and 10:30 with the end of work at 17:00 give two entries, of 5400
            // and 23400 seconds; the closing mark only supplies the second one's end.
            const bool last = k + 1 == log.size();
            if (last && entry.IsEndOfWork()) {
                continue;
            }
            ExportedEntry exported;
            exported.day = day;
            exported.start = entry.GetStart();
            // A last entry that is not the end of work is still open, so it is exported without an
            // end.
            if (!last) {
                exported.hasEnd = true;
                exported.end = log[k + 1].GetStart();
                exported.seconds = exported.end - exported.start;
            }
            exported.title = entry.m_title;
            exported.kind = TaskKindWord(entry.m_type);
            exported.outOfWorkplace = entry.IsOutOfWorkplace();
            exported.comments = entry.m_comments;
            period.entries.push_back(std::move(exported));
        }
    }
    return period;
}

std::string GetPeriodJson(TimeValue first, TimeValue last, const IDayLogSource& source) {
    const PeriodEntries period = CollectPeriodEntries(first, last, source);
    JsonWriter json;
    json.BeginObject();
    json.Key("from").String(GetIsoDateText(first));
    json.Key("to").String(GetIsoDateText(last));
    json.Key("entries").BeginArray();
    for (const ExportedEntry& entry : period.entries) {
        json.BeginObject();
        json.Key("date").String(GetIsoDateText(entry.day));
        json.Key("start").String(GetIsoTimeText(entry.start));
        // The key is written in either case, so a reader finds "end" in each entry, null while it
        // is open.
        json.Key("end");
        if (entry.hasEnd) {
            json.String(GetIsoTimeText(entry.end));
        } else {
            json.Null();
        }
        json.Key("seconds").Number(entry.seconds);
        json.Key("title").String(entry.title);
        json.Key("kind").String(entry.kind);
        json.Key("out_of_workplace").Bool(entry.outOfWorkplace);
        json.Key("comments").String(entry.comments);
        json.EndObject();
    }
    json.EndArray();
    json.Key("totals").BeginObject();
    json.Key("work").Number(period.totals.work);
    json.Key("non_work").Number(period.totals.nonWork);
    json.Key("overhead").Number(period.totals.overhead);
    json.EndObject();
    json.EndObject();
    return json.Text();
}

std::string GetPeriodCsv(TimeValue first, TimeValue last, const IDayLogSource& source) {
    const PeriodEntries period = CollectPeriodEntries(first, last, source);
    // The names must keep the order in which the loop appends the fields. The out-of-workplace
    // flag has no column here; only the JSON carries it.
    std::string csv = "date,start,end,seconds,kind,title,comments\n";
    for (const ExportedEntry& entry : period.entries) {
        csv += GetIsoDateText(entry.day) + ",";
        csv += GetTimeText(entry.start, true) + ",";
        // An open entry leaves this field empty but keeps its comma, so the later columns do not
        // shift.
        csv += (entry.hasEnd ? GetTimeText(entry.end, true) : std::string()) + ",";
        csv += std::to_string(entry.seconds) + ",";
        // Written without CsvField(), so the words of TaskKindWord must hold no comma, quote or
        // line break.
        csv += entry.kind + ",";
        csv += CsvField(entry.title) + ",";
        csv += CsvField(entry.comments) + "\n";
    }
    return csv;
}

std::string GetIsoTimeText(TimeValue time) {
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    // A time that cannot be broken down gives an empty text.
    if (localtime_r(&value, &local) == nullptr) {
        return std::string();
    }
    // The offset in whole minutes, as RFC 3339 writes it.
    const long offset = local.tm_gmtoff;
    // The sign is taken off before dividing and written on its own: -12600 seconds become 210
    // minutes and then "-03:30". Dividing the negative value would put a minus into the hours and
    // the minutes alike.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string GetIsoDateText(TimeValue time) {
    CalendarFields fields;
    if (!GetLocalFields(time, fields)) {
        return std::string();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.year, fields.month, fields.day);
    return text;
}

std::optional<TimeValue> ParseDateArgument(const std::string& text) {
    // On the 1st of a month "yesterday" asks DayAt() for day 0, which MakeTimeValue has to carry
    // back into the month before.
    if (text == "today" || text == "yesterday") {
        CalendarFields today;
        if (!GetLocalFields(Now(), today)) {
            return std::nullopt;
        }
        // The calendar's day before, not 86400 seconds back: after a 23-hour
        // spring day that would land two days back in the first hour.
        return DayAt(today.year, today.month, today.day - (text == "yesterday" ? 1 : 0));
    }
    // The length is tested first, since the other tests index up to the tenth character.
    // "2010-3-8" is refused here: the zeros are required.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text, 0, 4) ||
        !IsDigits(text, 5, 7) || !IsDigits(text, 8, 10)) {
        return std::nullopt;
    }
    // std::stoi cannot throw here, as each part is known to be two or four digits.
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // The month is checked before DaysInMonth() uses it as an index. 2011-02-29 fails on the last
    // test, 29 being more than 28.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    return DayAt(year, month, day);
}

PeriodCheck CheckPeriod(TimeValue first, TimeValue last) {
    // Only the dates count: two times of one day are in order whichever comes first.
    if (LocalDateKey(last) < LocalDateKey(first)) {
        return PeriodCheck::Reversed;
    }
    // Midnight to midnight is a whole number of days give or take the
    // difference of the two days' offsets, which is far below half a day.
    const Duration between = GetLocalMidnight(last) - GetLocalMidnight(first);
    // The half day rounds to the nearest whole day, and the 1 counts both ends. From a 23-hour day
    // to the next, 82800 + 43200 = 126000 seconds divide to 1, so 2 days; without the half day it
    // would be 1. One and the same day gives 0 + 1 = 1.
    const long long days = (between + 43200) / 86400 + 1;
    // A span of exactly `kMaxPeriodDays` days is still accepted.
    return days > kMaxPeriodDays ? PeriodCheck::TooLong : PeriodCheck::Ok;
}
