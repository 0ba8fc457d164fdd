/*
 * Paints seven stacked day bars with a legend above and a strip for the week's work below.
 * SetFigures stores a copy of the figures and asks for a repaint; paintEvent then works out the
 * whole layout anew from the widget's size and font height. Kinds are plain indexes 0 to 2 that
 * pick the name, the seconds and the colour alike, so their order must be the same in all three.
 */
#include "gui/WeekChart.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qint64 kHour = 3600;
// The bars are scaled to whole hours, never below a working day.
constexpr qint64 kLeastScale = 8 * kHour;

qint64 DayTotal(const std::array<qint64, 3>& kinds) {
    return kinds[0] + kinds[1] + kinds[2];
}

} // namespace

WeekChart::WeekChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("weekChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The summary goes to screen readers and the tooltip alike, as the painted figures cannot be read
// as text.
void WeekChart::SetFigures(const WeekChartFigures& figures) {
    m_figures = figures;
    setAccessibleName(figures.summary);
    setToolTip(figures.summary);
    update();
}

QColor WeekChart::KindColor(int kind) {
    switch (kind) {
    case 0:
        return QColor(0x3b, 0x8e, 0x4f); // work: green
    case 1:
        return QColor(0xd9, 0x9a, 0x2b); // non-work: amber
    default:
        return QColor(0x4a, 0x78, 0xc2); // overhead: blue
    }
}

QSize WeekChart::sizeHint() const {
    const int line = fontMetrics().height();
    return {fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40, line * 14};
}

// Takes the wider of the day names and the legend, with room for gaps, and adds four line heights
// for the margins and the hour scale. Before SetFigures the names are empty, so only the gaps
// count.
QSize WeekChart::minimumSizeHint() const {
    const int line = fontMetrics().height();
    int days = 0;
    for (const QString& name : m_figures.dayNames) {
        days += fontMetrics().horizontalAdvance(name) + line;
    }
    int legend = 0;
    for (const QString& name : m_figures.kindNames) {
        legend += fontMetrics().horizontalAdvance(name) + 3 * line;
    }
    return {std::max(days, legend) + 4 * line, line * 9};
}

void WeekChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const QRect area = rect().adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const QColor text = palette().color(QPalette::WindowText);
    const QColor grid = palette().color(QPalette::Mid);

    // The legend on top.
    int x = area.left();
    for (int kind = 0; kind < 3; ++kind) {
        painter.fillRect(QRect(x, area.top() + line / 4, line / 2 + 2, line / 2 + 2), KindColor(kind));
        x += line;
        painter.setPen(text);
        painter.drawText(QRect(x, area.top(), metrics.horizontalAdvance(m_figures.kindNames[kind]) + 2, line),
                         Qt::AlignLeft | Qt::AlignVCenter, m_figures.kindNames[kind]);
        x += metrics.horizontalAdvance(m_figures.kindNames[kind]) + line;
    }

    // The bars, above the day names; the week's strip at the bottom.
    const int stripHeight = line;
    const QRect strip(area.left(), area.bottom() - stripHeight + 1, area.width(), stripHeight);
    // The axis is as wide as a three-digit hour count with its unit, so the bars do not shift
    // sideways when the scale changes.
    const QString scaleText = QStringLiteral("000 ") + m_figures.hourUnit;
    const int axis = metrics.horizontalAdvance(scaleText) + line / 2;
    // The bars start one and a half lines down, below the legend, and end about two and a half
    // lines above the strip. That gap holds the day names and the top of the target mark.
    const QRect bars(area.left() + axis, area.top() + line * 3 / 2, area.width() - axis,
                     strip.top() - line * 5 / 2 - (area.top() + line * 3 / 2));
    qint64 most = kLeastScale;
    for (const auto& day : m_figures.seconds) {
        most = std::max(most, DayTotal(day));
    }
    // Rounds up to a full hour, so the highest bar still fits: a day of 30000 seconds (8 h 20 min)
    // gives a scale of 9 hours, while 28800 seconds stays at 8.
    const qint64 scaleHours = (most + kHour - 1) / kHour;
    const qint64 scale = scaleHours * kHour;
    painter.setPen(grid);
    painter.drawLine(bars.bottomLeft(), bars.bottomRight());
    painter.drawLine(bars.topLeft(), bars.bottomLeft());
    painter.setPen(text);
    painter.drawText(QRect(area.left(), bars.top() - line / 2, axis - line / 4, line),
                     Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 %2").arg(scaleHours).arg(m_figures.hourUnit));
    painter.drawText(QRect(area.left(), bars.bottom() - line / 2, axis - line / 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));

    const int slot = bars.width() / 7;
    // Bars take three fifths of their slot and are at least two pixels wide, so they still show in
    // a very narrow widget.
    const int barWidth = std::max(2, slot * 3 / 5);
    for (int day = 0; day < 7; ++day) {
        const int left = bars.left() + day * slot + (slot - barWidth) / 2;
        int bottom = bars.bottom();
        for (int kind = 0; kind < 3; ++kind) {
            const qint64 seconds = m_figures.seconds[static_cast<size_t>(day)][static_cast<size_t>(kind)];
            // Multiplying before dividing keeps the fraction: 7200 seconds on a 9-hour scale and
            // 180 pixels give 40. Each part is rounded down, so a stack cannot grow past the top
            // of the scale.
            const int height = scale > 0 ? static_cast<int>(seconds * bars.height() / scale) : 0;
            if (height > 0) {
                // The rectangle ends one pixel above bottom, so the first kind leaves the base
                // line visible and each later one sits directly on the one before.
                painter.fillRect(QRect(left, bottom - height, barWidth, height), KindColor(kind));
                bottom -= height;
            }
        }
        painter.setPen(text);
        painter.drawText(QRect(bars.left() + day * slot, bars.bottom() + 2, slot, line), Qt::AlignCenter,
                         m_figures.dayNames[static_cast<size_t>(day)]);
    }

    // The week's work against the target: the strip is as long as the
    // larger of the two; the target is a line across it.
    const qint64 length = std::max({m_figures.weekWork, m_figures.target, qint64{1}});
    painter.setPen(grid);
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    // The length is at least 1, so an empty week without a target does not divide by zero. With 30
    // hours of work, a target of 40 and 400 pixels inside the frame, 300 are filled.
    const int filled = static_cast<int>(m_figures.weekWork * (strip.width() - 2) / length);
    painter.fillRect(QRect(strip.left() + 1, strip.top() + 1, filled, strip.height() - 2), KindColor(0));
    if (m_figures.target > 0) {
        // Once the work passes the target, the strip stands for the work and the mark moves left:
        // 50 hours against 40 puts it four fifths of the way along.
        const int at = strip.left() + static_cast<int>(m_figures.target * (strip.width() - 1) / length);
        painter.setPen(QPen(text, 2));
        painter.drawLine(at, strip.top() - line / 3, at, strip.bottom() + 1);
    }
}
