#pragma once
// The weekly report without widgets: report weeks and periods, the report
// material and texts, the sums of a week, and the two files in windows-1251. Model and store
// only; the report dialog's rules and the command are the presenter's.

#include "report/ReportFile.h"
#include "report/ReportText.h"
#include "report/ReportWeek.h"
#include "report/WeekSummary.h"
