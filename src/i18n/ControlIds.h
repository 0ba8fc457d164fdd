#pragma once
// Numbers shared by the resource tables and the code that uses them: menus,
// dialogs, commands and the controls found by id in each dialog.

// Icons.
constexpr int kMainIconId = 128;
constexpr int kIdiSmallIcon = 130;

// Menus.
constexpr int kTrayMenuId = 129;
constexpr int kWorkListMenuId = 138;

// Commands of the tray menu and the main window.
constexpr int kCommandMainWindow = 32771;
constexpr int kCommandReport = 32772;
constexpr int kCommandExit = 32773;
constexpr int kCommandOptions = 33005;
constexpr int kCommandWeekOverview = 33006;
constexpr int kCommandFirstTask = 32800; // + index of the catalogue task
constexpr int kCommandSelectAsCurrent = 33003;
constexpr int kCommandSplitEntry = 33004;

// Dialogs.
constexpr int kAboutDialogId = 100;
constexpr int kMainWindowDialogId = 101;
constexpr int kEditEntryDialogId = 131;
constexpr int kTaskListDialogId = 133;
constexpr int kChangeTaskDialogId = 135;
constexpr int kTaskNameDialogId = 136;
constexpr int kReportDialogId = 137;
constexpr int kOptionsDialogId = 139;
constexpr int kWeekOverviewDialogId = 140;

// Standard buttons.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// About box (100).
constexpr int kIdcAboutVersion = 1000;
constexpr int kIdcAboutCopyright = 1101;
constexpr int kIdcAboutInstallerNote = 1102; // Russian only
constexpr int kIdcAboutReportsNote = 1103;   // Russian only

// Main window (101).
constexpr int kIdcMainWorkList = 1001;    // list view, several rows selectable
constexpr int kIdcMainEdit = 1003;        // "Edit..."
constexpr int kIdcMainRemove = 1004;      // "Remove"
constexpr int kIdcMainTaskCombo = 1007;   // drop-down list of the catalogue
constexpr int kIdcMainDaySelector = 1010; // drop-down list: today ... other day
constexpr int kIdcMainSelect = 1011;      // "Select"
constexpr int kIdcMainDayLabel = 1012;    // "Day:"
constexpr int kIdcMainDayPicker = 1027;   // date picker for the other day
constexpr int kIdcMainTasks = 1028;       // "Task:" button, opens the task list editor
constexpr int kIdcMainTotals = 1029;      // read-only edit, the day's totals
constexpr int kIdcMainHoursLabel = 1030;  // "Hours:"
constexpr int kIdcMainCopy = 1034;        // "Copy"

// Edit performed task (131).
constexpr int kIdcEditStartPicker = 1005; // time picker
constexpr int kIdcEditTaskCombo = 1007;   // drop-down list of the catalogue
constexpr int kIdcEditComments = 1008;    // multi-line edit
constexpr int kIdcEditOldTitle = 1009;    // read-only edit, title at opening
constexpr int kIdcEditDurationLabel = 1031;
constexpr int kIdcEditOldTitleLabel = 1032;
constexpr int kIdcEditCommentsLabel = 1033;
constexpr int kIdcEditStartLabel = 1040;
constexpr int kIdcEditNewTitleLabel = 1041;
constexpr int kIdcEditPrevStart = 1045; // read-only edit
constexpr int kIdcEditNextStart = 1046; // read-only edit
constexpr int kIdcEditDuration = 1047;  // read-only edit
constexpr int kIdcEditPrevStartLabel = 1048;
constexpr int kIdcEditNextStartLabel = 1049;

// Task list editor (133).
constexpr int kIdcListTasks = 1001;         // list box, unsorted
constexpr int kIdcListAdd = 1002;           // "Add new..."
constexpr int kIdcListRemove = 1004;        // "Remove"
constexpr int kIdcListSelectCurrent = 1011; // check box "Select as current"
constexpr int kIdcListComments = 1015;      // multi-line edit, default comments
constexpr int kIdcListTasksLabel = 1032;
constexpr int kIdcListCommentsLabel = 1033;
constexpr int kIdcListRename = 1050;         // "Edit..."
constexpr int kIdcListOutOfWorkplace = 1051; // check box

// Change current task over an idle gap (135).
constexpr int kIdcChangeTaskTasks = 1008;     // "Tasks..."
constexpr int kIdcChangeTaskTask1 = 1016;     // drop-down list
constexpr int kIdcChangeTaskStart1 = 1018;    // time picker
constexpr int kIdcChangeTaskComments1 = 1019; // multi-line edit
constexpr int kIdcChangeTaskTask2 = 1020;     // drop-down list
constexpr int kIdcChangeTaskStart2 = 1021;    // time picker: end of task 1, start of task 2
constexpr int kIdcChangeTaskComments2 = 1025; // multi-line edit
constexpr int kIdcChangeTaskPrevStartLabel = 1052;
constexpr int kIdcChangeTaskPrevStart = 1053; // read-only edit
constexpr int kIdcChangeTaskEndOfWorkLabel = 1054;
constexpr int kIdcChangeTaskEndOfWork = 1055; // read-only edit
constexpr int kIdcChangeTaskStart1Label = 1111;
constexpr int kIdcChangeTaskTask1Label = 1112;
constexpr int kIdcChangeTaskComments1Label = 1113;
constexpr int kIdcChangeTaskStart2Label = 1114;
constexpr int kIdcChangeTaskTask2Label = 1115;
constexpr int kIdcChangeTaskComments2Label = 1116;

// Task name (136).
constexpr int kIdcNameSelectCurrent = 1011;  // check box
constexpr int kIdcNameTitle = 1014;          // edit
constexpr int kIdcNameOutOfWorkplace = 1051; // check box
constexpr int kIdcNameTitleLabel = 1121;

// Report (137).
constexpr int kIdcReportTaskCombo = 1001; // drop-down list of the working catalogue
constexpr int kIdcReportAdd = 1007;       // "&Add"
constexpr int kIdcReportTasks = 1008;     // "T&asks..."
constexpr int kIdcReportWorker = 1014;    // edit, worker's name
constexpr int kIdcReportDayPicker = 1027; // date picker for the other week
constexpr int kIdcReportWorkerLabel = 1032;
constexpr int kIdcReportFolder = 1035;      // read-only edit
constexpr int kIdcReportBrowse = 1036;      // "&Browse..."
constexpr int kIdcReportFile = 1037;        // read-only edit
constexpr int kIdcReportPeriodLabel = 1038; // text replaced by the period at opening
constexpr int kIdcReportPlans = 1039;       // multi-line edit, plans for next week
constexpr int kIdcReportFileLabel = 1042;
constexpr int kIdcReportFolderLabel = 1043;
constexpr int kIdcReportPlansLabel = 1044;
constexpr int kIdcReportSummary = 1063; // read-only edit
constexpr int kIdcReportWeek = 1067;    // drop-down list, four weeks
constexpr int kIdcReportWeekLabel = 1068;

// Options (139).
constexpr int kIdcOptionsNoReminder = 1056; // first of the reminder radio group
constexpr int kIdcOptionsRemindDaily = 1057;
constexpr int kIdcOptionsRemindHourly = 1058;
constexpr int kIdcOptionsRemindHalfHourly = 1059;
constexpr int kIdcOptionsSaveEveryMinute = 1061; // first of the save radio group
constexpr int kIdcOptionsSaveEvery10Minutes = 1062;
constexpr int kIdcOptionsSaveEveryHour = 1064;
constexpr int kIdcOptionsFlush = 1065;
constexpr int kIdcOptionsRemindOnLaunch = 1066;
constexpr int kIdcOptionsRemindOnMonday = 1069;
constexpr int kIdcOptionsReminderGroup = 1131;   // group box
constexpr int kIdcOptionsSaveGroup = 1132;       // group box
constexpr int kIdcOptionsWeekTarget = 1133;      // target hours per week
constexpr int kIdcOptionsWeekTargetLabel = 1134; // its label

// Week overview (140).
constexpr int kIdcWeekPrevious = 1301;    // "< Previous week"
constexpr int kIdcWeekThis = 1302;        // "This week"
constexpr int kIdcWeekNext = 1303;        // "Next week >"
constexpr int kIdcWeekPickerLabel = 1304; // "Date:"
constexpr int kIdcWeekPicker = 1305;      // date picker: the week of the date
constexpr int kIdcWeekHeading = 1306;     // the week's dates
constexpr int kIdcWeekTable = 1307;       // tasks by day, then the kinds and the day totals
constexpr int kIdcWeekChart = 1308;       // the days' bars and the week's target
constexpr int kIdcWeekTarget = 1309;      // the target line
constexpr int kIdcWeekCopy = 1310;        // "Copy": the table as tab-separated text
