/*
 * Joins the Qt main window to the presenter in m_state. User actions, tray commands and timer
 * ticks go to the presenter, which answers through the view methods that fill the lists, enable
 * the buttons and place the window. The controls are built only when the window is first shown;
 * until then the view methods meet null pointers and either do nothing or keep what they were
 * told. EndMainWindow sets m_ended, after which tray commands and queued calls are dropped and the
 * rest of the shutdown runs from the event loop.
 */
#include "gui/MainWindow.h"

#include "gui/AboutDialog.h"
#include "gui/ProgramIcons.h"
#include "gui/StartupTrace.h"
#include "gui/TrayIcon.h"
#include "gui/WeekOverviewDialog.h"
#include "gui/WindowRect.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "model/ProgramVersion.h"
#include "model/TimeText.h"
#include "presenter/AutostartFiles.h"
#include "store/DiagnosticLog.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <set>

namespace {

// The length is passed along, so the text is not cut at a zero byte.
QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr ControlTip kTips[] = {
    {kIdcMainDaySelector, kMsgTipDaySelector},
    {kIdcMainTotals, kMsgTipTotals},
    {kIdcMainDayPicker, kMsgTipDayPicker},
    {kIdcMainTaskCombo, kMsgTipTaskCombo},
    {kIdcMainSelect, kMsgTipSelect},
    {kIdcMainWorkList, kMsgTipWorkList},
    {kIdcMainTasks, kMsgTipTasks},
    {kIdcMainEdit, kMsgTipEdit},
    {kIdcMainRemove, kMsgTipRemove},
    {kIdcMainCopy, kMsgTipCopy},
    {kIdOk, kMsgTipMainClose},
};

// With the "#" column put in front these make five columns, the count that ColumnWidths and
// SetColumnWidths work with. A change here must be made there too.
constexpr int kColumnTitles[] = {kMsgColumnTitle, kMsgColumnBeginning, kMsgColumnDuration,
                                 kMsgColumnComments};
// The window opens this many average characters wide and lines high, the
// list taking what the other rows leave; it can be made smaller down to what
// shows every control whole.
constexpr int kOpeningChars = 80;
constexpr int kOpeningLines = 25;
// A task title of this many average characters shows whole in the list of tasks.
constexpr int kTitleChars = 40;

QDate LocalDay(TimeValue time) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    return QDate(fields.year, fields.month, fields.day);
}

} // namespace

// Sets up the presenter and its helpers but no controls. The timer gets the member m_idleQuery
// because the parameter has been moved from. Its callback uses m_state, so the timer must not be
// started before the body has created that.
MainWindow::MainWindow(IdleQuery idleQuery, IMessageBoxes* boxes, IDialogs* dialogs, QWidget* parent)
    : ProgramDialog(kMainWindowDialogId, parent), m_idleQuery(std::move(idleQuery)),
      m_timer([this](int quietTicks) { return OnTick(quietTicks); }, m_idleQuery) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // Null means the Qt implementation, which the window then owns. Objects passed in stay the
    // caller's and must outlive the presenter, which is handed references to them.
    if (boxes == nullptr) {
        m_qtBoxes = std::make_unique<QtMessageBoxes>(this);
        boxes = m_qtBoxes.get();
    }
    if (dialogs == nullptr) {
        m_qtDialogs = std::make_unique<QtDialogs>(this);
        dialogs = m_qtDialogs.get();
    }
    // The first view is m_heldDayView and not this window: ApplyTold attaches the window to it
    // once there are controls to fill.
    m_state = std::make_unique<MainPresenter>(MainViews(m_heldDayView, *this, *this, *this, *this), *boxes,
                                              *dialogs);
    m_state->WeekOverview().SetWindow(this);
    m_autostartFiles = std::make_unique<AutostartFiles>();
    // Comes after m_state, whose ModalBoxes() it is given.
    m_autostart =
        std::make_unique<AutostartCommand>(AutostartEntry(*m_autostartFiles, UserAutostartFolder(),
                                                          AutostartProgram(DiagnosticLog::ProgramFilePath())),
                                           m_state->ModalBoxes());
}

// The timer and the tray call back into m_state, so they are stopped and deleted before the
// members are destroyed.
MainWindow::~MainWindow() {
    m_timer.Stop();
    m_tray.reset();
}

// Builds the window once, at its first showing; later calls return at once. The order matters:
// controls, then their connections and the menu, then what was told before they existed.
void MainWindow::EnsureControls() {
    if (m_built) {
        return;
    }
    // Set before the building, because ApplyTold calls ApplyPlacement, which would only store the
    // rectangle once more if the window still counted as not built.
    m_built = true;
    // Sizing the new controls would forget a maximised state given meanwhile.
    // They are built and placed in the normal state, so that maximising the
    // window again takes the placed rectangle as its normal one.
    const Qt::WindowStates state = windowState();
    setWindowState(state & ~Qt::WindowMaximized);
    setWindowIcon(LoadProgramIcon(kProgramIconId));
    BuildControls();
    ConnectControls();
    BuildMenu();
    ApplyTold();
    // The saved state already has the maximised flag that ApplyPlacement or ShowMaximized may have
    // set before the controls existed.
    setWindowState(state);
}

void MainWindow::ApplyTold() {
    // The size and place first: the column widths and the list follow the window.
    if (m_told.placement) {
        ApplyPlacement(*m_told.placement, m_told.windowShow);
    }
    // Emptied only after use, as ApplyPlacement may be reading the rectangle through a reference
    // into it.
    m_told = Told{};
    m_heldDayView.Attach(*this);
}

void MainWindow::BuildControls() {
    // Made in the order the focus moves through them.
    m_daySelector = Keep(kIdcMainDaySelector, new QComboBox(this));
    // The closed list shows its whole text, whichever day is chosen.
    m_daySelector->setProperty("showsEveryItem", true);
    QLabel* dayLabel = MakeLabel(kIdcMainDayLabel, m_daySelector);
    m_picker = Keep(kIdcMainDayPicker, new QDateEdit(this));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QLabel* hoursLabel = MakeLabel(kIdcMainHoursLabel);
    m_totals = MakeReadOnlyField(kIdcMainTotals);
    QPushButton* tasks = MakeButton(kIdcMainTasks);
    m_taskCombo = Keep(kIdcMainTaskCombo, new QComboBox(this));
    m_taskCombo->setMinimumWidth(kTitleChars * m_taskCombo->fontMetrics().averageCharWidth());
    QPushButton* select = MakeButton(kIdcMainSelect);
    m_workList = Keep(kIdcMainWorkList, new QTreeWidget(this));
    m_workList->setRootIsDecorated(false);
    m_workList->setItemsExpandable(false);
    m_workList->setUniformRowHeights(true);
    m_workList->setAllColumnsShowFocus(true);
    m_workList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_workList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_workList->header()->setStretchLastSection(false);
    QPushButton* edit = MakeButton(kIdcMainEdit);
    QPushButton* remove = MakeButton(kIdcMainRemove);
    QPushButton* copy = MakeButton(kIdcMainCopy);
    QPushButton* close = MakeButton(kIdOk);
    close->setDefault(true);

    // Named for the accessibility tools and the tests that find them.
    const std::pair<int, const char*> names[] = {
        {kIdcMainDaySelector, "daySelector"},
        {kIdcMainDayPicker, "dayPicker"},
        {kIdcMainTotals, "totals"},
        {kIdcMainTaskCombo, "taskCombo"},
        {kIdcMainWorkList, "workList"},
        {kIdcMainSelect, "selectButton"},
        {kIdcMainTasks, "tasksButton"},
        {kIdcMainEdit, "editButton"},
        {kIdcMainRemove, "removeButton"},
        {kIdcMainCopy, "copyButton"},
        {kIdOk, "closeButton"},
    };
    // Control(id) is used here without a null check, so each number in the table must belong to a
    // control made above.
    for (const auto& [id, name] : names) {
        Control(id)->setObjectName(QString::fromLatin1(name));
    }

    // The lists and the totals take the growth in width, the picker and
    // Select go with the right edge, the work list takes the growth in
    // height and the buttons below it go down with the bottom edge.
    auto* grid = new QGridLayout(this);
    // A QDialog has no menu bar of its own; handing it to the layout keeps it along the top edge,
    // outside the grid's rows.
    m_menuBar = new QMenuBar(this);
    grid->setMenuBar(m_menuBar);
    grid->addWidget(dayLabel, 0, 0);
    grid->addWidget(m_daySelector, 0, 1);
    grid->addWidget(m_picker, 0, 2);
    grid->addWidget(hoursLabel, 1, 0);
    grid->addWidget(m_totals, 1, 1, 1, 2);
    grid->addWidget(tasks, 2, 0);
    grid->addWidget(m_taskCombo, 2, 1);
    grid->addWidget(select, 2, 2);
    grid->addWidget(m_workList, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    // The layout's minimum becomes the window's minimum, and it grows when the controls need more
    // room.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    setSizeGripEnabled(true);

    // The "#" column is column 0, so the first entry of kColumnTitles heads column 1.
    QStringList headers{QStringLiteral("#")};
    for (int message : kColumnTitles) {
        headers << ToQString(GetMessageText(message));
    }
    m_workList->setColumnCount(static_cast<int>(headers.size()));
    m_workList->setHeaderLabels(headers);
    // The stored widths are taken as they are, the narrow "#" column included.
    m_workList->header()->setMinimumSectionSize(1);
    m_workList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both filters end in eventFilter: this one for the Delete key, the next for the hiding of the
    // calendar. calendarWidget() returns null unless the calendar popup has been turned on, as it
    // was above.
    m_workList->installEventFilter(this);
    m_picker->calendarWidget()->installEventFilter(this);
    // Greyed out until a row is selected.
    edit->setEnabled(false);

    AddToolTips(kTips);
    const QFontMetrics metrics = fontMetrics();
    resize(sizeHint().expandedTo(
        QSize(kOpeningChars * metrics.averageCharWidth(), kOpeningLines * metrics.lineSpacing())));
}

void MainWindow::BuildMenu() {
    // Stands in for the window's system menu: About, and the language switch
    // when the English module is there.
    QMenu* menu = m_menuBar->addMenu(windowTitle());
    const std::string about = GetMessageText(kMsgAbout);
    if (!about.empty()) {
        QAction* action = menu->addAction(ToQString(about));
        connect(action, &QAction::triggered, this, [this] { m_state->OnAbout(); });
    }
    AddWeekOverviewItem(menu);
    AddAutostartItem(menu);
    if (!IsEnglishModuleLoaded()) {
        return;
    }
    menu->addSeparator();
    m_englishAction = menu->addAction(QStringLiteral("&English"));
    m_englishAction->setObjectName(QStringLiteral("englishAction"));
    m_russianAction = menu->addAction(QStringLiteral("&Russian"));
    m_russianAction->setObjectName(QStringLiteral("russianAction"));
    for (QAction* action : {m_englishAction, m_russianAction}) {
        action->setCheckable(true);
    }
    // A click on a checkable item flips its mark by itself. Both marks are therefore set again
    // from IsRussian(), when the menu opens and before a choice is passed on, so that they show
    // the language in use and exactly one is checked.
    auto syncChecks = [this] {
        const bool russian = m_state->IsRussian();
        m_russianAction->setChecked(russian);
        m_englishAction->setChecked(!russian);
    };
    syncChecks();
    connect(menu, &QMenu::aboutToShow, this, syncChecks);
    connect(m_englishAction, &QAction::triggered, this, [this, syncChecks] {
        syncChecks();
        // True stands for English, false for Russian.
        m_state->OnLanguageChosen(true);
    });
    connect(m_russianAction, &QAction::triggered, this, [this, syncChecks] {
        syncChecks();
        m_state->OnLanguageChosen(false);
    });
}

void MainWindow::AddWeekOverviewItem(QMenu* menu) {
    // The tray menu's own item text.
    const DlMenu* tray = FindMenu(kTrayMenuId);
    // Without a tray menu, or when the item has no text, the entry is left out of this menu.
    for (int i = 0; tray != nullptr && i < tray->itemCount; ++i) {
        if (tray->items[i].command == kCommandWeekOverview && tray->items[i].text != nullptr) {
            QAction* action = menu->addAction(QString::fromUtf8(tray->items[i].text));
            action->setObjectName(QStringLiteral("weekOverviewAction"));
            connect(action, &QAction::triggered, this, [this] { m_state->WeekOverview().Open(); });
        }
    }
}

void MainWindow::AddAutostartItem(QMenu* menu) {
    menu->addSeparator();
    m_autostartAction = menu->addAction(ToQString(GetMessageText(kMsgAutostartItem)));
    m_autostartAction->setObjectName(QStringLiteral("autostartAction"));
    m_autostartAction->setCheckable(true);
    // The check mark is read from the entry each time: it may change outside the program.
    auto syncCheck = [this] { m_autostartAction->setChecked(m_autostart->IsOn()); };
    syncCheck();
    connect(menu, &QMenu::aboutToShow, this, syncCheck);
    // Qt has already flipped the mark, so `checked` is the state the user wants. Reading the entry
    // again afterwards puts the mark back if the change did not take effect.
    connect(m_autostartAction, &QAction::triggered, this, [this, syncCheck](bool checked) {
        m_autostart->OnMenuItem(checked);
        syncCheck();
    });
}

void MainWindow::ConnectControls() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { m_state->OnAbout(); });

    if (m_daySelector != nullptr) {
        // activated comes only from the user, unlike currentIndexChanged, so an index set by the
        // program does not return to the presenter as a choice.
        connect(m_daySelector, &QComboBox::activated, this,
                [this](int index) { m_state->OnDaySelected(index); });
    }
    if (m_picker != nullptr) {
        // A date typed in: the same as picking it from the calendar.
        connect(m_picker, &QDateEdit::editingFinished, this, [this] {
            // editingFinished also comes when the field merely loses the focus or Enter is
            // pressed. Comparing with the day last reported or set keeps an unchanged date from
            // being reported again.
            if (m_picker->date().toJulianDay() != m_lastPickedDay) {
                OnPickerClosed();
            }
        });
    }
    if (QPushButton* select = FindButton(kIdcMainSelect)) {
        connect(select, &QPushButton::clicked, this, [this] {
            // The choice is read at the moment of the click; moving through the drop-down list
            // alone tells the presenter nothing. -1 stands for no choice.
            m_state->OnSelectButton(m_taskCombo != nullptr ? m_taskCombo->currentIndex() : -1);
        });
    }
    if (QPushButton* edit = FindButton(kIdcMainEdit)) {
        connect(edit, &QPushButton::clicked, this, [this] { m_state->OnEdit(); });
    }
    if (QPushButton* tasks = FindButton(kIdcMainTasks)) {
        connect(tasks, &QPushButton::clicked, this, [this] { m_state->OnTaskList(); });
    }
    if (QPushButton* remove = FindButton(kIdcMainRemove)) {
        connect(remove, &QPushButton::clicked, this, [this] { m_state->OnRemove(); });
    }
    if (QPushButton* copy = FindButton(kIdcMainCopy)) {
        connect(copy, &QPushButton::clicked, this, [this] { m_state->OnCopy(); });
    }
    if (QPushButton* close = FindButton(kIdOk)) {
        connect(close, &QPushButton::clicked, this, [this] { m_state->OnCloseRequested(); });
    }
    if (m_workList != nullptr) {
        connect(m_workList, &QTreeWidget::itemSelectionChanged, this,
                [this] { m_state->OnWorkListSelectionChanged(); });
        connect(m_workList, &QTreeWidget::customContextMenuRequested, this,
                &MainWindow::OnWorkListContextMenu);
        // The selection is reported first, so that OnEdit works with the row that was
        // double-clicked.
        connect(m_workList, &QTreeWidget::itemDoubleClicked, this, [this] {
            m_state->OnWorkListSelectionChanged();
            m_state->OnEdit();
        });
    }
}

void MainWindow::Initialise(const StartOptions& options) {
    if (m_ended) {
        return; // ended (a signal) before it started: nothing was loaded, nothing is saved
    }
    // Set before the presenter starts, since UpdateTray clears it as soon as the icon is shown;
    // setting it afterwards could record the same event twice.
    m_traceStartup = StartupTrace::Enabled();
    m_state->Initialise(options);
}

QPushButton* MainWindow::FindButton(int id) const {
    return FindControl<QPushButton>(id);
}

// Runs the call from the event loop instead of inside the present one. m_ended is tested when the
// call runs, not when it is queued, so calls still waiting at the end of the run are dropped. Qt
// discards them too if the window is deleted first.
void MainWindow::Queue(std::function<void()> call) {
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (!m_ended) {
                call();
            }
        },
        Qt::QueuedConnection);
}

// One timer tick. The ticks passed over quietly are reported first, then the tray is checked, and
// then the presenter handles the present tick. The span returned is the presenter's own only while
// the tray icon is registered and the run has not ended.
QuietSpan MainWindow::OnTick(int quietTicks) {
    if (quietTicks > 0) {
        m_state->OnQuietTicks(quietTicks);
    }
    // The tray comes first: a tray host may have appeared or restarted.
    const bool registered = m_tray != nullptr && m_tray->CheckRegistration();
    // Clearing the flag makes this a single record, whether the icon came up here or already in
    // UpdateTray.
    if (registered && m_traceStartup) {
        StartupTrace::TrayShown();
        m_traceStartup = false;
    }
    // -1 tells the presenter that there is no idle time to go by. m_ended is read only after this
    // call, as the run may end during it.
    const QuietSpan span = m_state->OnTick(m_idleQuery ? m_idleQuery() : -1);
    // Without a tray the next tick asks for one again.
    return registered && !m_ended ? span : QuietSpan{};
}

void MainWindow::OnTrayCommand(int command) {
    if (m_ended) {
        return;
    }
    // The fixed commands are compared first. What is left goes through TrayIcon::TaskIndex, and a
    // negative index means it is no task either, so the command is ignored.
    if (command == kCommandMainWindow) {
        m_state->OnShowMainWindow();
    } else if (command == kCommandExit) {
        m_state->OnExit();
    } else if (command == kCommandOptions) {
        m_state->OnOptions();
    } else if (command == kCommandReport) {
        m_state->OnReport();
    } else if (command == kCommandWeekOverview) {
        m_state->WeekOverview().Open();
    } else if (const int index = TrayIcon::TaskIndex(command); index >= 0) {
        m_state->OnTrayTask(index);
    }
}

void MainWindow::OnShowRequest() {
    if (m_ended) {
        return;
    }
    // While the presenter is busy it is not asked to show the window; what is there is only
    // brought to the front.
    if (!m_state->IsBusy()) {
        m_state->OnShowMainWindow();
    }
    m_state->BringToFront();
}

void MainWindow::OnEndSession() {
    if (!m_ended) {
        m_state->OnEndSession();
    }
}

// Reports the selection first, so that the items offered fit the rows selected now. The menu is
// built anew for each click and runs until the user chooses or dismisses it.
void MainWindow::OnWorkListContextMenu(const QPoint& pos) {
    m_state->OnWorkListSelectionChanged();
    const ContextMenuItems items = m_state->OnContextMenu();
    const DlMenu* resource = FindMenu(kWorkListMenuId);
    if (!items.show || resource == nullptr) {
        return;
    }
    QMenu menu(this);
    for (int i = 0; i < resource->itemCount; ++i) {
        const DlMenuItem& item = resource->items[i];
        // An entry without a command or without text is a separator. The split entry is the only
        // one that can be left out.
        if (item.command == 0 || item.text == nullptr) {
            menu.addSeparator();
        } else if (item.command != kCommandSplitEntry || items.split) {
            menu.addAction(ToQString(item.text))->setData(item.command);
        }
    }
    // The position comes in the coordinates of the list's viewport, not of the list with its
    // header, so it is mapped from there.
    QAction* chosen = menu.exec(m_workList->viewport()->mapToGlobal(pos));
    if (chosen == nullptr) {
        return;
    }
    // The action belongs to the menu on the stack, so its number is read while that menu still
    // exists.
    const int command = chosen->data().toInt();
    if (command == kCommandSelectAsCurrent) {
        m_state->OnSelectAsCurrent();
    } else if (command == kCommandSplitEntry) {
        m_state->OnSplit();
    }
}

void MainWindow::OnPickerClosed() {
    // Noted before the presenter is told, so that an editingFinished for the same date does not
    // report it a second time.
    m_lastPickedDay = m_picker->date().toJulianDay();
    m_state->OnPickerClosed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_workList != nullptr && watched == m_workList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The key goes the same way as the Remove button, and returning true keeps the list from
        // handling it as well.
        m_state->OnRemove();
        return true;
    }
    // The calendar hides when its popup closes, after the picked date was taken.
    if (m_picker != nullptr && watched == m_picker->calendarWidget() && event->type() == QEvent::Hide) {
        // Queued because the popup is still closing at this point. The day is reported even when
        // it has not changed: only typed dates are compared with m_lastPickedDay.
        Queue([this] { OnPickerClosed(); });
    }
    return QDialog::eventFilter(watched, event);
}

void MainWindow::reject() {
    // Esc: hide, or with Ctrl held exit; never a plain close.
    if (!m_ended) {
        m_state->OnCloseRequested();
    }
}

// While the program runs, the close box is only a request: the event is refused and the presenter
// decides. Once the run has ended the window may really close.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ended) {
        event->accept();
        return;
    }
    event->ignore();
    m_state->OnCloseRequested();
}

void MainWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Only what the user did through the window frame; our own changes are told by the state.
    if (event->type() != QEvent::WindowStateChange || !event->spontaneous() || m_ended) {
        return;
    }
    // Minimised is tested first, because a maximised window that is minimised carries both flags.
    // A restore is reported only when one of them was set before, so other state changes pass
    // without a call.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if (isMinimized()) {
        Queue([this] { m_state->OnMinimize(); });
    } else if (isMaximized()) {
        Queue([this] { m_state->OnMaximize(); });
    } else if (change->oldState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
        Queue([this] { m_state->OnRestore(); });
    }
}

// IMainView.

void MainWindow::ShowDaySelector(const std::array<std::string, 4>& texts, int selected) {
    if (m_daySelector == nullptr) {
        return;
    }
    // Clearing and filling change the current index several times; with the signals blocked none
    // of this looks like a choice.
    const QSignalBlocker blocker(m_daySelector);
    m_daySelector->clear();
    for (const std::string& text : texts) {
        m_daySelector->addItem(ToQString(text));
    }
    m_daySelector->setCurrentIndex(selected);
    // The texts may be wider or narrower than the last ones, for instance in another language, so
    // the width is fitted each time.
    FitComboToItems(*m_daySelector);
}

void MainWindow::SetDaySelectorChoice(int selected) {
    if (m_daySelector != nullptr) {
        const QSignalBlocker blocker(m_daySelector);
        m_daySelector->setCurrentIndex(selected);
    }
}

void MainWindow::ShowTaskCombo(const TaskListItems& items) {
    if (m_taskCombo == nullptr) {
        return;
    }
    const QSignalBlocker blocker(m_taskCombo);
    m_taskCombo->clear();
    for (const std::string& text : items.texts) {
        m_taskCombo->addItem(ToQString(text));
    }
    // Set last, because clearing and adding items moves the index.
    m_taskCombo->setCurrentIndex(items.selected);
}

void MainWindow::ShowWorkList(const std::vector<WorkLogRow>& rows) {
    if (m_workList == nullptr) {
        return;
    }
    // Refilling is not a click of the user: the state updates the buttons itself.
    const QSignalBlocker blocker(m_workList);
    // This deletes the old items and their selection with them, so pointers to rows must not be
    // kept across a refill.
    m_workList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const WorkLogRow& row : rows) {
        QStringList texts;
        for (const std::string& text : row) {
            texts << ToQString(text);
        }
        // Made without a parent and handed over in one call below; from then on the list owns
        // them. The texts of a row fill the columns from the left, starting with "#".
        items << new QTreeWidgetItem(texts);
    }
    m_workList->addTopLevelItems(items);
}

void MainWindow::SetWorkListCell(int row, int column, const std::string& text) {
    if (m_workList == nullptr) {
        return;
    }
    // A row that does not exist gives null and the call does nothing.
    if (QTreeWidgetItem* item = m_workList->topLevelItem(row)) {
        item->setText(column, ToQString(text));
    }
}

void MainWindow::ShowTotals(const std::string& text) {
    if (m_totals != nullptr) {
        ShowWholeText(*m_totals, ToQString(text));
    }
}

void MainWindow::EnableControls(const ControlStates& states) {
    if (m_taskCombo != nullptr) {
        m_taskCombo->setEnabled(states.taskCombo);
    }
    if (QPushButton* select = FindButton(kIdcMainSelect)) {
        select->setEnabled(states.select);
    }
    if (QPushButton* edit = FindButton(kIdcMainEdit)) {
        edit->setEnabled(states.edit);
    }
    if (QPushButton* remove = FindButton(kIdcMainRemove)) {
        remove->setEnabled(states.remove);
    }
    if (m_picker != nullptr) {
        m_picker->setEnabled(states.picker);
    }
}

std::vector<int> MainWindow::SelectedRows() const {
    std::vector<int> rows;
    if (m_workList == nullptr) {
        return rows;
    }
    // Going through the rows from the top returns the numbers in ascending order, whatever order
    // the user selected them in.
    for (int i = 0; i < m_workList->topLevelItemCount(); ++i) {
        if (m_workList->topLevelItem(i)->isSelected()) {
            rows.push_back(i);
        }
    }
    return rows;
}

int MainWindow::RowCount() const {
    return m_workList != nullptr ? m_workList->topLevelItemCount() : 0;
}

// Makes this row the only one selected. The signals are blocked, so the presenter does not hear of
// it through OnWorkListSelectionChanged. A row that does not exist leaves nothing selected and the
// focus where it was.
void MainWindow::SelectRow(int row) {
    if (m_workList == nullptr) {
        return;
    }
    const QSignalBlocker blocker(m_workList);
    m_workList->clearSelection();
    if (QTreeWidgetItem* item = m_workList->topLevelItem(row)) {
        item->setSelected(true);
        m_workList->setCurrentItem(item);
        m_workList->scrollToItem(item);
        m_workList->setFocus();
    }
}

TimeValue MainWindow::PickerDate() const {
    // The picked date at the time of day the picker was last set to, as the
    // date-time value of a date picker has it.
    const QDate date =
        m_picker != nullptr ? m_picker->date() : LocalDay(m_pickerTime != 0 ? m_pickerTime : Now());
    // If the picker was last set to 3 March 14:25:10 and the user picks 5 March, the result is 5
    // March 14:25:10. A zero m_pickerTime means it was never set, and the present time is used.
    CalendarFields base;
    GetLocalFields(m_pickerTime != 0 ? m_pickerTime : Now(), base);
    return MakeTimeValue(date.year(), date.month(), date.day(), base.hour, base.minute, base.second);
}

// The time of day is kept in m_pickerTime, as the control holds only the date. Before the controls
// exist this is all that is stored, and PickerDate answers from it.
void MainWindow::SetPickerDate(TimeValue date) {
    m_pickerTime = date;
    const QDate day = LocalDay(date);
    // A date set by the program counts as already reported, so leaving the field without a change
    // stays silent.
    m_lastPickedDay = day.toJulianDay();
    if (m_picker != nullptr) {
        const QSignalBlocker blocker(m_picker);
        m_picker->setDate(day);
    }
}

void MainWindow::FocusTaskCombo() {
    if (m_taskCombo != nullptr) {
        m_taskCombo->setFocus();
    }
}

void MainWindow::SetWindowVisible(bool visible) {
    if (visible) {
        // Only showing builds the controls; hiding a window that was never shown costs nothing.
        EnsureControls();
        if (isMinimized()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
        show();
    } else {
        hide();
    }
}

void MainWindow::BringToFront() {
    // The window has to be on screen and no longer minimised before it can be raised and
    // activated.
    RestoreWindow();
    raise();
    activateWindow();
}

void MainWindow::RestoreWindow() {
    // Out of the tray or the taskbar, but a maximised window stays maximised.
    EnsureControls();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void MainWindow::ShowMaximized() {
    if (!m_built) {
        // Kept for the first showing; the start decides at once whether that is now.
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    showMaximized();
}

// Gives the rectangle and state to be stored. Maximised is tested before visibility, so a
// maximised window hidden in the tray is still recorded as maximised; any other hidden window is
// recorded as minimised.
void MainWindow::GetPlacement(StoredRect& rect, int32_t& windowShow) const {
    if (!m_built) {
        // Never shown: the place it was given, or none at all.
        rect = m_told.placement.value_or(StoredRect{});
    } else {
        rect = ReadWindowRect(*this);
    }
    if (isMaximized()) {
        windowShow = kWindowShowMaximized;
    } else if (isMinimized() || !isVisible()) {
        windowShow = kWindowShowMinimized;
    } else {
        windowShow = kWindowShowNormal;
    }
}

// Until the controls are built, the rectangle is only kept in m_told, where a later call replaces
// an earlier one; EnsureControls applies it through ApplyTold. Afterwards it takes effect at once.
void MainWindow::ApplyPlacement(const StoredRect& rect, int32_t windowShow) {
    if (!m_built) {
        m_told.placement = rect;
        m_told.windowShow = windowShow;
        if (windowShow == kWindowShowMaximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        return;
    }
    // The layout's minimum size first: once it grew a maximised window's
    // normal rectangle, Qt would forget that rectangle and the full save would
    // store none.
    if (layout() != nullptr) {
        layout()->activate();
    }
    if (RestoreRect(rect)) {
        // A rectangle smaller than the controls allow has grown: onto the screen again.
        RestoreRect(ReadWindowRect(*this));
    }
    // Whether the window is shown is decided by the start visibility, not here.
    if (windowShow == kWindowShowMaximized) {
        // Comes after the rectangle, which thereby becomes the size the window returns to when it
        // is restored.
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// One width for each of the five columns, "#" included; all are zero while the list does not
// exist.
std::array<int32_t, 5> MainWindow::ColumnWidths() const {
    std::array<int32_t, 5> widths{};
    for (int i = 0; i < 5 && m_workList != nullptr; ++i) {
        widths[static_cast<size_t>(i)] = m_workList->header()->sectionSize(i);
    }
    return widths;
}

void MainWindow::SetColumnWidths(const std::array<int32_t, 5>& widths) {
    for (int i = 0; i < 5 && m_workList != nullptr; ++i) {
        m_workList->setColumnWidth(i, widths[static_cast<size_t>(i)]);
    }
}

bool MainWindow::IsCtrlHeld() const {
    // Asks the window system for the keys held at this moment, not for those of the last event Qt
    // handled.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

// The first call creates the tray icon and later ones only refresh its tasks. After the end it
// returns at once, so the icon cannot come back during shutdown.
void MainWindow::UpdateTray(const std::vector<std::string>& titles, const std::set<int>& checked) {
    if (m_ended) {
        return;
    }
    if (m_tray) {
        m_tray->Update(titles, checked);
        return;
    }
    // The handlers and the tasks are set before Create, so the icon can answer a click as soon as
    // it appears. If it cannot be registered now, the object is kept and OnTick checks again.
    m_tray = std::make_unique<TrayIcon>(this);
    m_tray->setObjectName(QStringLiteral("trayIcon"));
    m_tray->SetBusyQuery([this] { return m_state->IsBusy(); });
    m_tray->SetCommandHandler([this](int command) { OnTrayCommand(command); });
    // A window on screen comes above whatever covers it; one in the tray stays there.
    m_tray->SetForegroundHandler([this] {
        if (isVisible() && !isMinimized()) {
            raise();
            activateWindow();
        }
    });
    m_tray->Update(titles, checked);
    if (m_tray->Create(QStringLiteral("Dayledger"), LoadProgramIcon(kSmallIconId), kTrayMenuId) &&
        StartupTrace::Enabled()) {
        StartupTrace::TrayShown();
        m_traceStartup = false;
    }
}

void MainWindow::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void MainWindow::StartTimer() {
    // Keeps a late request from restarting the timer that EndMainWindow has stopped.
    if (!m_ended) {
        m_timer.Start();
    }
}

void MainWindow::StopTimer() {
    m_timer.Stop();
}

// This and the other queueing methods below come back to the presenter from a later event rather
// than directly, and do nothing if the run has ended by then.
void MainWindow::QueueShowMainWindow() {
    Queue([this] { m_state->OnShowMainWindow(); });
}

void MainWindow::QueueReportReminder() {
    Queue([this] { m_state->OnReportReminder(); });
}

void MainWindow::QueueTaskReminder(bool noTask) {
    Queue([this, noTask] { m_state->OnTaskReminder(noTask); });
}

void MainWindow::QueueExit() {
    Queue([this] { m_state->OnExit(); });
}

void MainWindow::QueueMinimize() {
    Queue([this] { m_state->OnMinimize(); });
}

void MainWindow::QueueStoreWriteFailure() {
    Queue([this] { m_state->OnStoreWriteFailure(); });
}

void MainWindow::OpenWeekOverview(const StoredRect& rect) {
    // There is one week overview at most; asking again brings the open one forward, and `rect` is
    // then ignored.
    if (m_weekOverview) {
        RaiseWeekOverview();
        return;
    }
    m_weekOverview = new WeekOverviewDialog(m_state->WeekOverview(), this);
    // The dialog deletes itself when it closes, so m_weekOverview has to be tested before each
    // use.
    m_weekOverview->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes while the dialog still exists, which is the last chance to read its rectangle
    // for the presenter.
    connect(m_weekOverview, &QDialog::finished, this, [this] {
        if (m_weekOverview) {
            m_state->WeekOverview().OnClosed(m_weekOverview->ReadRect());
        }
    });
    // Placed before it is shown, so that it does not jump on the screen.
    m_weekOverview->RestoreRect(rect);
    m_weekOverview->show();
    RaiseWeekOverview();
}

void MainWindow::ShowWeekOverview(const WeekOverviewContent& content) {
    if (m_weekOverview) {
        m_weekOverview->Show(content);
    }
}

void MainWindow::RaiseWeekOverview() {
    if (m_weekOverview) {
        m_weekOverview->show();
        m_weekOverview->raise();
        m_weekOverview->activateWindow();
    }
}

WeekOverviewDialog* MainWindow::WeekOverview() const {
    return m_weekOverview.data();
}

StoredRect MainWindow::WeekOverviewRect() const {
    return m_weekOverview ? m_weekOverview->ReadRect() : StoredRect();
}

void MainWindow::EndMainWindow() {
    if (m_ended) {
        return;
    }
    // Set before anything is closed, since the steps below can call back into this window:
    // closeEvent now accepts, the timer cannot be restarted and queued calls are dropped.
    m_ended = true;
    m_timer.Stop();
    CloseAboutBox();
    // Closed before OnDestroy, so that its rectangle reaches the presenter through OnClosed first.
    if (m_weekOverview) {
        m_weekOverview->close();
    }
    hide();
    m_state->OnDestroy();
    // The command may come from the tray's own menu, which must not be deleted
    // under its feet: the icon goes and the run ends once this event is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Posted directly, because Queue would drop the call now that m_ended is set.
            m_tray.reset();
            m_runFinished = true;
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void MainWindow::RunAboutBox() {
    AboutDialog about(GetFileVersionText(), this);
    // Points to a dialog on the stack, so it is valid only while exec() runs. CloseAboutBox uses
    // it to end that loop from outside, after which exec() returns and the pointer is cleared.
    m_about = &about;
    about.exec();
    m_about = nullptr;
}

void MainWindow::CloseAboutBox() {
    if (m_about) {
        m_about->accept();
    }
}
