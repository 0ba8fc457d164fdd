// English resources: numbered messages, menus, and the caption and control
// texts of every dialog. One row per message or text, by number; the dialogs
// lay their controls out themselves.
#include "i18n/ControlIds.h"
#include "i18n/ResourceTables.h"

#include <iterator>

// clang-format off
namespace {

// Rows are found by their number, not by their place: 2025 and 2156 to 2169 have no row, so 2026
// stands at index 24 and 2170 at index 154. The placeholders are a contract with the code that
// fills them, in type and in order: 2003 takes a number and then two strings, 2134 a string and
// then a number. A rewording must keep that sequence. 2119 uses %H and %M as time fields, whereas
// 2121 takes two plain integers. From 2170 to 2205 each placeholder is %s, so even the byte count
// in 2195 has to arrive as text.
const DlMessage kMessages[] = {
    {2001, "About Dayledger..."},
    {2002, "Selected day is in the future."},
    {2003, "Inactivity for at least %d minutes was detected\n(last activity time was %s).\n\nA task being performed out of work place was selected: '%s'.\n\nPlease, select next work task."},
    {2004, "Inactivity for at least %d minutes was detected\n(last activity time was %s).\n\nA non-work task was selected: '%s'.\n\nPlease, select current work task."},
    {2005, "The Dayledger is launched first time today.\n\nDo you want to select 'Overtime' task as current one?\n\n(if no, please select current work task from the list)"},
    {2006, "Selected task '%s'\nwill be split into two parts (second part will have zero duration by default).\n\nYou will be able to edit second part after it (change beginning time, type and comments).\n\nContinue?"},
    {2007, "Attention! Removed work tasks can't be restored!\nDo you really want to remove selected work tasks from the list?"},
    {2008, "This task is already selected as current one.\nDo you want to add it to the list of work tasks again?"},
    {2009, "Ending of work"},
    {2010, "Overtime"},
    {2011, "E-mail, news, internet etc. not related to work."},
    {2012, "Free time (not working)"},
    {2013, "Rest over 15 minutes per hour, talking not on work tasks, \r\ngo out for personal affairs etc."},
    {2014, "Dinner"},
    {2015, "Self-education"},
    {2016, "Reading literature, articles in the Internet,\r\nstudying new tools etc. needed for work"},
    {2017, "Technical support"},
    {2018, "Answering clients' letters and phone calls"},
    {2019, "Discussion"},
    {2020, "Work discussion (out of work place)"},
    {2021, "Task name can't be empty"},
    {2022, "The '*' (star) character can be present only in the beginning of title of predefined tasks.\nTask with such title can't be defined manually."},
    {2023, "A task with title '%s' can't be created."},
    {2024, "A task with such title is already present in the task list."},
    {2026, "Beginning time of current task can't be earlier than beginning time of preceding one (%s)."},
    {2027, "Beginning time of current task can't be later than beginning time of the following one (%s)."},
    {2028, "This task is selected as current one and is being performed now.\nPlease select another task first."},
    {2029, "This task is predefined and can't be removed."},
    {2030, "Do you really want to remove selected task?"},
    {2031, "The full worker name can't be shorter than 7 characters!"},
    {2032, "Please select folder for report saving first."},
    {2033, "Plans for next week can't be empty!"},
    {2034, "There is no need to add predefined tasks to next week plans."},
    {2035, "Report for selected day was placed to clipboard in text CSV-format compatible with Microsoft Excel."},
    {2036, "Turn on this option to mark that the task is being done\nout of work place."},
    {2037, "Enter task title.\nTitle can't be empty, must not concur with titles of existing tasks and can't begin with the '*' character (it is reserved for predefined tasks)."},
    {2038, "Turn on this option to automatically select this task as current one."},
    {2039, "Press this button to accept changes and close the window."},
    {2040, "Press this button to close the window."},
    {2041, "Beginning time of Task 1"},
    {2042, "Beginning time of preceding task"},
    {2043, "Title/type of Task 1"},
    {2044, "Comments for Task 1"},
    {2045, "Ending time of Task 1 and beginning time of Task 2"},
    {2046, "Current time of ending of work"},
    {2047, "Title/type of Task 2"},
    {2048, "Comments for Task 2"},
    {2049, "Press this button to accept changes and close the window."},
    {2050, "Beginning time of preceding task."},
    {2051, "Beginning time of next task."},
    {2052, "Beginning time of current task."},
    {2053, "Duration of current task."},
    {2054, "Title of the task before opening this dialog."},
    {2055, "Selected task title."},
    {2056, "Comments for the task."},
    {2057, "Press this button to accept changes: task title/type will be changed to selected in the list, beginning time and comments will be changed as well."},
    {2058, "Press this button to reject changes and close the window."},
    {2059, "Press this button to close the window."},
    {2060, "Press this button to add new task to the list."},
    {2061, "Press this button to rename selected task."},
    {2062, "Press this button to remove selected task."},
    {2063, "Task list.\nPredefined tasks are marked with '*' (star) character,\ncurrent task is marked with '==>' symbol."},
    {2064, "Task list.\nPredefined tasks are marked with '*' (star) character."},
    {2065, "Default comments for selected task.\nWhen you select this task, these comments will be used for it by default."},
    {2066, "Turn on this option, and selected task will be selected as current one when you press the 'Ok' button."},
    {2067, "When you press this button, all changes in the task list will be accepted, and selected task will be selected as current one if the 'Select as current' option is turned on."},
    {2068, "Press this button to cancel all changes in the task list and close the window."},
    {2069, "Worker's full name (e.g. John Smith Jr.)"},
    {2070, "Select week for generating report."},
    {2071, "Select date to define week for generating report. The report will be generated for period from the nearest monday to selected day."},
    {2072, "Report file name."},
    {2073, "Work time summary for report period."},
    {2074, "Press this button to select folder for saving report."},
    {2075, "Current forder for saving report."},
    {2076, "Select task in the list at the left and press this button to add selected task to plans for next week."},
    {2077, "Select task and press the 'Add' button to add task to plans for next week."},
    {2078, "Plans for next week. The plans can't be empty when saving report for current week!"},
    {2079, "Press this button to save report and close the window."},
    {2080, "Press this button to close the window without saving report."},
    {2081, "Select report saving reminder type."},
    {2082, "Turn off this option if you don't want to see report saving reminder immediately after program launch."},
    {2083, "Select period of automatical saving of work task list and current time"},
    {2084, "Turn on this option for obligatory flushing of registry to disk on every save"},
    {2085, "Selected day.\nYou can change/edit list of work tasks for today only."},
    {2086, "Work time summary for selected day."},
    {2087, "Select date to examine list of work tasks done."},
    {2088, "Current work task being performed.\nPress the 'Select' button at the right\nto switch to selected task."},
    {2089, "After selecting task in the list at the left press this button\nto switch to selected task."},
    {2090, "List of work tasks done.\nCurrent task is marked with the '==>' symbol.\nYou can change/edit list of work tasks for today only."},
    {2091, "Press this button to edit task list.\nSelect task in the list at the right and press the 'Select' button to switch to selected task."},
    {2092, "Press this button to edit select work task."},
    {2093, "Press this button to remove selected task(s) from the list of work tasks."},
    {2094, "Copy report for selected day in text CSV-format to clipboard."},
    {2095, "Press this button to close the main window."},
    {2096, "Couldn't save report to file\n%s"},
    {2097, "Report successfully saved to text file in CSV-format:\n%s\n\nThis file can be opened in Microsoft Excel for further processing."},
    {2098, "Couldn't create report file\n%s"},
    {2099, "Rename task"},
    {2100, "Add new task"},
    {2101, "The Dayledger was working over %d minutes ago\n(last program activity time: %s).\n\nPlease select task for inactivity time in the 'Task 1' list,\nand current work task - in the 'Task 2' list."},
    {2102, "Inactivity for at least %d minutes was detected\n(last activity time: %s).\n\nPlease select task for inactivity time in the 'Task 1' list,\nand current work task - in the 'Task 2' list."},
    {2103, "(none)"},
    {2104, "Beginning time of first task can't be earlier than beginning time of preceding task (%s)."},
    {2105, "Beginning time of first task can't be later than beginning time of second task (%s)."},
    {2106, "Beginning time of second task can't be later than current time of ending of work (%s)."},
    {2107, "beg."},
    {2108, "today"},
    {2109, "yesterday"},
    {2110, "the day before yesterday"},
    {2111, "Today"},
    {2112, "Yesterday"},
    {2113, "The day before yesterday"},
    {2114, "Other day"},
    {2115, "Task title"},
    {2116, "Beginning"},
    {2117, "Duration"},
    {2118, "Comments"},
    {2119, "%H hr %M min"},
    {2120, "Work: %s,  Non-work: %s,  Overtime: %s"},
    {2121, "%d hr %d min"},
    {2122, "Select folder for saving report"},
    {2123, "Today is %s, report for current week"},
    {2124, "Today is %s, report from %s to %s"},
    {2125, "Week report was saved last time on %s.\n\nDo you want to save report now?\n\nPress 'Yes' to open report save dialog,\n'No' - to open program Options dialog,\n'Cancel' to cancel operation."},
    {2126, "Current (from %s to %s)"},
    {2127, "Previous (from %s to %s)"},
    {2128, "The week before previous (from %s to %s)"},
    {2129, "Other (from %s to %s)"},
    {2130, "Report from %s to %s"},
    {2131, "If this option is turned on, the program will remind about saving report every Monday and every 1st day of every month."},
    {2132, "Click to view and/or change list of tasks."},
    {2133, "Current day is changed.\n\nThe application will be restarted now."},
    {2134, "The task '%s' is being performed over %d minutes.\n\nDon't forget to select another task it there is no more need\nto continue current one."},
    {2135, "No task was selected during last %d minutes.\n\nDon't forget to select some working task."},
    {2136, "The Dayledger data store cannot be read:\n%s\n\nReason: %s.\n\nThe program will close without changing anything in this file. Remove the cause and start the program again: all data in the file is kept."},
    {2137, "The data could not be written to the Dayledger store:\n%s\n\nReason: %s.\n\nThe data stays in the program's memory; it will try to write it again at the next save."},
    {2138, "The data could not be written to the Dayledger store:\n%s\n\nReason: %s.\n\nIf you exit now, every change since the last successful save will be lost. Exit anyway?"},
    {2139, "the disk is full"},
    {2140, "an input/output error while reading or writing the disk"},
    {2141, "no permission to access the file"},
    {2142, "the file is locked by another program"},
    {2143, "a folder or another object is in the file's place"},
    {2144, "the file is damaged"},
    {2145, "an error (%s)"},
    {2146, "The Dayledger store could not be read. The file was kept as\n%s\n\nThe program starts with a new, empty store."},
    {2147, "Start with the desktop session"},
    {2148, "Dayledger could not change its start with the desktop session:\n%s\n\nReason: %s."},
    {2149, "The Dayledger store was damaged:\n%s\n\nThe damaged file was kept as\n%s\n\nRestore the copy of %s?\n\nYes: the copy comes back, with what the program holds of today written on top of it.\nNo: the program goes on with a new, empty store."},
    {2150, "The copy could not be restored:\n%s\n\nThe program goes on with a new, empty store."},
    {2151, "There is no task titled \"%s\" in the task list."},
    {2152, "Dayledger is waiting for an answer in one of its windows."},
    {2153, "The switch to \"%s\" was declined in Dayledger's question."},
    {2154, "Dayledger is starting or ending; try again in a moment."},
    {2155, "Usage: dayledger [-popup] [-new] [-logfile FILE]\n"
           "       dayledger --help | --version\n"
           "\n"
           "Dayledger keeps the log of your working day from the tray.\n"
           "\n"
           "  -popup          show the main window at start\n"
           "  -logfile FILE   write a diagnostic log to FILE (a bare name: beside the program)\n"
           "  -new            empty the diagnostic log first (given before -logfile)\n"
           "  --help          print this text\n"
           "  --version       print the version\n"
           "\n"
           "The options may also begin with \"/\" (/popup), in any letter case.\n"
           "Started again, Dayledger shows the main window of the copy that runs.\n"
           "dayledger-ctl controls the running program from scripts and hotkeys.\n"},
    // dayledger-ctl, the command-line client.
    {2170, "%s (%s) %s"},
    {2171, "No task is chosen"},
    {2172, "today: work %s, non-work %s, overhead %s"},
    {2173, "away"},
    {2174, "Dayledger is not running"},
    {2175, "Dayledger is not running: there is no session bus (%s)"},
    {2176, "work"},
    {2177, "non-work"},
    {2178, "overhead"},
    {2179, "no task"},
    {2180, "Dayledger answered with an error: %s"},
    {2181, "The session bus failed: %s"},
    {2182, "Dayledger did not answer in time."},
    {2183, "unknown option %s"},
    {2184, "unknown command %s"},
    {2185, "%s needs a value"},
    {2186, "unexpected argument %s"},
    {2187, "%s and %s cannot be used together"},
    {2188, "%s is given twice"},
    {2189, "unknown field {%s} in the format"},
    {2190, "a { in the format is not closed (write {{ for the brace itself)"},
    {2191, "a } in the format has no { before it (write }} for the brace itself)"},
    {2192, "switch takes exactly one title (put a title with spaces in quotes)"},
    {2193, "the title is not valid UTF-8: \"%s\""},
    {2194, "the title contains a control character: \"%s\""},
    {2195, "the title is %s bytes long; at most %s are accepted"},
    {2196, "a title beginning with '-' needs -- before it: dayledger-ctl switch -- %s"},
    {2197, "not a date: %s (YYYY-MM-DD, today or yesterday)"},
    {2198, "the period ends before it begins: %s to %s"},
    {2199, "the period is longer than %s days"},
    {2200, "export needs --from DATE and --to DATE"},
    {2201, "Try 'dayledger-ctl --help'."},
    {2202, "The Dayledger store cannot be read: %s\nReason: %s."},
    {2203, "usage: dayledger-ctl [status] [--json | --format FORMAT]\n"
           "       dayledger-ctl switch [--] TITLE\n"
           "       dayledger-ctl tasks [--json]\n"
           "       dayledger-ctl show\n"
           "       dayledger-ctl report\n"
           "       dayledger-ctl follow [--format FORMAT | --json]\n"
           "       dayledger-ctl follow --waybar [--format FORMAT]\n"
           "       dayledger-ctl export --from DATE --to DATE [--json | --csv]\n"
           "       dayledger-ctl --help | --version\n"
           "\n"
           "The commands talk to the running Dayledger on the session bus; export reads\n"
           "the store itself, read-only, whether or not the program runs.\n"
           "\n"
           "  status   the current task, its time and today's totals\n"
           "  switch   makes the task TITLE current (a title beginning with '-' needs --)\n"
           "  tasks    the task list, one title a line\n"
           "  show     shows the main window\n"
           "  report   opens the weekly report\n"
           "  follow   the status now, on every change, and each minute while it shows time\n"
           "  export   the entries of the days DATE to DATE (YYYY-MM-DD, today, yesterday)\n"
           "\n"
           "FORMAT fields: {task} {kind} {kindtext} {start} {elapsed} {today} {nonwork}\n"
           "{overhead} {away}; {{ and }} stand for the braces. --waybar prints waybar's\n"
           "JSON, its text by FORMAT ({task} {elapsed} by default).\n"
           "\n"
           "Exit codes: 0 done; 1 Dayledger refused the request; 2 usage error;\n"
           "3 Dayledger is not running (or there is no session bus); 4 any other failure.\n"},
    {2204, "Week from %s to %s"},
    {2205, "This week, from %s to %s"},
    {2206, "Task"},
    {2207, "Total"},
    {2208, "Work"},
    {2209, "Non-work"},
    {2210, "Overhead"},
    {2211, "Day total"},
    {2212, "%s to go"},
    {2213, "target reached"},
    {2214, "Work: %s of %d hr, %s"},
    {2215, "The hours of work you aim at in a week; the week overview shows how many remain. 0: no target."},
    {2216, "The target per week must be a whole number of hours from %d to %d (0: no target)."},
    {2217, "h"},
};

// A row of 0 and nullptr carries neither command nor text and only divides the groups, so a reader
// of this table has to test for the null text before using it. These rows are counted too: the
// menu has eight rows for five commands. The order here is the order of the menu and not of the
// numbers, since 33006 and 33005 stand before 32773. Commands counted up from kCommandFirstTask
// depend on the task catalogue and so cannot have a fixed row here.
const DlMenuItem kTrayMenuItems[] = {
    {kCommandMainWindow, "Main window..."},
    {0, nullptr},
    {kCommandReport, "Generate Report..."},
    {kCommandWeekOverview, "Week Overview..."},
    {0, nullptr},
    {kCommandOptions, "Program Options..."},
    {0, nullptr},
    {kCommandExit, "Exit"},
};

// Both commands act on an entry of the work list, and their numbers (33003 and 33004) lie apart
// from those of the tray menu's own rows, so one command handler can tell the two menus' choices
// apart. The second text speaks of two parts in the same words as the question in message 2006,
// which explains the split before it is done. Change the two together.
const DlMenuItem kWorkListMenuItems[] = {
    {kCommandSelectAsCurrent, "Select as current (and copy comments)"},
    {kCommandSplitEntry, "Split into two parts"},
};

// Ties each menu number to its title and its rows. The rows are held by pointer, so the item
// arrays must be defined above this table and live as long as it does. std::size counts the array
// at compile time, dividing rows included, so a row added above is picked up without touching this
// table. Pointer and count have to name the same array: with the tray menu's count of 8 beside the
// work list's array of 2, a reader would run past its end. The work list menu has an empty title.
const DlMenu kMenus[] = {
    {kTrayMenuId, "Menu", kTrayMenuItems, static_cast<int>(std::size(kTrayMenuItems))},
    {kWorkListMenuId, "", kWorkListMenuItems, static_cast<int>(std::size(kWorkListMenuItems))},
};

// A dialog's table need not cover each id of its section in ControlIds.h. The installer note
// (1102) and the reports note (1103) are marked there as Russian only and have no row here, so
// code that looks a text up by id must cope with finding none.
const DlText kAboutTexts[] = {
    {kIdcAboutVersion, "Dayledger Version 1.0"},
    {kIdcAboutCopyright, "Copyright (C) 2026 Ambermoor"},
    {kIdOk, "OK"},
};

// An id means something only together with its dialog. 1011 is the "Select" button here but the
// "Select as current" check box in the task list editor, so a text must be looked up in its own
// dialog's table and never across all of them. The same holds for kIdOk, which reads "Close" in
// this window and "OK" in others. Controls that show data, such as the task list, the day picker
// and the totals, have no fixed text and therefore no row. Messages 2088, 2089 and 2091 quote the
// caption "Select", so renaming the button means changing them as well.
const DlText kMainTexts[] = {
    {kIdcMainDayLabel, "Day:"},
    {kIdcMainHoursLabel, "Hours:"},
    {kIdcMainTasks, "Task:"},
    {kIdcMainSelect, "Select"},
    {kIdcMainEdit, "Edit..."},
    {kIdcMainRemove, "Remove"},
    {kIdcMainCopy, "Copy"},
    {kIdOk, "Close"},
};

// The old title's label and the new title's label differ in one word only, and their ids are far
// apart (1032 and 1041), so take care not to swap them: the first belongs to the read-only title
// the entry had at opening, the second to the drop-down list. 1032 also serves as the task list's
// label in the task list editor and as the worker's label in the report, with a different text in
// each.
const DlText kEditEntryTexts[] = {
    {kIdcEditPrevStartLabel, "Beginning of preceding task:"},
    {kIdcEditNextStartLabel, "Beginning of next one:"},
    {kIdcEditStartLabel, "Beginning:"},
    {kIdcEditDurationLabel, "Duration:"},
    {kIdcEditOldTitleLabel, "Previous title/type of work task:"},
    {kIdcEditNewTitleLabel, "Selected title/type of work task:"},
    {kIdcEditCommentsLabel, "Comments:"},
    {kIdOk, "OK"},
    {kIdCancel, "Cancel"},
};

// "Edit..." belongs to the rename button, 1050, and not to 1003, which carries the same caption in
// the main window. The help text in message 2067 quotes "Select as current" word for word, so a
// new caption for that check box has to be repeated there, or the help names an option the user
// cannot find.
const DlText kTaskListTexts[] = {
    {kIdcListTasksLabel, "Task list:"},
    {kIdcListAdd, "Add new..."},
    {kIdcListRename, "Edit..."},
    {kIdcListRemove, "Remove"},
    {kIdcListCommentsLabel, "Default comments:"},
    {kIdcListOutOfWorkplace, "Work out of work place"},
    {kIdcListSelectCurrent, "Select as current"},
    {kIdOk, "OK"},
    {kIdCancel, "Cancel"},
};

// This dialog has a text for OK but none for Cancel, unlike the other dialogs that ask for a task.
// The label of the second start time is broken over two lines because its one picker sets two
// things: moving it changes where task 1 ends and where task 2 begins. The ampersand in
// "&Tasks..." is the usual mark for the access key, here T, and is not meant to be read as part of
// the caption.
const DlText kChangeTaskTexts[] = {
    {kIdcChangeTaskStart1Label, "Beginning:"},
    {kIdcChangeTaskPrevStartLabel, "Beginning of preceding work task:"},
    {kIdcChangeTaskTask1Label, "Work task 1:"},
    {kIdcChangeTaskComments1Label, "Comments:"},
    {kIdcChangeTaskStart2Label, "Ending/\nBeginning of next task:"},
    {kIdcChangeTaskEndOfWorkLabel, "Current time of ending of work:"},
    {kIdcChangeTaskTask2Label, "Work task 2:"},
    {kIdcChangeTaskComments2Label, "Comments:"},
    {kIdcChangeTaskTasks, "&Tasks..."},
    {kIdOk, "OK"},
};

// The two check boxes share their ids, 1011 and 1051, and their captions with those of the task
// list editor, as they stand for the same two choices. Each dialog still needs its own rows,
// because texts are kept per dialog, so a change of wording has to be made in both tables. The
// order of rows carries no meaning for the ids: the last check box comes after the buttons here.
const DlText kTaskNameTexts[] = {
    {kIdcNameTitleLabel, "Task title:"},
    {kIdcNameSelectCurrent, "Select as current"},
    {kIdOk, "OK"},
    {kIdCancel, "Cancel"},
    {kIdcNameOutOfWorkplace, "Work out of work place"},
};

// An ampersand marks the letter after it as the access key, so "Worker's full &name:" answers to N
// and "&Browse..." to B. A translation or rewording has to place the mark anew, on a letter that
// its caption contains. The period label's text is only a start value, since the period takes its
// place when the dialog opens. Message 2077 names the "Add" button without the ampersand, so the
// two must be kept in step by hand.
const DlText kReportTexts[] = {
    {kIdcReportWorkerLabel, "Worker's full &name:"},
    {kIdcReportWeekLabel, "&Week: "},
    {kIdcReportPeriodLabel, "Report period: "},
    {kIdcReportFileLabel, "Report file:"},
    {kIdcReportFolderLabel, "Report folder:"},
    {kIdcReportBrowse, "&Browse..."},
    {kIdcReportPlansLabel, "Plans for next week:"},
    {kIdcReportTasks, "T&asks..."},
    {kIdcReportAdd, "&Add"},
    {kIdOk, "OK"},
    {kIdCancel, "Cancel"},
};

// The ids of the save choices are not consecutive: 1061, 1062 and then 1064, because 1063 belongs
// to the report's summary. The third choice is thus the first id plus 3, and a choice must be
// matched by its id, not worked out as an offset from the first. The four reminder choices do run
// without a gap, from 1056 to 1059. The word "(default)" in two captions is plain text that sets
// nothing, so it has to be changed by hand whenever the default itself changes.
const DlText kOptionsTexts[] = {
    {kIdcOptionsReminderGroup, "Report save reminder"},
    {kIdcOptionsNoReminder, "Don't remind at all"},
    {kIdcOptionsRemindDaily, "Remind once a day (default)"},
    {kIdcOptionsRemindHourly, "Remind every hour"},
    {kIdcOptionsRemindHalfHourly, "Remind every half an hour"},
    {kIdcOptionsRemindOnLaunch, "Remind immediately after program launch"},
    {kIdcOptionsRemindOnMonday, "Remind every Monday and 1st day of every month"},
    {kIdcOptionsSaveGroup, "Save work task list"},
    {kIdcOptionsSaveEveryMinute, "Once a minute (default)"},
    {kIdcOptionsSaveEvery10Minutes, "Every 10 minutes"},
    {kIdcOptionsSaveEveryHour, "Every hour"},
    {kIdcOptionsWeekTargetLabel, "Target hours of work per week:"},
    {kIdcOptionsFlush, "Flush registry to disk"},
    {kIdOk, "OK"},
    {kIdCancel, "Cancel"},
};

// "Close" stands on kIdCancel here, while the main window has it on kIdOk, so code that deals with
// closing cannot go by the caption. The angle brackets are ordinary characters, and only the
// ampersand is a mark: P, T, N, D and C are the access keys, each used once. The heading, the
// table and the target line have no rows because their texts change with the week shown. Messages
// 2204 and 2205, for example, leave gaps for the dates.
const DlText kWeekOverviewTexts[] = {
    {kIdcWeekPrevious, "< &Previous week"},
    {kIdcWeekThis, "&This week"},
    {kIdcWeekNext, "&Next week >"},
    {kIdcWeekPickerLabel, "&Date:"},
    {kIdcWeekCopy, "&Copy"},
    {kIdCancel, "Close"},
};

// Gives each dialog number its window caption and its own table of texts, which is what keeps ids
// used in several dialogs apart. Each row names its array twice, once for the pointer and once for
// the count, and the compiler does not notice when the two differ. After copying a row, change
// both: the report's count of 11 beside the about box's 3 texts would lead a reader past the end.
// The caption of 136 is the one for adding a task, and renaming has its own wording in message
// 2099.
const DlDialog kDialogs[] = {
    {kAboutDialogId, "About Dayledger", kAboutTexts, static_cast<int>(std::size(kAboutTexts))},
    {kMainWindowDialogId, "Dayledger", kMainTexts, static_cast<int>(std::size(kMainTexts))},
    {kEditEntryDialogId, "Editing work task", kEditEntryTexts, static_cast<int>(std::size(kEditEntryTexts))},
    {kTaskListDialogId, "Task list editor", kTaskListTexts, static_cast<int>(std::size(kTaskListTexts))},
    {kChangeTaskDialogId, "Change/select current work task", kChangeTaskTexts, static_cast<int>(std::size(kChangeTaskTexts))},
    {kTaskNameDialogId, "Add new task", kTaskNameTexts, static_cast<int>(std::size(kTaskNameTexts))},
    {kReportDialogId, "Report", kReportTexts, static_cast<int>(std::size(kReportTexts))},
    {kOptionsDialogId, "Program Options", kOptionsTexts, static_cast<int>(std::size(kOptionsTexts))},
    {kWeekOverviewDialogId, "Week Overview", kWeekOverviewTexts, static_cast<int>(std::size(kWeekOverviewTexts))},
};

// Gathers the three tables under one object, which is all that the rest of the program gets to see
// of this file. The values are matched to the fields by position: ABI version, language, then a
// pointer and its count for messages, menus and dialogs. A field added or moved in the struct
// therefore has to be followed here. The version is the one the header had when this file was
// compiled, so it describes the layout these tables were really built with. Nothing is copied, and
// the set only points at the constants above.
const DlResourceSet kSet = {
    DL_RESOURCE_ABI_VERSION, "en",
    kMessages, static_cast<int>(std::size(kMessages)),
    kMenus, static_cast<int>(std::size(kMenus)),
    kDialogs, static_cast<int>(std::size(kDialogs)),
};

} // namespace
// clang-format on

const DlResourceSet& EnglishResourceSet() {
    // Hands out the same object on each call. It must be a static one and not a local, because
    // DayledgerEngResources passes its address on to callers outside the library. They do not own
    // it and must not free it, and the pointer, like the strings reached through it, holds only
    // while the library stays loaded. The data is constant, so reading it from several threads
    // needs no lock.
    return kSet;
}
