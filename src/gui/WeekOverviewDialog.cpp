/*
 * Builds the week window once and refills it each time Show is called. The buttons and the date
 * picker change nothing here themselves; apart from closing, each passes the request to the flow,
 * and what the window displays comes in through Show. Show sets the texts and the picker, has
 * FillTable rebuild the table, and copies the same content into the figures for the chart. The
 * flow is held by reference, so it must outlive the dialog.
 */
#include "gui/WeekOverviewDialog.h"

#include "gui/WeekChart.h"
#include "i18n/ControlIds.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"
#include "model/TimeText.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The window opens this many lines of the table high; it may be made smaller.
constexpr int kOpeningTableLines = 10;
// A task title of this many average characters shows whole; a longer one is
// cut with an ellipsis and told whole in its tooltip.
constexpr int kTitleChars = 40;

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Reduces a time to its local calendar day, the form the picker needs for its date and its limit.
QDate LocalDay(TimeValue time) {
    CalendarFields fields;
    GetLocalFields(time, fields);
    return QDate(fields.year, fields.month, fields.day);
}

// Makes a cell that can be selected but not edited. It has no owner until setItem hands it to the
// table, so every cell made here must be placed in one.
QTableWidgetItem* Cell(const std::string& text, bool duration, bool bold) {
    auto* item = new QTableWidgetItem(FromUtf8(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (duration) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

WeekOverviewDialog::WeekOverviewDialog(WeekOverviewFlow& flow, QWidget* parent)
    : ProgramDialog(kWeekOverviewDialogId, parent), m_flow(flow) {
    setObjectName(QStringLiteral("weekOverview"));
    setModal(false);
    setSizeGripEnabled(true);

    m_heading = Keep(kIdcWeekHeading, new QLabel(this));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);

    QPushButton* previous = MakeButton(kIdcWeekPrevious);
    QPushButton* thisWeek = MakeButton(kIdcWeekThis);
    // This button is kept as a member because Show switches it on and off; the other buttons are
    // needed only while the window is built.
    m_next = MakeButton(kIdcWeekNext);
    m_picker = Keep(kIdcWeekPicker, new QDateEdit(this));
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    QLabel* pickerLabel = MakeLabel(kIdcWeekPickerLabel, m_picker);

    m_table = Keep(kIdcWeekTable, new QTableWidget(this));
    m_table->setObjectName(QStringLiteral("weekTable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->setVisible(false);
    // Without wrapping, a long title stays on one line and is cut with an ellipsis, so the rows
    // keep an even height.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    // Sized to their contents at each filling (FillTable); the title's may be dragged.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setMinimumHeight(m_table->fontMetrics().height() * 6);

    m_chart = Keep(kIdcWeekChart, new WeekChart(this));
    m_target = Keep(kIdcWeekTarget, new QLabel(this));
    m_target->setObjectName(QStringLiteral("weekTarget"));
    m_target->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QPushButton* copy = MakeButton(kIdcWeekCopy);
    QPushButton* close = MakeButton(kIdCancel);
    close->setDefault(true);

    auto* moves = new QHBoxLayout;
    moves->addWidget(previous);
    moves->addWidget(thisWeek);
    moves->addWidget(m_next);
    moves->addStretch(1);
    moves->addWidget(pickerLabel);
    moves->addWidget(m_picker);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(copy);
    bottom->addStretch(1);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(moves);
    // Spare height is shared three to two between the table and the chart; the other rows keep
    // their own height.
    layout->addWidget(m_table, 3);
    layout->addWidget(m_chart, 2);
    layout->addWidget(m_target);
    layout->addLayout(bottom);

    connect(previous, &QPushButton::clicked, this, [this] { m_flow.OnPreviousWeek(); });
    connect(thisWeek, &QPushButton::clicked, this, [this] { m_flow.OnThisWeek(); });
    connect(m_next, &QPushButton::clicked, this, [this] { m_flow.OnNextWeek(); });
    connect(copy, &QPushButton::clicked, this, [this] { m_flow.OnCopy(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The picked day need not be a Monday: any date is handed to the flow, and Show later sets the
    // picker to the Monday of the content it receives.
    connect(m_picker, &QDateEdit::userDateChanged, this, [this](const QDate& date) {
        m_flow.OnWeekOf(MakeTimeValue(date.year(), date.month(), date.day(), 12));
    });

    // Each call links one pair, so the chain must be kept whole when a control is added. It
    // follows the layout from top to bottom.
    setTabOrder(previous, thisWeek);
    setTabOrder(thisWeek, m_next);
    setTabOrder(m_next, m_picker);
    setTabOrder(m_picker, m_table);
    setTabOrder(m_table, copy);
    setTabOrder(copy, close);

    const int line = fontMetrics().height();
    QSize opening(std::max(sizeHint().width(), fontMetrics().horizontalAdvance(QLatin1Char('x')) * 100),
                  sizeHint().height() + line * kOpeningTableLines);
    // Never taller or wider than the screen it opens on leaves room for.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The minimum size is applied last and so wins over the screen limit. On a free area of
        // 1920 by 1040 the limit is 1728 by 936.
        opening =
            opening.boundedTo(screen->availableGeometry().size() * 9 / 10).expandedTo(minimumSizeHint());
    }
    resize(opening);
}

void WeekOverviewDialog::Show(const WeekOverviewContent& content) {
    setWindowTitle(FromUtf8(content.caption));
    m_heading->setText(FromUtf8(content.heading));
    {
        // Blocks the picker's signals while it is set from here; otherwise its date change would
        // reach OnWeekOf and ask the flow for a week while one is being shown.
        const QSignalBlocker quiet(m_picker);
        // The limit is renewed at each call because the window may stay open past midnight. It
        // must come before setDate, or a week that has just begun could still lie beyond the old
        // limit.
        m_picker->setMaximumDate(LocalDay(Now()));
        m_picker->setDate(LocalDay(content.monday));
    }
    m_next->setEnabled(content.canShowNext);
    FillTable(content.table);

    WeekChartFigures figures;
    for (int day = 0; day < kWeekDays; ++day) {
        const size_t d = static_cast<size_t>(day);
        // The header starts with the title column, so day 0 takes its name from header[1].
        figures.dayNames[d] = FromUtf8(content.table.header[d + 1]);
        figures.seconds[d] = {content.dayKinds[d].work, content.dayKinds[d].nonWork,
                              content.dayKinds[d].overhead};
    }
    // The chart pairs names with seconds by index, so the rows in kinds must come in the order
    // work, non-work, overhead used just above.
    for (int kind = 0; kind < kWeekKindRows; ++kind) {
        figures.kindNames[static_cast<size_t>(kind)] =
            FromUtf8(content.table.kinds[static_cast<size_t>(kind)].title);
    }
    figures.hourUnit = FromUtf8(GetMessageText(kMsgWeekChartHours));
    figures.weekWork = content.weekWork;
    figures.target = content.target;
    // With no target line the heading stands in, so the chart still has a summary to give a screen
    // reader.
    figures.summary = FromUtf8(content.targetLine.empty() ? content.heading : content.targetLine);
    m_chart->SetFigures(figures);

    m_target->setText(FromUtf8(content.targetLine));
    // An empty line is hidden and not just left blank, so the layout gives its space to the rest.
    m_target->setVisible(!content.targetLine.empty());
}

// Rebuilds the table from nothing: header, rows, then column widths. The order matters, since
// header items exist only once labels are set, cells need their row to exist, and the widths are
// measured from the finished contents.
void WeekOverviewDialog::FillTable(const WeekOverviewTable& table) {
    m_table->clear();
    m_table->setColumnCount(kWeekDays + 2);
    QStringList header;
    for (size_t column = 0; column < table.header.size(); ++column) {
        QString text = FromUtf8(table.header[column]);
        // Only the day columns get a second line with the date; the title column before them and
        // the total after them have none.
        if (column >= 1 && column <= static_cast<size_t>(kWeekDays)) {
            text += QLatin1Char('\n') + FromUtf8(table.dates[column - 1]);
        }
        header << text;
    }
    m_table->setHorizontalHeaderLabels(header);
    for (int day = 0; day < kWeekDays; ++day) {
        QTableWidgetItem* item = m_table->horizontalHeaderItem(day + 1);
        QFont font = item->font();
        // A todayColumn outside 0 to 6 matches no day, so no heading is bold.
        font.setBold(day == table.todayColumn);
        item->setFont(font);
    }

    // Holds pointers into the table passed in, so the list must not be kept beyond this call. It
    // puts tasks, kinds and day totals in one sequence, so a single loop can fill them all.
    std::vector<std::pair<const WeekOverviewRow*, bool>> rows; // the row, and whether it is a sum
    for (const WeekOverviewRow& task : table.tasks) {
        rows.emplace_back(&task, false);
    }
    for (const WeekOverviewRow& kind : table.kinds) {
        rows.emplace_back(&kind, true);
    }
    rows.emplace_back(&table.dayTotals, true);
    // setItem does not add rows, so the count must be set before the cells are placed.
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const WeekOverviewRow& row = *rows[r].first;
        const bool sum = rows[r].second;
        const int at = static_cast<int>(r);
        QTableWidgetItem* title = Cell(row.title, false, sum);
        title->setToolTip(FromUtf8(row.title));
        m_table->setItem(at, 0, title);
        for (int day = 0; day < kWeekDays; ++day) {
            m_table->setItem(at, day + 1, Cell(row.days[static_cast<size_t>(day)], true, sum));
        }
        // The week total is bold in every row, while the day cells are bold only in the sum rows.
        m_table->setItem(at, kWeekDays + 1, Cell(row.total, true, true));
    }
    // Every column whole, the titles up to a line's worth: the table asks
    // for that width, and the window grows to give it.
    QHeaderView* columns = m_table->horizontalHeader();
    const int longest = m_table->fontMetrics().horizontalAdvance(QLatin1Char('x')) * kTitleChars;
    columns->setStretchLastSection(false); // measured as it is, then given what is left
    m_table->resizeColumnsToContents();
    // Only narrows the title column: with a limit of 280 pixels, a measured 520 becomes 280 and a
    // measured 150 stays. The tooltip set above still gives the whole title.
    columns->resizeSection(0, std::min(columns->sectionSize(0), longest));
    // Adds up what the table needs besides its cells: the frame on both sides and the scroll bar,
    // counted even when it is not showing, so its appearance does not cover a column. The hidden
    // row header needs no share.
    int width = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_table->columnCount(); ++column) {
        width += columns->sectionSize(column);
    }
    // Turned on again only after the widths are added up, since a stretched last column would have
    // counted the spare width as needed and kept the window from being made narrower.
    columns->setStretchLastSection(true);
    m_table->setMinimumWidth(width);
}
