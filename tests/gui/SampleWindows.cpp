/*
 * Keeps a table of named builders, each of which creates one window when called; the constructor
 * itself builds none. The builders draw on a fixed catalogue and log for one day, so that indexes,
 * times and titles agree between windows. The main window and the week overview need a store, so
 * their builders seed it first. Dialogs that take a helper by reference are wrapped in a class
 * that owns the helper. Builders capture the SampleWindows object or hand out references to its
 * message boxes, so it has to outlive the windows built from it.
 */
#include "gui/SampleWindows.h"

#include "gui/AboutDialog.h"
#include "gui/ChangeTaskDialog.h"
#include "gui/EditEntryDialog.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/ReportDialog.h"
#include "gui/TaskListDialog.h"
#include "gui/TaskNameDialog.h"
#include "gui/WeekOverviewDialog.h"
#include "i18n/Resources.h"
#include "model/Clock.h"
#include "model/MessageIds.h"
#include "model/TaskList.h"
#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreConnection.h"
#include "support/FakeDialogs.h"
#include "support/FakeMainView.h"
#include "support/FakeTaskNameDialog.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

const TimeValue kNow = LocalTime(2010, 3, 12, 13, 30);

// Times share the date of kNow, so a log made with them belongs to the day on which the fake clock
// stands.
TimeValue At(int hour, int minute) {
    return LocalTime(2010, 3, 12, hour, minute);
}

// The day's catalogue: the predefined tasks in the active language and two of the user's.
TaskList Catalogue() {
    // The predefined tasks come first in the built list, so positions in it are not positions in
    // this initialiser; look the user's tasks up by title.
    return BuildCatalogue(
        {Task(0, "id-a", "Customer portal: login page", "review and fixes", kTaskWork, At(8, 0)),
         Task(0, "id-b", "Release notes", "", kTaskWork, At(8, 0))});
}

WorkLog TodayLog(const TaskList& catalogue) {
    // Position 1 is a predefined task whose title follows the language, so title and type are
    // taken from the catalogue instead of being spelled out.
    const Task& dinner = catalogue[1];
    return {Task(0, "id-a", "Customer portal: login page", "review and fixes", kTaskWork, At(9, 0)),
            Task(0, "", dinner.m_title, "lunch with the team", dinner.m_type, At(12, 30)),
            Task(0, "id-b", "Release notes", "", kTaskWork, At(13, 15))};
}

// Every day of the week before: a working day from nine to six.
class WorkingDays : public IDayLogSource {
public:
    WorkLog LoadDayLog(TimeValue day) const override {
        // The hour of the argument is dropped and the date alone counts: noon on 8 March gives
        // entries at 9:00 and, 9 * 3600 = 32400 seconds later, at 18:00.
        CalendarFields fields;
        GetLocalFields(day, fields);
        const TimeValue nine = MakeTimeValue(fields.year, fields.month, fields.day, 9, 0);
        return {Task(0, "id-a", "Customer portal: login page", "", kTaskWork, nine),
                Task(1, "", GetMessageText(kMsgEndOfWork), "", kTaskNonWork, nine + 9 * 3600)};
    }
};

// Answers like a task list editor closed without a result, which satisfies the reference
// ChangeTaskDialog asks for.
class NoEditor : public ITaskListEditor {
public:
    std::optional<TaskListResult> Run(const TaskListRequest&) override { return std::nullopt; }
};

// Returns the first exact match, or -1 when no title matches; the callers put the value into their
// requests unchecked.
int IndexOf(const TaskList& catalogue, const std::string& title) {
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].m_title == title) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Dialogs that keep a reference to a helper get it from the window's own holder.
template <class Dialog, class Holder> class Holding : public Dialog {
public:
    // The base is initialised before m_holder, so *holder is read while the parameter still owns
    // the object. Moving the pointer afterwards leaves the object at its address, and the
    // reference given to the dialog stays valid. The helper is passed as the dialog's last
    // argument.
    template <class... Args>
    explicit Holding(std::unique_ptr<Holder> holder, Args&&... args)
        : Dialog(std::forward<Args>(args)..., *holder), m_holder(std::move(holder)) {}

private:
    // Destroyed before the Dialog base is, so a dialog wrapped here must not use its helper in its
    // destructor.
    std::unique_ptr<Holder> m_holder;
};

// The week overview over a state started on the seeded store: it shows
// what the flow tells it, and owns what the flow needs while it lives.
class SampleWeekState : public IWeekOverviewWindow {
public:
    // Opening and raising have nothing to do because the widget itself is created by the builder.
    void OpenWeekOverview(const StoredRect& /*rect*/) override {}
    void ShowWeekOverview(const WeekOverviewContent& content) override { dialog->Show(content); }
    void RaiseWeekOverview() override {}
    StoredRect WeekOverviewRect() const override { return {}; }

    // These three are declared ahead of the presenter started on them, so they are destroyed after
    // it.
    FakeMainView view;
    FakeMessageBoxes boxes;
    FakeDialogs dialogs;
    std::unique_ptr<MainPresenter> state;
    // Not owned. It stays null until SampleWeekOverview sets it, and ShowWeekOverview dereferences
    // it without a check.
    WeekOverviewDialog* dialog = nullptr;
};

class SampleWeekOverview : public WeekOverviewDialog {
public:
    // The base takes the presenter out of parts before the pointer moves into m_parts. In the body
    // the order matters: the dialog is set and the window registered before Open, so content sent
    // through the window finds a dialog to show it.
    explicit SampleWeekOverview(std::unique_ptr<SampleWeekState> parts)
        : WeekOverviewDialog(parts->state->WeekOverview()), m_parts(std::move(parts)) {
        m_parts->dialog = this;
        m_parts->state->WeekOverview().SetWindow(m_parts.get());
        m_parts->state->WeekOverview().Open();
    }
    // The body runs before m_parts is destroyed, so the presenter still exists here and lets go of
    // the window while both are alive.
    ~SampleWeekOverview() override { m_parts->state->WeekOverview().SetWindow(nullptr); }

private:
    std::unique_ptr<SampleWeekState> m_parts;
};

// A seeded store with today's log as the main window's sample has it.
void SeedStore(const std::string& store) {
    // The path is set before the close, so whatever store was open is released and the saves below
    // go to this one.
    setenv("DAYLEDGER_STORE", store.c_str(), 1);
    CloseStore();
    const TaskList catalogue = Catalogue();
    SaveTaskList(catalogue, false);
    WorkLog today = TodayLog(catalogue);
    SaveTodayLog(today, false, true, true);
    // The current task is the log's last entry, "Release notes" from 13:15.
    SaveCurrentTask(&today.back(), true);
    // The time is saved under a clock one minute behind kNow, at 13:29, so it lies before the
    // 13:30 at which the window starts.
    ScopedFakeClock earlier(kNow - 60);
    SaveCurTime(false, true);
}

} // namespace

SampleWindows::SampleWindows() : m_clock(std::make_unique<ScopedFakeClock>(kNow)) {
    const std::string store = m_dir.File("store.sqlite3");
    m_windows = {
        {"main-window",
         [this, store] {
             // Seeding belongs to the builder, not the constructor, so a window built after
             // another one used the store starts from the same data.
             SeedStore(store);
             auto window = std::make_unique<MainWindow>([] { return -1; }, &m_boxes);
             window->Initialise(StartOptions{false, true, false, {}});
             // Stopped before the events are processed below, so no timer tick is handled there.
             window->StopTimer();
             window->EnsureControls();
             QCoreApplication::processEvents();
             return std::unique_ptr<QWidget>(std::move(window));
         }},
        {"about", [] { return std::unique_ptr<QWidget>(std::make_unique<AboutDialog>("1.0.0.0")); }},
        {"edit-entry",
         [this] {
             const TaskList catalogue = Catalogue();
             return std::unique_ptr<QWidget>(std::make_unique<EditEntryDialog>(
                 EditEntryRequest::ForEntry(TodayLog(catalogue), 1, catalogue, false, StoredRect{}),
                 m_boxes));
         }},
        {"change-task",
         [this] {
             ChangeTaskRequest request;
             request.noticeKind = ChangeTaskRequest::kNoticeInactivity;
             // Ten minutes into the dinner entry, which began at 12:30.
             request.gapStart = At(12, 40);
             request.runDay = At(8, 0);
             request.catalogue = Catalogue();
             request.log = TodayLog(request.catalogue);
             request.task1Index = IndexOf(request.catalogue, GetMessageText(kMsgFreeTime));
             request.task2Index = IndexOf(request.catalogue, "Release notes");
             auto dialog = std::make_unique<Holding<ChangeTaskDialog, NoEditor>>(std::make_unique<NoEditor>(),
                                                                                 request, m_boxes);
             // Its notice answered, the dialog shows the values it opens with.
             dialog->Open();
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"task-list",
         [this] {
             TaskListRequest request;
             request.catalogue = Catalogue();
             request.currentIndex = IndexOf(request.catalogue, "Release notes");
             return std::unique_ptr<QWidget>(std::make_unique<Holding<TaskListDialog, FakeTaskNameDialog>>(
                 std::make_unique<FakeTaskNameDialog>(), request, m_boxes));
         }},
        {"task-name",
         [this] {
             // The dialog changes the list on OK only; it lives as long as the dialog.
             struct Named : TaskNameDialog {
                 // As in Holding, the base binds to *list before the pointer moves, and the list
                 // itself stays where it is.
                 Named(std::unique_ptr<TaskList> list, IMessageBoxes& boxes)
                     : TaskNameDialog(*list, TaskNameRequest{}, boxes), m_list(std::move(list)) {}
                 std::unique_ptr<TaskList> m_list;
             };
             return std::unique_ptr<QWidget>(
                 std::make_unique<Named>(std::make_unique<TaskList>(Catalogue()), m_boxes));
         }},
        {"options",
         [] {
             OptionsValues values;
             values.reportRemindType = 1;
             values.remindOnMonday = true;
             values.flushEachWrite = true;
             return std::unique_ptr<QWidget>(std::make_unique<OptionsDialog>(values));
         }},
        {"report",
         [this] {
             ReportDialogRequest request;
             request.chosenDay = Now();
             request.weekChoice = 1;
             request.catalogue = Catalogue();
             request.currentTask = IndexOf(request.catalogue, "Release notes");
             request.workerName = "Ivanov Ivan Ivanovich";
             request.folder = "/home/ivanov/reports";
             // Shared ownership keeps the source alive for as long as the request or a copy of it
             // exists.
             request.dayLogs = std::make_shared<WorkingDays>();
             return std::unique_ptr<QWidget>(std::make_unique<ReportDialog>(request, m_boxes, nullptr));
         }},
        {"week-overview",
         [store] {
             SeedStore(store);
             // Monday to Thursday as the report's sample days have them.
             const WorkingDays days;
             // 8 to 11 March 2010; Friday the 12th is already there from SeedStore. Two entries a
             // day, numbered from 0, make eight saves.
             for (int day = 8; day <= 11; ++day) {
                 const WorkLog log = days.LoadDayLog(LocalTime(2010, 3, day, 12, 0));
                 for (size_t i = 0; i < log.size(); ++i) {
                     SaveWorkLogEntry(log[i], static_cast<int>(i));
                 }
             }
             auto parts = std::make_unique<SampleWeekState>();
             // Fills parts->state, which the SampleWeekOverview constructor dereferences at once,
             // so it has to come first.
             StartState(parts->state, parts->view, parts->boxes, parts->dialogs, kNow);
             auto dialog = std::make_unique<SampleWeekOverview>(std::move(parts));
             QCoreApplication::processEvents();
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
    };
}

SampleWindows::~SampleWindows() {
    // Runs before the members are destroyed, so the store is closed while its temporary directory
    // still exists. The variable is then removed so that later code is not pointed at this path.
    CloseStore();
    unsetenv("DAYLEDGER_STORE");
}
