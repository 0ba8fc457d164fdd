#pragma once
// The numbers of the program's messages in both languages' tables, by what
// each one says. Code names a message only through these; the tables in
// src/resources keep the numbers themselves.

// Main window, day view and its flows.
constexpr int kMsgAbout = 2001;
constexpr int kMsgFutureDay = 2002;
constexpr int kMsgIdleOutOfWorkplace = 2003;
constexpr int kMsgIdleNonWork = 2004;
constexpr int kMsgFirstLaunch = 2005;
constexpr int kMsgSplitEntry = 2006;
constexpr int kMsgRemoveEntries = 2007;
constexpr int kMsgAlreadyCurrent = 2008;

// Titles and default comments of the predefined tasks.
constexpr int kMsgEndOfWork = 2009;
constexpr int kMsgOvertime = 2010;
constexpr int kMsgOvertimeComments = 2011;
constexpr int kMsgFreeTime = 2012;
constexpr int kMsgFreeTimeComments = 2013;
constexpr int kMsgDinner = 2014;
constexpr int kMsgSelfEducation = 2015;
constexpr int kMsgSelfEducationComments = 2016;
constexpr int kMsgTechnicalSupport = 2017;
constexpr int kMsgTechnicalSupportComments = 2018;
constexpr int kMsgDiscussion = 2019;
constexpr int kMsgDiscussionComments = 2020;

// Checks of a task title, an entry's start, a removal and the report.
constexpr int kMsgTitleEmpty = 2021;
constexpr int kMsgTitleStar = 2022;
constexpr int kMsgTitleReserved = 2023;
constexpr int kMsgTitleExists = 2024;
constexpr int kMsgStartBeforePrevious = 2026;
constexpr int kMsgStartAfterNext = 2027;
constexpr int kMsgRemoveCurrentTask = 2028;
constexpr int kMsgRemovePredefinedTask = 2029;
constexpr int kMsgRemoveTask = 2030;
constexpr int kMsgWorkerNameShort = 2031;
constexpr int kMsgNoReportFolder = 2032;
constexpr int kMsgNoPlans = 2033;
constexpr int kMsgPlansPredefined = 2034;
constexpr int kMsgCopied = 2035;

// Tooltips of the task name dialog and shared OK / Cancel tips.
constexpr int kMsgTipOutOfWorkplace = 2036;
constexpr int kMsgTipTaskTitle = 2037;
constexpr int kMsgTipSelectAsCurrentOption = 2038;
constexpr int kMsgTipAccept = 2039;
constexpr int kMsgTipClose = 2040;

// Tooltips of the change-current-task dialog.
constexpr int kMsgTipGapTaskStart = 2041;
constexpr int kMsgTipGapPreviousStart = 2042;
constexpr int kMsgTipGapTaskTitle = 2043;
constexpr int kMsgTipGapTaskComments = 2044;
constexpr int kMsgTipGapEnd = 2045;
constexpr int kMsgTipGapEndOfWork = 2046;
constexpr int kMsgTipNextTaskTitle = 2047;
constexpr int kMsgTipNextTaskComments = 2048;
constexpr int kMsgTipGapAccept = 2049;

// Tooltips of the edit dialog.
constexpr int kMsgTipEditPreviousStart = 2050;
constexpr int kMsgTipEditNextStart = 2051;
constexpr int kMsgTipEditStart = 2052;
constexpr int kMsgTipEditDuration = 2053;
constexpr int kMsgTipEditOldTitle = 2054;
constexpr int kMsgTipEditTaskCombo = 2055;
constexpr int kMsgTipEditComments = 2056;
constexpr int kMsgTipEditAccept = 2057;
constexpr int kMsgTipEditReject = 2058;
constexpr int kMsgTipEditClose = 2059;

// Tooltips of the task list editor.
constexpr int kMsgTipTaskAdd = 2060;
constexpr int kMsgTipTaskRename = 2061;
constexpr int kMsgTipTaskRemove = 2062;
constexpr int kMsgTipTaskListCurrent = 2063;
constexpr int kMsgTipTaskList = 2064;
constexpr int kMsgTipTaskComments = 2065;
constexpr int kMsgTipSelectAsCurrent = 2066;
constexpr int kMsgTipTaskListAccept = 2067;
constexpr int kMsgTipTaskListCancel = 2068;

// Tooltips of the report dialog.
constexpr int kMsgTipWorkerName = 2069;
constexpr int kMsgTipReportWeek = 2070;
constexpr int kMsgTipReportDay = 2071;
constexpr int kMsgTipReportFile = 2072;
constexpr int kMsgTipReportSummary = 2073;
constexpr int kMsgTipReportBrowse = 2074;
constexpr int kMsgTipReportFolder = 2075;
constexpr int kMsgTipPlanAdd = 2076;
constexpr int kMsgTipPlanTasks = 2077;
constexpr int kMsgTipPlans = 2078;
constexpr int kMsgTipReportSave = 2079;
constexpr int kMsgTipReportCancel = 2080;

// Tooltips of the options dialog.
constexpr int kMsgTipRemindType = 2081;
constexpr int kMsgTipRemindOnLaunch = 2082;
constexpr int kMsgTipSaveTime = 2083;
constexpr int kMsgTipFlush = 2084;

// Tooltips of the main window.
constexpr int kMsgTipDaySelector = 2085;
constexpr int kMsgTipTotals = 2086;
constexpr int kMsgTipDayPicker = 2087;
constexpr int kMsgTipTaskCombo = 2088;
constexpr int kMsgTipSelect = 2089;
constexpr int kMsgTipWorkList = 2090;
constexpr int kMsgTipTasks = 2091;
constexpr int kMsgTipEdit = 2092;
constexpr int kMsgTipRemove = 2093;
constexpr int kMsgTipCopy = 2094;
constexpr int kMsgTipMainClose = 2095;

// Report files, dialog captions and the gap notices.
constexpr int kMsgReportNotSaved = 2096;
constexpr int kMsgReportSaved = 2097;
constexpr int kMsgReportNotCreated = 2098;
constexpr int kMsgRenameTask = 2099;
constexpr int kMsgAddTask = 2100;
constexpr int kMsgGapNotRunning = 2101;
constexpr int kMsgGapInactivity = 2102;
constexpr int kMsgNone = 2103;
constexpr int kMsgGapStartBeforePrevious = 2104;
constexpr int kMsgGapStartAfterSecond = 2105;
constexpr int kMsgGapSecondAfterEnd = 2106;

// Words and patterns of the day view and the totals.
constexpr int kMsgBeginningShort = 2107;
constexpr int kMsgTodayLower = 2108;
constexpr int kMsgYesterdayLower = 2109;
constexpr int kMsgDayBeforeYesterdayLower = 2110;
constexpr int kMsgToday = 2111;
constexpr int kMsgYesterday = 2112;
constexpr int kMsgDayBeforeYesterday = 2113;
constexpr int kMsgOtherDay = 2114;
constexpr int kMsgColumnTitle = 2115;
constexpr int kMsgColumnBeginning = 2116;
constexpr int kMsgColumnDuration = 2117;
constexpr int kMsgColumnComments = 2118;
constexpr int kMsgDayDurationPattern = 2119;
constexpr int kMsgTotals = 2120;
constexpr int kMsgPeriodDuration = 2121;

// The report dialog and its reminder.
constexpr int kMsgChooseReportFolder = 2122;
constexpr int kMsgReportCurrentWeekCaption = 2123;
constexpr int kMsgReportPeriodCaption = 2124;
constexpr int kMsgReportReminder = 2125;
constexpr int kMsgWeekCurrent = 2126;
constexpr int kMsgWeekPrevious = 2127;
constexpr int kMsgWeekBeforePrevious = 2128;
constexpr int kMsgWeekOther = 2129;
constexpr int kMsgReportPeriod = 2130;
constexpr int kMsgTipRemindOnMonday = 2131;
constexpr int kMsgTipTaskListButton = 2132;

// Monitors.
constexpr int kMsgDayChanged = 2133;
constexpr int kMsgLongTask = 2134;
constexpr int kMsgNoTask = 2135;

// The store and why it failed.
constexpr int kMsgStoreUnreadable = 2136;
constexpr int kMsgStoreWriteFailed = 2137;
constexpr int kMsgStoreExitUnsaved = 2138;
constexpr int kMsgStoreDiskFull = 2139;
constexpr int kMsgStoreInputOutput = 2140;
constexpr int kMsgStorePermission = 2141;
constexpr int kMsgStoreBusy = 2142;
constexpr int kMsgStoreNotAFile = 2143;
constexpr int kMsgStoreDamaged = 2144;
constexpr int kMsgStoreOtherError = 2145;
constexpr int kMsgStoreSetAside = 2146;

// Start with the desktop session (the main window's menu).
constexpr int kMsgAutostartItem = 2147;
constexpr int kMsgAutostartFailed = 2148;
// A damaged store was set aside and a sound copy of it is there: restore it?
constexpr int kMsgStoreRestoreOffer = 2149;
constexpr int kMsgStoreRestoreFailed = 2150;

// Requests of other programs of the session (the session bus service).
constexpr int kMsgRemoteUnknownTask = 2151;
constexpr int kMsgRemoteBusy = 2152;
constexpr int kMsgRemoteDeclined = 2153;
constexpr int kMsgRemoteNotReady = 2154;
// "dayledger --help".
constexpr int kMsgProgramUsage = 2155;
// The command-line client dayledger-ctl: its status line, usage errors and its
// usage text; the day and period texts answer the program's requests too.
constexpr int kMsgCtlTaskStatus = 2170;
constexpr int kMsgCtlNoTask = 2171;
constexpr int kMsgCtlToday = 2172;
constexpr int kMsgCtlAway = 2173;
constexpr int kMsgCtlNotRunning = 2174;
constexpr int kMsgCtlNoSessionBus = 2175;
constexpr int kMsgCtlKindWork = 2176;
constexpr int kMsgCtlKindNonWork = 2177;
constexpr int kMsgCtlKindOverhead = 2178;
constexpr int kMsgCtlKindNone = 2179;
constexpr int kMsgCtlProgramError = 2180;
constexpr int kMsgCtlBusFailure = 2181;
constexpr int kMsgCtlNoAnswer = 2182;
constexpr int kMsgCtlUnknownOption = 2183;
constexpr int kMsgCtlUnknownCommand = 2184;
constexpr int kMsgCtlMissingValue = 2185;
constexpr int kMsgCtlUnexpectedArgument = 2186;
constexpr int kMsgCtlOptionConflict = 2187;
constexpr int kMsgCtlRepeatedOption = 2188;
constexpr int kMsgCtlUnknownField = 2189;
constexpr int kMsgCtlUnclosedField = 2190;
constexpr int kMsgCtlLoneBrace = 2191;
constexpr int kMsgCtlOneTitle = 2192;
constexpr int kMsgCtlTitleNotUtf8 = 2193;
constexpr int kMsgCtlTitleControl = 2194;
constexpr int kMsgCtlTitleTooLong = 2195;
constexpr int kMsgCtlTitleDash = 2196;
constexpr int kMsgBadDate = 2197;
constexpr int kMsgPeriodReversed = 2198;
constexpr int kMsgPeriodTooLong = 2199;
constexpr int kMsgCtlExportNeedsDates = 2200;
constexpr int kMsgCtlTryHelp = 2201;
constexpr int kMsgCtlStoreUnreadable = 2202;
constexpr int kMsgCtlUsage = 2203;
// The section's ends, for the tables' own checks.
constexpr int kMsgCtlFirst = kMsgCtlTaskStatus;
constexpr int kMsgCtlLast = kMsgCtlUsage;

// The week overview: its menu item, caption, table, target line, buttons and
// copy, and the options dialog's target field.
constexpr int kMsgWeekHeading = 2204;
constexpr int kMsgWeekHeadingThisWeek = 2205;
constexpr int kMsgWeekColumnTask = 2206;
constexpr int kMsgWeekColumnTotal = 2207;
constexpr int kMsgWeekRowWork = 2208;
constexpr int kMsgWeekRowNonWork = 2209;
constexpr int kMsgWeekRowOverhead = 2210;
constexpr int kMsgWeekRowDayTotals = 2211;
constexpr int kMsgWeekTargetToGo = 2212;
constexpr int kMsgWeekTargetReached = 2213;
constexpr int kMsgWeekTargetLine = 2214;
constexpr int kMsgTipWeekTarget = 2215;
constexpr int kMsgWeekTargetInvalid = 2216;
// The unit of the week chart's hour scale.
constexpr int kMsgWeekChartHours = 2217;
constexpr int kMsgWeekFirst = kMsgWeekHeading;
constexpr int kMsgWeekLast = kMsgWeekChartHours;
