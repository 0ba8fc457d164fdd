/*
 * Holds the Monday of the shown week and the sums of its days, and turns them into the texts of
 * the table, the heading and the copy. The moves between weeks end in ShowMonday(), which sums
 * through Refresh(); the text methods read the kept summary and load no day, so they are as fresh
 * as the last Refresh(). Weeks and days are compared by their local date keys, so the hour within
 * a day plays no part.
 */
#include "presenter/WeekOverviewRules.h"

#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"

#include <utility>

namespace {

// Without a source every day reads as empty.
class NoDayLogs : public IDayLogSource {
public:
    WorkLog LoadDayLog(TimeValue /*day*/) const override { return {}; }
};

// Noon of the calendar day `days` after (or before) the day of `time`: a step
// of 7 * 86400 seconds would land an hour off across a clock change.
TimeValue NoonDaysAfter(TimeValue time, int days) {
    // The day may leave its month, such as 29 + 7 = 36 or 3 - 7 = -4; MakeTimeValue has to carry
    // it into the month beside.
    CalendarFields fields;
    GetLocalFields(time, fields);
    return MakeTimeValue(fields.year, fields.month, fields.day + days, 12);
}

// The program's text of a duration in the table: hours not wrapped at a day.
std::string CellText(Duration duration) {
    return GetGroupTotalText(duration);
}

// `kind` picks the same field from the days and from the week, so a row cannot mix two kinds. Days
// from `readDays` on keep their empty cells.
WeekOverviewRow KindRow(int messageId, const WeekSummary& week, Duration DayTotals::*kind) {
    WeekOverviewRow row;
    row.title = LoadMessage(messageId);
    for (int day = 0; day < week.readDays; ++day) {
        row.days[day] = CellText(week.dayKinds[day].*kind);
    }
    row.total = CellText(week.weekKinds.*kind);
    return row;
}

// One line of its own cells: a tab or a line break inside would open a new cell or row.
std::string CopyCell(const std::string& text) {
    std::string cell;
    cell.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only the CR is skipped; the LF becomes the space on the next turn, so "a\r\nb" gives "a
        // b" with a single space.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // CR LF is one break
        }
        cell += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    return cell;
}

// An empty day still gets its tab, so a row has nine cells like the header: the title, seven days
// and the total.
void AppendCopyRow(std::string& text, const WeekOverviewRow& row) {
    text += CopyCell(row.title);
    for (const std::string& day : row.days) {
        text += '\t';
        text += day;
    }
    text += '\t';
    text += row.total;
    text += '\n';
}

} // namespace

// A null source is replaced before the body runs, because ShowThisWeek() reads the days at once.
WeekOverviewRules::WeekOverviewRules(std::shared_ptr<const IDayLogSource> dayLogs, int32_t targetHours)
    : m_dayLogs(dayLogs != nullptr ? std::move(dayLogs) : std::make_shared<NoDayLogs>()),
      m_targetHours(targetHours) {
    ShowThisWeek();
}

// The Monday is set first: Refresh() sums the week that `m_monday` names.
void WeekOverviewRules::ShowMonday(TimeValue monday) {
    m_monday = monday;
    Refresh();
}

void WeekOverviewRules::ShowPreviousWeek() {
    ShowMonday(NoonDaysAfter(m_monday, -kWeekDays));
}

void WeekOverviewRules::ShowNextWeek() {
    if (CanShowNextWeek()) {
        ShowMonday(NoonDaysAfter(m_monday, kWeekDays));
    }
}

void WeekOverviewRules::ShowThisWeek() {
    ShowMonday(GetWeekMonday(Now()));
}

bool WeekOverviewRules::ShowWeekOf(TimeValue date) {
    const TimeValue monday = GetWeekMonday(date);
    // The Mondays are compared, not the dates: on a Wednesday, the coming Friday still belongs to
    // this week and returns true.
    if (LocalDateKey(monday) > LocalDateKey(GetWeekMonday(Now()))) {
        ShowThisWeek();
        return false;
    }
    ShowMonday(monday);
    return true;
}

// The clock is read at each call, so a window left open past Sunday midnight can move on to the
// new week.
bool WeekOverviewRules::CanShowNextWeek() const {
    return LocalDateKey(m_monday) < LocalDateKey(GetWeekMonday(Now()));
}

TimeValue WeekOverviewRules::Sunday() const {
    // Six days on from Monday: 29 March gives 4 April.
    return NoonDaysAfter(m_monday, kWeekDays - 1);
}

bool WeekOverviewRules::ShowsToday() const {
    return ShowsDay(Now());
}

bool WeekOverviewRules::ShowsDay(TimeValue day) const {
    // Both ends count in full: 23:59 on Sunday is inside, although Sunday() is noon.
    const int date = LocalDateKey(day);
    return LocalDateKey(m_monday) <= date && date <= LocalDateKey(Sunday());
}

void WeekOverviewRules::Refresh() {
    // Noted before the days are read: if midnight passes during the sum, the flag is still set and
    // OnMinute() sums once more.
    m_summedToday = ShowsToday();
    m_summary = SummarizeWeek(m_monday, *m_dayLogs);
}

bool WeekOverviewRules::OnMinute() {
    // A sum at 23:59 on Sunday sets the flag. At 00:00 today has left the week, but the flag lets
    // one more sum through; that sum clears it, and at 00:01 nothing is read.
    if (!ShowsToday() && !m_summedToday) {
        return false;
    }
    Refresh();
    return true;
}

bool WeekOverviewRules::OnDayLogChanged(TimeValue day) {
    if (!ShowsDay(day)) {
        return false;
    }
    Refresh();
    return true;
}

WeekOverviewTable WeekOverviewRules::Table() const {
    WeekOverviewTable table;
    table.header.front() = LoadMessage(kMsgWeekColumnTask);
    table.header.back() = LoadMessage(kMsgWeekColumnTotal);
    const int today = LocalDateKey(Now());
    for (int day = 0; day < kWeekDays; ++day) {
        // The task column comes first, so Monday, day 0, has its name in header[1]. `dates` and
        // `todayColumn` count the days without this shift.
        table.header[day + 1] = GetWeekdayName(m_summary.days[day], false);
        table.dates[day] = GetDateText(m_summary.days[day]);
        if (LocalDateKey(m_summary.days[day]) == today) {
            table.todayColumn = day;
        }
    }
    for (const WeekTask& task : m_summary.tasks) {
        WeekOverviewRow row;
        row.title = task.title;
        for (int day = 0; day < m_summary.readDays; ++day) {
            // A task's zero is left blank, while the rows of kinds and day totals write theirs
            // out.
            if (task.days[day] != 0) {
                row.days[day] = CellText(task.days[day]);
            }
        }
        row.total = CellText(task.total);
        table.tasks.push_back(std::move(row));
    }
    table.kinds = {KindRow(kMsgWeekRowWork, m_summary, &DayTotals::work),
                   KindRow(kMsgWeekRowNonWork, m_summary, &DayTotals::nonWork),
                   KindRow(kMsgWeekRowOverhead, m_summary, &DayTotals::overhead)};
    table.dayTotals.title = LoadMessage(kMsgWeekRowDayTotals);
    for (int day = 0; day < m_summary.readDays; ++day) {
        table.dayTotals.days[day] = CellText(m_summary.dayTotals[day]);
    }
    table.dayTotals.total = CellText(m_summary.weekTotal);
    return table;
}

std::string WeekOverviewRules::Caption() const {
    return GetDialogCaption(kWeekOverviewDialogId);
}

std::string WeekOverviewRules::Heading() const {
    // Both messages get the same two dates, so a changed text must still take two strings,
    // Monday's first.
    return FormatText(LoadMessage(ShowsToday() ? kMsgWeekHeadingThisWeek : kMsgWeekHeading).c_str(),
                      GetDateText(m_monday).c_str(), GetDateText(Sunday()).c_str());
}

WeekTarget WeekOverviewRules::Target() const {
    // The target is applied to the kept sum here, which is why SetTargetHours() needs no
    // Refresh().
    return GetWeekTarget(m_summary.weekKinds.work, m_targetHours);
}

std::string WeekOverviewRules::TargetLine() const {
    const WeekTarget target = Target();
    if (!target.shown) {
        return std::string();
    }
    return FormatText(LoadMessage(kMsgWeekTargetLine).c_str(),
                      GetPeriodDurationText(m_summary.weekKinds.work).c_str(),
                      static_cast<int>(m_targetHours), GetWeekTargetText(target).c_str());
}

std::string WeekOverviewRules::CopyText() const {
    // Taken from Table(), so the copy has the texts and the row order of the window's table.
    const WeekOverviewTable table = Table();
    std::string text;
    for (size_t i = 0; i < table.header.size(); ++i) {
        text += (i == 0 ? "" : "\t") + CopyCell(table.header[i]);
    }
    text += '\n';
    for (const WeekOverviewRow& row : table.tasks) {
        AppendCopyRow(text, row);
    }
    for (const WeekOverviewRow& row : table.kinds) {
        AppendCopyRow(text, row);
    }
    AppendCopyRow(text, table.dayTotals);
    return text;
}
