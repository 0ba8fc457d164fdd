#pragma once
// The weekly report without widgets: report weeks and periods, the report
// material and texts, the two files in windows-1251, the report dialog's
// rules and the "Generate Report..." command. Model and store only, no Qt.

#include "ReportCommand.h"
#include "ReportDlgRules.h"
#include "ReportFile.h"
#include "ReportText.h"
#include "ReportWeek.h"
