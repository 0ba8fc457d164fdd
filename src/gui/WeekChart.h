#pragma once
// The week as a picture: a bar for each day, stacked by kind (work,
// non-work, overhead), and beneath it the week's work against its target.
// It paints what it is given and decides nothing; a screen reader is told the
// summary it is given, the table beside it carries every figure.

#include <QWidget>

#include <array>

struct WeekChartFigures {
    std::array<QString, 7> dayNames;  // Monday first
    std::array<QString, 3> kindNames; // work, non-work, overhead
    // Seconds of each kind on each day, Monday first: work, non-work, overhead.
    std::array<std::array<qint64, 3>, 7> seconds{};
    qint64 weekWork = 0;
    qint64 target = 0; // seconds; 0: the week has no target
    QString summary;   // what the picture says, for a screen reader
    QString hourUnit;  // "h" of the hour scale
};

class WeekChart : public QWidget {
public:
    explicit WeekChart(QWidget* parent = nullptr);

    void SetFigures(const WeekChartFigures& figures);
    const WeekChartFigures& Figures() const { return m_figures; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colour of a kind (0 work, 1 non-work, 2 overhead): the same in the
    // bars and the legend.
    static QColor KindColor(int kind);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WeekChartFigures m_figures;
};
