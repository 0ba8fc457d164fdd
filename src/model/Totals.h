#pragma once
// Totals of work, non-work and overhead time: the totals line of one day and
// the summary of a period read day by day from a day-log source (the store).

#include "model/WorkLog.h"

#include <string>

struct DayTotals {
    Duration work = 0;
    Duration nonWork = 0;
    Duration overhead = 0;
};

// Where the period summary reads the days from; the store implements it.
class IDayLogSource {
public:
    virtual ~IDayLogSource() = default;
    // The stored log of the calendar day of `day`; an empty log when there is none.
    virtual WorkLog LoadDayLog(TimeValue day) const = 0;
};

DayTotals GetDayTotals(const WorkLog& log);
// kMsgTotals filled with the three totals, each as kMsgDayDurationPattern (hours within a day).
std::string GetDayTotalsText(const WorkLog& log);

// One day as a period counts it: every type that is neither work nor overhead
// is non-work time, where the day's own totals line leaves unknown types out.
DayTotals GetPeriodDayTotals(const WorkLog& log);

// kMsgPeriodDuration: whole hours, not wrapped at a day, and minutes ("47 hr 30 min").
std::string GetPeriodDurationText(Duration total);
// kMsgTotals filled with the three totals as kMsgPeriodDuration texts.
std::string GetPeriodTotalsText(const DayTotals& totals);

// Totals of every calendar day from first's to last's, as the source holds them.
DayTotals GetPeriodTotals(TimeValue first, TimeValue last, const IDayLogSource& source);
// kMsgTotals filled with kMsgPeriodDuration texts (whole hours, not wrapped); empty when last < first.
std::string GetPeriodSummaryText(TimeValue first, TimeValue last, const IDayLogSource& source);
