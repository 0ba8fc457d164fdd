/*
 * Turns UTF-8 text into a tooltip string whose lines are already broken to a pixel width.
 * ToolTips::Add decodes the text and hands it to FormatToolTip, which wraps it with
 * WrapToolTipLines in the tooltip font and then chooses plain or rich text. Wrapping comes before
 * escaping, so the widths are those of the characters shown and not of their HTML entities.
 */
#include "gui/ToolTips.h"

#include "i18n/Resources.h"

#include <QStringList>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Splits a word wider than a line into pieces that fit, at least one character each.
QStringList BreakWord(const QString& word, const QFontMetrics& metrics, int maxWidth) {
    QStringList pieces;
    QString piece;
    for (const QChar ch : word) {
        // Testing for an empty piece first lets a single character wider than the line stand alone
        // and keeps empty pieces out of the list.
        if (!piece.isEmpty() && metrics.horizontalAdvance(piece + ch) > maxWidth) {
            pieces.push_back(piece);
            piece.clear();
        }
        piece += ch;
    }
    if (!piece.isEmpty()) {
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace

QString WrapToolTipLines(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    QStringList out;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            // Two spaces in a row give an empty word, which adds its space here, so "a", "" and
            // "b" join again as "a  b".
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(candidate) <= maxWidth) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                out.push_back(line);
                line.clear();
            }
            if (metrics.horizontalAdvance(word) <= maxWidth) {
                line = word;
            } else {
                QStringList pieces = BreakWord(word, metrics, maxWidth);
                // The last piece stays open as the current line, so the next word can still join
                // it.
                line = pieces.takeLast();
                out.append(pieces);
            }
        }
        out.push_back(line);
    }
    return out.join(QLatin1Char('\n'));
}

QString FormatToolTip(const QString& text, int maxWidth) {
    const QString wrapped = WrapToolTipLines(text, QFontMetrics(QToolTip::font()), maxWidth);
    if (!Qt::mightBeRichText(wrapped)) {
        return wrapped;
    }
    // Escaping must come before the line breaks go in, or the <br> tags would be escaped too.
    QString html = wrapped.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style='white-space:pre'>") + html + QStringLiteral("</p>");
}

void ToolTips::Add(QWidget* control, const std::string& text) const {
    if (control == nullptr) {
        return;
    }
    control->setToolTip(
        FormatToolTip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), m_maxWidth));
}
