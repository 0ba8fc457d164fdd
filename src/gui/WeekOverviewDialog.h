#pragma once
// The week overview: a window of its own beside the main window, not modal.
// Its table has a row per task of the week with the time of each day and the
// week's total, then the three kinds and the day totals; a chart paints the
// same days; beneath them the week's work against its target. It is built
// when it opens and freed when it closes; the flow decides what it shows.

#include "gui/ProgramDialog.h"
#include "presenter/WeekOverviewFlow.h"

class QDateEdit;
class QTableWidget;
class WeekChart;

class WeekOverviewDialog : public ProgramDialog {
public:
    explicit WeekOverviewDialog(WeekOverviewFlow& flow, QWidget* parent = nullptr);

    void Show(const WeekOverviewContent& content);

    QTableWidget* Table() const { return m_table; }
    WeekChart* Chart() const { return m_chart; }

private:
    void FillTable(const WeekOverviewTable& table);

    WeekOverviewFlow& m_flow;
    QLabel* m_heading = nullptr;
    QDateEdit* m_picker = nullptr;
    QTableWidget* m_table = nullptr;
    WeekChart* m_chart = nullptr;
    QLabel* m_target = nullptr;
    QPushButton* m_next = nullptr;
};
